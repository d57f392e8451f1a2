#include "framework/editor/analyzer/SpectrumAnalyzer.h"

#include <cmath>

#include "framework/editor/look/Theme.h"

namespace zell
{
namespace
{
// Silence is drawn this far below the visible area, so a quiet curve does not sit on the edge.
constexpr float belowArea = 2.0f;
constexpr float pixelsPerBin = 2.0f;
// Level changes smaller than this part of a pixel are not worth a repaint.
constexpr float visibleStepPixels = 0.25f;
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
        // A quarter of a pixel: finer moves are lost even at the largest scales.
        const auto levels = displayedLevels();
        const auto step = levels.getLength() / (float) std::max (getHeight(), 1) * visibleStepPixels;
        for (auto* channel : { &pre, &post })
            channel->engine.setVisibleLevels (levels.getStart(), levels.getEnd(), step);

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
        repaint();
    lastFrameChanged = changed;
    return repaintNeeded;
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
        path.startNewSubPath (area.getX(), floorY);
        path.lineTo (area.getX(), yOf (values.front()));
    }
    else
    {
        path.startNewSubPath (area.getX(), yOf (values.front()));
    }

    for (size_t i = 0; i < values.size(); ++i)
        path.lineTo (area.getX() + pixelsPerBin * (float) i + 1.0f, yOf (values[i]));

    if (closed)
    {
        path.lineTo (area.getRight(), floorY);
        path.closeSubPath();
    }
}

void SpectrumAnalyzer::paintChannel (juce::Graphics& g, const Channel& channel, juce::Rectangle<float> area,
                                     juce::Range<float> levels)
{
    const auto& theme = analyzerTheme();
    const auto o = spectrumOpacity;
    const auto a = channel.engine.alive;

    makePath (channel.engine.display, area, levels, true, curve);
    g.setGradientFill (juce::ColourGradient (
        theme.accent.primary.withAlpha (0.3f * o * a), area.getX(), area.getY() + 0.25f * area.getHeight(),
        theme.accent.secondary.withAlpha (0.02f * a), area.getX(), area.getBottom(), false));
    g.fillPath (curve);

    makePath (channel.engine.display, area, levels, false, outline);
    g.setGradientFill (theme.accentGradient (area.getTopLeft(), area.getTopRight(), 0.9f * o * a));
    g.strokePath (outline, juce::PathStrokeType (1.4f));
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    const auto& theme = analyzerTheme();
    const auto area = getLocalBounds().toFloat();
    const auto levels = displayedLevels();
    const auto o = spectrumOpacity;
    const auto shown = curvesShown();

    if (shown.pre && pre.engine.alive > 0.0f)
    {
        if (shown.post)
        {
            // Behind the post curve the input is only a faint shape.
            const auto a = pre.engine.alive;
            makePath (pre.engine.display, area, levels, true, curve);
            g.setColour (theme.textBright.withAlpha (0.045f * o * a));
            g.fillPath (curve);
            makePath (pre.engine.display, area, levels, false, outline);
            g.setColour (theme.textBright.withAlpha (0.16f * o * a));
            g.strokePath (outline, juce::PathStrokeType (1.0f));
        }
        else
        {
            paintChannel (g, pre, area, levels);
        }
    }

    if (shown.post && post.engine.alive > 0.0f)
        paintChannel (g, post, area, levels);

    if (hoverFade.current > 0.001f && (shown.pre || shown.post))
    {
        const auto& traced = shown.post ? post : pre;
        const auto a = traced.engine.alive;
        if (a > 0.0f)
        {
            makePath (traced.engine.peakDisplay, area, levels, false, outline);
            g.setColour (theme.text.withAlpha (hoverFade.current * 0.55f * a));
            g.strokePath (outline, juce::PathStrokeType (1.0f));
        }
    }
}

void SpectrumAnalyzer::resized()
{
    numBins = std::max (1, (int) std::ceil ((float) getWidth() / pixelsPerBin));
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
