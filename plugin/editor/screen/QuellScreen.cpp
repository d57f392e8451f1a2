/*
 * Draws the de-esser's screen and turns the mouse into changes of From, To and Threshold. Three
 * parameter attachments copy those values into fromHz, toHz and thresholdDb and repaint the plot.
 * geometry() combines them with the analyzer's axes into one ScreenGeometry that layout,
 * hit-testing, dragging and the overlays all share. The ringed background is rendered once per
 * size and scale, and the band's shade is patched into it; backdropAt hands that image to both
 * paint and the analyzer. A vblank callback, updateFrame, follows the detection mode, drains the
 * gain-reduction history and refreshes the held readout. Drags open a gesture in mouseDown and
 * close it in mouseUp or in the destructor.
 */
#include "plugin/editor/screen/QuellScreen.h"

#include <cmath>

#include "framework/editor/analyzer/AnalyzerViewSettings.h"
#include "framework/editor/common/FrameSmoother.h"
#include "framework/editor/common/HelpText.h"
#include "framework/editor/controls/KnobGestures.h"
#include "framework/editor/controls/WheelSteps.h"
#include "framework/editor/look/ImageCacheScale.h"
#include "framework/editor/look/PixelRows.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/ScreenLabels.h"
#include "plugin/editor/screen/GainReductionFeed.h"
#include "plugin/editor/screen/ScreenTexts.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/dsp/detector/RelativeThreshold.h"
#include "plugin/processor/dsp/filters/BandRules.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace quell
{
namespace
{
// A faint light tint at 7 % alpha, so the ringed background still shows through the band.
const juce::Colour bandShade = juce::Colour (230, 230, 236).withAlpha (0.07f);

// Every ID passed here is expected to exist; the assertion checks this only in debug builds.
juce::RangedAudioParameter& parameterById (QuellProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

// The parameter's real-value bounds, used to clamp drags and wheel steps.
juce::Range<float> rangeOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return { range.start, range.end };
}

struct GridLine
{
    float hz;
    const char* label;
};
// The frequencies that get a dotted line and a label on the background; all lie inside the
// analyzer's 200 Hz to 20 kHz axis.
constexpr GridLine gridLines[] = {
    { 500.0f, "500" }, { 1000.0f, "1k" }, { 2000.0f, "2k" }, { 5000.0f, "5k" }, { 10000.0f, "10k" }
};
} // namespace

// The parameter pointers are declared before the attachments, so each pointer is already set when
// its attachment dereferences it here.
QuellScreen::QuellScreen (QuellProcessor& p)
    : processor (p)
    , fromParameter (&parameterById (p, ids::frequency))
    , toParameter (&parameterById (p, ids::frequencyHigh))
    , thresholdParameter (&parameterById (p, ids::threshold))
    , detectionParameter (&parameterById (p, ids::detection))
    , fromAttachment (
          *fromParameter,
          [this] (float value)
          {
              // Each attachment's callback stores the real value and repaints the plot, whether
              // the change came from this screen, the plate or the host.
              fromHz = value;
              repaintPlot();
          },
          &p.undoManager)
    , toAttachment (
          *toParameter,
          [this] (float value)
          {
              toHz = value;
              repaintPlot();
          },
          &p.undoManager)
    , thresholdAttachment (
          *thresholdParameter,
          [this] (float value)
          {
              thresholdDb = value;
              repaintPlot();
          },
          &p.undoManager)
    , analyzer (&p.preAnalyzerFifo, &p.postAnalyzerFifo)
    , vblank (this, [this] (double now) { updateFrame (now); })
{
    setOpaque (true);
    // Records queued before the screen opened are dropped, so the first frame does not show a
    // reduction that happened earlier.
    history::discardPending (processor);

    analyzer.spectrumOpacity = 0.85f;
    // These four bounds become the axes in geometry(), so the band, the threshold line and the
    // grid all follow them.
    analyzer.minFrequency = 200.0f;
    analyzer.maxFrequency = 20000.0f;
    analyzer.minDb = -72.0f;
    analyzer.maxDb = -6.0f;
    // The analyzer ignores the mouse, so every event reaches this component; hover is passed on
    // through setHover instead.
    analyzer.setInterceptsMouseClicks (false, false);
    analyzer.setBackdrop ([this] (float scale) { return backdropAt (scale); });
    addAndMakeVisible (analyzer);

    // Pulls the current parameter values into fromHz, toHz and thresholdDb. plotArea is still
    // empty at this point, so the repaintPlot calls return at once.
    fromAttachment.sendInitialUpdate();
    toAttachment.sendInitialUpdate();
    thresholdAttachment.sendInitialUpdate();
    updateHelpText();
}

QuellScreen::~QuellScreen()
{
    // A drag cut short by the editor closing still ends its gesture, so the host and the undo history
    // are not left inside it.
    if (auto* attachment = attachmentFor (dragZone))
        attachment->endGesture();
    dragZone = Zone::none;
}

bool QuellScreen::isRelative() const
{
    // A normalised Detection value at or above 0.5 counts as relative.
    return detectionParameter->getValue() >= 0.5f;
}

ScreenGeometry QuellScreen::geometry() const
{
    // Built fresh on each call from the cached values, so every user within one event or frame
    // sees the same placement.
    ScreenGeometry g;
    g.plotArea = plotArea;
    g.minFrequency = analyzer.minFrequency;
    g.maxFrequency = analyzer.maxFrequency;
    g.minDb = analyzer.minDb;
    g.maxDb = analyzer.maxDb;
    g.analyzerRange = zell::analyzerRangeSetting();
    g.fromHz = fromHz;
    g.toHz = toHz;
    g.thresholdDb = thresholdDb;
    g.relative = isRelative();
    return g;
}

float QuellScreen::toEdgeX() const
{
    return geometry().toEdgeX();
}

float QuellScreen::thresholdY() const
{
    return geometry().thresholdY();
}

void QuellScreen::resized()
{
    // Both the analyzer and the overlays are placed from plotArea, so it must be set before
    // anything is drawn.
    plotArea = ScreenGeometry::plotAreaFor ((float) getWidth(), (float) getHeight());
    analyzer.setBounds (plotArea.toNearestInt());
    // A new size paints everything; from here on a change repaints where the overlays were and are.
    overlaysRepainted = overlayBounds (overlayScene());
}

void QuellScreen::repaintPlot()
{
    if (plotArea.isEmpty())
        return; // not laid out: nothing shown yet
    // The plot, and every pixel the overlays covered before and cover now: a bead and its line at the
    // plot's right edge reach past it, and the caption of a line near the top sits above it.
    const auto shown = overlayBounds (overlayScene());
    // Repainting only the current overlay bounds would leave stale pixels wherever a moved line or
    // caption used to be; including the old bounds clears them.
    repaint (plotArea.toNearestInt().getUnion (overlaysRepainted).getUnion (shown));
    overlaysRepainted = shown;
}

void QuellScreen::paint (juce::Graphics& g)
{
    // Cached at the device scale from 1 up: the software renderer would resample a finer cache on every
    // blit, and at 100 % that costs more than the whole rest of the screen. The analyzer draws the part
    // under the plot itself, from the same picture.
    const float s = zell::imageCacheScale (g, *this, 1.0f, 4.0f);
    // The cache scale comes from the device scale, and the same image serves as the analyzer's
    // backdrop.
    zell::drawCachedImage (g, *this, backdropAt (s).image, { 0.0f, 0.0f }, s);
}

zell::SpectrumAnalyzer::Backdrop QuellScreen::backdropAt (float s)
{
    // A new size or scale renders a fresh, unshaded image. Clearing shadedBand forces the shade to
    // be applied again below, and clearing underBandArea stops the old saved pixels from being
    // pasted into the new image.
    if (getLocalBounds() != backgroundSize || s != backgroundScale)
    {
        renderBackground (s);
        backgroundSize = getLocalBounds();
        backgroundScale = s;
        shadedBand = {};
        underBandArea = {};
    }

    // The band's shade goes into the background itself, made again only when an edge moves: a frame
    // copies one image instead of shading the band on every repaint.
    const auto geo = geometry();
    // The band runs from the From edge to the drawn To edge, in component coordinates.
    const juce::Range<float> band (geo.fromX(), geo.toEdgeX());
    if (band != shadedBand)
        shadeBackground (s, band);
    // backgroundVersion changes with every reshade, so the analyzer can tell when its copy of the
    // picture is out of date.
    return { background, s, backgroundVersion };
}

namespace
{
// area of from's pixels into to, its corner at at; both RGB images.
void copyPixels (juce::Image& from, juce::Rectangle<int> area, juce::Image& to, juce::Point<int> at)
{
    // Each side is a bitmap view of exactly the area being copied, so rows can be copied one line
    // pointer at a time.
    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                          juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (to, at.x, at.y, area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        zell::pixelrows::copyRgbIntoRgb (dest.getLinePointer (y), dest.pixelStride, source.getLinePointer (y),
                                         source.pixelStride, area.getWidth());
}
} // namespace

void QuellScreen::shadeBackground (float scale, juce::Range<float> band)
{
    // The pixels under the last shade are put back as they were, then the ones the new shade will
    // cover are kept before it goes on: the same picture as shading a fresh copy, with no copy of the
    // whole background.
    if (!underBandArea.isEmpty())
        copyPixels (unshadedUnderBand, underBandArea.withZeroOrigin(), background, underBandArea.getPosition());

    // The shade stops at the plot's right edge. For example, a band from 300 to 700 with the plot
    // ending at 640 gives a shade 340 wide; a band that starts at or past that edge gives a width
    // of zero or less.
    const juce::Rectangle<float> shade (band.getStart(), plotArea.getY(),
                                        std::min (plotArea.getRight(), band.getEnd()) - band.getStart(),
                                        plotArea.getHeight());
    // Scaled into image pixels, grown outward to whole pixels and clipped to the image. At scale
    // 2, a shade from x 300.5 that is 339.5 wide covers pixels 601 to 1280.
    underBandArea = shade.getWidth() > 0.0f
                        ? (shade * scale).getSmallestIntegerContainer().getIntersection (background.getBounds())
                        : juce::Rectangle<int>();
    if (!underBandArea.isEmpty())
    {
        // The save buffer only ever grows, to the larger of its old and needed size in each
        // dimension, so it is reused across band and window sizes.
        if (unshadedUnderBand.getWidth() < underBandArea.getWidth() ||
            unshadedUnderBand.getHeight() < underBandArea.getHeight())
            unshadedUnderBand =
                juce::Image (juce::Image::RGB, std::max (unshadedUnderBand.getWidth(), underBandArea.getWidth()),
                             std::max (unshadedUnderBand.getHeight(), underBandArea.getHeight()), false);
        // The pixels are saved before the fill, because the next call restores them to undo this
        // shade.
        copyPixels (background, underBandArea, unshadedUnderBand, {});

        juce::Graphics g (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setColour (bandShade);
        g.fillRect (shade);
    }
    // The band is recorded even when nothing was shaded, so an unchanged band does not reach this
    // method again.
    shadedBand = band;
    ++backgroundVersion;
}

void QuellScreen::renderBackground (float scale)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Rounded to whole pixels and never below 1, so a zero-sized component still gets a valid
    // image; 401 wide at scale 1.5 gives 602.
    background = juce::Image (juce::Image::RGB, std::max (1, (int) std::round (w * scale)),
                              std::max (1, (int) std::round (h * scale)), false);
    // Grid lines and labels are baked in here, so they cost nothing per frame.
    zell::paintRingBackground (background, juce::AffineTransform::scale (scale), { 0.0f, 0.0f, w, h });
    juce::Graphics g (background);
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto geo = geometry();
    for (const auto& line : gridLines)
    {
        // Rounded, then offset by half a unit, so at scale 1 a one-unit line lands on a single
        // pixel column.
        const float gx = std::round (geo.xForFrequency (line.hz)) + 0.5f;
        // The line stops 22 above the plot's bottom, leaving room for the 16-high label that
        // starts 19 above it.
        zell::drawDottedLine (g, { gx, plotArea.getY() + 4.0f, gx, plotArea.getBottom() - 22.0f }, 0.11f);
        zell::drawScreenText (g, line.label, { gx - 30.0f, plotArea.getBottom() - 19.0f, 60.0f, 16.0f }, 0.5f, 11.5f,
                              juce::Justification::centred, 2);
    }
}

void QuellScreen::paintOverChildren (juce::Graphics& g)
{
    overlays.paint (g, *this, overlayScene());
}

OverlayScene QuellScreen::overlayScene()
{
    // A zone stays highlighted while it is being dragged, even after the pointer has slid off it.
    const auto hot = [this] (Zone z) { return hoverZone == z || dragZone == z; };
    const auto geo = geometry();
    OverlayScene scene;
    scene.plotArea = plotArea;
    scene.fromX = geo.fromX();
    scene.toX = geo.toEdgeX();
    scene.beadY = geo.beadY();
    scene.thresholdY = geo.thresholdY();
    scene.fromHot = hot (Zone::from);
    scene.toHot = hot (Zone::to);
    scene.thresholdHot = hot (Zone::threshold);

    // Made only when the number changes: a frame of the moving spectrum repaints it with the same text.
    if (caption.isEmpty() || geo.shownThreshold() != captionThreshold || geo.relative != captionRelative)
    {
        caption = thresholdCaption (geo);
        captionThreshold = geo.shownThreshold();
        captionRelative = geo.relative;
    }
    scene.caption = caption;
    scene.reduction = reductionText;
    return scene;
}

void QuellScreen::updateFrame (double now)
{
    // The time since the previous frame drives the readout's hold window and its refresh.
    const double dt = zell::frameDeltaSeconds (lastFrameTime, now);

    // Switching Detection moves the threshold line and changes the help text, so both are updated
    // in the same frame.
    if (isRelative() != relativeShown)
    {
        relativeShown = !relativeShown;
        updateHelpText();
        repaintPlot();
    }
    // What moves the overlays without telling the screen: the spectrum's range setting moves the line.
    else if (overlayBounds (overlayScene()) != overlaysRepainted)
        repaintPlot();

    // The history is drained on every frame, including frames where the readout does not refresh,
    // so it never backs up.
    const float g = history::takeDeepest (processor);
    if (reductionHold.push (g, dt))
    {
        // The text is made only when the number it shows changes, so a running readout allocates nothing.
        const float held = reductionHold.held;
        // Rounded to tenths, with anything below 0.05 in size, or not finite, taken as 0. A held
        // value of -3.46 becomes -35, and -0.04 becomes 0, the same as 0.
        const int tenths = !std::isfinite (held) || std::abs (held) < 0.05f ? 0 : (int) std::lround (held * 10.0f);
        if (reductionText.isEmpty() || tenths != reductionTenths)
        {
            const auto text = screenDecibels (reductionHold.held);
            reductionTenths = tenths;
            // Only the readout's own area is repainted, and only when the text actually differs.
            if (text != reductionText)
            {
                reductionText = text;
                repaint (readoutBounds (plotArea));
            }
        }
    }
}

QuellScreen::Zone QuellScreen::hitZone (juce::Point<float> p) const
{
    return quell::hitZone (geometry(), p);
}

void QuellScreen::setHoverZone (Zone zone)
{
    // Moving within the same zone changes nothing, so it causes no repaint.
    if (zone == hoverZone)
        return;
    hoverZone = zone;
    updateHelpText();
    repaintPlot();
}

void QuellScreen::updateHelpText()
{
    // While a drag is running, its zone's help text wins over whatever lies under the pointer.
    const auto zone = dragZone != Zone::none ? dragZone : hoverZone;
    zell::setHelpText (*this, screenHelpText (zone, isRelative()));
}

juce::ParameterAttachment* QuellScreen::attachmentFor (Zone zone) noexcept
{
    switch (zone)
    {
        case Zone::from:
            return &fromAttachment;
        case Zone::to:
            return &toAttachment;
        case Zone::threshold:
            return &thresholdAttachment;
        case Zone::none:
            break;
    }
    return nullptr;
}

juce::RangedAudioParameter* QuellScreen::parameterFor (Zone zone) noexcept
{
    switch (zone)
    {
        case Zone::from:
            return fromParameter;
        case Zone::to:
            return toParameter;
        case Zone::threshold:
            return thresholdParameter;
        case Zone::none:
            break;
    }
    return nullptr;
}

void QuellScreen::mouseMove (const juce::MouseEvent& e)
{
    const auto zone = hitZone (e.position);
    setHoverZone (zone);
    // A left-right cursor for the band edges and an up-down cursor for the threshold line.
    setMouseCursor (zone == Zone::from || zone == Zone::to ? juce::MouseCursor::LeftRightResizeCursor
                    : zone == Zone::threshold              ? juce::MouseCursor::UpDownResizeCursor
                                                           : juce::MouseCursor::NormalCursor);
    // The analyzer shows its hover readout only over free plot space, at an x measured from the
    // plot's left edge.
    if (zone == Zone::none && plotArea.contains (e.position))
        analyzer.setHover (e.position.x - plotArea.getX());
    else
        analyzer.setHover (std::nullopt);
}

void QuellScreen::mouseExit (const juce::MouseEvent&)
{
    setHoverZone (Zone::none);
    analyzer.setHover (std::nullopt);
}

void QuellScreen::mouseDown (const juce::MouseEvent& e)
{
    // A right-click opens no gesture, and dragZone stays none, so the drag and mouseUp that follow
    // do nothing.
    if (e.mods.isRightButtonDown())
        return;
    // The second press of a double-click is the reset, which is a gesture of its own: no drag opens
    // around it.
    if (e.getNumberOfClicks() > 1)
        return;

    dragZone = hitZone (e.position);
    if (dragZone == Zone::none)
        return;

    analyzer.setHover (std::nullopt);
    switch (dragZone)
    {
        case Zone::from:
            dragAnchor = e.position.x;
            dragValue = fromHz;
            break;
        // The drag starts from where the To edge is drawn, so the edge does not jump when toHz
        // lies below the lowest allowed value.
        case Zone::to:
            dragAnchor = e.position.x;
            dragValue = std::max (toHz, lowestToFor (fromHz)); // where the edge is drawn
            break;
        case Zone::threshold:
            dragAnchor = e.position.y;
            // In relative mode the drag works on the relative figure; mouseDrag converts it back
            // to the parameter's value.
            dragValue = isRelative() ? relativeThreshold (thresholdDb) : thresholdDb;
            break;
        case Zone::none:
            break;
    }
    // dragZone is not none here, so an attachment exists, and its gesture stays open until mouseUp
    // or the destructor.
    attachmentFor (dragZone)->beginGesture();
    updateHelpText();
}

void QuellScreen::mouseDrag (const juce::MouseEvent& e)
{
    const bool fine = e.mods.isShiftDown();
    const auto geo = geometry();
    switch (dragZone)
    {
        case Zone::from:
            // Each event moves by the distance from the previous event and then resets the anchor,
            // so dragValue builds up step by step within the gesture.
            dragValue = dragFromValue (dragValue, e.position.x - dragAnchor, fine, geo, rangeOf (*fromParameter));
            dragAnchor = e.position.x;
            fromAttachment.setValueAsPartOfGesture (dragValue);
            break;
        case Zone::to:
            dragValue = dragToValue (dragValue, e.position.x - dragAnchor, fine, geo, rangeOf (*toParameter));
            dragAnchor = e.position.x;
            toAttachment.setValueAsPartOfGesture (dragValue);
            break;
        case Zone::threshold:
        {
            const auto bounds = rangeOf (*thresholdParameter);
            dragValue = dragThresholdValue (dragValue, e.position.y - dragAnchor, fine, geo, bounds);
            dragAnchor = e.position.y;
            // The value sent is the parameter's own, converted back from the relative figure when
            // Detection is relative.
            thresholdAttachment.setValueAsPartOfGesture (thresholdParameterValue (dragValue, geo.relative, bounds));
            break;
        }
        case Zone::none:
            break;
    }
}

void QuellScreen::mouseUp (const juce::MouseEvent&)
{
    // Ends the gesture opened in mouseDown; if no drag started, there is nothing to end.
    if (auto* attachment = attachmentFor (dragZone))
        attachment->endGesture();
    dragZone = Zone::none;
    updateHelpText();
}

void QuellScreen::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto zone = hitZone (e.position);
    if (auto* attachment = attachmentFor (zone))
    {
        auto* parameter = parameterFor (zone);
        // The default is stored normalised and converted to a real value, then sent as a complete
        // gesture of its own, matching mouseDown's skip of the second press.
        attachment->setValueAsCompleteGesture (parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
}

void QuellScreen::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The vertical wheel is used when it moved, otherwise the horizontal one; a reversed wheel is
    // flipped back.
    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    // Fractions of a notch carry over in wheelRemainder, so small trackpad deltas add up to whole
    // steps.
    const int steps = zell::gesture::takeWheelNotches (delta, wheelRemainder);
    if (steps == 0)
        return;

    static const auto step = zell::wheel::linear (1.0f);
    const auto bounds = rangeOf (*thresholdParameter);
    const bool fine = e.mods.isShiftDown();
    float value = thresholdDb;
    // Each notch is stepped and clamped on its own. Taking the max of the bounds keeps jlimit's
    // upper limit from falling below its lower one.
    for (int i = 0; i < std::abs (steps); ++i)
        value = juce::jlimit (bounds.getStart(), std::max (bounds.getEnd(), bounds.getStart()),
                              step (value, steps > 0 ? 1 : -1, fine));
    // At a bound the value does not change, so no gesture reaches the host or the undo history.
    if (value != thresholdDb)
        thresholdAttachment.setValueAsCompleteGesture (value);
}
} // namespace quell
