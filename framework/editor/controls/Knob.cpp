/*
 * Implements a rotary control bound to one parameter through a ParameterAttachment. Mouse drags,
 * wheel events, keys, menu items, typed text and accessibility requests all end up in
 * setValueFromGesture. It wraps a single change in its own begin and end gesture, while a drag
 * keeps one gesture open from mouseDrag until mouseUp, endDragGesture or the destructor. The
 * attachment reports every change, from the knob or elsewhere, to parameterChanged, which stores
 * the normalised value and retargets the display smoother. The vblank callback advances the value
 * and hover smoothers and repaints while they move. The text entry is created on demand, closed
 * only through an asynchronous request or closeTextEntry, and watched for clicks elsewhere by a
 * global mouse listener that is registered only while it is open.
 */
#include "framework/editor/controls/Knob.h"

#include "framework/editor/common/KeyboardFocus.h"
#include "framework/editor/common/VBlankAttachment.h"
#include "framework/editor/controls/KnobLayout.h"
#include "framework/editor/controls/WheelSteps.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/processor/parameters/ParameterMakers.h"

namespace zell
{
bool clipboardHoldsNumber()
{
    // A trimmed text of 24 or more characters is never offered as a number, even if it holds
    // digits.
    constexpr int maxNumberLength = 24;
    const auto text = juce::SystemClipboard::getTextFromClipboard().trim();
    return text.length() < maxNumberLength && text.containsAnyOf ("0123456789");
}

//==============================================================================
Knob::OutsideClickWatcher::~OutsideClickWatcher()
{
    // The listener is removed only when registered, so a watcher that was never added does nothing
    // on destruction.
    if (registered)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void Knob::OutsideClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown (e);
}

//==============================================================================
double Knob::ValueInterface::getCurrentValue() const
{
    // Accessibility sees the normalised value, 0..1, not the parameter's own units.
    return (double) knob->value;
}

juce::String Knob::ValueInterface::getCurrentValueAsString() const
{
    return knob->valueText();
}

void Knob::ValueInterface::setValue (double newValue)
{
    // Each accessibility set is one complete gesture, so each is one undo step.
    knob->setValueFromGesture ((float) newValue, false);
}

void Knob::ValueInterface::setValueAsString (const juce::String& newValue)
{
    // A text the parameter's parser cannot read leaves the value unchanged.
    if (const auto normalised = params::normalisedValueForText (knob->parameter, newValue))
        knob->setValueFromGesture (*normalised, false);
}

juce::AccessibilityValueInterface::AccessibleValueRange Knob::ValueInterface::getRange() const
{
    return { { 0.0, 1.0 }, 0.01 };
}

//==============================================================================
Knob::Knob (juce::RangedAudioParameter& parameterToUse, juce::UndoManager* undoManager, const juce::String& labelText)
    : parameter (parameterToUse)
    , attachment (
          parameterToUse, [this] (float realValue) { parameterChanged (realValue); }, undoManager)
    , label (labelText)
    , vblank (this, [this] (double timestampSeconds) { updateFrame (timestampSeconds); })
{
    // Hover is shown through the hoverAmount smoother, which repaints from updateFrame, so the
    // component does not repaint on each mouse enter or exit itself.
    setRepaintsOnMouseActivity (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (label);
    wheelStep = wheel::defaultFor (parameter);
    // The initial update runs parameterChanged, which sets value; copying it into
    // displayValue.current afterwards makes the knob open at its value rather than glide there
    // from zero.
    attachment.sendInitialUpdate();
    displayValue.current = value;
}

Knob::~Knob()
{
    // Closing the editor in the middle of a drag must not leave the host and the undo manager inside
    // an open gesture, nor the mouse hidden in unbounded movement.
    endDragGesture();
}

void Knob::endDragGesture()
{
    // The dragging flag pairs each beginGesture with exactly one endGesture, whether the drag ends
    // in mouseUp, on disable or in the destructor.
    if (!dragging)
        return;
    dragging = false;
    attachment.endGesture();
    // With no mouse event at hand, unbounded movement is switched off on the main mouse source.
    juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement (false);
}

void Knob::parameterChanged (float realValue)
{
    // Called for every change of the parameter, including host automation and undo, so value
    // always mirrors the parameter.
    value = parameter.convertTo0to1 (realValue);
    displayValue.target = value;
    // A drag shows its value at once; everything else glides there.
    if (dragging)
        displayValue.current = value;
    repaint();
}

void Knob::updateFrame (double timestampSeconds)
{
    // The elapsed time comes from the previous frame's stamp and this one, and both smoothers
    // advance by it.
    const auto dt = frameDeltaSeconds (lastFrameTime, timestampSeconds);
    const auto valueMoved = displayValue.advance (dt);
    const auto hoverMoved = hoverAmount.advance (dt);
    // A repaint happens only while one of the smoothers actually moves, so an idle knob draws
    // nothing per frame.
    if (valueMoved || hoverMoved)
        repaint();
}

void Knob::setValueFromGesture (float normalised, bool partOfRunningGesture)
{
    // The input is clamped to 0..1 before conversion, so keys or wheel steps past an end land
    // exactly on it.
    const auto real = parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
    if (partOfRunningGesture)
    {
        attachment.setValueAsPartOfGesture (real);
        return;
    }
    // Outside a running drag, the begin, set and end make one change a single gesture and one undo
    // step.
    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (real);
    attachment.endGesture();
}

void Knob::resetToDefault()
{
    setValueFromGesture (parameter.getDefaultValue(), false);
}

juce::String Knob::valueText() const
{
    return parameter.getText (value, 32);
}

//==============================================================================
void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        hoverAmount.target = 1.0f;
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    hoverAmount.target = 0.0f;
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // Clearing the armed flag first means a disabled press, a menu click or a reset click can
    // never start a drag.
    dragArmed = false;
    if (!isEnabled())
        return;

    if (e.mods.isRightButtonDown())
        showMenu();
    else if (e.mods.isCtrlDown() || e.mods.isAltDown())
        resetToDefault();
    else
        dragArmed = e.getNumberOfClicks() == 1; // the second press of a double-click never drags
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    if (dragArmed && !dragging)
    {
        // No drag starts until the pointer has moved gesture::dragThresholdPixels (3 px) from the
        // press.
        if (e.getDistanceFromDragStart() < gesture::dragThresholdPixels)
            return;
        dragging = true;
        // Travel is measured from where the threshold was crossed, so those first pixels do not
        // jump the value.
        dragStartOffset = e.getOffsetFromDragStart();
        dragStartValue = value;
        dragFine = e.mods.isShiftDown();
        attachment.beginGesture();
        // The cursor stays hidden during the drag; mouseUp brings it back on the dial centre.
        e.source.enableUnboundedMouseMovement (true, false);
    }
    if (!dragging)
        return;

    const auto travel = gesture::dragTravel (e.getOffsetFromDragStart(), dragStartOffset);
    const auto fine = e.mods.isShiftDown();
    // Flipping Shift mid-drag moves the anchor so the value stays put and only the rate changes; a
    // 30 px travel at 0.636 re-anchors to about 0.623 when going fine.
    if (fine != dragFine)
    {
        dragFine = fine;
        dragStartValue = gesture::reanchoredValue (value, travel, fine);
    }
    setValueFromGesture (gesture::dragValue (dragStartValue, travel, fine), true);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    dragArmed = false;
    if (!dragging)
        return;
    dragging = false;
    attachment.endGesture();
    e.source.enableUnboundedMouseMovement (false);
    // The hidden cursor reappears on the knob it was dragging.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (localPointToGlobal (dialBounds.getCentre()));
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The same modifiers that mouseDown reserves for the menu and for reset never open the text
    // entry.
    if (isEnabled() && !e.mods.isRightButtonDown() && !e.mods.isCtrlDown() && !e.mods.isAltDown())
        showTextEntry();
}

void Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled())
    {
        // A disabled knob hands the wheel event to the base class, which passes it up to the
        // parent.
        juce::Component::mouseWheelMove (e, wheel); // scrolls the parent
        return;
    }

    // Vertical wheel movement wins, and horizontal movement counts only when there is no vertical.
    auto delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;

    // Partial notches from smooth wheels carry over in wheelRemainder until they add up to a whole
    // one.
    const auto notches = gesture::takeWheelNotches (delta, wheelRemainder);
    if (notches == 0)
        return;

    // Shift selects the fine step, both in the step function and in the fallback.
    const auto target =
        gesture::wheelTarget (parameter, value, notches, e.mods.isShiftDown(), wheelStep, wheelFallbackStep);
    // However many notches one event carries, it is one gesture.
    if (target != value)
        setValueFromGesture (target, false);
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    // Arrows step 0.02 of the range, 50 presses end to end, or 0.005 with Shift, 200 presses.
    const auto step = key.getModifiers().isShiftDown() ? 0.005f : 0.02f;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        setValueFromGesture (value + step, false);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        setValueFromGesture (value - step, false);
    else if (code == juce::KeyPress::pageUpKey)
        setValueFromGesture (value + 0.1f, false);
    else if (code == juce::KeyPress::pageDownKey)
        setValueFromGesture (value - 0.1f, false);
    else if (code == juce::KeyPress::homeKey)
        setValueFromGesture (0.0f, false);
    else if (code == juce::KeyPress::endKey)
        setValueFromGesture (1.0f, false);
    else if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        resetToDefault();
    else if (code == juce::KeyPress::returnKey)
        showTextEntry();
    else
        return false;
    return true;
}

