/*
 * Tests the de-esser's plate alone in a real 820 x 476 window on a real processor: which points it
 * takes the mouse at, where its controls sit, that each knob moves only its own parameter and
 * follows it back, that the dropdowns and switches set their parameters and help text, and that
 * the listen key undoes one click at a time. Each test drives the plate through synthetic mouse
 * input at a control's centre and reads the result from the processor's parameters in real units.
 * The fixture starts each test on a fresh undo history.
 */
#include <gtest/gtest.h>

#include "framework/editor/common/HelpText.h"
#include "plugin/editor/plate/QuellPlate.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/plugin/editor/ScreenTestSupport.h"

namespace
{
using quell::QuellPlate;
using quell::test::realValue;
using quell::test::setRealValue;
using zell::test::SyntheticInput;
namespace ids = quell::ids;

class PlateOnProcessor : public quell::test::PartOnProcessor<QuellPlate>
{
protected:
    // Maps a child control's centre into the plate's own coordinates, the space the synthetic
    // input was built on, so a click or wheel lands on that control.
    juce::Point<float> centreOf (const juce::Component& c) const
    {
        return plate->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    // A reference to the fixture's pointer rather than a copy of it, so it sees the plate that
    // SetUp creates later.
    std::unique_ptr<QuellPlate>& plate = part;
};

TEST_F (PlateOnProcessor, TakesTheMouseOnlyInsideItsBand)
{
    struct Case
    {
        int x, y;
        bool inside;
    };
    const int w = 820, h = 476;
    // Each pair sits one pixel apart across an edge of the band: left x 21 out and 22 in, right
    // 702 out and 701 in, bottom y 458 out and 457 in, top 307 out and 308 in.
    for (auto c : { Case{ 21, h - 100, false }, Case{ w - 118, h - 100, false }, Case{ 100, h - 18, false },
                    Case{ 22, h - 168, true }, Case{ w - 119, h - 19, true }, Case{ 400, h - 169, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (plate->hitTest (c.x, c.y), c.inside);
    }
}

TEST_F (PlateOnProcessor, ControlsSitWhereTheLayoutPutsThem)
{
    EXPECT_EQ (plate->modeDropdown.getBounds(), juce::Rectangle<int> (34, 343, 108, 27));
    EXPECT_EQ (plate->detectionDropdown.getBounds(), juce::Rectangle<int> (34, 401, 108, 27));
    const zell::Knob* knobs[] = { &plate->fromKnob,    &plate->toKnob,        &plate->thresholdKnob, &plate->rangeKnob,
                                  &plate->releaseKnob, &plate->lookaheadKnob, &plate->linkKnob };
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (i);
        // The knobs form a row of 68-wide cells starting at x 156, so the seventh (i = 6) spans
        // 564 to 632, left of the switch at 641.
        EXPECT_EQ (knobs[i]->getBounds(), juce::Rectangle<int> (156 + 68 * i, 326, 68, 118));
    }
    EXPECT_EQ (plate->externalScSwitch.getBounds(), juce::Rectangle<int> (641, 342, 54, 28));
    EXPECT_EQ (plate->listenKey.getBounds(), juce::Rectangle<int> (652, 400, 32, 32));
    zell::test::saveSnapshot (zell::test::renderComponent (*plate), "plate-purple");
    // Swapping the finish function and rendering again snapshots the same layout in the black
    // finish.
    plate->getFinish = [] { return zell::opal::Finish::black; };
    zell::test::saveSnapshot (zell::test::renderComponent (*plate), "plate-black");
}

TEST_F (PlateOnProcessor, EachKnobIsBoundToItsOwnParameter)
{
    struct Case
    {
        zell::Knob* knob;
        const char* id;
    };
    const Case cases[] = { { &plate->fromKnob, ids::frequency.toRawUTF8() },
                           { &plate->toKnob, ids::frequencyHigh.toRawUTF8() },
                           { &plate->thresholdKnob, ids::threshold.toRawUTF8() },
                           { &plate->rangeKnob, ids::range.toRawUTF8() },
                           { &plate->releaseKnob, ids::release.toRawUTF8() },
                           { &plate->lookaheadKnob, ids::lookahead.toRawUTF8() },
                           { &plate->linkKnob, ids::link.toRawUTF8() } };
    const juce::String all[] = { ids::frequency, ids::frequencyHigh, ids::threshold, ids::range,
                                 ids::release,   ids::lookahead,     ids::link };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Every parameter is recorded before the wheel step so that a knob which also moved a
        // neighbour fails.
        std::map<juce::String, float> before;
        for (const auto& id : all)
            before[id] = realValue (processor, id);
        // Down: every default can go down (To and Link sit at their maximum).
        input->wheel (centreOf (*c.knob), -1.0f);
        for (const auto& id : all)
        {
            if (id == c.id)
                EXPECT_LT (realValue (processor, id), before[id]) << "the knob should move its parameter";
            else
                EXPECT_FLOAT_EQ (realValue (processor, id), before[id]) << id << " moved too";
        }
        // And the knob follows the parameter: its value interface shows what the host set.
        auto& parameter = quell::test::parameterOf (processor, c.id);
        // Setting the real value that normalises to 0.25 puts the parameter at 0.25 whatever its
        // range or skew, and the knob's value interface is expected to report that same 0.25.
        setRealValue (processor, c.id, parameter.convertFrom0to1 (0.25f));
        auto* handler = c.knob->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        ASSERT_NE (handler->getValueInterface(), nullptr);
        EXPECT_NEAR (handler->getValueInterface()->getCurrentValue(), 0.25, 1.0e-3);
    }
}

TEST_F (PlateOnProcessor, DropDownsChooseTheirChoiceAndDetectionsHelpLineFollows)
{
    // setIndex is a callable member; an empty one would throw when called, so its presence is
    // checked first.
    ASSERT_TRUE (plate->detectionDropdown.setIndex);
    plate->detectionDropdown.setIndex (0);
    EXPECT_FLOAT_EQ (realValue (processor, ids::detection), 0.0f);
    EXPECT_EQ (zell::getHelpText (plate->detectionDropdown),
               "Detection Absolute: the raw level of the highs against the threshold");
    plate->detectionDropdown.setIndex (1);
    EXPECT_FLOAT_EQ (realValue (processor, ids::detection), 1.0f);
    EXPECT_EQ (zell::getHelpText (plate->detectionDropdown),
               "Detection Relative: highs vs the whole signal, works at any loudness");
    EXPECT_EQ (plate->detectionDropdown.getText(), "Relative");

    plate->modeDropdown.setIndex (1);
    EXPECT_FLOAT_EQ (realValue (processor, ids::mode), 1.0f);
    EXPECT_EQ (zell::getHelpText (plate->modeDropdown), "Mode Wide Band: dips the whole voice when sibilance hits");
}

TEST_F (PlateOnProcessor, ListenKeyTogglesAsOneUndoStepAndFollowsAutomation)
{
    input->click (centreOf (plate->listenKey));
    EXPECT_FLOAT_EQ (realValue (processor, ids::listen), 1.0f);
    EXPECT_TRUE (plate->listenKey.isOn());
    input->click (centreOf (plate->listenKey));
    EXPECT_FLOAT_EQ (realValue (processor, ids::listen), 0.0f);

    // Waits until the value-tree state has copied both clicks into its tree, so the undo history
    // holds them as two separate steps and undo reverts only the second.
    zell::test::pumpUntil ([this] { return quell::test::stateHoldsParameters (processor); });
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (realValue (processor, ids::listen), 1.0f) << "each click is one undo step";

    // Sets the value from the host's side: the key's lit state must follow the parameter, not only
    // its own clicks.
    setRealValue (processor, ids::listen, 0.0f);
    EXPECT_FALSE (plate->listenKey.isOn());
}

TEST_F (PlateOnProcessor, ExternalSidechainSwitchSwitches)
{
    input->click (centreOf (plate->externalScSwitch));
    EXPECT_FLOAT_EQ (realValue (processor, ids::externalSc), 1.0f);
    input->click (centreOf (plate->externalScSwitch));
    EXPECT_FLOAT_EQ (realValue (processor, ids::externalSc), 0.0f);
    EXPECT_TRUE (zell::getHelpText (plate->externalScSwitch).startsWith ("Ext SC: the detector listens"));
}
} // namespace
