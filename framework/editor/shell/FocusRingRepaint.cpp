/*
 * Listens to every desktop focus change and repaints the control that lost the focus and the one
 * that gained it, when they lie inside the editor.
 */
#include "framework/editor/shell/FocusRingRepaint.h"

namespace zell
{
FocusRingRepaint::FocusRingRepaint (juce::Component& editorToWatch)
    : editor (editorToWatch)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusRingRepaint::~FocusRingRepaint()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void FocusRingRepaint::globalFocusChanged (juce::Component* focusedComponent)
{
    if (focusedComponent == lastFocused.get())
        return;
    repaintIfInside (lastFocused.get());
    repaintIfInside (focusedComponent);
    // Held weakly, so a deleted control reads as null and is skipped.
    lastFocused = focusedComponent;
}

void FocusRingRepaint::repaintIfInside (juce::Component* component)
{
    if (component != nullptr && editor.isParentOf (component))
        component->repaint();
}
} // namespace zell
