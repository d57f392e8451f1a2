#include "framework/editor/controls/Knob.h"

#include <cmath>

#include "framework/editor/controls/KnobLayout.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/look/opal/ShadowCache.h"

namespace zell
{
namespace
{
// The machined knob's own metal and ink; the widgets around it take theirs from the palette.
namespace colours
{
const juce::Colour tick{ 0xffeeeef2 };
const juce::Colour sideLight{ 0xffd8d8dc }, sideUpper{ 0xffa4a4aa }, sideLower{ 0xff5e5e64 }, sideDark{ 0xff3e3e44 };
const juce::Colour sideShade{ 10, 10, 14 };
const juce::Colour faceLight{ 0xfffbfbfc }, faceMid{ 0xffe4e4e8 }, faceDark{ 0xffc2c2c8 };
const juce::Colour gripEdge{ 54, 54, 64 }, gripEdgeFade{ 44, 44, 54 }, gripShadow{ 36, 36, 44 };
const juce::Colour gripMid{ 0xfff1f1f4 }, gripDark{ 0xffc6c6cc };
const juce::Colour sheenUpper{ 0xffd9d9df }, sheenLower{ 0xffd2d4da };
const juce::Colour rim{ 40, 40, 48 };
const juce::Colour pointerHalo{ 20, 20, 26 }, pointer{ 0xff0c0c0e };
} // namespace colours

constexpr float degreesToRadians (float degrees)
{
    return degrees * juce::MathConstants<float>::pi / 180.0f;
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

juce::ColourGradient linear (juce::Colour from, juce::Point<float> start, juce::Colour to, juce::Point<float> end)
{
    return { from, start, to, end, false };
}

juce::ColourGradient radial (juce::Colour from, juce::Point<float> centre, juce::Colour to, juce::Point<float> edge)
{
    return { from, centre, to, edge, true };
}

// The knob's geometry for one paint, snapped to device pixels.
struct KnobShape
{
    float cx, cy, R;
    juce::Point<float> c;
    juce::Point<float> p; // the pointer's direction
    juce::Point<float> u; // across it
    float a;              // half width of the grip strip
    float lift;           // depth of the knob's side
    float D, L, T;
    juce::Rectangle<float> face, lowerEdge;
};

KnobShape knobShape (juce::Graphics& g, juce::Point<float> centreIn, float radiusIn, float valueIn)
{
    // Centre and radius on device pixels keep the circles and the strip crisp at every scale.
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    KnobShape k;
    k.cx = std::round (s * centreIn.x) / s;
    k.cy = std::round (s * centreIn.y) / s;
    k.R = juce::jmax (std::round (s * radiusIn), 1.0f) / s;
    k.c = { k.cx, k.cy };

    const auto theta = degreesToRadians (270.0f * juce::jlimit (0.0f, 1.0f, valueIn) - 135.0f);
    k.p = { std::sin (theta), -std::cos (theta) };
    k.u = { std::cos (theta), std::sin (theta) };
    k.a = 0.36f * k.R;
    k.lift = juce::jmax (0.16f * k.R, 3.0f);
    k.D = 2.0f * k.R;
    k.L = k.cx - k.R;
    k.T = k.cy - k.R;
    k.face = { k.L, k.T, k.D, k.D };
    k.lowerEdge = { k.L, k.T + k.lift, k.D, k.D };
    return k;
}

void paintTicks (juce::Graphics& g, const KnobShape& k)
{
    for (int i = 0; i <= 10; ++i)
    {
        const auto phi = degreesToRadians (27.0f * (float) i - 135.0f);
        const auto major = i % 5 == 0;
        g.setColour (colours::tick.withAlpha (major ? 0.85f : 0.38f));
        fillCircle (g, { k.cx + 1.37f * k.R * std::sin (phi), k.cy + k.lift * 0.5f - 1.37f * k.R * std::cos (phi) },
                    major ? 1.8f : 1.1f);
    }
}

void paintShadow (juce::Graphics& g, const KnobShape& k)
{
    const auto cx = k.cx, cy = k.cy, R = k.R, lift = k.lift;

    juce::Path shadowShape;
    shadowShape.addEllipse (cx + 0.22f * R - 1.05f * R, cy + 0.42f * R + lift - 0.95f * R, 2.1f * R, 1.9f * R);
    opal::drawCachedShadow (g, shadowShape, juce::Colours::black.withAlpha (0.7f),
                            juce::jmax (2, juce::roundToInt (0.4f * R)), {}, "knob");

    g.setColour (juce::Colours::black.withAlpha (0.22f));
    fillCircle (g, { cx + 0.4f, cy + lift + 1.2f }, R + 1.8f);
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    fillCircle (g, { cx + 0.4f, cy + lift + 0.9f }, R + 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    fillCircle (g, { cx + 0.3f, cy + lift + 0.6f }, R + 0.3f);
}

void paintSide (juce::Graphics& g, const KnobShape& k)
{
    using namespace colours;
    const auto cx = k.cx, cy = k.cy, R = k.R, lift = k.lift;
    auto side = linear (sideLight, { k.L, 0.0f }, sideDark, { cx + R, 0.0f });
    side.addColour (0.3, sideUpper);
    side.addColour (0.75, sideLower);
    g.setGradientFill (side);
    g.fillEllipse (k.lowerEdge);
    g.fillRect (juce::Rectangle<float>{ k.L, cy, k.D, lift });
    g.setGradientFill (
        linear (juce::Colours::transparentBlack, { 0.0f, cy }, sideShade.withAlpha (0.45f), { 0.0f, cy + lift + R }));
    g.fillEllipse (k.lowerEdge);
}

juce::Path gripStrip (const KnobShape& k)
{
    juce::Path strip;
    strip.startNewSubPath (k.c + k.u * k.a + k.p * k.D);
    strip.lineTo (k.c - k.u * k.a + k.p * k.D);
    strip.lineTo (k.c - k.u * k.a - k.p * k.D);
    strip.lineTo (k.c + k.u * k.a - k.p * k.D);
    strip.closeSubPath();
    return strip;
}

// The grip's light and sheen, inside the face and the strip.
void paintGripLight (juce::Graphics& g, const KnobShape& k)
{
    using namespace colours;
    const auto cx = k.cx, cy = k.cy, R = k.R;

    auto grip =
        radial (juce::Colours::white, { cx - 0.4f * R, cy - 0.45f * R }, gripDark, { cx + 0.8f * R, cy + 0.8f * R });
    grip.addColour (0.45, gripMid);
    g.setGradientFill (grip);
    g.fillRect (k.face);

    auto sheen = linear (juce::Colours::white.withAlpha (0.0f), { k.L, k.T }, juce::Colours::white.withAlpha (0.0f),
                         { cx + R, cy + R });
    sheen.addColour (0.35, sheenUpper.withAlpha (0.3f));
    sheen.addColour (0.55, juce::Colours::white.withAlpha (0.0f));
    sheen.addColour (0.8, sheenLower.withAlpha (0.26f));
    g.setGradientFill (sheen);
    g.fillRect (k.face);

    g.setGradientFill (radial (juce::Colours::white.withAlpha (0.95f), { cx - 0.3f * R, cy - 0.4f * R },
                               juce::Colours::white.withAlpha (0.0f), { cx + 0.25f * R, cy - 0.4f * R }));
    g.fillRect (k.face);
}

void paintFaceAndGrip (juce::Graphics& g, const KnobShape& k)
{
    using namespace colours;
    auto top = radial (faceLight, { k.cx - 0.35f * k.R, k.cy - 0.4f * k.R }, faceDark,
                       { k.cx + 0.7f * k.R, k.cy + 0.7f * k.R });
    top.addColour (0.6, faceMid);
    g.setGradientFill (top);
    g.fillEllipse (k.face);

    const auto strip = gripStrip (k);
    juce::Graphics::ScopedSaveState clipped (g);
    juce::Path faceShape;
    faceShape.addEllipse (k.face);
    g.reduceClipRegion (faceShape);

    for (const auto sigma : { 1.0f, -1.0f })
    {
        g.setGradientFill (linear (gripEdge.withAlpha (0.28f), k.c + k.u * (sigma * k.a), gripEdgeFade.withAlpha (0.0f),
                                   k.c + k.u * (sigma * 0.5f * k.R)));
        g.fillRect (k.face);
    }

    g.setColour (gripShadow.withAlpha (0.45f));
    g.fillPath (strip, juce::AffineTransform::translation (1.2f, 2.0f));

    g.reduceClipRegion (strip);
    paintGripLight (g, k);
}

void paintGripEdgesAndRim (juce::Graphics& g, const KnobShape& k, float hover)
{
    const auto chord = std::sqrt (juce::jmax (k.R * k.R - k.a * k.a, 0.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    for (const auto sigma : { 1.0f, -1.0f })
    {
        const auto e = k.c + k.u * (sigma * k.a);
        g.drawLine ({ e + k.p * chord, e - k.p * chord }, 1.0f);
    }

    g.setColour (colours::rim.withAlpha (0.45f + 0.15f * hover));
    const auto rimSide = juce::jmax (k.D - 1.0f, 0.0f);
    g.drawEllipse (k.L + 0.5f, k.T + 0.5f, rimSide, rimSide, 1.0f);
}

void paintPointer (juce::Graphics& g, const KnobShape& k)
{
    const auto wp = juce::jmax (0.11f * k.R, 2.4f);
    juce::Path pointerPath;
    pointerPath.startNewSubPath (k.c + k.p * (0.14f * k.R));
    pointerPath.lineTo (k.c + k.p * (k.R - 2.6f));
    g.setColour (colours::pointerHalo.withAlpha (0.25f));
    g.strokePath (pointerPath,
                  juce::PathStrokeType (wp + 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colours::pointer);
    g.strokePath (pointerPath, juce::PathStrokeType (wp, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto highlightBase = k.c - k.u * (wp * 0.5f + 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawLine ({ highlightBase + k.p * (0.16f * k.R), highlightBase + k.p * (k.R - 3.6f) }, 0.7f);
}
} // namespace

juce::Point<float> Knob::dialCentre() const noexcept
{
    return { dialBounds.getX() + dialBounds.getWidth() * 0.5f,
             dialBounds.getY() + dialBounds.getHeight() * 0.5f - 1.0f };
}

float Knob::dialRadius() const noexcept
{
    return dialBounds.getWidth() * 0.5f / 1.45f;
}

void Knob::paint (juce::Graphics& g)
{
    if (!isEnabled())
    {
        // The body fades as one group, so it is drawn in one go.
        g.beginTransparencyLayer (0.4f);
        paintKnobBody (g, dialCentre(), dialRadius(), displayValue.current, true, hoverAmount.current);
        paintFocusCircle (g);
        g.endTransparencyLayer();
        paintCaptions (g);
        return;
    }

    // What the pointer and the hover leave as it is (soft shadow, side, name, value box) comes from a
    // layer; the face, grip, rim and pointer from a second one over it, drawn again as the pointer turns
    // or the hover fades. The tick dots go under them, drawn in place: circles this small come out a
    // hair different from a picture.
    const auto k = knobShape (g, dialCentre(), dialRadius(), displayValue.current);
    paintTicks (g, k);
    // The dial's place follows the knob's size, which the layer's area already tells.
    const auto key = LayerKey() << value << (textEntry != nullptr) << label;
    still.paint (g, *this, getLocalBounds(), key.value(),
                 [this, &k] (juce::Graphics& layer)
                 {
                     paintShadow (layer, k);
                     paintSide (layer, k);
                     paintCaptions (layer);
                 });

    // The rim's line and the grip's edges reach a little past the face. The dial can move by a device
    // pixel inside the same area, so its place is part of the key.
    const auto faceArea = k.face.expanded (2.0f).getSmallestIntegerContainer().getIntersection (getLocalBounds());
    const auto faceKey = LayerKey() << k.cx << k.cy << k.R << displayValue.current << hoverAmount.current;
    face.paint (g, *this, faceArea, faceKey.value(),
                [this, &k] (juce::Graphics& layer)
                {
                    paintFaceAndGrip (layer, k);
                    paintGripEdgesAndRim (layer, k, hoverAmount.current);
                    paintPointer (layer, k);
                });
    paintFocusCircle (g);
}

void Knob::paintFocusCircle (juce::Graphics& g) const
{
    if (!hasKeyboardFocus (false))
        return;
    const auto centre = dialCentre();
    const auto ring = 2.0f * dialRadius() + 7.0f;
    g.setColour (palette::mist.withAlpha (0.7f));
    g.drawEllipse (centre.x - ring * 0.5f, centre.y - ring * 0.5f, ring, ring, 1.2f);
}

// The name above the dial and the value box below it; neither reaches the dial.
void Knob::paintCaptions (juce::Graphics& g) const
{
    const auto enabled = isEnabled();
    opal::paintEngravedLabel (g, label, (float) (labelBounds.getX() + labelBounds.getWidth() / 2),
                              (float) (labelBounds.getBottom() - 4), 11.5f, enabled ? 0.92f : 0.5f,
                              (float) (getWidth() - 10));

    // The value box is black glass whatever the plate's finish.
    opal::paintGlassWell (g, valueBounds.toFloat(), opal::Finish::black);
    if (textEntry != nullptr)
        return; // the entry covers the box

    const auto text = splitKnobValueText (valueText());
    opal::drawValueText (g, valueBounds.toFloat(), text.number, 13.0f, text.unit, enabled ? 1.0f : 0.5f,
                         juce::Justification::centred, palette::pearl);
}

void Knob::paintKnobBody (juce::Graphics& g, juce::Point<float> centre, float radius, float value, bool ticks,
                          float hover) const
{
    const auto k = knobShape (g, centre, radius, value);
    if (ticks)
        paintTicks (g, k);
    paintShadow (g, k);
    paintSide (g, k);
    paintFaceAndGrip (g, k);
    paintGripEdgesAndRim (g, k, hover);
    paintPointer (g, k);
}
} // namespace zell