void Knob::enablementChanged()
{
    if (!isEnabled())
    {
        // Disabling in the middle of a drag closes the open gesture and restores the mouse, then
        // disarms, fades the hover and closes the text entry at once.
        endDragGesture();
        dragArmed = false;
        hoverAmount.target = 0.0f;
        closeTextEntry();
    }
    repaint();
}

//==============================================================================
void Knob::showMenu()
{
    // Ids start at 1 because a dismissed menu reports 0, which falls to the default case and does
    // nothing.
    enum MenuItem
    {
        resetItem = 1,
        enterItem,
        copyItem,
        pasteItem
    };

    juce::PopupMenu menu;
    menu.addSectionHeader (parameter.getName (64));
    menu.addItem (resetItem, "Reset to default");
    menu.addItem (enterItem, "Enter value...");
    menu.addSeparator();
    menu.addItem (copyItem, "Copy value");
    menu.addItem (pasteItem, "Paste value", clipboardHoldsNumber());

    showMenuReturningFocus (menu, juce::PopupMenu::Options().withTargetComponent (this),
                            [safeKnob = juce::Component::SafePointer<Knob> (this)] (int result)
                            {
                                // The result arrives after the menu closes, when the knob may
                                // already be deleted, so it is reached through a SafePointer.
                                auto* knob = safeKnob.getComponent();
                                if (knob == nullptr)
                                    return;
                                switch (result)
                                {
                                    case resetItem:
                                        knob->resetToDefault();
                                        break;
                                    case enterItem:
                                        knob->showTextEntry();
                                        break;
                                    case copyItem:
                                        juce::SystemClipboard::copyTextToClipboard (knob->valueText());
                                        break;
                                    case pasteItem:
                                        // The clipboard may have changed while the menu was open.
                                        if (clipboardHoldsNumber())
                                            knob->applyTypedText (juce::SystemClipboard::getTextFromClipboard());
                                        break;
                                    default:
                                        break;
                                }
                            });
}

