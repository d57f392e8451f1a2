/*
 * Draws and drives a row of labelled segments with one selected index; clicks, keys and
 * accessibility presses all go through select, so onChange follows each user change. The index
 * runs from lowestIndex (-1, off, for a single label) to the last label, and paint reads it to
 * place the raised segment.
 */
#include "framework/editor/opal/SegmentSwitch.h"

#include <cmath>

#include "framework/editor/common/PressHandler.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/look/opal/ShadowCache.h"
#include "framework/editor/opal/TextValue.h"

namespace zell::opal
{
namespace
{
namespace colours
{
const juce::Colour segmentTop{ 0xffffffff }, segmentMid{ 0xffe2e2e6 }, segmentBottom{ 0xffb3b3ba };
const juce::Colour selectedText{ 0xff1c1c20 }, text{ 0xffc8c8d0 };
} // namespace colours
} // namespace

SegmentSwitch::SegmentSwitch (juce::StringArray labelsToShow, const juce::String& title)
    : labels (std::move (labelsToShow))
    , selected (labels.size() == 1 ? -1 : 0)
{
    setTitle (title);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // Clicks do not take the keyboard focus, so the focus ring shows only when the keyboard walk
    // reaches the switch.
    setMouseClickGrabsKeyboardFocus (false);
}

bool SegmentSwitch::isOnOff() const
{
    return labels.size() == 2 && labels[0] == "OFF" && labels[1] == "ON";
}

void SegmentSwitch::select (int index)
{
    // Asking for the current index returns before onChange; so does a disabled or empty switch.
    if (index == selected || !isEnabled() || labels.isEmpty())
        return;

    // An arrow past either end lands back on it. Left at 0 asks for -1, which becomes 0, and
    // onChange still fires because -1 differed from the current index.
    const auto clamped = juce::jlimit (lowestIndex(), labels.size() - 1, index);
    if (clamped != selected)
    {
        selected = clamped;
        repaint();
    }
    if (onChange)
        onChange (selected);
}

void SegmentSwitch::toggle()
{
    // Flips a one-label switch between on (0) and off (-1).
    select (selected == 0 ? -1 : 0);
}

void SegmentSwitch::mouseDown (const juce::MouseEvent& e)
{
    // Otherwise the segment is the click's share of the width: x = 50 in a 120 px, three-label
    // switch gives 50 / 120 × 3 = 1.25, so segment 1.
    if (labels.size() == 1)
        toggle();
    else if (isOnOff())
        select (selected != 1 ? 1 : 0); // wherever the click lands
    else if (!labels.isEmpty() && getWidth() > 0)
        select (juce::jlimit (0, labels.size() - 1, (int) (e.position.x / (float) getWidth() * (float) labels.size())));
}

bool SegmentSwitch::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto n = labels.size();

    // Return steps to the next segment and wraps, so index 2 of 3 goes to 0.
    if (code == juce::KeyPress::returnKey)
    {
        if (n == 1)
            toggle();
        else if (n > 1)
            select ((selected + 1) % n);
        return true;
    }
    if (code == juce::KeyPress::leftKey && n > 1)
    {
        select (selected - 1);
        return true;
    }
    if (code == juce::KeyPress::rightKey && n >= 2)
    {
        select (selected + 1);
        return true;
    }
    return false;
}

void SegmentSwitch::paint (juce::Graphics& g)
{
    using namespace colours;

    const auto well = getLocalBounds().toFloat().reduced (1.0f);
    paintGlassWell (g, well, getFinish ? getFinish() : Finish::purple);

    const auto n = labels.size();
    if (n > 0)
    {
        // Segments share the well less 2.4 px padding at each side: a 100 px well with four labels
        // gives (100 − 4.8) / 4 = 23.8 px each.
        const auto sw = juce::jmax ((well.getWidth() - 4.8f) / (float) n, 0.0f);
        const auto ih = juce::jmax (well.getHeight() - 4.8f, 0.0f);
        const auto x0 = well.getX() + 2.4f, y0 = well.getY() + 2.4f;

        if (selected >= 0 && selected < n)
        {
            const auto sx = x0 + (float) selected * sw;
            juce::Path segment;
            segment.addRoundedRectangle (sx, y0, sw, ih, 2.0f);
            drawCachedShadow (g, segment, juce::Colours::black.withAlpha (0.7f), 3, { 0, 1 }, "segment");

            juce::ColourGradient fill (segmentTop, 0.0f, y0, segmentBottom, 0.0f, y0 + ih, false);
            fill.addColour (0.55, segmentMid);
            g.setGradientFill (fill);
            g.fillPath (segment);

            g.setColour (juce::Colours::white.withAlpha (0.9f));
            const auto lineY = std::round (y0 + 0.7f);
            g.drawLine (sx + 2.0f, lineY, sx + sw - 2.0f, lineY, 1.0f);
        }

        for (int i = 0; i < n; ++i)
        {
            auto font = robotoCondensedFont (10.5f, 3, false);
            auto width = std::ceil (font.getStringWidthFloat (labels[i]));
            // A label wider than its segment less 2 px first loses its extra kerning, then
            // shrinks, but to no less than 72 % height: 30 px in a 23.8 px segment scales by 21.8
            // / 30 ≈ 0.73.
            if (width > sw - 2.0f)
            {
                font.setExtraKerningFactor (0.0f);
                width = std::ceil (font.getStringWidthFloat (labels[i]));
                if (width > sw - 2.0f && width > 0.0f)
                    font.setHeight (font.getHeight() * juce::jmax ((sw - 2.0f) / width, 0.72f));
            }
            g.setFont (font);
            g.setColour (i == selected ? selectedText : text.withAlpha (0.8f));
            drawTextSnapped (g, labels[i], { x0 + (float) i * sw, y0, sw, ih }, juce::Justification::centred, true);
        }
    }

    paintFocusRing (*this, g, 3.5f);
}

std::unique_ptr<juce::AccessibilityHandler> SegmentSwitch::createAccessibilityHandler()
{
    // Up to two labels read as a checkable toggle, checked while the last index is selected, so a
    // single label counts as checked while on.
    if (labels.size() <= 2)
    {
        return pressHandler (
            *this, juce::AccessibilityRole::toggleButton,
            [this]
            {
                if (labels.size() == 1)
                    toggle();
                else
                    select (1 - selected);
            },
            [this]
            {
                const auto state = juce::AccessibleState().withCheckable();
                return selected == labels.size() - 1 ? state.withChecked() : state;
            });
    }

    // More labels read as a combo box valued by the current label; a press steps on and wraps.
    juce::AccessibilityHandler::Interfaces interfaces{ std::make_unique<TextValue> (
        [this] { return juce::isPositiveAndBelow (selected, labels.size()) ? labels[selected] : juce::String(); }) };
    return pressHandler (
        *this, juce::AccessibilityRole::comboBox, [this] { select ((selected + 1) % labels.size()); }, nullptr,
        std::move (interfaces));
}
} // namespace zell::opal
