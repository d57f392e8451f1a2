/*
 * Paints a key cap: a cached drop shadow, a dark frame, a gradient face, light and dark bevel
 * lines and an inset stroked icon. When on, the shadow lightens and the face sinks and darkens;
 * hover brightens only the middle stop of the face gradient.
 */
#include "framework/editor/look/opal/KeyCap.h"

#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/opal/ShadowCache.h"

namespace zell::opal
{
namespace
{
namespace colours
{
const juce::Colour frame{ 0xff0b0b0d };
const juce::Colour faceTop{ 0xffffffff }, faceMid{ 0xffe8e8ec }, faceBottom{ 0xffa6a6ae };
const juce::Colour litTop{ 0xffd0d0d6 }, litMid{ 0xffc4c4ca }, litBottom{ 0xff8a8a92 };
const juce::Colour darkEdge{ 60, 60, 70 };
const juce::Colour icon{ 0xff141416 };
} // namespace colours

// Negative sizes become zero, so a tiny key draws empty rectangles rather than flipped ones.
juce::Rectangle<float> clampedRect (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f) };
}
} // namespace

void paintKeyCap (juce::Graphics& g, juce::Rectangle<float> r, const juce::Path& icon, bool on, float hover)
{
    using namespace colours;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    juce::Path shadowShape;
    shadowShape.addRectangle (x + 1.5f, y + 3.0f, w, h);
    // Offset 1.5 right and 3 down, and lighter when the key is on.
    drawCachedShadow (g, shadowShape, juce::Colours::black.withAlpha (on ? 0.4f : 0.8f), 3, {}, "key");

    g.setColour (frame);
    g.fillRect (clampedRect (x - 1.5f, y - 1.5f, w + 3.0f, h + 3.0f));

    // Lit, the cap sits pressed in: smaller, lower and darker.
    const auto faceArea = on ? clampedRect (x + 0.5f, y + 1.3f, w - 1.0f, h - 1.0f) : r;
    juce::ColourGradient face (on ? litTop : faceTop, faceArea.getTopLeft(), on ? litBottom : faceBottom,
                               faceArea.getBottomRight(), false);
    // Hover scales the brightening: 0 leaves the middle stop as it is, and 1 applies brighter
    // (0.08).
    face.addColour (0.5, (on ? litMid : faceMid).brighter (hover * 0.08f));
    g.setGradientFill (face);
    g.fillRect (faceArea);

    const auto fx = faceArea.getX(), fy = faceArea.getY(), fw = faceArea.getWidth(), fh = faceArea.getHeight();
    // Light top and left edges with dark right and bottom edges give the bevel; the light edge is
    // dimmer when lit.
    g.setColour (juce::Colours::white.withAlpha (on ? 0.4f : 0.9f));
    g.drawLine (fx + 0.5f, fy + fh, fx + 0.5f, fy + 0.5f, 1.0f);
    g.drawLine (fx + 0.5f, fy + 0.5f, fx + fw, fy + 0.5f, 1.0f);

    g.setColour (darkEdge.withAlpha (0.6f));
    g.drawLine (fx + fw - 0.5f, fy, fx + fw - 0.5f, fy + fh - 0.5f, 1.0f);
    g.drawLine (fx + fw - 0.5f, fy + fh - 0.5f, fx, fy + fh - 0.5f, 1.0f);

    // The inset comes from the width on all four sides.
    const auto inset = 0.17f * fw;
    // A 30 × 20 face gives a 5.1 inset on every side and a 19.8 × 9.8 icon box.
    strokeIcon (g, icon, clampedRect (fx + inset, fy + inset, fw - 0.34f * fw, fh - 0.34f * fw), colours::icon, 2.0f);
}
} // namespace zell::opal