void Knob::showTextEntry()
{
    // At most one text entry exists at a time; a second request while one is open does nothing.
    if (!isEnabled() || textEntry != nullptr)
        return;

    textEntry = std::make_unique<juce::TextEditor> (juce::String());
    auto& entry = *textEntry;
    entry.setFont (readoutFont (13.0f, 2));
    entry.setJustification (juce::Justification::centred);
    entry.setText (parameter.getText (value, 32), false);
    // The current value text is selected, so typing replaces it.
    entry.selectAll();
    entry.setBounds (knobTextEntryBounds (getWidth(), valueBounds));
    entry.setTitle (label);

    const juce::Component::SafePointer<Knob> safeKnob (this);
    const juce::Component::SafePointer<juce::TextEditor> safeEntry (&entry);
    outsideClickWatcher.onMouseDown = [safeKnob, safeEntry] (const juce::MouseEvent& e)
    {
        auto* knob = safeKnob.getComponent();
        auto* openEntry = safeEntry.getComponent();
        // A watcher left over from an entry that has since closed or been replaced ignores the
        // click.
        if (knob == nullptr || openEntry == nullptr || knob->textEntry.get() != openEntry)
            return;
        // Clicks on the entry or its children keep it open; any other click on the desktop closes
        // it without applying the text.
        if (e.eventComponent != openEntry && !openEntry->isParentOf (e.eventComponent))
            knob->closeTextEntryLater();
    };
    // The flag keeps the global listener from being added twice; closeTextEntry and the watcher's
    // destructor remove it.
    if (!outsideClickWatcher.registered)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (&outsideClickWatcher);
        outsideClickWatcher.registered = true;
    }

    // Return applies the text and then closes the entry, while Escape and losing focus close it
    // without applying.
    entry.onReturnKey = [this]
    {
        applyTypedText (textEntry->getText());
        closeTextEntryLater();
    };
    entry.onEscapeKey = [this] { closeTextEntryLater(); };
    entry.onFocusLost = [this] { closeTextEntryLater(); };

    addAndMakeVisible (entry);
    entry.grabKeyboardFocus();
    repaint();
}

