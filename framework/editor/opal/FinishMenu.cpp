/*
 * Builds the finish submenu, ticking the item for the current finish; each item's action writes to
 * the tree fetched at the moment it fires.
 */
#include "framework/editor/opal/FinishMenu.h"

#include "framework/editor/look/opal/Finish.h"

namespace zell::opal
{
void addFinishMenu (juce::PopupMenu& menu, std::function<juce::ValueTree()> currentState,
                    std::function<void()> onChange)
{
    const auto current = readFinish (currentState());

    auto item = [&] (const juce::String& text, Finish finish)
    {
        juce::PopupMenu::Item entry (text);
        entry.setTicked (current == finish);
        // The action keeps its own copies of currentState and onChange because it runs after this
        // function returns; current is read only while building.
        entry.setAction (
            [currentState, onChange, finish]
            {
                currentState().setProperty (finishProperty, finish == Finish::purple, nullptr);
                if (onChange)
                    onChange();
            });
        return entry;
    };

    juce::PopupMenu colours;
    colours.addItem (item ("Purple", Finish::purple));
    colours.addItem (item ("Black", Finish::black));
    menu.addSubMenu ("Colour", colours, true);
}
} // namespace zell::opal
