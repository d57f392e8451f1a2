#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/analyzer/AnalyzerViewSettings.h"
#include "framework/editor/analyzer/CurveRepaint.h"
#include "framework/editor/analyzer/SpectrumChannel.h"
#include "framework/editor/analyzer/SpectrumRaster.h"
#include "framework/editor/common/FrameSmoother.h"
#include "framework/editor/common/VBlankAttachment.h"

namespace zell
{
// The spectrum of a processor's input (pre) and output (post) behind a plug-in's own display. It
// owns one channel per feed, updates them once per display frame and paints their curves in the
// analyzer theme. Its view settings are process-wide (AnalyzerViewSettings.h): every analyzer of
// every open editor follows them. The owner handles the mouse and reports the hover.
class SpectrumAnalyzer : public juce::Component
{
public:
    using Engine = SpectrumEngine;
    using Channel = SpectrumChannel;
    using SpeedSettings = SpectrumSpeedSettings;

    // Either feed may be null. The feeds are read, and so fed by the audio thread, while shown.
    SpectrumAnalyzer (AnalyzerFifo* preFifo, AnalyzerFifo* postFifo);
    ~SpectrumAnalyzer() override;

    // What lies under the analyzer when its owner draws it: the owner's picture (RGB) from the owner's
    // top-left corner at scale pixels per unit. The owner changes version whenever it draws the
    // picture's pixels anew; with none (0) the analyzer draws afresh all it paints.
    struct Backdrop
    {
        juce::Image image;
        float scale = 0.0f;
        juce::uint64 version = 0;
    };

    // With a backdrop the analyzer is opaque: each paint asks source for the picture at the paint's
    // pixel scale and draws it with the curves as one frame at the window's pixels, so nothing under
    // the analyzer is painted twice and the fills need no path rasteriser.
    void setBackdrop (std::function<Backdrop (float scale)> source);

    // The mouse x in this component while the owner's display is hovered, none when the mouse left;
    // a hover fades the peak-hold trace in.
    void setHover (std::optional<float> x);

    // The "Spectrum" submenu: view mode, freeze, speed, range, slope and reset. Each choice changes
    // the process-wide settings; open analyzers follow on their next frame.
    juce::PopupMenu createSettingsMenu() const;

    // One display frame at the given time in seconds. True when it asked for a repaint, which a
    // resting analyzer (no data, frozen or off, no fade moving) never does.
    bool updateFrame (double timestampSeconds);

    // The levels at the top and bottom edges as painted: the range setting, when set, counts down
    // from maxDb.
    juce::Range<float> displayedLevels() const noexcept;

    // The curve through the display levels: bin i at x = area left + 2i + 1, silence just below the
    // area. Closed, it runs down to below the area at both edges to be filled.
    static void makePath (const std::vector<float>& values, juce::Rectangle<float> area, juce::Range<float> levels,
                          bool closed, juce::Path& path);
    // The same curve as its points, in order.
    static void makePoints (const std::vector<float>& values, juce::Rectangle<float> area, juce::Range<float> levels,
                            bool closed, std::vector<juce::Point<float>>& points);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // What the last frame that asked for a repaint asked for: where the curves moved, when they alone
    // changed; else the whole analyzer.
    const juce::RectangleList<int>& lastRepaintArea() const noexcept { return lastRepaint; }
    // What the last paint over a backdrop drew afresh, in its frame's pixels; the rest it showed
    // from the frame as the paints before left it.
    const juce::RectangleList<int>& lastDrawnArea() const noexcept { return frameAreas; }

    const Channel& preChannel() const noexcept { return pre; }
    const Channel& postChannel() const noexcept { return post; }
    float peakTraceVisibility() const noexcept { return hoverFade.current; }
    int displayBins() const noexcept { return numBins; }

private:
    enum class CurveStyle
    {
        subdued, // the input behind the output: a faint fill and a thin line
        full,    // gradient fill and a wider line in the accent gradient
        peak     // the peak-hold trace: a line only
    };
    // One curve as painted: its levels, its style and how far it has faded in.
    struct CurveLayer
    {
        const std::vector<float>* values;
        CurveStyle style;
        float alive;
    };
    static constexpr int maxCurveLayers = 3;
    // Everything about the curves but their levels: when it stays, a frame repaints where they moved.
    struct CurveLook
    {
        int count = -1;
        const std::vector<float>* values[maxCurveLayers]{}; // which curves
        CurveStyle styles[maxCurveLayers]{};
        float alive[maxCurveLayers]{};
        float opacity = 0.0f, peakFade = 0.0f;
        juce::Rectangle<int> bounds;
        juce::Range<float> levels;
        std::array<juce::uint32, 4> colours{}; // the theme's, as the curves take them
        bool operator== (const CurveLook& other) const noexcept;
    };
    // The look now, with the curves to paint in layers.
    CurveLook curveLook (CurveLayer* layers) const;

