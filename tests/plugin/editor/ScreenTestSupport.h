#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "framework/processor/common/Identifiers.h"
#include "plugin/processor/QuellProcessor.h"
#include "tests/support/GestureCounter.h"
#include "tests/support/GuiTestSupport.h"

namespace quell::test
{
using zell::test::GestureCounter;

inline juce::RangedAudioParameter& parameterOf (QuellProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *parameter;
}

inline float realValue (QuellProcessor& processor, const juce::String& id)
{
    auto& parameter = parameterOf (processor, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

// As the host or a preset sets it: a complete gesture in real units.
inline void setRealValue (QuellProcessor& processor, const juce::String& id, float value)
{
    auto& parameter = parameterOf (processor, id);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}

// The value-tree state holds every parameter's value: its 10 Hz timer has copied them into its tree.
inline bool stateHoldsParameters (QuellProcessor& processor)
{
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto child = processor.apvts.state.getChildWithProperty (zell::ids::id, parameter->getParameterID());
            if (child.isValid() && !juce::approximatelyEqual ((float) child.getProperty (zell::ids::value),
                                                              parameter->convertFrom0to1 (parameter->getValue())))
                return false;
        }
    return true;
}

// The undo history ends here: what a test does next is the next step. The value-tree state copies
// parameter values into its tree on a 10 Hz timer, so that runs first.
inline void startFreshHistory (QuellProcessor& processor)
{
    zell::test::dispatchPending();
    zell::test::pumpUntil ([&] { return stateHoldsParameters (processor); });
    processor.undoManager.clearUndoHistory();
}

// One part of the de-esser's editor alone in a real window at the size the editor gives it (the body,
// 820 x 476), on the real processor, with a fresh undo history.
template <typename Part>
class PartOnProcessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        part = std::make_unique<Part> (processor);
        part->setSize (820, 476);
        window = std::make_unique<zell::test::DesktopWindow> (*part);
        input = std::make_unique<zell::test::SyntheticInput> (*part);
        startFreshHistory (processor);
    }

    void TearDown() override
    {
        input.reset();
        window.reset();
        part.reset();
    }

    QuellProcessor processor;
    std::unique_ptr<Part> part;
    std::unique_ptr<zell::test::DesktopWindow> window;
    std::unique_ptr<zell::test::SyntheticInput> input;
};
} // namespace quell::test
