#pragma once

#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

// Free drawing functions of the plug-in screens: pixel-exact blits of cached images, guide lines
// and the ringed background (beads, readouts and screen text are in ScreenLabels.h). They draw
// with the context they are given, in its logical pixels.
namespace zell
{
// Draws an image rendered at scale device pixels per logical pixel with its origin on a whole
// device pixel of the window, so the blit is never resampled across pixel boundaries. It is drawn
// at full opacity and leaves the context's opacity at 1.
void drawCachedImage (juce::Graphics& g, const juce::Component& c, const juce::Image& image,
                      juce::Point<float> position, float scale);

// Added to a whole device pixel before it goes back through the context's transform. Float
// rounding there can land a hair below the pixel, which JUCE's renderer takes for a sub-pixel
// offset and resamples the whole image; a small push the other way keeps its plain copy, which
// snaps to the pixel.
constexpr float blitSnapNudge = 1.0f / 64.0f;

// How a component's coordinates reach the device pixels of its window: its origin in the window,
// the window units of one of its units (the editor scales its content), and the device pixels of
// one window unit.
struct CachedImagePlacement
{
    juce::Point<float> origin;
    float componentScale = 1.0f;
    float deviceScale = 1.0f;
};

CachedImagePlacement cachedImagePlacement (juce::Graphics& g, const juce::Component& c);

// The transform drawCachedImage draws with: scaled by 1 / imageScale, its corner moved from
// position (in the component's coordinates) to the nearest whole device pixel.
juce::AffineTransform cachedImageTransform (const CachedImagePlacement& placement, juce::Point<float> position,
                                            float imageScale);

// A headband and two ear cups on a 24 x 24 grid.
juce::Path headphonesIcon();

void drawDashedLine (juce::Graphics& g, juce::Line<float> line, float alpha, float dashLength, float gapLength);
void drawDottedLine (juce::Graphics& g, juce::Line<float> line, float alpha);

// One elliptic ring of the screen background.
struct BackgroundRing
{
    float radius;
    float alpha;
    float thickness;
};

// The rings of paintRingBackground, innermost first; calls visit for each.
template <typename Visit>
void forEachBackgroundRing (Visit&& visit)
{
    float radius = 300.0f;
    for (int i = 0; radius < 2200.0f; ++i)
    {
        visit (BackgroundRing{ radius, std::abs (std::sin (1.7f * (float) i)) * 0.014f + 0.008f,
                               (float) ((13 * i) % 7 + 3) });
        radius += (float) ((37 * i) % 23 + 9);
    }
}

// The screen's dark background with faint, off-centre elliptic rings and a vignette, painted over
// area of target (an RGB image), which transform (a scale and a translation) maps onto its pixels.
// Costly: callers cache it.
void paintRingBackground (juce::Image& target, const juce::AffineTransform& transform, juce::Rectangle<float> area);

// Every "-" becomes the typographic minus (U+2212), as numbers on screens and meters show it.
juce::String withTypographicMinus (const juce::String& text);
} // namespace zell
