// Side by side in one run: the de-esser's full processBlock against the open LV2 de-esser that
// Linux users already have, on the same 60 s sibilant signal, same rate, channels and block size,
// on the calling thread's CPU time (run it pinned to one core: bench/run-peer-comparison.sh).
//   ours       realtime factor (audio seconds per CPU second) at the defaults
//   ours worst the worst case of zell_bench (edges swept, Mix 60 %, shape changes)
//   peer       the peer at its default controls
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/SibilantSignal.h"
#include "bench/WorstCaseAutomation.h"
#include "plugin/processor/QuellProcessor.h"

namespace
{
constexpr double signalSeconds = 60.0;
constexpr int rounds = 3;
constexpr const char* peerUri = "http://calf.sourceforge.net/plugins/Deesser";

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Copies the looped pattern into per-channel blocks, the same way for both plug-ins.
template <typename ProcessBlock>
double runSignal (const juce::AudioBuffer<float>& pattern, double sampleRate, int blockSize,
                  juce::AudioBuffer<float>& block, ProcessBlock&& processBlock)
{
    const auto total = (juce::int64) (signalSeconds * sampleRate);
    const double start = threadCpuSeconds();
    for (juce::int64 position = 0; position + blockSize <= total; position += blockSize)
    {
        zell::bench::copyLoopedBlock (pattern, position, block);
        processBlock ((double) position / sampleRate);
    }
    return threadCpuSeconds() - start;
}

double oursRealtime (const juce::AudioBuffer<float>& pattern, double sampleRate, int blockSize, bool worstCase)
{
    auto processor = std::make_unique<quell::QuellProcessor>();
    auto layout = processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    processor->setBusesLayout (layout);
    std::optional<zell::bench::WorstCaseAutomation> automation;
    if (worstCase)
        automation.emplace (processor->apvts);
    processor->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const double cpu = runSignal (pattern, sampleRate, blockSize, block,
                                  [&] (double seconds)
                                  {
                                      if (automation)
                                          automation->at (seconds);
                                      processor->processBlock (block, midi);
                                  });
    processor->releaseResources();
    return signalSeconds / cpu;
}

// The peer needs only a URID map among the host features.
struct UridMap
{
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<UridMap*> (handle)->ids;
        auto [it, added] = ids.try_emplace (uri, (LV2_URID) ids.size() + 1);
        return it->second;
    }

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature{ this, &UridMap::map };
};

class Peer
{
public:
    Peer()
    {
        world = lilv_world_new();
        lilv_world_load_all (world);
        auto* uri = lilv_new_uri (world, peerUri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }

    ~Peer() { lilv_world_free (world); }

    bool found() const { return plugin != nullptr; }

    // Returns the realtime factor, or a negative value when the peer cannot be instantiated.
    double realtime (const juce::AudioBuffer<float>& pattern, double sampleRate, int blockSize)
    {
        const LV2_Feature mapFeature{ LV2_URID__map, &urids.feature };
        const LV2_Feature* features[] = { &mapFeature, nullptr };
        auto* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        if (instance == nullptr)
            return -1.0;

        const auto ports = lilv_plugin_get_num_ports (plugin);
        std::vector<float> minimum (ports), maximum (ports), defaults (ports), controls (ports, 0.0f);
        lilv_plugin_get_port_ranges_float (plugin, minimum.data(), maximum.data(), defaults.data());

        juce::AudioBuffer<float> block (2, blockSize), output (2, blockSize);
        auto* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
        auto* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);
        int inputs = 0, outputs = 0;
        for (uint32_t i = 0; i < ports; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, i);
            if (lilv_port_is_a (plugin, port, audioClass))
            {
                const bool isInput = lilv_port_is_a (plugin, port, inputClass);
                auto& buffer = isInput ? block : output;
                int& index = isInput ? inputs : outputs;
                lilv_instance_connect_port (instance, i, buffer.getWritePointer (std::min (index++, 1)));
            }
            else
            {
                controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
        }
        lilv_node_free (audioClass);
        lilv_node_free (inputClass);

        lilv_instance_activate (instance);
        const double cpu = runSignal (pattern, sampleRate, blockSize, block,
                                      [&] (double) { lilv_instance_run (instance, (uint32_t) blockSize); });
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
        return signalSeconds / cpu;
    }

private:
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    Peer peer;
    if (!peer.found())
    {
        std::fprintf (stderr, "The peer LV2 plug-in %s is not installed.\n", peerUri);
        return 1;
    }

    std::printf ("Stereo, 60 s sibilant signal, one core; realtime factor = audio seconds / CPU second, best of %d "
                 "rounds taken in turns\n",
                 rounds);
    std::printf ("%-9s %-6s %10s %10s %10s %10s %12s\n", "rate", "block", "ours", "ours worst", "peer", "ours/peer",
                 "worst/peer");
    struct Setting
    {
        double rate;
        int block;
    };
    for (auto setting : { Setting{ 48000.0, 64 }, Setting{ 44100.0, 64 }, Setting{ 96000.0, 64 },
                          Setting{ 48000.0, 512 }, Setting{ 44100.0, 512 }, Setting{ 96000.0, 512 } })
    {
        // The three runs take turns, and each figure is the best of its rounds: a clock or a neighbour that
        // slows the core for a while then slows all three rather than one.
        const auto pattern = zell::bench::makeSibilantPattern (setting.rate, 2);
        double ours = 0.0, worst = 0.0, theirs = 0.0;
        for (int round = 0; round < rounds; ++round)
        {
            ours = std::max (ours, oursRealtime (pattern, setting.rate, setting.block, false));
            worst = std::max (worst, oursRealtime (pattern, setting.rate, setting.block, true));
            const double peerRun = peer.realtime (pattern, setting.rate, setting.block);
            if (peerRun <= 0.0)
            {
                std::fprintf (stderr, "The peer could not be instantiated at %.0f Hz.\n", setting.rate);
                return 1;
            }
            theirs = std::max (theirs, peerRun);
        }
        std::printf ("%-9.1f %-6d %9.0fx %9.0fx %9.0fx %9.2fx %11.2fx\n", setting.rate / 1000.0, setting.block, ours,
                     worst, theirs, ours / theirs, worst / theirs);
    }
    return 0;
}
