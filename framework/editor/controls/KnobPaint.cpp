#include "framework/editor/controls/Knob.h"

#include <cmath>

#include "framework/editor/controls/KnobLayout.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/opal/Finish.h"
#include "framework/editor/opal/GlassPrimitives.h"
#include "framework/editor/opal/ShadowCache.h"

namespace zell
{
namespace
{
// The machined knob's own metal and ink; the widgets around it take theirs from the palette.
namespace knobColours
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
} // namespace knobColours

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
} // namespace

void Knob::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    if (!enabled)
        g.beginTransparencyLayer (0.4f);

    const juce::Point<float> centre{ dialBounds.getX() + dialBounds.getWidth() * 0.5f,
                                     dialBounds.getY() + dialBounds.getHeight() * 0.5f - 1.0f };
    const auto radius = dialBounds.getWidth() * 0.5f / 1.45f;
    paintKnobBody (g, centre, radius, displayValue.current, true, hoverAmount.current);

    if (hasKeyboardFocus (false))
    {
        const auto ring = 2.0f * radius + 7.0f;
        g.setColour (palette::mist.withAlpha (0.7f));
        g.drawEllipse (centre.x - ring * 0.5f, centre.y - ring * 0.5f, ring, ring, 1.2f);
    }

    if (!enabled)
        g.endTransparencyLayer();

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

void Knob::paintKnobBody (juce::Graphics& g, juce::Point<float> centreIn, float radiusIn, float valueIn, bool ticks,
                          float hover) const
{
    using namespace knobColours;

    // Centre and radius on device pixels keep the circles and the strip crisp at every scale.
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    const auto cx = std::round (s * centreIn.x) / s;
    const auto cy = std::round (s * centreIn.y) / s;
    const auto R = juce::jmax (std::round (s * radiusIn), 1.0f) / s;
    const juce::Point<float> c{ cx, cy };

    const auto theta = degreesToRadians (270.0f * juce::jlimit (0.0f, 1.0f, valueIn) - 135.0f);
    const juce::Point<float> p{ std::sin (theta), -std::cos (theta) }; // the pointer's direction
    const juce::Point<float> u{ std::cos (theta), std::sin (theta) };  // across it
    const auto a = 0.36f * R;                                          // half width of the grip strip
    const auto lift = juce::jmax (0.16f * R, 3.0f);                    // depth of the knob's side
    const auto D = 2.0f * R, L = cx - R, T = cy - R;
    const juce::Rectangle<float> face{ L, T, D, D };
    const juce::Rectangle<float> lowerEdge{ L, T + lift, D, D };

    if (ticks)
    {
        for (int i = 0; i <= 10; ++i)
        {
            const auto phi = degreesToRadians (27.0f * (float) i - 135.0f);
            const auto major = i % 5 == 0;
            g.setColour (tick.withAlpha (major ? 0.85f : 0.38f));
            fillCircle (g, { cx + 1.37f * R * std::sin (phi), cy + lift * 0.5f - 1.37f * R * std::cos (phi) },
                        major ? 1.8f : 1.1f);
        }
    }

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

    auto side = linear (sideLight, { L, 0.0f }, sideDark, { cx + R, 0.0f });
    side.addColour (0.3, sideUpper);
    side.addColour (0.75, sideLower);
    g.setGradientFill (side);
    g.fillEllipse (lowerEdge);
    g.fillRect (juce::Rectangle<float>{ L, cy, D, lift });
    g.setGradientFill (
        linear (juce::Colours::transparentBlack, { 0.0f, cy }, sideShade.withAlpha (0.45f), { 0.0f, cy + lift + R }));
    g.fillEllipse (lowerEdge);

    auto top = radial (faceLight, { cx - 0.35f * R, cy - 0.4f * R }, faceDark, { cx + 0.7f * R, cy + 0.7f * R });
    top.addColour (0.6, faceMid);
    g.setGradientFill (top);
    g.fillEllipse (face);

    juce::Path strip;
    strip.startNewSubPath (c + u * a + p * D);
    strip.lineTo (c - u * a + p * D);
    strip.lineTo (c - u * a - p * D);
    strip.lineTo (c + u * a - p * D);
    strip.closeSubPath();

    {
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path faceShape;
        faceShape.addEllipse (face);
        g.reduceClipRegion (faceShape);

        for (const auto sigma : { 1.0f, -1.0f })
        {
            g.setGradientFill (linear (gripEdge.withAlpha (0.28f), c + u * (sigma * a), gripEdgeFade.withAlpha (0.0f),
                                       c + u * (sigma * 0.5f * R)));
            g.fillRect (face);
        }

        g.setColour (gripShadow.withAlpha (0.45f));
        g.fillPath (strip, juce::AffineTransform::translation (1.2f, 2.0f));

        g.reduceClipRegion (strip);
        auto grip = radial (juce::Colours::white, { cx - 0.4f * R, cy - 0.45f * R }, gripDark,
                            { cx + 0.8f * R, cy + 0.8f * R });
        grip.addColour (0.45, gripMid);
        g.setGradientFill (grip);
        g.fillRect (face);

        auto sheen = linear (juce::Colours::white.withAlpha (0.0f), { L, T }, juce::Colours::white.withAlpha (0.0f),
                             { cx + R, cy + R });
        sheen.addColour (0.35, sheenUpper.withAlpha (0.3f));
        sheen.addColour (0.55, juce::Colours::white.withAlpha (0.0f));
        sheen.addColour (0.8, sheenLower.withAlpha (0.26f));
        g.setGradientFill (sheen);
        g.fillRect (face);

        g.setGradientFill (radial (juce::Colours::white.withAlpha (0.95f), { cx - 0.3f * R, cy - 0.4f * R },
                                   juce::Colours::white.withAlpha (0.0f), { cx + 0.25f * R, cy - 0.4f * R }));
        g.fillRect (face);
    }

    const auto chord = std::sqrt (juce::jmax (R * R - a * a, 0.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    for (const auto sigma : { 1.0f, -1.0f })
    {
        const auto e = c + u * (sigma * a);
        g.drawLine ({ e + p * chord, e - p * chord }, 1.0f);
    }

    g.setColour (rim.withAlpha (0.45f + 0.15f * hover));
    const auto rimSide = juce::jmax (D - 1.0f, 0.0f);
    g.drawEllipse (L + 0.5f, T + 0.5f, rimSide, rimSide, 1.0f);

    const auto wp = juce::jmax (0.11f * R, 2.4f);
    juce::Path pointerPath;
    pointerPath.startNewSubPath (c + p * (0.14f * R));
    pointerPath.lineTo (c + p * (R - 2.6f));
    g.setColour (pointerHalo.withAlpha (0.25f));
    g.strokePath (pointerPath,
                  juce::PathStrokeType (wp + 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (pointer);
    g.strokePath (pointerPath, juce::PathStrokeType (wp, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto highlightBase = c - u * (wp * 0.5f + 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawLine ({ highlightBase + p * (0.16f * R), highlightBase + p * (R - 3.6f) }, 0.7f);
}
} // namespace zell
