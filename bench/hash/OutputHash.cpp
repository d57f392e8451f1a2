// The de-esser's output over a table of scenarios, as one hash a scenario: two builds that print the
// same lines sound the same, bit for bit. For changes that must not change the sound.
//   zell_output_hash            every scenario through the form the processor picks (AVX2 where it runs)
//   zell_output_hash --sse      the same through the SSE form
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/SibilantSignal.h"
#include "bench/WorstCaseAutomation.h"
#include "framework/processor/common/Identifiers.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace
{
// Reaches the choice of the vector form, which the product makes from the processor alone.
struct HashedProcessor : quell::QuellProcessor
{
    // run calls this right after construction, before the layout, the settings and prepareToPlay.
    void useSseForm() { engine.useAvx2Form = false; }
};

// One row of the table: settings are applied once before prepareToPlay, and automate runs before
// every block.
struct Scenario
{
    const char* name;
    double sampleRate;
    int channels;
    int blockSize;
    // Each pair points at a parameter id string and gives a value in that parameter's own units,
    // which set normalises.
    std::vector<std::pair<const juce::String*, float>> settings;
    // Called before each block with the block's start in seconds.
    std::function<void (juce::AudioProcessorValueTreeState&, double)> automate;
    // When true, the layout gains a sidechain input of the main bus's width, and the buffer
    // carries those channels after the main ones.
    bool sidechain = false;
};

// Takes a plain value such as a threshold in dB and converts it to the parameter's 0..1 range
// before setting it.
void set (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = state.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// FNV-1a: each byte is XORed in, then the value is multiplied by the 64-bit FNV prime, so both the
// bytes and their order decide the result.
struct Hash
{
    std::uint64_t value = 14695981039346656037ull;
    void add (const void* data, size_t bytes)
    {
        for (size_t i = 0; i < bytes; ++i)
        {
            value ^= static_cast<const unsigned char*> (data)[i];
            value *= 1099511628211ull;
        }
    }
};

std::uint64_t run (const Scenario& scenario, bool sse)
{
    HashedProcessor processor;
    if (sse)
        processor.useSseForm();
    auto layout = processor.getBusesLayout();
    // Mono for one channel and stereo otherwise; the main input, the output and any sidechain all
    // take this set.
    const auto set = scenario.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.getReference (0) = set;
    layout.outputBuses.getReference (0) = set;
    if (scenario.sidechain)
        layout.inputBuses.getReference (1) = set;
    processor.setBusesLayout (layout);
    for (const auto& [id, value] : scenario.settings)
        ::set (processor.apvts, *id, value);
    processor.prepareToPlay (scenario.sampleRate, scenario.blockSize);

    const auto pattern = zell::bench::makeSibilantPattern (scenario.sampleRate, scenario.channels);
    // Stereo with a sidechain gives 4 channels: 0-1 main, 2-3 key.
    const int inputChannels = scenario.channels * (scenario.sidechain ? 2 : 1);
    juce::AudioBuffer<float> block (inputChannels, scenario.blockSize);
    juce::AudioBuffer<float> main (scenario.channels, scenario.blockSize);
    juce::MidiBuffer midi;
    Hash hash;
    // Only whole blocks are run, so a shorter tail is dropped: at 96 kHz with block 37, 576000
    // samples give 15567 blocks and 21 samples unused.
    const auto total = (juce::int64) (6.0 * scenario.sampleRate);
    for (juce::int64 position = 0; position + scenario.blockSize <= total; position += scenario.blockSize)
    {
        if (scenario.automate)
            scenario.automate (processor.apvts, (double) position / scenario.sampleRate);
        zell::bench::copyLoopedBlock (pattern, position, main);
        for (int ch = 0; ch < scenario.channels; ++ch)
        {
            block.copyFrom (ch, 0, main, ch, 0, scenario.blockSize);
            // The key: the signal a quarter of a second later, a little louder.
            if (scenario.sidechain)
            {
                zell::bench::copyLoopedBlock (pattern, position + (juce::int64) (0.25 * scenario.sampleRate), main);
                block.copyFrom (scenario.channels + ch, 0, main, ch, 0, scenario.blockSize);
                block.applyGain (scenario.channels + ch, 0, scenario.blockSize, 1.5f);
                zell::bench::copyLoopedBlock (pattern, position, main);
            }
        }
        // Processed in place: afterwards the first `channels` channels hold the output.
        processor.processBlock (block, midi);
        for (int ch = 0; ch < scenario.channels; ++ch)
            hash.add (block.getReadPointer (ch), sizeof (float) * (size_t) scenario.blockSize);
        // The meter's gain reduction and the reported latency are hashed too, so a change in
        // either shows even when the audio is identical.
        const float reduction = processor.gainReductionDb.load();
        hash.add (&reduction, sizeof reduction);
        const int latency = processor.getLatencySamples();
        hash.add (&latency, sizeof latency);
    }
    return hash.value;
}

std::vector<Scenario> scenarios()
{
    using namespace quell;
    const auto worstCase = [] (juce::AudioProcessorValueTreeState& state, double seconds)
    { zell::bench::WorstCaseAutomation (state).at (seconds); };
    const auto lookaheadSteps = [] (juce::AudioProcessorValueTreeState& state, double seconds) {
        // Lookahead is 2 for the first 2 s, 7.5 until 4 s, then 0.
        set (state, ids::lookahead, seconds < 2.0 ? 2.0f : seconds < 4.0 ? 7.5f : 0.0f);
    };
    const auto switches = [] (juce::AudioProcessorValueTreeState& state, double seconds)
    {
        // step counts half-seconds: mode flips on every step, detection every two steps, and
        // bypass is on for steps 4 and 9 (2.0–2.5 s and 4.5–5.0 s).
        const int step = (int) (seconds * 2.0);
        set (state, ids::mode, (float) (step % 2));
        set (state, ids::detection, (float) ((step / 2) % 2));
        set (state, zell::ids::bypass, step % 5 == 4 ? 1.0f : 0.0f);
    };
    const auto thresholdRide = [] (juce::AudioProcessorValueTreeState& state, double seconds)
    {
        // Over the 6 s the threshold rises from -60 to 0 and release from 10 to 490.
        set (state, ids::threshold, (float) (-60.0 + 10.0 * seconds));
        set (state, ids::release, (float) (10.0 + 80.0 * seconds));
    };
    // The odd block sizes (37, 33, 100) and the last row, whose sidechain bus is present while
    // externalSc stays off, widen the paths that are covered.
    return {
        { "defaults 48k stereo 64", 48000.0, 2, 64, {}, {} },
        { "defaults 44.1k mono 512", 44100.0, 1, 512, {}, {} },
        { "defaults 96k stereo 37", 96000.0, 2, 37, {}, {} },
        { "worst case 48k stereo 64", 48000.0, 2, 64, {}, worstCase },
        { "worst case 44.1k mono 2048", 44100.0, 1, 2048, {}, worstCase },
        { "bell absolute 48k stereo 128",
          48000.0,
          2,
          128,
          { { &ids::frequencyHigh, 9000.0f }, { &ids::detection, 0.0f }, { &ids::threshold, -40.0f } },
          {} },
        { "wide band link 30 48k stereo 256",
          48000.0,
          2,
          256,
          { { &ids::mode, 1.0f }, { &ids::link, 30.0f }, { &ids::range, 24.0f } },
          {} },
        { "listen mix 40 output -6 48k stereo 64",
          48000.0,
          2,
          64,
          { { &ids::listen, 1.0f }, { &ids::mix, 40.0f }, { &ids::output, -6.0f } },
          {} },
        { "lookahead steps 48k stereo 100", 48000.0, 2, 100, {}, lookaheadSteps },
        { "mode, detection and bypass switched 48k stereo 64", 48000.0, 2, 64, {}, switches },
        { "threshold and release ridden 44.1k stereo 33", 44100.0, 2, 33, {}, thresholdRide },
        { "external sidechain 48k stereo 64", 48000.0, 2, 64, { { &ids::externalSc, 1.0f } }, {}, true },
        { "external sidechain off, bus active 48k mono 64", 48000.0, 1, 64, {}, {}, true },
    };
}
} // namespace

int main (int argc, char** argv)
{
    // Only the first argument is checked; anything else keeps the form the processor picks.
    const bool sse = argc > 1 && std::strcmp (argv[1], "--sse") == 0;
    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& scenario : scenarios())
        std::printf ("%016llx  %s\n", (unsigned long long) run (scenario, sse), scenario.name);
    return 0;
}
