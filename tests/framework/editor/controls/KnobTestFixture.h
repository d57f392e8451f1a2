#pragma once

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "framework/editor/controls/Knob.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PopupMenuTestSupport.h"

namespace zell::test
{
// A window holding two knobs bound to the test processor's real parameters and undo manager: the one
// under test ("gain" unless a test says otherwise) and a neighbour to click on. The window sits in
// the middle of the screen so that drags of a few hundred pixels stay on it.
class KnobFixture : public ::testing::Test
{
protected:
    // Catches wheel events that a knob passes on to its parent.
    struct Host : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& w) override { wheelY += w.deltaY; }
        float wheelY = 0.0f;
    };

    virtual juce::String parameterId() const { return "gain"; }

    void SetUp() override
    {
        knob = std::make_unique<Knob> (parameter(), &processor.undoManager, "Gain");
        neighbour = std::make_unique<Knob> (processor.parameter ("mix"), &processor.undoManager, "Mix");
        knob->setBounds (20, 20, 68, 118);
        neighbour->setBounds (120, 20, 68, 118);
        host.addAndMakeVisible (*knob);
        host.addAndMakeVisible (*neighbour);
        window = std::make_unique<DesktopWindow> (host, 220, 160);
        host.setTopLeftPosition (700, 420);
        ASSERT_TRUE (focusWindow (host));
        input = std::make_unique<SyntheticInput> (*knob);
        startCounting();
    }

    void TearDown() override
    {
        input.reset();
        window.reset();
        knob.reset();
        neighbour.reset();
        dispatchPending();
    }

    juce::RangedAudioParameter& parameter() const { return processor.parameter (parameterId()); }
    float normalised() const { return parameter().getValue(); }
    float real() const { return parameter().convertFrom0to1 (normalised()); }

    // Puts the parameter somewhere as a host gesture would, then forgets that undo step and starts
    // counting afresh.
    void setNormalised (float value)
    {
        parameter().beginChangeGesture();
        parameter().setValueNotifyingHost (value);
        parameter().endChangeGesture();
        dispatchPending();
        startCounting();
    }

    void startCounting()
    {
        processor.undoManager.clearUndoHistory();
        gestures = std::make_unique<GestureCounter> (parameter());
    }

    int undoSteps() const { return processor.undoManager.getUndoDescriptions().size(); }

    juce::Point<float> dialCentre() const { return knob->getDialBounds().getCentre(); }

    // A text to type or paste, and the value it names in real units; no value for a text refused.
    struct TextCase
    {
        const char* text;
        std::optional<float> expected;
    };

    // Once the text was applied: the value it names, in one undo step; for a refused text the value
    // kept, and no gesture at all.
    void expectTextResult (const TextCase& c, float keptValue)
    {
        EXPECT_NEAR (real(), c.expected.value_or (keptValue), 1.0e-2f);
        EXPECT_EQ (gestures->begins.load(), c.expected.has_value() ? 1 : 0);
        EXPECT_EQ (undoSteps(), c.expected.has_value() ? 1 : 0);
    }

    EditorTestProcessor processor;
    Host host;
    std::unique_ptr<Knob> knob, neighbour;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<SyntheticInput> input;
    std::unique_ptr<GestureCounter> gestures;
};

inline juce::ModifierKeys shift()
{
    return juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
}
inline juce::ModifierKeys ctrl()
{
    return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
}
inline juce::ModifierKeys alt()
{
    return juce::ModifierKeys (juce::ModifierKeys::altModifier);
}
} // namespace zell::test
