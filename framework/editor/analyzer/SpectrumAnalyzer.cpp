#include "framework/editor/analyzer/SpectrumAnalyzer.h"

#include <cmath>

#include "framework/editor/analyzer/CurveStroke.h"
#include "framework/editor/look/ImageCacheScale.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/Theme.h"

namespace zell
{
namespace
{
// Silence is drawn this far below the visible area, so a quiet curve does not sit on the edge.
constexpr float belowArea = 2.0f;
constexpr float pixelsPerBin = 2.0f;
// Level changes smaller than this part of a pixel are not worth a repaint, and a bin shows its level
// within this much.
constexpr float visibleStepPixels = 0.25f;

// The curve through the display levels: bin i at x = area left + 2i + 1, silence just below the area;
// closed, it runs down to below the area at both edges. visit (point, first) gets each point in order.
template <typename Visit>
void forEachCurvePoint (const std::vector<float>& values, juce::Rectangle<float> area, juce::Range<float> levels,
                        bool closed, Visit&& visit)
{
    if (values.empty())
        return;

    const auto top = levels.getEnd();
    // A collapsed level range would put every point at infinity.
    const auto span = std::max (levels.getLength(), 1.0e-3f);
    const auto floorY = area.getBottom() + belowArea;
    const auto yOf = [&] (float v)
    { return juce::jlimit (area.getY(), floorY, (top - v) * area.getHeight() / span + area.getY()); };

    if (closed)
    {
        visit (juce::Point<float> (area.getX(), floorY), true);
        visit (juce::Point<float> (area.getX(), yOf (values.front())), false);
    }
    else
    {
        visit (juce::Point<float> (area.getX(), yOf (values.front())), true);
    }

    for (size_t i = 0; i < values.size(); ++i)
        visit (juce::Point<float> (area.getX() + pixelsPerBin * (float) i + 1.0f, yOf (values[i])), false);

    if (closed)
        visit (juce::Point<float> (area.getRight(), floorY), false);
}

// The full style's fill: from the accent's primary a quarter down the area to its secondary at the
// bottom. Set in place: a gradient made afresh allocates its colour list.
void setFillGradient (juce::ColourGradient& gradient, juce::Rectangle<float> area, float opacity, float alive)
{
    const auto& theme = analyzerTheme();
    gradient.point1 = { area.getX(), area.getY() + 0.25f * area.getHeight() };
    gradient.point2 = area.getBottomLeft();
    gradient.isRadial = false;
    gradient.setColour (0, theme.accent.primary.withAlpha (0.3f * opacity * alive));
    gradient.setColour (1, theme.accent.secondary.withAlpha (0.02f * alive));
}

// The full style's line: the accent across the area, as the theme's accent gradient.
void setLineGradient (juce::ColourGradient& gradient, juce::Rectangle<float> area, float alpha)
{
    const auto& theme = analyzerTheme();
    gradient.point1 = area.getTopLeft();
    gradient.point2 = area.getTopRight();
    gradient.isRadial = false;
    gradient.setColour (0, theme.accent.primary.withMultipliedAlpha (alpha));
    gradient.setColour (1, theme.accent.secondary.withMultipliedAlpha (alpha));
}

// The full style's line is wider than the input's and the peak trace's.
float lineWidth (bool full)
{
    return full ? 1.4f : 1.0f;
}

juce::Colour subduedFillColour (float opacity, float alive)
{
    return analyzerTheme().textBright.withAlpha (0.045f * opacity * alive);
}
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer (AnalyzerFifo* preFifo, AnalyzerFifo* postFifo)
    : pre (preFifo)
    , post (postFifo)
    , vblank (this, [this] (double t) { updateFrame (t); })
{
    // The owner's display handles the mouse.
    setInterceptsMouseClicks (false, false);
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

void SpectrumAnalyzer::setHover (std::optional<float> x)
{
    hover = x;
}

bool SpectrumAnalyzer::isShowingNow()
{
    // Whether a window is minimised is a round trip to the X server: asked twice a second, not every frame.
    constexpr int framesBetweenChecks = 30;
    if (!isVisible() || getPeer() == nullptr)
    {
        framesToShowingCheck = 0;
        return false;
    }
    if (--framesToShowingCheck <= 0)
    {
        showing = isShowing();
        framesToShowingCheck = framesBetweenChecks;
    }
    return showing;
}

ShownCurves SpectrumAnalyzer::curvesShown() const noexcept
{
    return shownCurves (analyzerViewMode.load(), pre.fifo != nullptr, post.fifo != nullptr);
}

bool SpectrumAnalyzer::updateFrame (double timestampSeconds)
{
    const auto dt = frameDeltaSeconds (lastFrameTime, timestampSeconds);
    if (!isShowingNow())
        return false;

    // A quarter of a pixel as the curves were last drawn (of a unit below one pixel a unit): finer
    // moves are lost. Levels below the floor line, under the area, are all drawn on it. Also while
    // frozen: a range chosen then shows the standing curves where they are.
    const auto levels = displayedLevels();
    const auto dbPerUnit = levels.getLength() / (float) std::max (getHeight(), 1);
    for (auto* channel : { &pre, &post })
        channel->engine.setVisibleLevels (levels.getStart() - belowArea * dbPerUnit, levels.getEnd(),
                                          dbPerUnit * visibleStepPixels / pixelsPerUnit);

    bool changed = false;
    // While frozen nothing is read: the curves stand, and the audio thread fills the FIFOs until full.
    if (!analyzerFrozen.load() && getWidth() > 0)
    {
        const auto shown = curvesShown();
        pre.setActive (shown.pre);
        post.setActive (shown.post);

        const auto settings = speedSettingsFor (analyzerSpeed.load(), analyzerSlope.load());
        // The right edge of the last bin, which may lie past the component when the width is odd.
        const auto topFrequency =
            minFrequency * std::pow (maxFrequency / minFrequency, pixelsPerBin * (float) numBins / (float) getWidth());

        // The peak trace only counts while it is drawn; a hover that starts shows it through the fade.
        const auto peakShown = hover.has_value() || hoverFade.current > 0.001f;
        const auto moved = [peakShown] (const Channel& channel, bool reported)
        { return reported && (channel.engine.curveMoved || (peakShown && channel.engine.peakMoved)); };
        const auto preChanged = moved (pre, pre.update (minFrequency, topFrequency, numBins, (float) dt, settings));
        const auto postChanged = moved (post, post.update (minFrequency, topFrequency, numBins, (float) dt, settings));
        changed = preChanged || postChanged;
    }

    hoverFade.target = hover.has_value() ? 1.0f : 0.0f;
    const auto fadeMoved = hoverFade.advance (dt);

    // A view choice made while the picture stands (frozen, or no data) still shows at once.
    const auto mode = analyzerViewMode.load();
    const auto range = analyzerRange.load();
    const auto viewChanged = mode != paintedMode || range != paintedRange;
    paintedMode = mode;
    paintedRange = range;

    // One more repaint after the last change, so the final state is on screen.
    const auto repaintNeeded = changed || fadeMoved || lastFrameChanged || viewChanged;
    if (repaintNeeded)
        repaintChanges();
    lastFrameChanged = changed;
    return repaintNeeded;
}

bool SpectrumAnalyzer::CurveLook::operator== (const CurveLook& other) const noexcept
{
    if (count != other.count || opacity != other.opacity || peakFade != other.peakFade || bounds != other.bounds ||
        levels != other.levels || colours != other.colours)
        return false;
    for (int i = 0; i < count; ++i)
        if (values[i] != other.values[i] || styles[i] != other.styles[i] || alive[i] != other.alive[i])
            return false;
    return true;
}

SpectrumAnalyzer::CurveLook SpectrumAnalyzer::curveLook (CurveLayer* layers) const
{
    CurveLook look;
    look.count = curveLayers (layers);
    look.opacity = spectrumOpacity;
    look.peakFade = hoverFade.current;
    look.bounds = getLocalBounds();
    look.levels = displayedLevels();
    for (int i = 0; i < look.count; ++i)
    {
        look.values[i] = layers[i].values;
        look.styles[i] = layers[i].style;
        look.alive[i] = layers[i].alive;
    }
    const auto& theme = analyzerTheme();
    look.colours = { theme.accent.primary.getARGB(), theme.accent.secondary.getARGB(), theme.text.getARGB(),
                     theme.textBright.getARGB() };
    return look;
}

void SpectrumAnalyzer::repaintChanges()
{
    CurveLayer layers[maxCurveLayers];
    const auto look = curveLook (layers);

    // The widest line's reach, and a pixel more for the rows the extents round to.
    frameExtents.clear (getWidth(), strokeReach (lineWidth (true)) + 1.0f);
    const auto sameLook = look == repaintedLook;
    if (sameLook)
        repaintedExtents.clearMoved();
    for (int i = 0; i < look.count; ++i)
    {
        // Closed, as the fills are: when the last bin moves, so does the fill's edge from it down to the
        // floor, across the last column's rows below the curve.
        makePoints (*layers[i].values, getLocalBounds().toFloat(), look.levels, true, strokePoints);
        // Of the same curve as the last repaint drew, only the segments that moved: a bin whose level
        // holds still leaves its part of the picture as it is.
        auto& before = repaintedPoints[i];
        const auto sameCurve = sameLook && before.size() == strokePoints.size();
        frameExtents.add (strokePoints.data(), (int) strokePoints.size(), !sameCurve);
        if (sameCurve)
        {
            frameExtents.markMoved (strokePoints.data(), before.data(), (int) before.size());
            repaintedExtents.markMoved (before.data(), strokePoints.data(), (int) before.size());
        }
        // Copied into storage kept from frame to frame.
        before.assign (strokePoints.begin(), strokePoints.end());
    }

    if (sameLook)
        curveChangeArea (repaintedExtents, frameExtents, getLocalBounds(), lastRepaint);
    else
        lastRepaint = getLocalBounds();
    for (const auto& r : lastRepaint)
        repaint (r);
    // Without a backdrop there is no frame to go stale. One frame's rectangles do not overlap; with
    // an earlier frame's still to be painted, the two are drawn as the rectangle around them (made in
    // place: merging lists would allocate).
    if (backdropSource != nullptr)
    {
        if (staleArea.isEmpty())
            for (const auto& r : lastRepaint)
                staleArea.addWithoutMerging (r);
        else if (!lastRepaint.isEmpty())
        {
            const auto around = staleArea.getBounds().getUnion (lastRepaint.getBounds());
            staleArea.clear();
            staleArea.add (around);
        }
    }
    repaintedLook = look;
    std::swap (repaintedExtents, frameExtents);
}

juce::Range<float> SpectrumAnalyzer::displayedLevels() const noexcept
{
    const auto range = analyzerRange.load();
    return { range > 0.0f ? maxDb - range : minDb, maxDb };
}

void SpectrumAnalyzer::makePath (const std::vector<float>& values, juce::Rectangle<float> area,
                                 juce::Range<float> levels, bool closed, juce::Path& path)
{
    path.clear();
    forEachCurvePoint (values, area, levels, closed,
                       [&path] (juce::Point<float> p, bool first)
                       {
                           if (first)
                               path.startNewSubPath (p);
                           else
                               path.lineTo (p);
                       });
    if (closed && !values.empty())
        path.closeSubPath();
}

void SpectrumAnalyzer::makePoints (const std::vector<float>& values, juce::Rectangle<float> area,
                                   juce::Range<float> levels, bool closed, std::vector<juce::Point<float>>& points)
{
    points.clear();
    forEachCurvePoint (values, area, levels, closed, [&points] (juce::Point<float> p, bool) { points.push_back (p); });
}

void SpectrumAnalyzer::setBackdrop (std::function<Backdrop (float scale)> source)
{
    backdropSource = std::move (source);
    setOpaque (backdropSource != nullptr);
    makeAllStale();
    repaint();
}

void SpectrumAnalyzer::makeAllStale()
{
    // In place: the list keeps its storage.
    staleArea.clear();
    staleArea.add (getLocalBounds());
}

int SpectrumAnalyzer::curveLayers (CurveLayer* layers) const
{
    const auto shown = curvesShown();
    int n = 0;
    // Behind the post curve the input is only a faint shape.
    if (shown.pre && pre.engine.alive > 0.0f)
        layers[n++] = { &pre.engine.shown, shown.post ? CurveStyle::subdued : CurveStyle::full, pre.engine.alive };
    if (shown.post && post.engine.alive > 0.0f)
        layers[n++] = { &post.engine.shown, CurveStyle::full, post.engine.alive };
    if (hoverFade.current > 0.001f && (shown.pre || shown.post))
    {
        const auto& traced = shown.post ? post : pre;
        if (traced.engine.alive > 0.0f)
            layers[n++] = { &traced.engine.peakShown, CurveStyle::peak, traced.engine.alive };
    }
    return n;
}

juce::Colour SpectrumAnalyzer::strokeColour (const CurveLayer& layer) const
{
    const auto& theme = analyzerTheme();
    return layer.style == CurveStyle::peak ? theme.text.withAlpha (hoverFade.current * 0.55f * layer.alive)
                                           : theme.textBright.withAlpha (0.16f * spectrumOpacity * layer.alive);
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    const auto scale = imageCacheScale (g, *this, 1.0f, 4.0f);
    pixelsPerUnit = std::max (scale, 1.0f);
    if (backdropSource != nullptr)
    {
        const auto backdrop = backdropSource (scale);
        if (paintFrame (g, backdrop))
            return;
        // At another pixel scale (a live resize, a scale below 1) the backdrop is drawn as its owner draws it.
        drawCachedImage (g, *this, backdrop.image, -getPosition().toFloat(), backdrop.scale);
    }
    paintCurves (g);
}

void SpectrumAnalyzer::paintCurves (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const auto levels = displayedLevels();
    const auto o = spectrumOpacity;
    CurveLayer layers[maxCurveLayers];
    const auto numLayers = curveLayers (layers);
    for (int i = 0; i < numLayers; ++i)
    {
        const auto& layer = layers[i];
        const auto full = layer.style == CurveStyle::full;
        if (layer.style != CurveStyle::peak)
        {
            makePath (*layer.values, area, levels, true, curve);
            if (full)
            {
                setFillGradient (shade, area, o, layer.alive);
                g.setGradientFill (shade);
            }
            else
                g.setColour (subduedFillColour (o, layer.alive));
            g.fillPath (curve);
        }
        makePath (*layer.values, area, levels, false, outline);
        if (full)
        {
            setLineGradient (shade, area, 0.9f * o * layer.alive);
            g.setGradientFill (shade);
        }
        else
        {
            g.setColour (strokeColour (layer));
        }
        g.strokePath (outline, juce::PathStrokeType (lineWidth (full)));
    }
}

void SpectrumAnalyzer::paintLayersInto (const juce::Image::BitmapData& to, const juce::Image::BitmapData& under,
                                        const juce::AffineTransform& toFrame, float scale,
                                        const juce::RectangleList<int>& areas, const CurveLayer* layers, int numLayers)
{
    const auto area = getLocalBounds().toFloat();
    const auto levels = displayedLevels();
    const auto o = spectrumOpacity;

    // The fills first, all in one pass over the frame; then the strokes over them.
    SpectrumRaster::Fill fills[SpectrumRaster::maxFills];
    int numFills = 0;
    for (int i = 0; i < numLayers && numFills < SpectrumRaster::maxFills; ++i)
    {
        const auto& layer = layers[i];
        if (layer.style == CurveStyle::peak)
            continue;
        auto& points = fillPoints[numFills];
        makePoints (*layer.values, area, levels, true, points);
        for (auto& p : points)
            p.applyTransform (toFrame);
        auto& colours = fillRows[numFills];
        colours.resize ((size_t) to.height);
        if (layer.style == CurveStyle::subdued)
            std::fill (colours.begin(), colours.end(), subduedFillColour (o, layer.alive).getPixelARGB());
        else
        {
            setFillGradient (shade, area, o, layer.alive);
            verticalGradientRows (shade, toFrame, colours.data(), to.height);
        }
        fills[numFills++] = { points.data(), (int) points.size(), colours.data() };
    }
    raster.paint (to, under, fills, numFills, areas.begin(), areas.getNumRectangles());

    strokeColumns.resize ((size_t) to.width);
    for (int i = 0; i < numLayers; ++i)
    {
        const auto& layer = layers[i];
        const auto full = layer.style == CurveStyle::full;
        if (full)
        {
            setLineGradient (shade, area, 0.9f * o * layer.alive);
            horizontalGradientColumns (shade, toFrame, strokeColumns.data(), to.width);
        }
        else
        {
            std::fill (strokeColumns.begin(), strokeColumns.end(), strokeColour (layer).getPixelARGB());
        }
        makePoints (*layer.values, area, levels, false, strokePoints);
        for (auto& p : strokePoints)
            p.applyTransform (toFrame);
        // In fixed bands of rows: what a moved segment does not reach keeps its bytes.
        strokeCurve (to, areas.begin(), areas.getNumRectangles(), strokePoints.data(), (int) strokePoints.size(),
                     lineWidth (full) * scale, strokeColumns.data(), StrokeRows::fixedBands);
    }
}

bool SpectrumAnalyzer::paintFrame (juce::Graphics& g, const Backdrop& backdrop)
{
    const auto placement = cachedImagePlacement (g, *this);
    const auto s = placement.deviceScale * placement.componentScale;
    if (!backdrop.image.isValid() || backdrop.image.getFormat() != juce::Image::RGB ||
        std::abs (s - backdrop.scale) > 1.0e-4f * s || getWidth() <= 0 || getHeight() <= 0)
        return false;

    // The frame starts on the whole device pixel at or before the analyzer's corner; the owner's
    // picture lies with its corner on the nearest whole pixel, as drawCachedImage puts it.
    const auto corner = placement.origin * placement.deviceScale;
    const juce::Point<float> start (std::floor (corner.x + 1.0e-3f), std::floor (corner.y + 1.0e-3f));
    const auto phase = juce::Point<float> (std::max (0.0f, corner.x - start.x), std::max (0.0f, corner.y - start.y));
    const auto width = (int) std::ceil ((float) getWidth() * s + phase.x - 1.0e-3f);
    const auto height = (int) std::ceil ((float) getHeight() * s + phase.y - 1.0e-3f);
    const auto imageX = (int) (start.x - std::round (corner.x - s * (float) getX()));
    const auto imageY = (int) (start.y - std::round (corner.y - s * (float) getY()));
    if (imageX < 0 || imageY < 0 || imageX + width > backdrop.image.getWidth() ||
        imageY + height > backdrop.image.getHeight())
        return false;

    if (frame.getWidth() != width || frame.getHeight() != height)
        frame = juce::Image (juce::Image::RGB, width, height, false);

    // Only what this paint shows of where the frame went stale is drawn afresh: the rest of what it
    // shows is as the analyzer would draw it now.
    CurveLayer layers[maxCurveLayers];
    const FramePlacement placed{
        backdrop.image.getPixelData(), backdrop.version, { imageX, imageY, width, height }, phase, s, curveLook (layers)
    };
    // Drawn in parts only where the analyzer's units fall on whole pixels: elsewhere the parts'
    // pixels would overlap, and a stroke blended twice.
    const auto wholePixels = s == std::round (s) && phase.isOrigin();
    if (!(placed == framePlacement) || backdrop.version == 0 || !wholePixels)
        makeAllStale();
    framePlacement = placed;
    const auto shown = g.getClipBounds();
    const auto toFrame = juce::AffineTransform::scale (s).translated (phase);
    frameAreas.clear();
    for (const auto& r : staleArea)
        frameAreas.addWithoutMerging (
            r.getIntersection (shown).toFloat().transformedBy (toFrame).getSmallestIntegerContainer().getIntersection (
                { width, height }));
    staleArea.subtract (shown);
    if (!frameAreas.isEmpty())
    {
        auto picture = backdrop.image;
        const juce::Image::BitmapData under (picture, imageX, imageY, width, height, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);
        paintLayersInto (to, under, toFrame, s, frameAreas, layers, placed.look.count);
    }
    drawCachedImage (g, *this, frame, { -phase.x / s, -phase.y / s }, s);
    return true;
}

bool SpectrumAnalyzer::FramePlacement::operator== (const FramePlacement& other) const noexcept
{
    return backdrop == other.backdrop && version == other.version && fromBackdrop == other.fromBackdrop &&
           phase == other.phase && scale == other.scale && look == other.look;
}

void SpectrumAnalyzer::resized()
{
    numBins = std::max (1, (int) std::ceil ((float) getWidth() / pixelsPerBin));
    // Room for every curve a frame may show (the peak trace comes with a hover), closed, so frames
    // never allocate.
    for (auto& points : repaintedPoints)
        points.reserve ((size_t) numBins + 3);
}

juce::PopupMenu SpectrumAnalyzer::createSettingsMenu() const
{
    juce::PopupMenu menu;
    const auto mode = analyzerViewMode.load();
    const auto addMode = [&] (const char* text, int value)
    { menu.addItem (text, true, mode == value, [value] { analyzerViewMode.exchange (value); }); };

    if (pre.fifo != nullptr && post.fifo != nullptr)
    {
        addMode ("Show pre + post", analyzerPrePost);
        addMode ("Show post only", analyzerPostOnly);
        addMode ("Show pre only", analyzerPreOnly);
    }
    else
    {
        addMode ("Show", analyzerPrePost);
    }
    addMode ("Off", analyzerOff);

    menu.addSeparator();
    menu.addItem ("Freeze", true, analyzerFrozen.load(), [] { analyzerFrozen.exchange (!analyzerFrozen.load()); });

    const auto speed = analyzerSpeed.load();
    const auto addSpeed = [&] (const char* text, int value)
    { menu.addItem (text, true, speed == value, [value] { analyzerSpeed.exchange (value); }); };
    addSpeed ("Speed: slow", analyzerSlow);
    addSpeed ("Speed: medium (default)", analyzerMedium);
    addSpeed ("Speed: fast", analyzerFast);

    menu.addSeparator();
    const auto range = analyzerRange.load();
    for (const auto value : { 0.0f, 60.0f, 90.0f, 120.0f })
    {
        const auto text =
            value == 0.0f ? juce::String ("Range: default") : "Range: " + juce::String ((int) value) + " dB";
        menu.addItem (text, true, range == value,
                      [value] { analyzerRange.exchange (juce::jlimit (0.0f, maxAnalyzerRange, value)); });
    }

    menu.addSeparator();
    const auto slope = analyzerSlope.load();
    for (const auto value : { 0.0f, 3.0f, defaultAnalyzerSlope, 6.0f })
    {
        const auto isDefault = value == defaultAnalyzerSlope;
        const auto text =
            "Slope: " + juce::String (value, isDefault ? 1 : 0) + " dB/oct" + (isDefault ? " (default)" : "");
        menu.addItem (text, true, std::abs (slope - value) < 0.01f,
                      [value] { analyzerSlope.exchange (juce::jlimit (0.0f, maxAnalyzerSlope, value)); });
    }

    menu.addSeparator();
    menu.addItem ("Reset analyzer", [] { resetAnalyzerSettings(); });
    return menu;
}
} // namespace zell
