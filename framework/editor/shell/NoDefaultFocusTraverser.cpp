#include "framework/editor/shell/NoDefaultFocusTraverser.h"

#include <algorithm>
#include <tuple>

#include "framework/editor/controls/IconButton.h"

namespace zell
{
namespace
{
bool takesTheWalk (const juce::Component& control, const juce::Component& container)
{
    for (auto* c = &control; c != &container; c = c->getParentComponent())
        if (c == nullptr || !c->isVisible())
            return false;
    if (!control.isEnabled() || !control.getWantsKeyboardFocus())
        return false;
    // An icon button with nothing to do (undo with nothing to undo) is disabled to the user.
    if (auto* button = dynamic_cast<const IconButton*> (&control))
        return button->active;
    return true;
}

// A control's own children (a knob's value entry) are its business, not the walk's.
void collectControls (juce::Component& root, std::vector<juce::Component*>& controls)
{
    if (root.getWantsKeyboardFocus())
    {
        controls.push_back (&root);
        return;
    }
    for (auto* child : root.getChildren())
        collectControls (*child, controls);
}

juce::Component* commonAncestor (const std::vector<juce::Component*>& controls)
{
    auto* ancestor = controls.front()->getParentComponent();
    for (auto* c : controls)
        while (ancestor != nullptr && !ancestor->isParentOf (c))
            ancestor = ancestor->getParentComponent();
    return ancestor;
}

// Left to right by centre, then top to bottom. Positions are compared in the group's common
// ancestor, where they are the layout's whole units and a column's centres are equal.
void sortByReadingOrder (std::vector<juce::Component*>& controls)
{
    if (controls.size() < 2)
        return;
    auto* ancestor = commonAncestor (controls);
    if (ancestor == nullptr)
        return;
    const auto key = [ancestor] (juce::Component* c)
    {
        const auto area = ancestor->getLocalArea (c, c->getLocalBounds());
        return std::make_tuple (2 * area.getX() + area.getWidth(), area.getY());
    };
    std::stable_sort (controls.begin(), controls.end(),
                      [&key] (juce::Component* a, juce::Component* b) { return key (a) < key (b); });
}

bool isOrIsInside (const juce::Component* c, const juce::Component* control)
{
    return c == control || control->isParentOf (c);
}
} // namespace

NoDefaultFocusTraverser::NoDefaultFocusTraverser (std::vector<Group> groupsToWalk)
    : groups (std::move (groupsToWalk))
{
}

std::vector<juce::Component*> NoDefaultFocusTraverser::walk (juce::Component& container) const
{
    std::vector<std::vector<juce::Component*>> grouped;
    std::vector<juce::Component*> held;
    for (const auto& group : groups)
    {
        std::vector<juce::Component*> controls;
        for (auto* root : group)
            if (root != nullptr && container.isParentOf (root))
                collectControls (*root, controls);
        sortByReadingOrder (controls);
        held.insert (held.end(), controls.begin(), controls.end());
        grouped.push_back (std::move (controls));
    }

    auto rest = juce::KeyboardFocusTraverser().getAllComponents (&container);
    rest.erase (std::remove_if (rest.begin(), rest.end(),
                                [&held] (juce::Component* c)
                                {
                                    return std::any_of (held.begin(), held.end(),
                                                        [c] (juce::Component* control)
                                                        { return isOrIsInside (c, control); });
                                }),
                rest.end());

    std::vector<juce::Component*> order;
    for (size_t g = 0; g < grouped.size(); ++g)
    {
        order.insert (order.end(), grouped[g].begin(), grouped[g].end());
        if (g == 0)
            order.insert (order.end(), rest.begin(), rest.end());
    }
    if (grouped.empty())
        order = rest;
    return order;
}

std::vector<juce::Component*> NoDefaultFocusTraverser::getAllComponents (juce::Component* container)
{
    if (container == nullptr)
        return {};
    auto order = walk (*container);
    order.erase (std::remove_if (order.begin(), order.end(),
                                 [container] (juce::Component* c) { return !takesTheWalk (*c, *container); }),
                 order.end());
    return order;
}

juce::Component* NoDefaultFocusTraverser::getNextComponent (juce::Component* current)
{
    return step (current, 1);
}

juce::Component* NoDefaultFocusTraverser::getPreviousComponent (juce::Component* current)
{
    return step (current, -1);
}

juce::Component* NoDefaultFocusTraverser::step (juce::Component* current, int direction)
{
    if (current == nullptr)
        return nullptr;
    auto* container = current->findKeyboardFocusContainer();
    if (container == nullptr)
        return nullptr;

    // From a control that is passed over now (undo once nothing is left to undo) the walk goes on
    // from where it stands; from inside a control, from that control.
    const auto order = walk (*container);
    const auto at = std::find_if (order.begin(), order.end(),
                                  [current] (juce::Component* control) { return isOrIsInside (current, control); });
    if (at == order.end())
        return nullptr;

    for (auto i = (std::ptrdiff_t) (at - order.begin()) + direction; i >= 0 && i < (std::ptrdiff_t) order.size();
         i += direction)
        if (takesTheWalk (*order[(size_t) i], *container))
            return order[(size_t) i];
    // JUCE goes round to the other end.
    return nullptr;
}
} // namespace zell
