/*
 * Builds a ControlScene, shows it in a desktop window and saves snapshot images of it for each
 * Finish. The scene is a plate painted with paintPlate, holding knobs in four states, a drop-down,
 * two segment switches, two keys and an output strip fed by a level meter. SetUp sets the
 * parameter values before the scene exists, so the knobs show them from the start. The tests then
 * drive hover, focus and meter levels, pump frames until the animated state arrives, and render at
 * 1x and 2x. The scene makes the shared look-and-feel JUCE's default for its lifetime and removes
 * it again in its destructor.
 */
#include <gtest/gtest.h>

#include "framework/editor/controls/Knob.h"
#include "framework/editor/look/LookAndFeel.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/opal/PlateCache.h"
#include "framework/editor/opal/ChoiceAttachment.h"
#include "framework/editor/opal/GlassDropdown.h"
#include "framework/editor/opal/OutputStrip.h"
#include "framework/editor/opal/PearlKey.h"
#include "framework/editor/opal/SegmentSwitch.h"
#include "framework/editor/opal/SwitchAttachment.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PopupMenuTestSupport.h"

namespace zell::test
{
namespace
{
using namespace zell::opal;

// The controls as a user meets them: on a plate of the chosen finish, knobs at rest, hovered, focused
// and disabled, the drop-down, both states of the switch and the key, and the output strip with
// signal beside them.
class ControlScene : public juce::Component
{
public:
    ControlScene (EditorTestProcessor& p, Finish f)
        : processor (p)
        , finish (f)
    {
        // As inside an editor: the skin is JUCE's default look-and-feel, so popup menus wear it too.
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
        for (auto* knob : { &atRest, &hovered, &focused, &disabled })
            plate.addAndMakeVisible (knob);
        atRest.setBounds (24, 40, 68, 118);
        hovered.setBounds (112, 40, 68, 118);
        focused.setBounds (200, 40, 68, 118);
        disabled.setBounds (288, 40, 68, 118);
        // Only this knob is disabled; the test puts the others at rest, under the hover or in
        // focus.
        disabled.setEnabled (false);

        // The drop-down, switches and keys are different types, so the list is spelled out as
        // Component* to give the loop one element type.
        for (auto* c : std::initializer_list<juce::Component*>{ &mode, &switchOff, &switchOn, &keyOff, &keyOn })
            plate.addAndMakeVisible (c);
        mode.setBounds (24, 190, 150, 26);
        switchOff.setBounds (196, 191, 78, 24);
        switchOn.setBounds (288, 191, 78, 24);
        keyOff.setBounds (196, 236, 34, 34);
        keyOn.setBounds (244, 236, 34, 34);
        // Index 1 is "ON", so the pair shows both states.
        switchOn.select (1);
        // Fixed callbacks stand in for a parameter, so each key keeps its state for the snapshot.
        keyOn.isOn = [] { return true; };
        keyOff.isOn = [] { return false; };
        // Each getFinish reads the scene's finish member when it is called, so every control uses
        // the finish the scene was built with.
        for (auto* glass : { &switchOff, &switchOn })
            glass->getFinish = [this] { return finish; };
        mode.getFinish = [this] { return finish; };
        strip.getFinish = [this] { return finish; };

        addAndMakeVisible (plate);
        addAndMakeVisible (strip);
        // The strip sits 8 px right of the 390 px plate, and the scene just fits both: 398 + 76 =
        // 474 wide and 440 high.
        plate.setBounds (0, 0, 390, 300);
        strip.setBounds (398, 0, 76, 440);
        setSize (474, 440);
    }

    // Done in the destructor body, before members such as lookAndFeel are destroyed, so JUCE never
    // holds a default that no longer exists.
    ~ControlScene() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    struct Plate : juce::Component
    {
        explicit Plate (Finish& f)
            : finish (f)
        {
        }
        // The plate is drawn through its own PlateCache, with the finish passed as an int and seed
        // 7.
        void paint (juce::Graphics& g) override { paintPlate (cache, g, *this, getLocalBounds(), (int) finish, 7); }
        Finish& finish;
        PlateCache cache;
    };

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff050506)); }

    // Declaration order is initialisation order: processor and finish come first, so plate and the
    // knobs below can use them.
    EditorTestProcessor& processor;
    Finish finish;
    std::shared_ptr<zell::LookAndFeel> lookAndFeel = sharedLookAndFeel();
    Plate plate{ finish };
    Knob atRest{ processor.parameter ("gain"), &processor.undoManager, "Threshold" };
    Knob hovered{ processor.parameter ("frequency"), &processor.undoManager, "Frequency" };
    Knob focused{ processor.parameter ("release"), &processor.undoManager, "Release" };
    Knob disabled{ processor.parameter ("mix"), &processor.undoManager, "Stereo link" };
    GlassDropdown mode;
    // The mode parameter must be a choice parameter for this cast to yield an object; the two
    // strings are the drop-down's item labels.
    ChoiceAttachment modeAttachment{ mode,
                                     *dynamic_cast<juce::AudioParameterChoice*> (&processor.parameter ("mode")),
                                     &processor.undoManager,
                                     { "Mode: split band", "Mode: wide band" } };
    SegmentSwitch switchOff{ { "OFF", "ON" }, "External sidechain" };
    SegmentSwitch switchOn{ { "OFF", "ON" }, "External sidechain" };
    PearlKey keyOff{ headphonesIcon(), "Listen" };
    PearlKey keyOn{ headphonesIcon(), "Listen" };
    LevelMeterSource meter;
    // output and mix share the gain and mix parameters with atRest and disabled, so they show the
    // same values.
    Knob output{ processor.parameter ("gain"), &processor.undoManager, "Output" };
    Knob mix{ processor.parameter ("mix"), &processor.undoManager, "Mix" };
    OutputStrip strip{ meter, { &output, &mix }, "Peak" };
};

