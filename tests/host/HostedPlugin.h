#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace zell::test
{
// A play head whose position a test sets before each block.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    bool playing = false;
    juce::int64 timeInSamples = 0;
    bool hasPosition = true;
};

// A VST3 bundle loaded headless through JUCE's VST3 hosting, exactly as a host does it: the
// module's factory, the component and its edit controller, bus layouts, parameters, latency,
// processing and state. All calls run on the message thread (the test's main thread), which
// also plays the host's audio thread.
class HostedPlugin
{
public:
    // Returns null and fills error when the bundle cannot be scanned or instantiated.
    static std::unique_ptr<HostedPlugin> load (const juce::String& bundlePath, double sampleRate, int blockSize,
                                               juce::String& error);
    ~HostedPlugin();

    juce::AudioPluginInstance& instance() noexcept { return *plugin; }
    const juce::PluginDescription& description() const noexcept { return pluginDescription; }

    // Asks the plug-in whether it takes the layout (JUCE's hosting asks only while inactive, so this
    // releases and prepares around the question).
    bool supportsLayout (const juce::AudioProcessor::BusesLayout& layout);
    // Releases, asks the plug-in for the layout and prepares again; false when it is refused.
    bool applyLayout (const juce::AudioProcessor::BusesLayout& layout);
    static juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& main,
                                                         const juce::AudioChannelSet& sidechain);

    void prepare (double sampleRate, int blockSize);
    void release();

    // One block, no larger than the prepared block size (VST3 forbids more, and JUCE's buffer
    // mapping is sized by it). The main bus (the sidechain, when its bus is enabled, follows in the channels
    // after the main ones, as the instance lays them out).
    void process (juce::AudioBuffer<float>& buffer);
    // Feeds input through in blocks of blockSize and returns the output, channel for channel.
    // beforeBlock, when given, is called with each block's first sample index before that block runs,
    // so a test can change a parameter or the state at a block boundary.
    juce::AudioBuffer<float> processInBlocks (const juce::AudioBuffer<float>& input, int blockSize,
                                              const std::function<void (int start)>& beforeBlock = {});

    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;
    // As a host writes automation: a complete gesture with the new normalised value.
    void setParameter (juce::AudioProcessorParameter& parameter, float normalisedValue);

    // The plug-in's own chunk, as a host stores it with a project (the component state), and back.
    juce::MemoryBlock getPluginChunk();
    void setPluginChunk (const juce::MemoryBlock& chunk);
    // The chunk's XML, and a chunk made from XML in the plug-in's own binary form.
    static std::unique_ptr<juce::XmlElement> chunkToXml (const juce::MemoryBlock& chunk);
    static juce::MemoryBlock xmlToChunk (const juce::XmlElement& xml);

    // The program lists the component publishes through VST3's unit information, read directly:
    // JUCE's hosting lists programs only when a program-change parameter exists.
    struct ProgramList
    {
        juce::String name;
        juce::StringArray programs;
    };
    std::vector<ProgramList> programLists();

    // IAudioProcessor::setProcessing, as a host calls it around a transport stop and start.
    bool setProcessing (bool processing);

    // Lets the plug-in's deferred notifications (latency, parameter info) reach the host side.
    static void pumpMessages (int milliseconds = 10);
    // The latency the host has been told, once it is awaited (or after a while); -1 awaits nothing.
    int latencySamples (int awaited = -1);

    TestPlayHead playHead;
    double currentSampleRate = 0.0;
    int currentBlockSize = 0;

private:
    HostedPlugin() = default;

    // Releases, asks, and prepares again at the same rate and block size; JUCE's hosting changes or
    // checks a layout only while the plug-in is inactive.
    bool whileReleased (const std::function<bool()>& ask);

    juce::AudioPluginFormatManager formatManager;
    juce::PluginDescription pluginDescription;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;
    bool prepared = false;
};
} // namespace zell::test
