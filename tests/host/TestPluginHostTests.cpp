// End-to-end tests of the framework's processor base, through the test plug-in's VST3 bundle.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "tests/host/HostedEditorWindow.h"
#include "tests/host/HostedPlugin.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSignals.h"

namespace
{
using zell::test::delayed;
using zell::test::HostedPlugin;
using zell::test::noise;

constexpr int blockSize = 256;

class TestPluginHost : public ::testing::Test
{
protected:
    void SetUp() override { hosted = load (44100.0); }

    static std::unique_ptr<HostedPlugin> load (double sampleRate)
    {
        juce::String error;
        auto plugin = HostedPlugin::load (ZELL_TEST_PLUGIN_BUNDLE, sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    juce::AudioProcessorParameter& bypass()
    {
        auto* parameter = hosted->instance().getBypassParameter();
        EXPECT_NE (parameter, nullptr);
        return *parameter;
    }

    // The test plug-in takes its latency from the restored state's "testLatencySamples".
    void requestLatency (int samples)
    {
        auto xml = HostedPlugin::chunkToXml (hosted->getPluginChunk());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("testLatencySamples", samples);
        hosted->setPluginChunk (HostedPlugin::xmlToChunk (*xml));
    }

    std::unique_ptr<HostedPlugin> hosted;
};

TEST_F (TestPluginHost, PublishesOnePassThroughEffectWithTheFrameworksBypassLast)
{
    ASSERT_NE (hosted, nullptr);
    auto& plugin = hosted->instance();
    const auto& description = hosted->description();

    EXPECT_EQ (description.manufacturerName, "Corvel Engineering");
    EXPECT_EQ (description.version, "1.0.12");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (plugin.acceptsMidi());
    EXPECT_FALSE (plugin.producesMidi());

    // The plug-in's two parameters, then the framework's bypass.
    ASSERT_EQ (plugin.getParameters().size(), 3);
    EXPECT_EQ (plugin.getParameters()[0]->getName (100), "P1");
    EXPECT_EQ (plugin.getParameters()[1]->getName (100), "P2");
    auto* last = plugin.getParameters()[2];
    EXPECT_EQ (last->getName (100), "Bypass");
    EXPECT_EQ (plugin.getBypassParameter(), last) << "the framework's parameter must be the host's bypass";
    const auto expectedId = (juce::uint32) juce::String ("bypass").hashCode() & 0x7fffffffu;
    if (auto* hostedParameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (last))
        EXPECT_EQ (hostedParameter->getParameterID(), juce::String (expectedId))
            << "VST3 ID: the 31-bit hash of \"bypass\"";
    else
        ADD_FAILURE() << "the hosted parameter carries no VST3 ID";

    // One program, "Default", in the component's one program list. JUCE's client adds no
    // program-change parameter for a single program, so JUCE's own hosting lists none.
    const auto lists = hosted->programLists();
    ASSERT_EQ (lists.size(), 1u);
    EXPECT_EQ (lists[0].programs, juce::StringArray ("Default"));
    EXPECT_EQ (plugin.getNumPrograms(), 0);

    EXPECT_EQ (plugin.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin.getMainBusNumOutputChannels(), 2);
    ASSERT_EQ (plugin.getBusCount (true), 2);
    EXPECT_EQ (plugin.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (plugin.getBus (true, 1)->isEnabled()) << "the sidechain starts inactive";
    EXPECT_EQ (plugin.getBus (false, 0)->getName(), "Output");

    const auto input = noise (2, 4 * blockSize);
    const auto output = hosted->processInBlocks (input, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}

TEST_F (TestPluginHost, AcceptsMatchingMonoOrStereoMainsWithAnOptionalMonoOrStereoSidechain)
{
    ASSERT_NE (hosted, nullptr);
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* name;
        Set input, output, sidechain;
        bool accepted;
    };

    const Case cases[] = {
        { "stereo, no sidechain", Set::stereo(), Set::stereo(), Set::disabled(), true },
        { "mono, no sidechain", Set::mono(), Set::mono(), Set::disabled(), true },
        { "stereo, mono sidechain", Set::stereo(), Set::stereo(), Set::mono(), true },
        { "stereo, stereo sidechain", Set::stereo(), Set::stereo(), Set::stereo(), true },
        { "mono, stereo sidechain", Set::mono(), Set::mono(), Set::stereo(), true },
        { "mono, mono sidechain", Set::mono(), Set::mono(), Set::mono(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), Set::disabled(), false },
        { "stereo in, mono out", Set::stereo(), Set::mono(), Set::disabled(), false },
        { "5.1 mains", Set::create5point1(), Set::create5point1(), Set::disabled(), false },
        { "LCR mains", Set::createLCR(), Set::createLCR(), Set::disabled(), false },
        { "quadraphonic sidechain", Set::stereo(), Set::stereo(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.output);

        EXPECT_EQ (hosted->supportsLayout (layout), c.accepted);

        if (!c.accepted)
            continue;

        // An accepted layout also processes: the main bus passes through, whatever the sidechain holds.
        ASSERT_TRUE (hosted->applyLayout (layout));
        auto& plugin = hosted->instance();
        const auto mainChannels = plugin.getMainBusNumOutputChannels();
        EXPECT_EQ (mainChannels, c.output.size());
        EXPECT_EQ (plugin.getBus (true, 1)->isEnabled(), !c.sidechain.isDisabled());

        auto input = noise (plugin.getTotalNumInputChannels(), 2 * blockSize, 7);
        for (int ch = mainChannels; ch < input.getNumChannels(); ++ch)
            input.clear (ch, 0, input.getNumSamples()); // an active but silent sidechain
        const auto output = hosted->processInBlocks (input, blockSize);

        for (int ch = 0; ch < mainChannels; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}

// The bypass crossfade runs exactly floor(0.03 sr) samples, linearly, from the plug-in's output to
// the input delayed by the reported latency; once bypassed the output is that delayed input.
TEST_F (TestPluginHost, BypassCrossfadesLinearlyToTheLatencyAlignedInputAndBack)
{
    ASSERT_NE (hosted, nullptr);

    struct Case
    {
        double sampleRate;
        int latency;
        int fadeSamples;
    };

    const Case cases[] = {
        { 44100.0, 0, 1323 }, { 44100.0, 300, 1323 }, { 48000.0, 300, 1440 }, { 48000.0, 17, 1440 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, latency " + juce::String (c.latency));
        hosted->release();
        hosted->prepare (c.sampleRate, blockSize);
        hosted->setParameter (bypass(), 0.0f);
        requestLatency (c.latency);
        hosted->prepare (c.sampleRate, blockSize);
        EXPECT_EQ (hosted->latencySamples (c.latency), c.latency);
        EXPECT_NEAR (hosted->instance().getTailLengthSeconds(), c.latency / c.sampleRate, 1.0 / c.sampleRate);

        // Run in so the dry line holds real signal, then bypass at a block boundary.
        const int lead = 4 * blockSize;
        const int total = lead + c.fadeSamples + 3 * blockSize;
        const auto input = noise (2, total, 3);
        const auto output = hosted->processInBlocks (input, blockSize,
                                                     [&] (int start)
                                                     {
                                                         if (start == lead)
                                                             hosted->setParameter (bypass(), 1.0f);
                                                     });

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < total; ++i)
            {
                const auto wet = input.getSample (ch, i);
                const auto dry = delayed (input, ch, i, c.latency);
                float expected = wet;
                if (i >= lead)
                {
                    const auto step = i - lead;
                    const auto effect = step < c.fadeSamples ? 1.0f - (float) (step + 1) / (float) c.fadeSamples : 0.0f;
                    expected = (1.0f - effect) * dry + effect * wet;
                }
                ASSERT_NEAR (output.getSample (ch, i), expected, 1.0e-4f) << "channel " << ch << ", sample " << i;
            }
        }
    }
}

// After a bypassed stretch the effect stays muted for the latency, then fades in over 30 ms.
TEST_F (TestPluginHost, UnbypassingMutesForTheLatencyThenFadesTheEffectIn)
{
    ASSERT_NE (hosted, nullptr);
    const int latency = 200, fade = 1323;
    requestLatency (latency);
    hosted->prepare (44100.0, blockSize);
    hosted->release();
    hosted->prepare (44100.0, blockSize);
    hosted->setParameter (bypass(), 1.0f);

    const int lead = 8 * blockSize;
    const int total = lead + latency + fade + 2 * blockSize;
    const auto input = noise (2, total, 5);
    const auto output = hosted->processInBlocks (input, blockSize,
                                                 [&] (int start)
                                                 {
                                                     if (start == lead)
                                                         hosted->setParameter (bypass(), 0.0f);
                                                 });

    EXPECT_EQ (hosted->latencySamples (latency), latency);

    for (int i = 0; i < total; ++i)
    {
        const auto wet = input.getSample (0, i);
        const auto dry = delayed (input, 0, i, latency);
        float effect = 0.0f;
        if (i >= lead + latency)
            effect = juce::jmin (1.0f, (float) (i - lead - latency + 1) / (float) fade);
        ASSERT_NEAR (output.getSample (0, i), (1.0f - effect) * dry + effect * wet, 1.0e-4f) << "sample " << i;
    }
}

// While bypassed the dry signal is what the user hears: a latency change crossfades it over 10 ms.
// While the effect is fully on the dry signal is silent, and the dry delay jumps.
TEST_F (TestPluginHost, LatencyChangesCrossfadeTheDryDelayOnlyWhileItIsAudible)
{
    ASSERT_NE (hosted, nullptr);
    const int before = 100, after = 400, fade = 441;
    requestLatency (before);
    hosted->prepare (44100.0, blockSize);
    hosted->release();
    hosted->prepare (44100.0, blockSize);

    // Bypassed: the dry delay moves from 100 to 400 samples along a raised cosine of 441 samples.
    hosted->setParameter (bypass(), 1.0f);
    const int lead = 8 * blockSize;
    const int total = lead + fade + 4 * blockSize;
    const auto input = noise (1, total, 9);
    const auto output = hosted->processInBlocks (input, blockSize,
                                                 [&] (int start)
                                                 {
                                                     if (start == lead)
                                                         requestLatency (after);
                                                 });

    EXPECT_EQ (hosted->latencySamples (after), after) << "the host hears of the new latency while bypassed";

    // A bypassed block has its dry signal before it looks at the wanted latency, so the crossfade
    // starts with the block after the one that first saw the new wish.
    const int fadeStart = lead + blockSize;
    for (int i = 0; i < total; ++i)
    {
        float expected = delayed (input, 0, i, before);
        if (i >= fadeStart)
        {
            const auto step = i - fadeStart;
            const auto weight = step < fade ? 0.5f - 0.5f * std::cos (3.1415927f * (float) step / (float) fade) : 1.0f;
            expected = weight * (delayed (input, 0, i, after) - expected) + expected;
        }
        ASSERT_NEAR (output.getSample (0, i), expected, 1.0e-4f) << "sample " << i;
    }

    // Active: the new latency lands at once; a bypass right after it fades to the input delayed by
    // exactly the new latency, with no trace of the old one.
    hosted->setParameter (bypass(), 0.0f);
    const auto settle = noise (2, 16 * blockSize, 11);
    hosted->processInBlocks (settle, blockSize);
    requestLatency (before);

    const auto second = noise (2, 4 * blockSize + 1323, 13);
    const auto out = hosted->processInBlocks (second, blockSize,
                                              [&] (int start)
                                              {
                                                  if (start == 2 * blockSize)
                                                      hosted->setParameter (bypass(), 1.0f);
                                              });
    EXPECT_EQ (hosted->latencySamples (before), before);

    // The dry line held the settle signal before this stretch; check where it holds this one.
    for (int i = 2 * blockSize + before; i < second.getNumSamples(); ++i)
    {
        const auto step = i - 2 * blockSize;
        const auto effect = step < 1323 ? 1.0f - (float) (step + 1) / 1323.0f : 0.0f;
        const auto expected = (1.0f - effect) * second.getSample (1, i - before) + effect * second.getSample (1, i);
        ASSERT_NEAR (out.getSample (1, i), expected, 1.0e-4f) << "sample " << i;
    }
}

// A host that stops processing and starts again (transport stop and start) makes the plug-in reset:
// the dry line is cleared, and the jump that leaves in the output is smoothed over 7 ms.
TEST_F (TestPluginHost, AResetBetweenBlocksIsSmoothedFromTheLastOutputSample)
{
    ASSERT_NE (hosted, nullptr);
    const int latency = 200, repair = 309;
    requestLatency (latency);
    hosted->prepare (44100.0, blockSize);
    hosted->release();
    hosted->prepare (44100.0, blockSize);
    hosted->setParameter (bypass(), 1.0f);

    const auto before = hosted->processInBlocks (noise (2, 8 * blockSize, 21), blockSize);
    const auto lastOutput = before.getSample (0, before.getNumSamples() - 1);
    ASSERT_NE (lastOutput, 0.0f);

    ASSERT_TRUE (hosted->setProcessing (false));
    ASSERT_TRUE (hosted->setProcessing (true));

    const auto input = noise (2, 4 * blockSize, 23);
    const auto after = hosted->processInBlocks (input, blockSize);
    EXPECT_EQ (after.getSample (0, 0), lastOutput) << "the first sample after the reset continues the last one";
    for (int i = 0; i < after.getNumSamples(); ++i)
    {
        const auto correction =
            i < repair ? (std::cos (3.1415927f * (float) i / (float) repair) + 1.0f) * 0.5f * lastOutput : 0.0f;
        ASSERT_NEAR (after.getSample (0, i), delayed (input, 0, i, latency) + correction, 1.0e-5f) << "sample " << i;
    }
}

TEST_F (TestPluginHost, SanitisesBadInputAndSurvivesOddBlocks)
{
    ASSERT_NE (hosted, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float in, out;
    };
    const Case cases[] = { { nan, 0.0f },        { inf, 0.0f },    { -inf, 0.0f },      { 2.0e6f, 1.0e6f },
                           { -3.0e6f, -1.0e6f }, { 0.25f, 0.25f }, { -1.0e6f, -1.0e6f } };

    juce::AudioBuffer<float> block (hosted->instance().getTotalNumInputChannels(), (int) std::size (cases));
    for (int i = 0; i < (int) std::size (cases); ++i)
        for (int ch = 0; ch < 2; ++ch)
            block.setSample (ch, i, cases[i].in);
    hosted->process (block);

    for (int i = 0; i < (int) std::size (cases); ++i)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (block.getSample (ch, i), cases[i].out) << "input " << cases[i].in << ", channel " << ch;

    // Blocks of 0 and 1 samples pass through untouched.
    for (const int n : { 0, 1, 0, 1, blockSize, 3 })
    {
        SCOPED_TRACE ("block of " + juce::String (n) + " samples");
        auto input = noise (hosted->instance().getTotalNumInputChannels(), n, n + 1);
        auto buffer = input;
        hosted->process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
    }
}

TEST_F (TestPluginHost, StateChunkIsTheValueTreeInJucesBinaryXmlAndRestoresTheBypass)
{
    ASSERT_NE (hosted, nullptr);
    hosted->setParameter (bypass(), 1.0f);
    const auto chunk = hosted->getPluginChunk();

    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (chunk.getData(), "VC2!", 4), 0);
    auto xml = HostedPlugin::chunkToXml (chunk);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ZELL_STATE");

    hosted->setParameter (bypass(), 0.0f);
    EXPECT_LT (bypass().getValue(), 0.5f);
    hosted->setPluginChunk (chunk);
    EXPECT_GE (bypass().getValue(), 0.5f) << "the restored chunk brings the bypass back";
}
// Undo belongs to the user: host automation, which arrives on the audio thread, must neither join
// the last gesture's undo step nor be moved back by Undo, however often the state copies the
// automated value (on its timer, and on each save). The editor is open, as it is while a user drags
// and undoes: the host's thread then runs the plug-in's messages too, so every call but the audio
// thread's comes from that one thread, as the VST3 threading rules have it.
TEST_F (TestPluginHost, AutomationOfAnotherParameterStaysOutOfTheUndoHistory)
{
    ASSERT_NE (hosted, nullptr);
    auto* automated = hosted->findParameter ("P2");
    ASSERT_NE (automated, nullptr);
    zell::test::HostedEditorWindow window (hosted->instance());
    ASSERT_NE (window.editor(), nullptr);

    const auto chunkValue = [this] (const juce::String& id)
    {
        const auto xml = HostedPlugin::chunkToXml (hosted->getPluginChunk());
        if (xml != nullptr)
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return param->getDoubleAttribute ("value", -1.0);
        return -1.0;
    };
    // Runs on the plug-in's message thread, as its editor would; done once the state shows p1 so.
    const auto command = [&] (const juce::String& name, float p1Percent, float value = 0.0f)
    {
        juce::XmlElement xml ("ZELL_TEST_COMMAND");
        xml.setAttribute ("command", name);
        xml.setAttribute ("id", "p1");
        xml.setAttribute ("value", value);
        hosted->setPluginChunk (HostedPlugin::xmlToChunk (xml));
        return zell::test::pumpUntil ([&] { return std::abs (chunkValue ("p1") - p1Percent) <= 1e-3; });
    };

    ASSERT_TRUE (command ("gesture", 80.0f, 0.8f)) << "the user's drag";

    // A host's audio thread: automation moves P2 before each block, over many of the state's
    // timer periods, and ends on 0.3.
    // Blocks come at about 3 ms each, so the 400 span a dozen of the state's timer periods.
    std::atomic<int> blocksDone{ 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int block = 0; block < 400; ++block)
            {
                automated->setValue (block < 300 ? 0.55f + 0.4f * (float) (block % 50) / 50.0f : 0.3f);
                buffer.clear();
                hosted->process (buffer);
                blocksDone = block + 1;
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });
    zell::test::pumpUntil ([&] { return blocksDone.load() >= 150; });
    hosted->getPluginChunk(); // a save while automation runs
    const auto audioDone = zell::test::pumpUntil ([&] { return blocksDone.load() == 400; });
    audio.join();
    ASSERT_TRUE (audioDone);
    zell::test::pumpUntil ([&] { return std::abs (chunkValue ("p2") - 30.0) <= 1e-3; });
    EXPECT_NEAR (chunkValue ("p2"), 30.0, 1e-3) << "the state carries the automated value";

    EXPECT_TRUE (command ("undo", 50.0f)) << "undo takes the gesture back";
    zell::test::dispatchPending();
    EXPECT_NEAR (chunkValue ("p1"), 50.0, 1e-3);
    EXPECT_NEAR (chunkValue ("p2"), 30.0, 1e-3) << "and leaves P2 where automation put it";
    command ("undo", 50.0f);
    EXPECT_NEAR (chunkValue ("p2"), 30.0, 1e-3) << "nothing of the automation is left to undo";
}
} // namespace