void pushLevels (LevelMeterSource& meter, float left, float right)
{
    // Two channels, silent except for one sample each, so each channel's peak is exactly the value
    // given.
    juce::AudioBuffer<float> block (2, 32);
    block.clear();
    block.setSample (0, 3, left);
    block.setSample (1, 7, right);
    meter.push (block);
}

class ControlSnapshotTest : public ::testing::TestWithParam<Finish>
{
protected:
    static juce::String finishName() { return GetParam() == Finish::purple ? "purple" : "black"; }

    void SetUp() override
    {
        // Set before the scene is built, so each knob starts at its value.
        processor.parameter ("gain").setValueNotifyingHost (0.35f);
        processor.parameter ("frequency").setValueNotifyingHost (0.55f);
        processor.parameter ("release").setValueNotifyingHost (0.3f);
        processor.parameter ("mix").setValueNotifyingHost (0.8f);
        scene = std::make_unique<ControlScene> (processor, GetParam());
        window = std::make_unique<DesktopWindow> (*scene);
        scene->setTopLeftPosition (600, 300);
        // Keyboard focus later in the test needs this window to be focused.
        ASSERT_TRUE (focusWindow (*scene));
    }

    void TearDown() override
    {
        // Open menus are dismissed first, then the window goes before the scene it shows, the
        // reverse of their creation.
        dismissMenus();
        window.reset();
        scene.reset();
    }

    EditorTestProcessor processor;
    std::unique_ptr<ControlScene> scene;
    std::unique_ptr<DesktopWindow> window;
};

TEST_P (ControlSnapshotTest, KnobsSwitchesKeysAndMeterStrip)
{
    auto& s = *scene;
    // The real pointer goes there too, or the X server's own crossing events would take the hover away.
    const auto hoverAt = s.hovered.getDialBounds().getCentre();
    const auto pointer = s.hovered.localPointToGlobal (hoverAt).roundToInt();
    juce::Desktop::setMousePosition (pointer);
    // The synthetic move follows only once the desktop reports the pointer at that point.
    ASSERT_TRUE (pumpUntil ([&] { return juce::Desktop::getMousePosition() == pointer; }));
    settle (s);
    SyntheticInput (s.hovered).move (hoverAt);
    s.focused.grabKeyboardFocus();
    // The hover eases in, so the snapshot waits until it reaches exactly 1.
    ASSERT_TRUE (pumpUntil ([&] { return s.hovered.getHoverAmount() == 1.0f; }));
    ASSERT_TRUE (pumpUntil ([&] { return s.focused.hasKeyboardFocus (false); }));

    // Signal: a loud passage that has just eased off, with the hold lines above the bars.
    pushLevels (s.meter, 0.72f, 0.55f);
    // Four frames at the loud level, then 24 at a lower one, so the bars fall below the held
    // peaks.
    pumpFrames (s, 4);
    pushLevels (s.meter, 0.3f, 0.25f);
    pumpFrames (s, 24);
    // A readout of "-" would show that no level reached the strip.
    EXPECT_NE (s.strip.readoutText(), "-");

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = renderComponent (s, scale);
        saveSnapshot (image, "controls-" + finishName() + "-" + juce::String ((int) (scale * 100)));
        // The knobs' pearl faces are the brightest thing on the plate.
        const auto centre = s.atRest.getBounds().getCentre() - juce::Point<int> (0, 10);
        // The point is 10 px above the knob's centre, multiplied by the scale to find it in the
        // rendered image.
        EXPECT_GT (image.getPixelAt ((int) (centre.x * scale), (int) (centre.y * scale)).getBrightness(), 0.6f);
    }
}

TEST_P (ControlSnapshotTest, DropdownOpenAndClipping)
{
    auto& s = *scene;
    // The test expects a left sample of 1.0 to set the clip flag on channel 0.
    pushLevels (s.meter, 1.0f, 0.6f);
    ASSERT_TRUE (pumpUntil ([&] { return s.strip.getBallistics().channels[0].clipped; }));
    s.mode.showPopup();
    // A SafePointer turns null if the menu window is deleted, so the check after settle catches a
    // menu that closed itself.
    const juce::Component::SafePointer<juce::Component> menu (waitForOpenMenuWindow());
    ASSERT_NE (menu.getComponent(), nullptr);
    settle (s);
    ASSERT_NE (menu.getComponent(), nullptr) << "the menu stays open";
    saveSnapshot (renderComponent (*menu, 2.0f), "controls-" + finishName() + "-dropdown-menu");
    saveSnapshot (renderComponent (s.strip, 2.0f), "controls-" + finishName() + "-strip-clipping");
}

// The name generator gives the two instantiations the suffixes Purple and Black.
INSTANTIATE_TEST_SUITE_P (Finishes, ControlSnapshotTest, ::testing::Values (Finish::purple, Finish::black),
                          [] (const auto& info) { return info.param == Finish::purple ? "Purple" : "Black"; });
} // namespace
} // namespace zell::test
