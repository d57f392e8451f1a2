#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include <juce_graphics/juce_graphics.h>

// Analyzer-like curves in device pixels and JUCE's own drawing of them, for the curve stroke's tests
// and benchmarks.
namespace zell::test
{
enum class CurveShape
{
    randomSpectrum, // a noisy, falling spectrum: most of the curve's angles
    singlePeaks,    // a flat floor with one-bin spikes up to the top: the sharpest corners
    flatRuns,       // level steps held over many bins: long horizontal edges
    clamped,        // wild levels clamped at the top and just below the bottom of the area
    voice           // a voice's spectrum as the analyzer shows it: steep harmonics, then a noisy hiss
};

struct CurveCase
{
    const char* name;
    CurveShape shape;
    float scale;   // device pixels per design unit
    float width;   // stroke width in device pixels
    float offsetX; // fractional placement of the whole curve
    float offsetY;
    int seed;
};

// The analyzer's open path at `scale`: a flat first step from the area's left edge, then one point
// every 2 design units, levels clamped between the area's top and 2 units below its bottom.
inline std::vector<juce::Point<float>> makeCurve (CurveShape shape, juce::Rectangle<float> area, float scale, int seed)
{
    juce::Random random (seed);
    const auto bins = std::max (1, (int) std::ceil (area.getWidth() / (2.0f * scale)));
    const auto top = area.getY(), floorY = area.getBottom() + 2.0f * scale;
    std::vector<float> levels ((size_t) bins); // 0 top .. 1 bottom
    auto walk = 0.4f, hold = 0.5f;
    for (int i = 0; i < bins; ++i)
    {
        const auto t = (float) i / (float) bins;
        auto& v = levels[(size_t) i];
        switch (shape)
        {
            case CurveShape::randomSpectrum:
                walk = juce::jlimit (0.0f, 0.6f, walk + (random.nextFloat() - 0.5f) * 0.08f);
                v = 0.15f + 0.4f * t + walk * 0.6f + (random.nextFloat() - 0.5f) * 0.05f;
                break;
            case CurveShape::singlePeaks:
                v = (i % 37 == 11) ? random.nextFloat() * 0.3f : 0.8f + 0.01f * (float) (i % 3);
                break;
            case CurveShape::flatRuns:
                if (i % 23 == 0)
                    hold = 0.2f + 0.6f * random.nextFloat();
                v = hold;
                break;
            case CurveShape::clamped:
                v = random.nextFloat() * 1.6f - 0.3f;
                break;
            case CurveShape::voice:
            {
                // 200 Hz to 20 kHz; harmonics of 140 Hz, sharp at first and merging higher up.
                const auto hz = 200.0f * std::pow (100.0f, t);
                const auto h = hz / 140.0f, offHarmonic = h - std::round (h);
                const auto peak = std::exp (-offHarmonic * offHarmonic * 60.0f / (1.0f + h / 8.0f));
                const auto voiced = (0.2f + 0.8f * peak) * (1.0f - 0.7f * t);
                const auto hiss = hz > 4500.0f ? 0.5f + 0.08f * random.nextFloat() : 0.0f;
                v = 0.95f - 0.85f * std::max (voiced, hiss);
                break;
            }
        }
    }

    std::vector<juce::Point<float>> points;
    const auto yOf = [&] (float v) { return juce::jlimit (top, floorY, top + v * area.getHeight()); };
    points.push_back ({ area.getX(), yOf (levels.front()) });
    for (int i = 0; i < bins; ++i)
        points.push_back ({ area.getX() + (2.0f * (float) i + 1.0f) * scale, yOf (levels[(size_t) i]) });
    return points;
}

inline juce::Path pathThrough (const std::vector<juce::Point<float>>& points)
{
    juce::Path path;
    if (points.empty())
        return path;
    path.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    return path;
}

// The analyzer's curve colour: a horizontal gradient over the image's width.
inline juce::FillType curveGradient (int width)
{
    return juce::ColourGradient (juce::Colour (0xffedeaf2).withMultipliedAlpha (0.9f * 0.85f), 0.0f, 0.0f,
                                 juce::Colour (0xffc9c4dc).withMultipliedAlpha (0.9f * 0.85f), (float) width, 0.0f,
                                 false);
}

// The premultiplied colour JUCE gives each column of `columns` under a fill that depends on x only.
inline std::vector<juce::PixelARGB> columnColoursOf (const juce::FillType& fill, juce::Range<int> columns)
{
    juce::Image row (juce::Image::ARGB, columns.getEnd(), 1, true, juce::SoftwareImageType());
    {
        juce::Graphics g (row);
        g.setFillType (fill);
        g.fillRect (row.getBounds());
    }
    const juce::Image::BitmapData data (row, juce::Image::BitmapData::readOnly);
    std::vector<juce::PixelARGB> colours;
    for (auto x = columns.getStart(); x < columns.getEnd(); ++x)
        colours.push_back (*reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, 0)));
    return colours;
}

// JUCE's stroke of the same polyline, clipped to `clip`.
inline void juceStroke (juce::Image& image, juce::Rectangle<int> clip, const juce::Path& path, float width,
                        const juce::FillType& fill)
{
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    g.setFillType (fill);
    g.strokePath (path, juce::PathStrokeType (width));
}
} // namespace zell::test
