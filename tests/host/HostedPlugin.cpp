/*
 * Loads a VST3 bundle into JUCE's plug-in hosting and drives it the way a host would, for tests.
 * load scans the bundle once per process through a cached description, creates the instance,
 * attaches the test play head and prepares it. Audio goes through process or processInBlocks, and
 * processInBlocks also moves the play head on. State passes as the plug-in's own chunk, which
 * getPluginChunk and setPluginChunk unwrap from and wrap into JUCE's VST3 state XML. Layout
 * queries run between release and prepare, and direct VST3 calls go through queryComponent. Many
 * steps end by dispatching pending messages, so whatever the plug-in posted has arrived before a
 * test reads a result.
 */
#include "tests/host/HostedPlugin.h"

#include "tests/support/GuiTestSupport.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace zell::test
{
// Without hasPosition the play head reports no position at all. Otherwise only the playing flag
// and the time in samples are set.
juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    if (!hasPosition)
        return {};

    PositionInfo info;
    info.setIsPlaying (playing);
    info.setTimeInSamples (timeInSamples);
    return info;
}

namespace
{
// Scanning a bundle makes and drops an instance of its plug-in; a host scans once and keeps the
// description, and so does a test process. Freed with JUCE, before its leak checks.
class ScannedBundles : public juce::DeletedAtShutdown
{
public:
    // clearSingletonInstance resets the singleton pointer, so a later getInstance builds a new
    // cache instead of reaching a deleted one.
    ~ScannedBundles() override { clearSingletonInstance(); }

    // Keyed by the path as given. A bundle that yields no description is not cached, so the next
    // call scans it again, and only the first description a bundle yields is kept.
    const juce::PluginDescription* find (juce::AudioPluginFormat& format, const juce::String& path)
    {
        if (const auto known = paths.indexOf (path); known >= 0)
            return descriptions[known];

        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, path);
        if (found.isEmpty())
            return nullptr;
        paths.add (path);
        // removeAndReturn takes the description out of found before found is destroyed. The
        // pointer returned stays valid while descriptions owns it.
        return descriptions.add (found.removeAndReturn (0));
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ScannedBundles)

private:
    juce::StringArray paths;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

JUCE_IMPLEMENT_SINGLETON (ScannedBundles)
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::String& bundlePath, double sampleRate, int blockSize,
                                                  juce::String& error)
{
    std::unique_ptr<HostedPlugin> hosted (new HostedPlugin());
    // The manager owns the format object. It is the only format added, so getFormat (0) below
    // returns it.
    hosted->formatManager.addFormat (new juce::VST3PluginFormat());

    // The full path is used, so the same bundle named relatively and absolutely shares one cache
    // entry.
    const auto path = juce::File (bundlePath).getFullPathName();
    const auto* description = ScannedBundles::getInstance()->find (*hosted->formatManager.getFormat (0), path);
    if (description == nullptr)
    {
        error = "no plug-in found in " + bundlePath;
        return nullptr;
    }

    hosted->pluginDescription = *description;
    hosted->plugin =
        hosted->formatManager.createPluginInstance (hosted->pluginDescription, sampleRate, blockSize, error);

    // createPluginInstance has already filled error in this case.
    if (hosted->plugin == nullptr)
        return nullptr;

    // playHead is a member of the same object, and the destructor detaches it before the instance
    // is destroyed.
    hosted->plugin->setPlayHead (&hosted->playHead);
    hosted->prepare (sampleRate, blockSize);
    return hosted;
}

// The instance is released if it was prepared, its play head detached and then destroyed. Messages
// posted during the teardown are dispatched last.
HostedPlugin::~HostedPlugin()
{
    if (plugin != nullptr)
    {
        release();
        plugin->setPlayHead (nullptr);
        plugin.reset();
    }
    dispatchPending();
}

// Two input buses, main then sidechain, and one output bus with the main channel set.
juce::AudioProcessor::BusesLayout HostedPlugin::makeLayout (const juce::AudioChannelSet& main,
                                                            const juce::AudioChannelSet& sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (main);
    return layout;
}

// Runs ask between release and prepare, with the rate and block size that were current before. The
// instance is unprepared while buses are queried or changed and prepared again afterwards,
// whatever ask returns.
bool HostedPlugin::whileReleased (const std::function<bool()>& ask)
{
    const auto sampleRate = currentSampleRate;
    const auto blockSize = currentBlockSize;
    release();
    const auto answer = ask();
    prepare (sampleRate, blockSize);
    return answer;
}

bool HostedPlugin::supportsLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    return whileReleased ([&] { return plugin->checkBusesLayoutSupported (layout); });
}

bool HostedPlugin::applyLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    return whileReleased ([&] { return plugin->setBusesLayout (layout); });
}

void HostedPlugin::prepare (double sampleRate, int blockSize)
{
    currentSampleRate = sampleRate;
    currentBlockSize = blockSize;
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    prepared = true;
    dispatchPending();
}

// Calls releaseResources only while prepared, so calling this twice, as whileReleased and the
// destructor can, releases once.
void HostedPlugin::release()
{
    if (prepared)
        plugin->releaseResources();
    prepared = false;
}

// The buffer may not exceed the prepared block size, checked by jassert in debug builds. midi is
// cleared on every call, so no events carry over from the previous block.
void HostedPlugin::process (juce::AudioBuffer<float>& buffer)
{
    jassert (buffer.getNumSamples() <= currentBlockSize);
    midi.clear();
    plugin->processBlock (buffer, midi);
}

