/*
 * A focusable drop-down that holds no data of its own: its text, index, item count, selection,
 * menu and finish all come from callbacks a binder installs. Clicks, Return and the accessibility
 * press open the menu that buildMenu fills. Arrow keys step the index through getIndex and
 * setIndex. Paint draws a glass well, a chevron at the right and the text split into number and
 * unit.
 */
#include "framework/editor/opal/GlassDropdown.h"

#include "framework/editor/common/KeyboardFocus.h"
#include "framework/editor/common/PressHandler.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/Icons.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/opal/TextValue.h"

namespace zell::opal
{
namespace
{
// "12 dB" shows its number large and the unit small; "Split Band" is all value.
std::pair<juce::String, juce::String> splitDropdownText (const juce::String& t)
{
    // "12 dB" splits into "12" and "dB"; "Split Band" and "-3 dB" stay whole, as does any text
    // that starts with a space.
    const auto space = t.indexOfChar (' ');
    if (space >= 1 && t.substring (0, space).containsOnly ("0123456789."))
        return { t.substring (0, space), t.substring (space + 1) };
    return { t, {} };
}
} // namespace

GlassDropdown::GlassDropdown()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // A mouse click therefore does not move keyboard focus here.
    setMouseClickGrabsKeyboardFocus (false);
}

GlassDropdown::~GlassDropdown() = default;

void GlassDropdown::showPopup()
{
    // Nothing opens while disabled or before a binder has set buildMenu.
    if (!isEnabled() || !buildMenu)
        return;

    juce::PopupMenu menu;
    buildMenu (menu);
    // The menu is at least as wide as the drop-down.
    showMenuReturningFocus (menu, juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()));
}

void GlassDropdown::mouseDown (const juce::MouseEvent&)
{
    showPopup();
}

void GlassDropdown::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GlassDropdown::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

bool GlassDropdown::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        showPopup();
        return true;
    }

    int step = 0;
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        step = -1;
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        step = 1;
    if (step == 0 || !getIndex || !getNumItems || !setIndex)
        return false;

    const auto current = getIndex();
    // The step is clamped to the item range: at index 2 of 3, Down gives 2 again and setIndex is
    // skipped. With no items the range is 0 to 0.
    const auto next = juce::jlimit (0, juce::jmax (0, getNumItems() - 1), current + step);
    if (next != current)
        setIndex (next);
    return true; // a step that the ends stop is still handled
}

void GlassDropdown::paint (juce::Graphics& g)
{
    const auto well = getLocalBounds().toFloat().reduced (1.0f);
    paintGlassWell (g, well, getFinish ? getFinish() : Finish::purple);

    // When disabled, the text and chevron dim to 0.4; hover lifts them from 0.95 to full.
    const auto alpha = !isEnabled() ? 0.4f : (hovered ? 1.0f : 0.95f);
    constexpr float chevronSize = 8.8f;
    const auto x = well.getX() + 7.2f;
    auto contentWidth = juce::jmax (well.getWidth() - 14.4f, 0.0f);

    const auto cs = juce::jmin (contentWidth, chevronSize);
    // Normally right-aligned; when the content area is narrower than the chevron, the chevron
    // keeps its size and is centred on the space left.
    const juce::Rectangle<float> chevronBox{ x + contentWidth - cs + (cs - chevronSize) / 2.0f,
                                             well.getY() + (well.getHeight() - chevronSize) / 2.0f, chevronSize,
                                             chevronSize };
    strokeIcon (g, icons::chevron(), chevronBox, palette::mist.withAlpha (0.8f * alpha), 1.6f);
    contentWidth -= cs;

    const auto [value, unit] = splitDropdownText (getText ? getText() : juce::String());
    drawValueText (g, { x, well.getY(), contentWidth, well.getHeight() }, value.toUpperCase(), 14.0f,
                   unit.toUpperCase(), alpha, juce::Justification::left, palette::pearl);

    paintFocusRing (*this, g, 3.5f);
}

std::unique_ptr<juce::AccessibilityHandler> GlassDropdown::createAccessibilityHandler()
{
    juce::AccessibilityHandler::Interfaces interfaces{ std::make_unique<TextValue> (
        [this] { return getText ? getText() : juce::String(); }) };
    // Screen readers see a combo box whose value is the shown text and whose press opens the menu.
    return pressHandler (
        *this, juce::AccessibilityRole::comboBox, [this] { showPopup(); }, nullptr, std::move (interfaces));
}
} // namespace zell::opal
