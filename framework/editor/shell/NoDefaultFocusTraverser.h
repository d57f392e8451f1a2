#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// The editor's keyboard walk, in reading order group by group. A group is a list of components:
// each one that wants the keyboard focus is a control, any other stands for the controls inside it.
// Inside a group the controls go left to right by their centres, top to bottom where they stand in
// one column. Controls that no group holds (a panel the header opened, the body of an editor that
// names no groups) follow the first group, in JUCE's order. Hidden, disabled and inactive controls
// are passed over. No control is the default, so an editor that opens focuses none.
class NoDefaultFocusTraverser : public juce::ComponentTraverser
{
public:
    using Group = std::vector<juce::Component*>;

    explicit NoDefaultFocusTraverser (std::vector<Group> groups);

    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* container) override;

private:
    // Every control of the walk in order, those passed over included.
    std::vector<juce::Component*> walk (juce::Component& container) const;
    juce::Component* step (juce::Component* current, int direction);

    std::vector<Group> groups;
};
} // namespace zell
