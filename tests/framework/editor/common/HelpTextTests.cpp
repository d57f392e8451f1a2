/*
 * Checks the help-text helpers. setHelpText stores one text both as the component's zellHelp
 * property and as its accessibility description, and getHelpText reads it back. findHelpText
 * starts at a component and walks up through its parents to the nearest one that holds the
 * property.
 */
#include <gtest/gtest.h>

#include "framework/editor/common/HelpText.h"

namespace zell
{
TEST (HelpText, SetsTheHelpLineAndTheAccessibilityDescriptionTogether)
{
    juce::Component c;
    setHelpText (c, "Threshold: level above which sibilance is reduced");
    EXPECT_EQ (c.getProperties()["zellHelp"].toString(),
               juce::String ("Threshold: level above which sibilance is reduced"));
    EXPECT_EQ (c.getDescription(), juce::String ("Threshold: level above which sibilance is reduced"));
    EXPECT_EQ (getHelpText (c), juce::String ("Threshold: level above which sibilance is reduced"));

    setHelpText (c, "Changed");
    EXPECT_EQ (getHelpText (c), juce::String ("Changed"));
    EXPECT_EQ (c.getDescription(), juce::String ("Changed"));
}

TEST (HelpText, TheNearestComponentWithAHelpTextDecides)
{
    juce::Component outer, middle, inner;
    outer.addChildComponent (middle);
    middle.addChildComponent (inner);

    EXPECT_TRUE (findHelpText (&inner).isEmpty());
    // A null start gives an empty text instead of a walk.
    EXPECT_TRUE (findHelpText (nullptr).isEmpty());

    setHelpText (outer, "Outer");
    EXPECT_EQ (findHelpText (&inner), juce::String ("Outer"));

    setHelpText (middle, "Middle");
    EXPECT_EQ (findHelpText (&inner), juce::String ("Middle"));
    // The walk only goes upward: outer never sees the text of a child below it.
    EXPECT_EQ (findHelpText (&outer), juce::String ("Outer"));

    // An empty text is a help text too: the walk stops there.
    setHelpText (inner, {});
    EXPECT_TRUE (findHelpText (&inner).isEmpty());
}
} // namespace zell
