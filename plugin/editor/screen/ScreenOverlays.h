#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/look/CachedLayer.h"

namespace quell
{
// What the de-esser screen draws over its spectrum: the two band edges with their beads, the dashed
// threshold line, its caption and the "GR" readout box.
struct OverlayScene
{
    juce::Rectangle<float> plotArea;
    float fromX = 0.0f, toX = 0.0f, beadY = 0.0f, thresholdY = 0.0f;
    bool fromHot = false, toHot = false, thresholdHot = false;
    juce::String caption;   // the threshold line's caption
    juce::String reduction; // the readout's number
};

// The readout box of a plot.
juce::Rectangle<float> readoutBox (juce::Rectangle<float> plotArea) noexcept;
// Every pixel the readout box draws, its edge included: where its layer lies and what a new number repaints.
juce::Rectangle<int> readoutBounds (juce::Rectangle<float> plotArea) noexcept;

// Where the threshold caption goes: right-aligned at the band's right end, left of the band when the
// band is too narrow, under the line when the line is at the very top; level with the beads it keeps
// clear of them.
juce::Rectangle<float> captionArea (const OverlayScene& scene) noexcept;

// Every pixel the overlays of a scene may touch, anti-aliased edges and a hovered bead's growth included:
// what a change of the scene repaints, for the scene before it and the one after.
juce::Rectangle<int> overlayBounds (const OverlayScene& scene);

// Draws every overlay straight onto the context, in the order they stack.
void paintOverlays (juce::Graphics& g, const OverlayScene& scene);

// The overlays from small pictures at the window's device pixels, each drawn again only when what it
// shows changes, so a frame of the moving spectrum only copies them. Same picture as paintOverlays.
class ScreenOverlays
{
public:
    void paint (juce::Graphics& g, const juce::Component& screen, const OverlayScene& scene);

    // How many times the overlays' pictures have been drawn, for tests.
    int renders() const noexcept;

private:
    using Layer = zell::CachedLayer;
    Layer fromLine{ Layer::Pixels::device }, fromBead{ Layer::Pixels::device };
    Layer toLine{ Layer::Pixels::device }, toBead{ Layer::Pixels::device };
    Layer thresholdLine{ Layer::Pixels::device }, caption{ Layer::Pixels::device };
    Layer readout{ Layer::Pixels::device };
};
} // namespace quell
