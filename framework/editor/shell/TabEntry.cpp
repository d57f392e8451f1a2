/*
 * Hooks a key listener on the editor's top-level component so that Tab, while the focus lies
 * outside the editor, focuses the first or last control its own traverser lists.
 */
#include "framework/editor/shell/TabEntry.h"

namespace zell
{
TabEntry::TabEntry (juce::Component& editorToEnter)
    : editor (editorToEnter)
{
}

TabEntry::~TabEntry()
{
    detach();
}

void TabEntry::attach()
{
    auto* newTop = editor.getTopLevelComponent();
    // Calling again on the same top level changes nothing, so it is never listened to twice.
    if (newTop == top.getComponent())
        return;
    detach();
    top = newTop;
    top->addKeyListener (this);
}

void TabEntry::detach()
{
    if (auto* t = top.getComponent())
        t->removeKeyListener (this);
    top = nullptr;
}

bool TabEntry::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    if (!key.isKeyCode (juce::KeyPress::tabKey) || mods.isCommandDown() || mods.isAltDown())
        return false;
    // Inside the editor JUCE's own walk handles Tab.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && editor.isParentOf (focused))
        return false;

    const auto controls = editor.createKeyboardFocusTraverser()->getAllComponents (&editor);
    if (controls.empty())
        return false;
    (mods.isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
    return true;
}
} // namespace zell
