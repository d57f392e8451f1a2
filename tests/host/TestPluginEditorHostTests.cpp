// The framework's editor in the test plug-in's VST3 bundle, opened as a host opens it: the plug-in
// view attached to a real X window, resized by the host and clicked through the X server.
#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "tests/host/HostedPlugin.h"
#include "tests/host/PluginWindowInput.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScopedTemporaryHome.h"

namespace zell::test
{
namespace
{
using Size = juce::Point<int>;

class TestPluginEditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two user presets for the header to step through.
        auto folder = home.home.getChildFile ("Documents/Corvel Engineering/ZellTestPlugin/Presets");
        ASSERT_TRUE (folder.createDirectory());
        for (auto name : { "Alpha", "Beta" })
            ASSERT_TRUE (folder.getChildFile (juce::String (name) + ".zellpreset")
                             .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<SNAPSHOT plugin=\"ZellTestPlugin\" formatVersion=\"1\"/>\n"));

        juce::String error;
        hosted = HostedPlugin::load (ZELL_TEST_PLUGIN_BUNDLE, 44100.0, 256, error);
        ASSERT_NE (hosted, nullptr) << error;
    }

    void TearDown() override
    {
        closeEditor();
        hosted.reset();
    }

    // The host's side of the view: JUCE's plug-in window, in a top-level window of its own that
    // leaves room for the view to grow.
    juce::AudioProcessorEditor& openEditor()
    {
        hostEditor.reset (hosted->instance().createEditorIfNeeded());
        EXPECT_NE (hostEditor, nullptr);
        container.addAndMakeVisible (*hostEditor);
        hostEditor->setTopLeftPosition (0, 0);
        window = std::make_unique<DesktopWindow> (container, 1800, 1000);
        // Attached and shown at the size the host gave it; slow under a loaded display server.
        EXPECT_TRUE (waitFor ([this] { return pluginWindow().isValid() && pluginWindow().size() == hostSize(); }));
        EXPECT_TRUE (waitFor ([this] { return pluginWindow().painted(); })) << "the view never painted";
        return *hostEditor;
    }

    // As a host closes it: the view is removed while its window still exists, then the window goes.
    void closeEditor()
    {
        if (hostEditor != nullptr)
        {
            // JUCE 7's embedding component answers each change of the plug-in's window with an
            // asynchronous call to itself that does not survive its deletion. Let go of the
            // plug-in's window first, as its destructor would, and let those calls run.
            waitFor ([this] { return pluginWindow().size() == hostSize(); });
            for (auto* child : hostEditor->getChildren())
                if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
                    embedding->removeClient();
            dispatchPending();
        }
        input.reset();
        if (hostEditor != nullptr)
        {
            hosted->instance().editorBeingDeleted (hostEditor.get());
            hostEditor.reset();
        }
        dispatchPending();
        window.reset();
        dispatchPending();
    }

    PluginWindowInput& pluginWindow()
    {
        if (input == nullptr)
            input = std::make_unique<PluginWindowInput> (*hostEditor);
        return *input;
    }

    // A host that sizes the window it embeds the view in, without asking the view first.
    void resizeEmbeddingWindow (Size size)
    {
        for (auto* child : hostEditor->getChildren())
            if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
                embedding->setSize (size.x, size.y);
    }

    Size hostSize() const { return { hostEditor->getWidth(), hostEditor->getHeight() }; }

    // What the plug-in does with the input and the sizes it was given shows a little later; the
    // plug-in's window is nudged meanwhile, so events waiting in its queue are read.
    bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds = patienceMilliseconds)
    {
        return pluginWindow().waitUntil (condition, timeoutMilliseconds);
    }

    juce::var stateAttribute (const juce::String& name)
    {
        auto xml = HostedPlugin::chunkToXml (hosted->getPluginChunk());
        return xml != nullptr ? juce::var (xml->getStringAttribute (name)) : juce::var();
    }

    float storedScale() { return (float) stateAttribute ("uiScale").toString().getFloatValue(); }

    void restoreWithScale (float scale)
    {
        auto xml = HostedPlugin::chunkToXml (hosted->getPluginChunk());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("uiScale", scale);
        hosted->setPluginChunk (HostedPlugin::xmlToChunk (*xml));
    }

    // Clicks a point of the plug-in's editor given in design units at 100 %. The plug-in hears
    // the click through the X server, a little later.
    void clickDesign (juce::Point<int> p, bool alt = false)
    {
        pluginWindow().click (p, alt);
        dispatchPending();
    }

    float bypassValue() { return hosted->instance().getBypassParameter()->getValue(); }

    ScopedTemporaryHome home;
    std::unique_ptr<HostedPlugin> hosted;
    juce::Component container;
    std::unique_ptr<juce::AudioProcessorEditor> hostEditor;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<PluginWindowInput> input;
};