// The last block may be shorter: 1000 samples in blocks of 256 run as 256, 256, 256 and 232. The
// working buffer has as many channels as the larger of the input and output counts, and
// beforeBlock receives each block's start sample before that block runs.
juce::AudioBuffer<float> HostedPlugin::processInBlocks (const juce::AudioBuffer<float>& input, int blockSize,
                                                        const std::function<void (int start)>& beforeBlock)
{
    const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    const auto outputs = plugin->getTotalNumOutputChannels();
    juce::AudioBuffer<float> output (outputs, input.getNumSamples());
    juce::AudioBuffer<float> block (channels, blockSize);

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        if (beforeBlock)
            beforeBlock (start);

        const auto n = juce::jmin (blockSize, input.getNumSamples() - start);
        // Shrinks or grows to n samples without reallocating when the space allows it, and keeps
        // no old content.
        block.setSize (channels, n, false, false, true);
        // Cleared so that channels the input does not supply, such as a sidechain, are silent.
        block.clear();

        for (int ch = 0; ch < juce::jmin (channels, input.getNumChannels()); ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);

        process (block);

        for (int ch = 0; ch < outputs; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);

        // The play head advances only while playing, by the samples actually processed.
        if (playHead.playing)
            playHead.timeInSamples += n;
    }

    return output;
}

// Returns the first parameter whose name matches exactly, or null when none does.
juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& name) const
{
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

// Listeners see a gesture begin, one value change and the gesture end, in that order, as for one
// automation step from a host.
void HostedPlugin::setParameter (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

// JUCE's hosting wraps the component and controller states in an XML of its own; the
// component state inside it is the plug-in's chunk, byte for byte.
juce::MemoryBlock HostedPlugin::getPluginChunk()
{
    juce::MemoryBlock wrapped, chunk;
    plugin->getStateInformation (wrapped);

    // When the state does not parse or has no IComponent child, the chunk is returned empty.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());

    return chunk;
}

void HostedPlugin::setPluginChunk (const juce::MemoryBlock& chunk)
{
    // The reverse of getPluginChunk: the chunk goes in base64 as the IComponent text of the
    // wrapper.
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (wrapper, wrapped);
    plugin->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    dispatchPending();
}

// Reads the chunk as JUCE's binary XML, the format xmlToChunk writes, and returns null when it
// does not parse.
std::unique_ptr<juce::XmlElement> HostedPlugin::chunkToXml (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

juce::MemoryBlock HostedPlugin::xmlToChunk (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}

namespace
{
template <typename Interface>
Interface* queryComponent (juce::AudioPluginInstance& plugin)
{
    // The visitor is only called for a VST3 instance. For any other instance component stays null.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    plugin.getExtensions (finder);

    Interface* result = nullptr;
    // A successful queryInterface adds a reference, which the caller must release.
    if (finder.component == nullptr ||
        finder.component->queryInterface (Interface::iid, (void**) &result) != Steinberg::kResultOk)
        return nullptr;
    return result; // the caller releases it
}
} // namespace

bool HostedPlugin::setProcessing (bool processing)
{
    auto* audioProcessor = queryComponent<Steinberg::Vst::IAudioProcessor> (*plugin);
    if (audioProcessor == nullptr)
        return false;

    const auto result = audioProcessor->setProcessing (processing ? 1 : 0);
    audioProcessor->release();
    // Both kResultOk and kResultTrue count as success.
    return result == Steinberg::kResultOk || result == Steinberg::kResultTrue;
}

// One entry per program list whose info can be read. A program whose name cannot be read is
// skipped, so a list may hold fewer names than its programCount.
std::vector<HostedPlugin::ProgramList> HostedPlugin::programLists()
{
    std::vector<ProgramList> lists;
    auto* units = queryComponent<Steinberg::Vst::IUnitInfo> (*plugin);
    if (units == nullptr)
        return lists;

    for (Steinberg::int32 i = 0; i < units->getProgramListCount(); ++i)
    {
        Steinberg::Vst::ProgramListInfo info{};
        if (units->getProgramListInfo (i, info) != Steinberg::kResultOk)
            continue;

        ProgramList list;
        list.name = juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) info.name));
        for (Steinberg::int32 p = 0; p < info.programCount; ++p)
        {
            Steinberg::Vst::String128 name{};
            if (units->getProgramName (info.id, p, name) == Steinberg::kResultOk)
                list.programs.add (
                    juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) name)));
        }
        lists.push_back (list);
    }

    // Releases the reference taken by queryComponent.
    units->release();
    return lists;
}

void HostedPlugin::dispatchPending()
{
    zell::test::dispatchPending();
}

// A negative awaited value reads at once without waiting. Otherwise the message loop runs until
// the plug-in reports that value, and the call returns whatever it reports once the wait ends.
int HostedPlugin::latencySamples (int awaited)
{
    // A latency change reaches the host from the plug-in's own message thread, which a loaded machine may
    // hold back for a while: wait for the awaited value before reading.
    dispatchPending();
    if (awaited >= 0)
        pumpUntil ([&] { return plugin->getLatencySamples() == awaited; });
    return plugin->getLatencySamples();
}
} // namespace zell::test
