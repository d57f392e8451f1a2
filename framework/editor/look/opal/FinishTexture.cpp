/*
 * Paints the plate's finish texture into an RGB image. It sets every pixel with a grain laid over
 * a three-colour diagonal gradient, then adds soft blotches drawn in device pixels. Under a
 * plate-unit scale it then draws wavy bands, vortex-bent flow lines, rings, a dot grid, scratches
 * and an edge shade. Every random value comes from the one plate state passed in, in a fixed
 * order, so adding, removing or reordering any draw shifts every value used after it.
 */
#include "framework/editor/look/opal/FinishTexture.h"

#include <array>
#include <cmath>
#include <vector>

namespace zell::opal
{
namespace
{
struct Rgb
{
    float r, g, b;
};

// Channels stay in the 0 to 255 range as floats, so mixing and the noise factor work in that range
// until channel clamps them back.
Rgb rgbOf (juce::Colour c)
{
    return { (float) c.getRed(), (float) c.getGreen(), (float) c.getBlue() };
}

// Per-channel linear interpolation: a t of 0 gives a, a t of 1 gives b.
Rgb mix (Rgb a, Rgb b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

juce::uint8 channel (float value)
{
    // Clamps, then truncates without rounding: 254.9 becomes 254, and noise that pushes a channel
    // below 0 or above 255 lands at the limit.
    return (juce::uint8) juce::jlimit (0.0f, 255.0f, value);
}

// The target must be an RGB image: the loop writes its pixels directly.
void fillGrain (juce::Image& target, const FinishColours& colours, PlateRandomState& state, float unit)
{
    const auto pw = target.getWidth();
    const auto ph = target.getHeight();
    // Coarse cells of about 34 plate units and fine cells of 7, converted to device pixels; both
    // are built from the state before any per-pixel draw, coarse first.
    const auto coarse = GrainGrid::build (34.0f * unit, pw, ph, state);
    const auto fine = GrainGrid::build (7.0f * unit, pw, ph, state);

    const auto top = rgbOf (colours.textureTop);
    const auto mid = rgbOf (colours.textureMid);
    const auto end = rgbOf (colours.textureEnd);

    // Everything that depends on the column alone, worked out once: the same arithmetic per pixel.
    struct Column
    {
        GrainGrid::Step coarse, fine;
        float t;
    };
    std::vector<Column> columns ((size_t) pw);
    // The column share of the gradient runs from 0 to just under 0.55 across the width; with the
    // row share below 0.45, their sum stays below 1.
    for (int x = 0; x < pw; ++x)
        columns[(size_t) x] = { coarse.stepAt ((float) x), fine.stepAt ((float) x), 0.55f * (float) x / (float) pw };

    // Write-only is enough because the loops below set every pixel of every row.
    juce::Image::BitmapData pixels (target, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < ph; ++y)
    {
        auto* pixel = pixels.getLinePointer (y);
        const auto coarseRow = coarse.stepAt ((float) y);
        const auto fineRow = fine.stepAt ((float) y);
        const auto rowT = 0.45f * (float) y / (float) ph;

        for (const auto& column : columns)
        {
            const auto t = column.t + rowT;
            // Three stops with mid at 0.6: t = 0.3 gives the colour halfway from top to mid, and t
            // = 0.8 the colour halfway from mid to end.
            const auto base = t < 0.6f ? mix (top, mid, t / 0.6f) : mix (mid, end, (t - 0.6f) / 0.4f);

            const auto c = coarse.sample (column.coarse, coarseRow);
            const auto f = fine.sample (column.fine, fineRow);
            // One draw per pixel, row by row, so the grain consumes width × height values before
            // the blotches draw anything.
            const auto r = nextPlateRandom (state);
            // Each source is centred on 0.5 and weighted: the coarse grain counts most (0.2), then
            // the per-pixel random (0.08), then the fine grain (0.07).
            const auto n = (f - 0.5f) * 0.07f + (c - 0.5f) * 0.2f + (r - 0.5f) * 0.08f;

            // The base colour is scaled by 1 + n, and blue by only 1 + 0.9n: n = 0.1 lifts red and
            // green by 10 % and blue by 9 %. The cast holds only because the caller made the image
            // RGB.
            reinterpret_cast<juce::PixelRGB*> (pixel)->setARGB (255, channel ((1.0f + n) * base.r),
                                                                channel ((1.0f + n) * base.g),
                                                                channel ((1.0f + 0.9f * n) * base.b));
            // Steps by the bitmap's pixel stride rather than the struct size, since the image may
            // pad its pixels.
            pixel += pixels.pixelStride;
        }
    }
}

struct Wave
{
    float a, b, amplitudeA, amplitudeB, phase;

    // A line falling 0.22 units per unit of x, plus two sines; the second runs at twice the phase.
    float at (float baseY, float x) const
    {
        return baseY + 0.22f * x + amplitudeA * std::sin (a * x + phase) + amplitudeB * std::sin (b * x + 2.0f * phase);
    }
};

// Starts 10 units left of the plate and samples every 6 units to 10 past the right edge, so the
// ends of each path lie off the plate.
void addWave (juce::Path& path, const Wave& wave, float baseY, float width)
{
    path.startNewSubPath (-10.0f, wave.at (baseY, -10.0f));
    for (auto x = -4.0f; x <= width + 10.0f; x += 6.0f)
        path.lineTo (x, wave.at (baseY, x));
}

// Each band is closed between a random wave at v and the same wave at v + spacing, traced back
// from right to left; the next band starts at that lower offset with a new wave.
void drawBands (juce::Graphics& g, float width, float height, PlateRandomState& state)
{
    const std::array<juce::Colour, 4> bandColours{
        juce::Colour (170, 170, 178).withAlpha (0.07f),
        juce::Colour (120, 120, 128).withAlpha (0.035f),
        juce::Colours::black.withAlpha (0.28f),
        juce::Colour (120, 120, 128).withAlpha (0.035f),
    };

    int k = 0;
    // Starting half a height above the plate and ending half below leaves room for the downward
    // slope and the sine swings, so bands that begin off the plate still cross it.
    for (auto v = -0.5f * height; v < 1.5f * height; ++k)
    {
        const auto spacing = nextPlateRandom (state) * 22.0f + 5.0f;
        Wave wave{};
        wave.a = nextPlateRandom (state) * 0.003f + 0.003f;
        wave.b = nextPlateRandom (state) * 0.008f + 0.011f;
        wave.amplitudeA = nextPlateRandom (state) * 16.0f + 10.0f;
        wave.amplitudeB = nextPlateRandom (state) * 3.0f + 2.0f;
        wave.phase = nextPlateRandom (state) * 6.0f;

        juce::Path band;
        addWave (band, wave, v, width);
        for (auto x = width + 10.0f; x >= -10.0f; x -= 6.0f)
            band.lineTo (x, wave.at (v + spacing, x));
        band.closeSubPath();

        // Colours cycle every four bands, and the third band in each cycle is the dark one.
        g.setColour (bandColours[(size_t) (k % 4)]);
        g.fillPath (band);

        // A streak adds three more draws, so the number of draws per band varies with this test.
        if (nextPlateRandom (state) < 0.22f)
        {
            juce::Path streak;
            addWave (streak, wave, v + nextPlateRandom (state) * spacing, width);
            const auto alpha = nextPlateRandom (state) * 0.1f + 0.08f;
            const auto thickness = nextPlateRandom (state) * 0.8f + 0.5f;
            g.setColour (juce::Colour (225, 225, 232).withAlpha (alpha));
            g.strokePath (streak, juce::PathStrokeType (thickness));
        }

        v += spacing;
    }
}

struct Vortex
{
    float x, y, spin;
};

void drawFlowLines (juce::Graphics& g, float width, float height, const FinishColours& colours,
                    const std::array<Vortex, 4>& vortices, PlateRandomState& state)
{
    constexpr int lines = 170;
    constexpr int maximumSteps = 260;
    constexpr float stepLength = 3.0f;

    juce::Path line;
    // Space for one start and up to maximumSteps line segments, three stored values each; the same
    // path is cleared and reused for every line.
    line.preallocateSpace (3 * (maximumSteps + 1));

    for (int i = 0; i < lines; ++i)
    {
        auto x = -20.0f;
        // Start heights are spread evenly from 0.15 height above the plate to just under 1.15
        // height, and every line starts 20 units left of it.
        auto y = (float) i / (float) lines * 1.3f * height - 0.15f * height;
        line.clear();
        line.startNewSubPath (x, y);

        // A line ends past the right edge plus 20 units or after 260 steps (780 units), which cuts
        // short a line caught circling a vortex.
        for (int step = 0; step < maximumSteps && x < width + 20.0f; ++step)
        {
            // A uniform drift bent by every vortex: the velocity is the field at this point.
            auto vx = 1.0f;
            auto vy = 0.15f;
            for (const auto& vortex : vortices)
            {
                const auto dx = x - vortex.x;
                const auto dy = y - vortex.y;
                // Falls off with squared distance, softened by 900 so it stays finite at the
                // centre: k is about 2.9 at the centre and about 1.44 at 30 units away.
                const auto k = 2600.0f / (dx * dx + dy * dy + 900.0f);
                // (-dy, dx) is perpendicular to the offset from the vortex, so this turns the flow
                // around it, and the sign of spin picks the direction.
                vx -= k * dy * vortex.spin / 30.0f;
                vy += k * dx * vortex.spin / 30.0f;
            }

            const auto length = std::sqrt (vx * vx + vy * vy);
            // With zero velocity the point stays where it is and a zero-length segment is added.
            if (length > 0.0f)
            {
                x += stepLength * vx / length;
                y += stepLength * vy / length;
            }
            line.lineTo (x, y);
        }

        const auto colour = i % 3 == 0 ? colours.flowAccent : colours.sheen;
        const auto alpha = nextPlateRandom (state) * 0.1f + 0.08f;
        // A wide, faint stroke at 30 % of the alpha first, then a thin core over it at the full
        // alpha.
        g.setColour (colour.withAlpha (alpha * 0.3f));
        g.strokePath (line, juce::PathStrokeType (1.8f));
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (line, juce::PathStrokeType (0.6f));
    }
}

void drawRings (juce::Graphics& g, const FinishColours& colours, const std::array<Vortex, 4>& vortices)
{
    for (const auto& vortex : vortices)
    {
        // Radii of 5 to 77 in steps of 6, fading linearly towards zero as the radius nears 80.
        for (auto radius = 5.0f; radius < 80.0f; radius += 6.0f)
        {
            g.setColour (colours.sheen.withAlpha ((1.0f - radius / 80.0f) * 0.13f));
            g.drawEllipse (vortex.x - radius, vortex.y - radius, 2.0f * radius, 2.0f * radius, 1.0f);
        }

        g.setGradientFill (juce::ColourGradient (colours.sheen.withAlpha (0.16f), vortex.x, vortex.y,
                                                 colours.sheen.withAlpha (0.0f), vortex.x + 60.0f, vortex.y, true));
        g.fillEllipse (vortex.x - 60.0f, vortex.y - 60.0f, 120.0f, 120.0f);
    }
}

void drawDots (juce::Graphics& g, float width, float height, const FinishColours& colours)
{
    constexpr float diameter = 1.1f;
    g.setColour (colours.sheen.withAlpha (0.07f));

    int row = 0;
    // Rows 12 units apart with dots every 14 units; odd rows shift by 7 units, so the dots
    // stagger.
    for (auto y = 6.0f; y < height; y += 12.0f, ++row)
        for (auto x = (float) (row % 2) * 7.0f + 4.0f; x < width; x += 14.0f)
            g.fillEllipse (x - diameter / 2.0f, y - diameter / 2.0f, diameter, diameter);
}

void drawScratches (juce::Graphics& g, float width, float height, const FinishColours& colours, PlateRandomState& state)
{
    for (int i = 0; i < 28; ++i)
    {
        const auto x = nextPlateRandom (state) * width;
        const auto y = nextPlateRandom (state) * height;
        // The power skews lengths towards short ones: a draw of 0.5 gives about 0.218 × 110 + 4 ≈
        // 28 units.
        const auto length = std::pow (nextPlateRandom (state), 2.2f) * 110.0f + 4.0f;
        // Below 0.6 the base angle is -0.5 rad, otherwise 0.9 rad; the next line spreads it by up
        // to 0.6 either way.
        const auto side = nextPlateRandom (state) < 0.6f ? -0.5f : 0.9f;
        const auto angle = (nextPlateRandom (state) - 0.5f) * 1.2f + side;
        const auto bend = (nextPlateRandom (state) - 0.5f) * length * 0.25f;
        const auto c = std::cos (angle);
        const auto s = std::sin (angle);

        // The control point is the midpoint pushed along the normal (-s, c) by bend, at most an
        // eighth of the length to either side.
        juce::Path scratch;
        scratch.startNewSubPath (x, y);
        scratch.quadraticTo (x + c * length / 2.0f - s * bend, y + s * length / 2.0f + c * bend, x + c * length,
                             y + s * length);

        const auto alpha = nextPlateRandom (state) * 0.08f + 0.02f;
        const auto thickness = nextPlateRandom (state) * 0.7f + 0.35f;
        g.setColour (colours.sheen.withAlpha (alpha));
        g.strokePath (scratch,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace

void renderFinishTexture (juce::Image& target, float width, float height, float unit, int finish,
                          PlateRandomState& state)
{
    // No grain grid can be built without a positive pixel size.
    if (!target.isValid() || !(unit > 0.0f) || !std::isfinite (unit))
        return;
    // The caller's image is replaced by an RGB copy, because fillGrain writes RGB pixels directly.
    if (target.getFormat() != juce::Image::RGB)
        target = target.convertedToFormat (juce::Image::RGB);

    // The integer is cast without a check, so any value other than purple's 1 picks the black
    // colours.
    const auto& colours = finishColours ((Finish) finish);
    // The grain goes first because it overwrites every pixel and must take its draws before the
    // blotches.
    fillGrain (target, colours, state, unit);

    const juce::Rectangle<float> area (0.0f, 0.0f, width, height);
    {
        // The blotches are laid out in plate units but filled in device pixels: an untransformed
        // radial gradient costs much less per pixel.
        juce::Graphics blotches (target);
        for (int i = 0; i < 7; ++i)
        {
            const auto x = nextPlateRandom (state) * width;
            const auto y = nextPlateRandom (state) * height;
            // x2 lies 60 to 180 units right of x when the draw is between 0 and 1.
            const auto x2 = nextPlateRandom (state) * 120.0f + 60.0f + x;
            // Past its radius the gradient is fully transparent: only the circle's square can change.
            const auto radius = x2 - x;
            blotches.setGradientFill (juce::ColourGradient (colours.sheen.withAlpha (0.05f), x * unit, y * unit,
                                                            colours.sheen.withAlpha (0.0f), x2 * unit, y * unit, true));
            // Clipped to the plate in plate units, then scaled to device pixels, because this
            // context has no transform.
            blotches.fillRect (area.getIntersection ({ x - radius, y - radius, 2.0f * radius, 2.0f * radius }) * unit);
        }
    }

    // A new context, opened after the blotch context's scope has closed.
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (unit));

    drawBands (g, width, height, state);

    // Fixed positions as fractions of the plate, with spins alternating in sign.
    const std::array<Vortex, 4> vortices{ {
        { 0.24f * width, 0.5f * height, 1.0f },
        { 0.62f * width, 0.35f * height, -1.0f },
        { 0.88f * width, 0.75f * height, 1.0f },
        { 0.45f * width, 0.95f * height, -1.0f },
    } };
    // Only the bands, flow lines and scratches take draws from the state; rings and dots are
    // fixed.
    drawFlowLines (g, width, height, colours, vortices, state);
    drawRings (g, colours, vortices);
    drawDots (g, width, height, colours);
    drawScratches (g, width, height, colours, state);

    // A light shade fades out over the top 8 % of the height and a dark shade fades in over the
    // bottom 8 %; the band between them is transparent.
    juce::ColourGradient edge (colours.sheen.withAlpha (0.09f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.25f),
                               0.0f, height, false);
    edge.addColour (0.08, juce::Colours::transparentBlack);
    edge.addColour (0.92, juce::Colours::transparentBlack);
    g.setGradientFill (edge);
    g.fillRect (area);
}
} // namespace zell::opal