TEST_F (TestPluginEditorHost, OpensAtTheDesignSizeFreshAndAtTheStoredSizeRestored)
{
    openEditor();
    EXPECT_EQ (hostSize(), Size (820, 560));
    EXPECT_EQ (pluginWindow().size(), Size (820, 560)) << "the plug-in's own X window";
    closeEditor();

    struct Case
    {
        float stored;
        Size size;
    };
    for (const auto& c : { Case{ 1.5f, { 1230, 840 } }, Case{ 0.3f, { 492, 336 } }, Case{ 4.0f, { 2460, 1680 } } })
    {
        SCOPED_TRACE (c.stored);
        restoreWithScale (c.stored);
        openEditor();
        EXPECT_EQ (hostSize(), c.size);
        closeEditor();
    }
}

TEST_F (TestPluginEditorHost, ViewConstraintsGiveTheFixedAspectAndTheLimits)
{
    auto& editor = openEditor();
    struct Case
    {
        Size asked, given;
    };
    const Case cases[] = {
        { { 1230, 840 }, { 1230, 840 } },
        { { 1230, 600 }, { 879, 600 } },    // too wide: the width gives way
        { { 100, 100 }, { 492, 336 } },     // the minimum
        { { 5000, 5000 }, { 2460, 1680 } }, // the maximum
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.asked.x) + " x " + juce::String (c.asked.y));
        editor.setSize (c.asked.x, c.asked.y);
        waitFor ([&] { return hostSize() == c.given; });
        EXPECT_EQ (hostSize(), c.given);
        EXPECT_TRUE (waitFor ([&] { return pluginWindow().size() == c.given; })) << pluginWindow().size().toString();
        EXPECT_NEAR (storedScale(), (float) c.given.x / 820.0f, 0.002f) << "every size is in the state the host saves";
    }
}

TEST_F (TestPluginEditorHost, AWrongAspectFromTheHostIsSnappedAndANearOneIsKeptCentred)
{
    openEditor();
    // Once the editor has painted, its body has painted through the image cache scale, which
    // arms the live resize.
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto shot = pluginWindow().capture();
            return shot.isValid() && shot.getPixelAt (400, 51) != shot.getPixelAt (400, 300);
        }));

    // A host that sizes the plug-in's window without asking first. The content is centred at once
    // (the editor tests watch that); 180 ms after the last resize the width, which changed more,
    // sets the size.
    resizeEmbeddingWindow ({ 1000, 560 });
    ASSERT_TRUE (waitFor ([&] { return juce::approximatelyEqual (storedScale(), 1.0f); }))
        << "the host's size reached the editor";
    EXPECT_TRUE (waitFor ([&] { return hostSize() == Size (1000, 683); })) << hostSize().toString();
    EXPECT_TRUE (waitFor ([&] { return pluginWindow().size() == Size (1000, 683); }));
    EXPECT_NEAR (storedScale(), 1000.0f / 820.0f, 0.002f);

    // Within 0.4 % of the design aspect the host's size stays, the content centred in it:
    // 1230 x 840 at 150 %, one pixel of background at either side.
    resizeEmbeddingWindow ({ 1232, 840 });
    ASSERT_TRUE (waitFor (
        [&] { return pluginWindow().size() == Size (1232, 840) && juce::approximatelyEqual (storedScale(), 1.5f); }));
    // What it would ask for it asks once the resize has settled (180 ms after the last): nothing may
    // come in three times that.
    const auto settled = juce::Time::getMillisecondCounterHiRes() + 540.0;
    waitFor ([&] { return hostSize() != Size (1000, 683) || juce::Time::getMillisecondCounterHiRes() > settled; });
    EXPECT_EQ (pluginWindow().size(), Size (1232, 840));
    EXPECT_EQ (hostSize(), Size (1000, 683)) << "the plug-in asked the host for nothing";
    EXPECT_NEAR (storedScale(), 1.5f, 1e-4f);

    juce::Image shot;
    const auto headerLineDrawn = [&]
    {
        shot = pluginWindow().capture();
        return shot.getWidth() == 1232 && shot.getPixelAt (5, 77) != shot.getPixelAt (0, 77);
    };
    ASSERT_TRUE (waitFor (headerLineDrawn)) << "the header's bottom line at 150 %";
    saveSnapshot (shot, "host-near-aspect");
    const auto background = shot.getPixelAt (5, 300);
    EXPECT_EQ (shot.getPixelAt (0, 77), background) << "a bar at the left";
    EXPECT_EQ (shot.getPixelAt (1231, 77), background) << "a bar at the right";
    EXPECT_NE (shot.getPixelAt (1226, 77), background) << "the line runs to the content's right edge";
}

