#pragma once

#include <memory>

#include "framework/editor/header/PresetBrowser.h"
#include "framework/editor/look/ImageCacheScale.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/Theme.h"
#include "framework/editor/shell/ZellEditor.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScopedTemporaryHome.h"

namespace zell::test
{
// A pass-through plug-in with one parameter, "gain" (0 ... 10, default 5), and three factory
// presets in two categories.
class ShellTestProcessor : public ZellProcessor
{
public:
    ShellTestProcessor()
        : ZellProcessor (makeLayout(), "Quell", makePresets(), Options())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
        return layout;
    }

    static std::vector<FactoryPreset> makePresets()
    {
        return { { "Soft", "Vocals", { { "gain", 2.0f } }, {} },
                 { "Hard", "Vocals", { { "gain", 8.0f } }, {} },
                 { "Bright", "Drums", { { "gain", 9.0f } }, {} } };
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*) override {}

    juce::RangedAudioParameter& gain() { return *apvts.getParameter ("gain"); }

    // As a knob writes it: one complete gesture.
    void setGain (float value)
    {
        auto& p = gain();
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        p.endChangeGesture();
    }

    float gainValue() { return gain().convertFrom0to1 (gain().getValue()); }
};

// The framework's editor titled "Quell" (so the header shows the de-esser's product kind), with an
// empty body that paints through the image cache scale, as a screen does.
class ShellTestEditor : public ZellEditor
{
public:
    explicit ShellTestEditor (ZellProcessor& p)
        : ZellEditor (p, "Quell", 820, 560)
    {
        content.addAndMakeVisible (body);
        finishSetup();
    }

    void layoutBody (juce::Rectangle<int> area) override
    {
        bodyArea = area;
        ++layoutCount;
        body.setBounds (area);
    }

    struct Body : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            lastScale = imageCacheScale (g, *this, 2.0f, 4.0f);
            g.fillAll (palette::ink);
        }
        float lastScale = 0.0f;
    };

    Body body;
    juce::Rectangle<int> bodyArea;
    int layoutCount = 0;
};

// A processor and its editor in a real window, with a temporary home for the preset files.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skinOverride() = { (int) Skin::opal, true };
        processor = std::make_unique<ShellTestProcessor>();
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
    }

    ShellTestEditor& openEditor()
    {
        editor = std::make_unique<ShellTestEditor> (*processor);
        window = std::make_unique<DesktopWindow> (*editor);
        input = std::make_unique<SyntheticInput> (*editor);
        dispatchPending();
        return *editor;
    }

    void closeEditor()
    {
        input.reset();
        window.reset();
        editor.reset();
        dispatchPending();
    }

    HeaderBar& header() { return editor->header; }

    // Clicks the centre of a component of the editor, through the window.
    void click (juce::Component& c, juce::ModifierKeys mods = SyntheticInput::left())
    {
        input->click (editor->getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat()), mods);
        dispatchPending();
    }

    void clickAt (juce::Component& c, juce::Point<float> local, juce::ModifierKeys mods = SyntheticInput::left())
    {
        input->click (editor->getLocalPoint (&c, local), mods);
        dispatchPending();
    }

    // Keys go to the component that holds the focus in the window. Other tests' windows on the
    // same display can take the window's focus away between two keys, so the receiver takes it
    // back first, as it has it when a user types.
    void typeText (const juce::String& text)
    {
        for (auto ch : text)
        {
            refocus();
            input->key (juce::KeyPress (0, {}, ch));
        }
        dispatchPending();
    }

    void press (int keyCode)
    {
        refocus();
        input->key (juce::KeyPress (keyCode));
        dispatchPending();
    }

    void refocus()
    {
        juce::Component* receiver = nullptr;
        if (auto* prompt = header().getPrompt())
            receiver = prompt->getTextEditor ("text");
        else if (auto* browser = header().getBrowser())
            receiver = &browser->getSearchBox();
        if (receiver != nullptr && !receiver->hasKeyboardFocus (false))
            receiver->grabKeyboardFocus();
    }

    juce::File userPresetFile (const juce::String& name)
    {
        return processor->presetManager.getUserPresetsFolder().getChildFile (name + ".zellpreset");
    }

    ScopedTemporaryHome home;
    std::unique_ptr<ShellTestProcessor> processor;
    std::unique_ptr<ShellTestEditor> editor;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<SyntheticInput> input;
};
} // namespace zell::test
