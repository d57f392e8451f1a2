/*
 * Help text lives as a component property, mirrored into the accessibility description when it is
 * set.
 */
#include "framework/editor/common/HelpText.h"

namespace zell
{
const juce::Identifier helpTextProperty ("zellHelp");

void setHelpText (juce::Component& component, const juce::String& text)
{
    component.getProperties().set (helpTextProperty, text);
    component.setDescription (text);
}

juce::String getHelpText (const juce::Component& component)
{
    return component.getProperties()[helpTextProperty].toString();
}

juce::String findHelpText (const juce::Component* component)
{
    // Checks the component itself first, then each parent up to the top, and the first holder of
    // the property wins.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains (helpTextProperty))
            return c->getProperties()[helpTextProperty].toString();
    return {};
}
} // namespace zell