    // The curves to paint now, in painting order.
    int curveLayers (CurveLayer* layers) const;
    juce::Colour strokeColour (const CurveLayer& layer) const;
    void paintCurves (juce::Graphics& g);
    bool paintFrame (juce::Graphics& g, const Backdrop& backdrop);
    // Draws the layers afresh in areas of the frame.
    void paintLayersInto (const juce::Image::BitmapData& to, const juce::Image::BitmapData& under,
                          const juce::AffineTransform& toFrame, float scale, const juce::RectangleList<int>& areas,
                          const CurveLayer* layers, int numLayers);
    ShownCurves curvesShown() const noexcept;
    bool isShowingNow();
    // Asks for the repaint of what changed since the last frame that asked for one.
    void repaintChanges();
    void makeAllStale();

    std::optional<float> hover;
    FrameSmoother hoverFade{ 0.0f, 0.0f, 120.0f };

public:
    // Frequencies at the left and right edges and levels at the bottom and top; the owner sets them
    // (and the opacity) after construction and places its own overlays on the same axes.
    float minFrequency = 20.0f, maxFrequency = 20000.0f;
    float minDb = -84.0f, maxDb = 6.0f;

private:
    Channel pre, post;

public:
    // Multiplies the curves' alpha.
    float spectrumOpacity = 1.0f;

private:
    int numBins = 0;
    // Of the last paint, at least 1: how finely a level's move can show.
    float pixelsPerUnit = 1.0f;
    bool lastFrameChanged = false;
    bool showing = false;
    int framesToShowingCheck = 0;
    double lastFrameTime = 0.0;
    // The view mode and range of the picture on screen.
    int paintedMode = analyzerPrePost;
    float paintedRange = 0.0f;
    // Reused by every paint, so a running analyzer builds its curves without allocating.
    juce::Path curve, outline;
    std::function<Backdrop (float)> backdropSource;
    // The curves of the last frame that asked for a repaint (their look and points), where they
    // reached, and where this frame's reach.
    CurveLook repaintedLook;
    std::vector<juce::Point<float>> repaintedPoints[maxCurveLayers];
    CurveExtents repaintedExtents, frameExtents;
    juce::RectangleList<int> lastRepaint;
    juce::Image frame; // the analyzer's pixels on screen, backdrop and curves
    // What the frame was drawn for: another backdrop, scale, place or look and none of it holds.
    struct FramePlacement
    {
        const juce::ImagePixelData* backdrop = nullptr;
        juce::uint64 version = 0;
        juce::Rectangle<int> fromBackdrop;
        juce::Point<float> phase;
        float scale = 0.0f;
        CurveLook look;
        bool operator== (const FramePlacement& other) const noexcept;
    };
    FramePlacement framePlacement;
    // Where the frame may differ from what the analyzer would draw now (in its own units): where its
    // curves moved since, or all of it. A paint draws afresh only what of this it shows.
    juce::RectangleList<int> staleArea, frameAreas;
    SpectrumRaster raster;
    std::vector<juce::Point<float>> fillPoints[SpectrumRaster::maxFills];
    std::vector<juce::PixelARGB> fillRows[SpectrumRaster::maxFills];
    std::vector<juce::Point<float>> strokePoints;
    std::vector<juce::PixelARGB> strokeColumns;
    // Set in place for each gradient of a frame: a gradient made afresh allocates its colour list.
    juce::ColourGradient shade{ juce::Colours::black, 0.0f, 0.0f, juce::Colours::black, 0.0f, 1.0f, false };
    // Declared last so it goes first: no frame runs while the channels are being destroyed.
    VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
} // namespace zell
