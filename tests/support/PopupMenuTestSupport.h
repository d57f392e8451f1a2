#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/GuiTestSupport.h"

// Reading and choosing from an open popup menu through its accessibility handlers, the way a screen
// reader would: JUCE gives each item a handler whose title is the item's text, with the role menu
// item when it can be chosen (or is a section header) and ignored when it is disabled.
namespace zell::test
{
// Gives the component's window the X server's keyboard focus. JUCE keeps a popup menu open only while
// one of the process's windows has it, and a test process starts without it.
inline bool focusWindow (juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return false;
    peer->grabFocus();
    return pumpUntil ([peer] { return peer->isFocused(); });
}

inline juce::Component* findOpenMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

inline juce::Component* waitForOpenMenuWindow (int timeoutMilliseconds = patienceMilliseconds)
{
    pumpUntil ([] { return findOpenMenuWindow() != nullptr; }, timeoutMilliseconds);
    return findOpenMenuWindow();
}

struct MenuItemView
{
    juce::String title;
    bool enabled = false; // can be chosen (headers count as not enabled)
    bool ticked = false;
    juce::AccessibilityHandler* handler = nullptr;
};

// The menu's items in order; separators are left out.
inline std::vector<MenuItemView> menuItems (juce::Component& menuWindow)
{
    std::vector<MenuItemView> items;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler())
            {
                const auto title = handler->getTitle();
                if (title.isNotEmpty())
                {
                    const auto canPress = handler->getActions().contains (juce::AccessibilityActionType::press);
                    items.push_back ({ title, canPress, handler->getCurrentState().isChecked(), handler });
                    continue;
                }
            }
            visit (*child);
        }
    };
    visit (menuWindow);
    return items;
}

// Chooses the item with this text; false when there is no such enabled item.
inline bool chooseMenuItem (juce::Component& menuWindow, const juce::String& title)
{
    for (auto& item : menuItems (menuWindow))
        if (item.title == title && item.enabled)
            return item.handler->getActions().invoke (juce::AccessibilityActionType::press);
    return false;
}

// Closes every open menu and lets the closing finish.
inline void dismissMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([] { return findOpenMenuWindow() == nullptr; });
    dispatchPending();
}
} // namespace zell::test