TEST_F (TestPluginEditorHost, ClosingAndReopeningKeepsTheSize)
{
    openEditor().setSize (1025, 700);
    EXPECT_TRUE (waitFor ([&] { return pluginWindow().size() == Size (1025, 700); }));
    closeEditor();
    const auto storedAfterClose = storedScale();
    EXPECT_FLOAT_EQ (storedAfterClose, 1.25f) << "closing the view must not change the stored size";

    // Also through a fresh instance that gets the saved state.
    const auto chunk = hosted->getPluginChunk();
    openEditor();
    EXPECT_EQ (hostSize(), Size (1025, 700));
    closeEditor();

    juce::String error;
    hosted = HostedPlugin::load (ZELL_TEST_PLUGIN_BUNDLE, 44100.0, 256, error);
    ASSERT_NE (hosted, nullptr) << error;
    hosted->setPluginChunk (chunk);
    openEditor();
    EXPECT_EQ (hostSize(), Size (1025, 700));
}

TEST_F (TestPluginEditorHost, ClicksReachTheChipsAndTheHeader)
{
    openEditor();
    const auto bypassed = [this] { return bypassValue() >= 0.5f; };
    const auto loaded = [this] (const char* name)
    { return waitFor ([this, name] { return stateAttribute ("presetName").toString() == name; }); };

    EXPECT_FALSE (bypassed());
    clickDesign ({ 764, 545 }); // Bypass
    EXPECT_TRUE (waitFor (bypassed)) << "the host sees the bypass parameter change";
    clickDesign ({ 764, 545 });
    EXPECT_TRUE (waitFor ([&] { return !bypassed(); }));

    clickDesign ({ 764, 545 }, true); // Alt: bypass at matched loudness
    EXPECT_TRUE (waitFor (bypassed));
    clickDesign ({ 764, 545 }, true);
    EXPECT_TRUE (waitFor ([&] { return !bypassed(); }));

    clickDesign ({ 533, 25 }); // next preset
    EXPECT_TRUE (loaded ("Alpha"));
    clickDesign ({ 533, 25 });
    EXPECT_TRUE (loaded ("Beta"));
    clickDesign ({ 259, 25 }); // previous
    EXPECT_TRUE (loaded ("Alpha"));
}

TEST_F (TestPluginEditorHost, PresetBrowserOpensAndItsKeysWorkInTheBundle)
{
    openEditor();
    saveSnapshot (pluginWindow().capture(), "host-editor-100");

    // The panel covers the body below the preset group.
    const auto panelShown = [this]
    {
        const auto shot = pluginWindow().capture();
        return shot.isValid() && shot.getPixelAt (300, 300) != shot.getPixelAt (100, 300);
    };

    clickDesign ({ 396, 25 }); // the preset field
    ASSERT_TRUE (waitFor (panelShown));
    saveSnapshot (pluginWindow().capture(), "host-preset-browser");

    clickDesign ({ 210 + 87 + 35, 48 + 392 + 14 }); // "Init"
    EXPECT_TRUE (waitFor ([this] { return stateAttribute ("presetName").toString() == "Init"; }));

    clickDesign ({ 100, 300 }); // elsewhere: closes
    EXPECT_TRUE (waitFor ([&] { return !panelShown(); })) << "the panel is gone";

    restoreWithScale (2.0f);
    closeEditor();
    openEditor();
    EXPECT_EQ (hostSize(), Size (1640, 1120));
    saveSnapshot (pluginWindow().capture(), "host-editor-200");
}
} // namespace
} // namespace zell::test
