/*
 * Checks the GUI test support. SyntheticInput events sent inside a real DesktopWindow must arrive
 * at JUCE's own mouse, wheel and key callbacks after JUCE's hit-testing and click counting.
 * saveSnapshot must write an image that loads back with the same size and pixels.
 */
#include <gtest/gtest.h>

#include "tests/support/GuiTestSupport.h"

namespace zell::test
{
namespace
{
// Records what reaches it, as JUCE delivers it after its own hit-testing and click counting.
struct Recorder : juce::Component
{
    // Wanting keyboard focus lets grabKeyboardFocus succeed, so key presses reach keyPressed.
    Recorder() { setWantsKeyboardFocus (true); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        downs.add (e.position);
        lastClicks = e.getNumberOfClicks();
        shiftOnDown = e.mods.isShiftDown();
    }
    // The offset from the drag start is in whole pixels, so lastDrag is an integer point.
    void mouseDrag (const juce::MouseEvent& e) override { lastDrag = e.getOffsetFromDragStart(); }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubleClicks; }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        wheelY += w.deltaY;
        shiftOnWheel = e.mods.isShiftDown();
    }
    bool keyPressed (const juce::KeyPress& k) override
    {
        keys.add (k);
        // Returning true marks the key as handled.
        return true;
    }

    juce::Array<juce::Point<float>> downs;
    juce::Point<int> lastDrag;
    juce::Array<juce::KeyPress> keys;
    int ups = 0, doubleClicks = 0, lastClicks = 0;
    float wheelY = 0.0f;
    bool shiftOnDown = false, shiftOnWheel = false;
};

struct Holder : juce::Component
{
    Holder()
    {
        addAndMakeVisible (child);
        // The child sits at (50, 30) inside the holder, so the holder's point (5, 5) lies outside
        // it.
        child.setBounds (50, 30, 100, 60);
    }
    Recorder child;
};
} // namespace

TEST (GuiTestSupport, InputReachesTheComponentUnderThePointerThroughTheRealWindow)
{
    Holder holder;
    DesktopWindow window (holder, 300, 200);
    ASSERT_NE (window.peer(), nullptr);

    SyntheticInput input (holder.child);
    // The position is given in the child's coordinates, and the child receives the same point,
    // (10, 12).
    input.click ({ 10.0f, 12.0f }, SyntheticInput::left (juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (holder.child.downs.size(), 1);
    EXPECT_EQ (holder.child.downs[0], juce::Point<float> (10.0f, 12.0f));
    EXPECT_TRUE (holder.child.shiftOnDown);
    EXPECT_EQ (holder.child.ups, 1);

    input.dragFromTo ({ 20.0f, 20.0f }, { 20.0f, 50.0f });
    // Dragging from (20, 20) to (20, 50) gives an offset of (0, 30).
    EXPECT_EQ (holder.child.lastDrag, juce::Point<int> (0, 30));

    input.doubleClick ({ 30.0f, 30.0f });
    EXPECT_EQ (holder.child.doubleClicks, 1);
    // The double click's second press is counted by JUCE as a two-click.
    EXPECT_EQ (holder.child.lastClicks, 2);

    // A click outside the child goes to the parent, not the child.
    SyntheticInput (holder).click ({ 5.0f, 5.0f });
    // The count stays at 4: the click, the drag's press and the double click's two presses. The
    // parent's click adds none.
    EXPECT_EQ (holder.child.downs.size(), 4);

    input.wheel ({ 40.0f, 40.0f }, 0.25f, juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (holder.child.wheelY, 0.25f);
    EXPECT_TRUE (holder.child.shiftOnWheel);

    holder.child.grabKeyboardFocus();
    // Focus arrives through the message loop, so the test waits for it before sending the key.
    EXPECT_TRUE (pumpUntil ([&] { return holder.child.hasKeyboardFocus (false); }));
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::upKey)));
    ASSERT_EQ (holder.child.keys.size(), 1);
    EXPECT_EQ (holder.child.keys[0].getKeyCode(), juce::KeyPress::upKey);
}

TEST (GuiTestSupport, SnapshotsAreWrittenAsPngFiles)
{
    juce::Image image (juce::Image::ARGB, 8, 4, true);
    image.setPixelAt (1, 1, juce::Colours::red);
    // saveSnapshot returns the file it wrote, which is read back here.
    const auto file = saveSnapshot (image, "support_selftest");
    auto loaded = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getWidth(), 8);
    EXPECT_EQ (loaded.getPixelAt (1, 1), juce::Colours::red);
}
} // namespace zell::test
