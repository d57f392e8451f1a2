#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/look/opal/Finish.h"

// The glass drawing the widget kit's controls share. All of it draws with the context it is given, in that context's
// logical pixels.
namespace zell::opal
{
// The recessed glass window that drop-downs, switches, value boxes and the output strip sit in.
void paintGlassWell (juce::Graphics& g, juce::Rectangle<float> r, Finish finish);

// Where drawValueText puts a value and its unit once they are fitted into the area.
struct ValueTextLayout
{
    juce::Font valueFont;
    juce::Font unitFont;
    float valueWidth = 0.0f; // whole pixels
    float unitWidth = 0.0f;  // whole pixels plus the gap before the unit, 0 without a unit
    float x = 0.0f;
    float baseline = 0.0f;
};

ValueTextLayout layoutValueText (juce::Rectangle<float> area, const juce::String& value, float size,
                                 const juce::String& unit, juce::Justification justification);

// A tabular value with an optional smaller unit, fitted into the area: the kerning goes first, then both fonts shrink,
// never below 78 %. Only the left flag of the justification counts.
void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value, float size,
                    const juce::String& unit, float alpha, juce::Justification justification, juce::Colour colour);

// Where paintEngravedLabel puts its upper-cased text.
struct EngravedLabelLayout
{
    juce::String text;
    juce::Font font;
    float width = 0.0f;
    int x = 0;
};

EngravedLabelLayout layoutEngravedLabel (const juce::String& text, float centreX, float height, float maxWidth);

// An upper-case label engraved into a plate. A maxWidth of 0 or less means no limit; a label that is too wide loses
// letter-spacing first, then shrinks to no less than 80 %.
void paintEngravedLabel (juce::Graphics& g, const juce::String& text, float centreX, float baselineY, float height,
                         float alpha, float maxWidth);

// The kit's keyboard-focus outline, drawn only while c itself holds the focus.
void paintFocusRing (const juce::Component& c, juce::Graphics& g, float cornerSize);
} // namespace zell::opal
