#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The labelled pieces of the plug-in screens: beads, boxed readouts and screen text, drawn with the
// context they are given, in its logical pixels.
namespace zell
{
// The round handle of a draggable edge, size its radius; the highlight enlarges the circles only.
void drawBead (juce::Graphics& g, juce::Point<float> centre, float size, bool highlighted, const juce::String& label,
               float labelHeight);

// Where drawReadoutBox puts its texts.
struct ReadoutBoxLayout
{
    int labelX = 0;
    int labelBaseline = 0;
    float labelEnd = 0.0f;
    juce::Font valueFont;
    int valueRight = 0;
    int valueBaseline = 0;
    int unitRight = 0;
};

ReadoutBoxLayout layoutReadoutBox (juce::Rectangle<float> box, const juce::String& label, const juce::String& value,
                                   const juce::String& unit);

// A dark rounded box with a small label on the left and a large right-aligned number with an
// optional unit.
void drawReadoutBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label,
                     const juce::String& value, const juce::String& unit);

void drawScreenText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float alpha,
                     float fontHeight, juce::Justification justification, int weight);
} // namespace zell