void Knob::closeTextEntryLater()
{
    // The entry is never deleted from inside one of its own callbacks, and a request that arrives
    // after a newer entry opened leaves that one alone.
    juce::MessageManager::callAsync (
        [safeKnob = juce::Component::SafePointer<Knob> (this),
         safeEntry = juce::Component::SafePointer<juce::TextEditor> (textEntry.get())]
        {
            auto* knob = safeKnob.getComponent();
            auto* entry = safeEntry.getComponent();
            if (knob != nullptr && entry != nullptr && knob->textEntry.get() == entry)
                knob->closeTextEntry();
        });
}

void Knob::closeTextEntry()
{
    // Unregistering first means no further outside click can reach a watcher whose entry is being
    // deleted.
    if (outsideClickWatcher.registered)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
        outsideClickWatcher.registered = false;
    }
    textEntry.reset();
    // Focus leaves the knob, and the entry's focus-lost request finds no current entry and does
    // nothing.
    giveAwayKeyboardFocus();
    repaint();
}

bool Knob::applyTypedText (const juce::String& text)
{
    // Text passes a cheap filter before the parser: empty text, or float text with no digit or
    // infinity, is refused here.
    if (!isEnabled() || !gesture::typedTextAccepted (parameter, text))
        return false;
    // A text that names no value of this parameter ("--5", "5.0 dB" for a time) keeps the value it has.
    const auto normalised = params::normalisedValueForText (parameter, text.trim());
    if (!normalised.has_value())
        return false;
    setValueFromGesture (*normalised, false);
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    // Screen readers get a slider whose value is the normalised 0..1, plus a showMenu action that
    // opens the context menu.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::slider,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::showMenu, [this] { showMenu(); }),
        juce::AccessibilityHandler::Interfaces{ std::make_unique<ValueInterface> (*this) });
}

//==============================================================================
void Knob::resized()
{
    // The three rectangles are cached for painting, for placing the text entry, and for returning
    // the cursor after a drag.
    const auto layout = knobLayout (getLocalBounds());
    labelBounds = layout.labelBounds;
    valueBounds = layout.valueBounds;
    dialBounds = layout.dialBounds;
}
} // namespace zell
