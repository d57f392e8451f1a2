/*
 * Draws the output strip in two layers. paintStill draws what does not move (plate, label, wells,
 * scale, empty tracks, L/R marks) through stillLayer, keyed by the finish. The readout, the lamps
 * and the bars are painted live, each only where the clip reaches. On each display frame, vblank
 * calls updateFrame, which advances the ballistics from the meter and repaints only the rectangles
 * that meterChangedArea reports. A click resets the ballistics and repaints everything.
 */
#include "framework/editor/opal/OutputStrip.h"

#include <cmath>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/common/VBlankAttachment.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/opal/MeterRepaint.h"
#include "framework/editor/opal/OutputStripLayout.h"

namespace zell::opal
{
namespace
{
namespace colours
{
const juce::Colour scaleText{ 0xfff2f2f5 };
const juce::Colour meterBottom{ 0xff6e6a80 }, meterLow{ 0xffa6a2b6 }, meterHigh{ 0xffd6d3e0 }, meterTop{ 0xfff6f4fa };
const juce::Colour barShade{ 16, 14, 24 };
const juce::Colour lampBezel{ 0xffb9b9be };
const juce::Colour socketLight{ 0xff58585e }, socketMid{ 0xff2c2c30 }, socketDark{ 0xff141416 };
} // namespace colours

// Passed to paintPlate, so the plate's grain comes out the same on every paint.
constexpr int plateSeed = 37;

void fillCircle (juce::Graphics& g, float cx, float cy, float diameter)
{
    g.fillEllipse (cx - diameter * 0.5f, cy - diameter * 0.5f, diameter, diameter);
}

// Sizes scale with r: the shadow is 2.8r across and sits one unit lower, the bezel is 2.6r, the
// lens 2r, and a lit glow 7r, reaching 3.5r from the centre, as clipLampBounds assumes.
void paintLamp (juce::Graphics& g, float cx, float cy, float r, bool lit)
{
    using namespace colours;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    fillCircle (g, cx, cy + 1.0f, 2.8f * r);
    g.setColour (lampBezel);
    fillCircle (g, cx, cy, 2.6f * r);

    if (lit)
    {
        const auto red = palette::signalRed;
        g.setGradientFill ({ red.withAlpha (0.5f), cx, cy, red.withAlpha (0.0f), cx + 3.5f * r, cy, true });
        fillCircle (g, cx, cy, 7.0f * r);
        juce::ColourGradient lens (red.brighter (0.6f), cx - 1.0f, cy - 1.0f, red.darker (0.4f), cx + r, cy + r, true);
        lens.addColour (0.4, red);
        g.setGradientFill (lens);
    }
    else
    {
        juce::ColourGradient lens (socketLight, cx - 1.0f, cy - 1.0f, socketDark, cx + r, cy + r, true);
        lens.addColour (0.4, socketMid);
        g.setGradientFill (lens);
    }
    fillCircle (g, cx, cy, 2.0f * r);
}

juce::ColourGradient meterGradient (juce::Rectangle<float> meterArea, float opacity)
{
    using namespace colours;
    const auto x = meterArea.getCentreX();
    // The stops follow meterLevelToY: -24 dB sits 62 % down, which is 0.38 up from the bottom, and
    // -9 dB gives 9/24 * 0.62 = 0.2325 down, which is 0.7675 up.
    const auto bottom = meterLevelToY (meterArea, -60.0f), top = meterLevelToY (meterArea, 0.0f);
    const auto fade = [opacity] (juce::Colour c) { return c.withMultipliedAlpha (opacity); };
    juce::ColourGradient gradient (fade (meterBottom), x, bottom, fade (meterTop), x, top, false);
    // A gradient shorter than a pixel keeps only its two end colours.
    if (bottom - top > 1.0f)
    {
        gradient.addColour (0.38, fade (meterLow));    // -24 dB
        gradient.addColour (0.7675, fade (meterHigh)); // -9 dB
    }
    return gradient;
}

// A glassy vertical highlight across a bar.
juce::ColourGradient barShading (float x, float w, float opacity)
{
    using namespace colours;
    const auto shade = [opacity] (juce::Colour c, float alpha) { return c.withAlpha (alpha * opacity); };
    juce::ColourGradient gradient (shade (barShade, 0.34f), x, 0.0f, shade (barShade, 0.42f), x + w, 0.0f, false);
    gradient.addColour (0.16, shade (barShade, 0.08f));
    gradient.addColour (0.36, shade (juce::Colours::white, 0.16f));
    gradient.addColour (0.58, shade (barShade, 0.0f));
    gradient.addColour (0.84, shade (barShade, 0.18f));
    return gradient;
}

// Rounds to the device pixel grid: v = 10.3 with ps = 2 gives round(20.6) / 2 = 10.5.
float snap (float v, float ps)
{
    return std::round (v * ps) / ps;
}
} // namespace

OutputStrip::OutputStrip (LevelMeterSource& meterToRead, std::vector<Knob*> knobsToShow, const juce::String& labelText)
    : meter (meterToRead)
    , knobs (std::move (knobsToShow))
    , label (labelText)
    , vblank (this, [this] (double timestampSeconds) { updateFrame (timestampSeconds); })
{
    // The knobs are only added as children; the vector holds raw pointers that the caller keeps.
    for (auto* knob : knobs)
        addAndMakeVisible (knob);
    zell::setHelpText (*this, "Output: peak meter. Click it to reset the peak and the clip lamps");
}

OutputStrip::~OutputStrip() = default;

float OutputStrip::levelToY (float dB) const
{
    return meterLevelToY (meterArea, dB);
}

void OutputStrip::updateFrame (double timestampSeconds)
{
    // At rest (no audio, bars gone) nothing changes and nothing is repainted; while audio plays only
    // what moved is.
    const auto before = ballistics;
    if (!ballistics.advance (timestampSeconds, meter))
        return;
    // changed is a member, so its storage is reused from frame to frame.
    meterChangedArea (meterArea, readoutArea, before, ballistics, changed);
    for (const auto& r : changed)
        repaint (r);
}

void OutputStrip::mouseDown (const juce::MouseEvent&)
{
    // The reset can change the holds, both lamps and the readout at once, so the whole strip is
    // repainted.
    ballistics.reset();
    repaint();
}

void OutputStrip::resized()
{
    const auto layout = outputStripLayout (getWidth(), getHeight(), (int) knobs.size());
    readoutArea = layout.readoutArea;
    meterArea = layout.meterArea;
    // knobBounds has one entry per knob, since the layout is built from knobs.size().
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (layout.knobBounds[i]);
}

juce::String OutputStrip::readoutText() const
{
    // Peaks at or below -100 dB, including the -120 dB floor after a reset, show as "-".
    constexpr float silentDb = -100.0f;
    const auto db = ballistics.peakDb;
    if (db <= silentDb)
        return "-";
    // Within 0.05 of 0 the readout shows 0.0 without a sign.
    return withTypographicMinus (std::abs (db) < 0.05f ? juce::String ("0.0") : juce::String (db, 1));
}

juce::Colour OutputStrip::readoutColour() const
{
    // The test uses the same -0.001 dB threshold that sets the clip lamps and turns the hold lines
    // red.
    return ballistics.peakDb >= MeterBallistics::clipDb ? palette::signalRed : palette::pearl;
}

void OutputStrip::paint (juce::Graphics& g)
{
    // The finish, cast to int64, goes to stillLayer together with the drawing of the still parts.
    const auto finish = getFinish ? getFinish() : Finish::purple;
    stillLayer.paint (g, *this, getLocalBounds(), (juce::int64) finish,
                      [this, finish] (juce::Graphics& layer) { paintStill (layer, finish); });

    // The live parts, each only where this paint reaches: a running meter repaints its bars alone.
    // The text is made again only when the peak moved. The lamps are live too: on the plate's edge
    // they blend differently once cached.
    // The clip's bounds, not the clip: asking JUCE about the clip itself allocates.
    const auto clip = g.getClipBounds();
    // The expansion by 2 matches the margin meterChangedArea adds around the readout, so a repaint
    // it asks for always reaches this branch.
    if (clip.intersects (readoutArea.expanded (2.0f).getSmallestIntegerContainer()))
    {
        // readoutPeakDb starts at 0, so the empty check forces the first text to be built.
        if (readout.isEmpty() || readoutPeakDb != ballistics.peakDb)
        {
            readout = readoutText();
            readoutPeakDb = ballistics.peakDb;
        }
        drawValueText (g, readoutArea, readout, 13.5f, {}, 1.0f, juce::Justification::centred, readoutColour());
    }
    const auto reaches = [clip] (int c)
    { return clip.intersects (clipLampBounds (c).expanded (1.0f).getSmallestIntegerContainer()); };
    // Both sockets are drawn unlit first, and a clipped channel's lamp is then drawn over its own
    // socket.
    for (int c = 0; c < 2; ++c)
        if (reaches (c))
            paintLamp (g, clipLampX[c], clipLampY, clipLampRadius, false);
    for (int c = 0; c < 2; ++c)
        if (ballistics.channels[c].clipped && reaches (c))
            paintLamp (g, clipLampX[c], clipLampY, clipLampRadius, true);

    // Bars are painted last, over the still layer's empty tracks.
    paintBars (g);
}

void OutputStrip::paintStill (juce::Graphics& g, Finish finish)
{
    using namespace colours;
    const auto w = (float) getWidth();
    const auto mid = w / 2.0f;

    paintPlate (plateCache, g, *this, getLocalBounds(), (int) finish, plateSeed);

    // A soft radial shadow behind the engraved label, 32 units across from its centre.
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.45f), mid, 24.0f, juce::Colours::black.withAlpha (0.0f),
                         mid + 32.0f, 24.0f, true });
    g.fillRect (juce::Rectangle<float>{ mid - 32.0f, 14.4f, 64.0f, 17.6f });
    paintEngravedLabel (g, label, mid, 27.2f, 11.5f, 0.92f, 65.6f);

    paintGlassWell (g, readoutArea, finish);
    paintGlassWell (g, meterArea, finish);

    g.setFont (robotoCondensedFont (11.0f, 3, true));
    const auto scaleWidth = meterArea.getX() - 5.0f;
    // A taller meter gets more labels; each label is drawn twice, first as a dark shadow 0.6
    // lower, with a tick beside the well.
    for (const auto v : meterScaleValues (meterArea.getHeight()))
    {
        const auto y = levelToY ((float) -v);
        const juce::String text (v);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        drawTextSnapped (g, text, { 0.0f, y - 5.4f, scaleWidth, 11.0f }, juce::Justification::centredRight, true);
        // The 0 dB label is drawn brighter than the rest.
        g.setColour (scaleText.withAlpha (v == 0 ? 0.9f : 0.6f));
        drawTextSnapped (g, text, { 0.0f, y - 6.0f, scaleWidth, 11.0f }, juce::Justification::centredRight, true);
        g.setColour (scaleText.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float>{ meterArea.getX() - 3.5f, y - 0.4f, 2.5f, 0.8f });
    }

    // The factor is kept at 0.5 or more, so snap never divides by zero.
    const auto ps = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    // The empty tracks span 0 to -60 dB at 7 % of the live bars' opacity.
    const auto top = snap (levelToY (0.0f), ps), bottom = snap (levelToY (-60.0f), ps);
    for (const auto x : meterBarX)
    {
        const juce::Rectangle<float> track{ x, top, meterBarWidth, bottom - top };
        g.setGradientFill (meterGradient (meterArea, 0.07f));
        g.fillRect (track);
        g.setGradientFill (barShading (x, meterBarWidth, 0.5f));
        g.fillRect (track);
    }

    paintEngravedLabel (g, "L", clipLampX[0], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
    paintEngravedLabel (g, "R", clipLampX[1], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
}

void OutputStrip::paintBars (juce::Graphics& g)
{
    constexpr float visibleDb = MeterBallistics::shownFloorDb;
    const auto ps = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    // Every bar ends at the snapped -60 dB line, as the tracks do.
    const auto bottom = snap (levelToY (visibleDb), ps);

    for (int c = 0; c < 2; ++c)
    {
        const auto& channel = ballistics.channels[c];
        const auto x = meterBarX[c];
        // Levels at or below the scale's bottom draw nothing, in line with how showsAs treats
        // them.
        if (channel.levelDb > visibleDb)
        {
            const auto yl = snap (levelToY (channel.levelDb), ps);
            const juce::Rectangle<float> bar{ x, yl, meterBarWidth, bottom - yl };
            g.setGradientFill (meterGradient (meterArea, 1.0f));
            g.fillRect (bar);
            g.setGradientFill (barShading (x, meterBarWidth, 1.0f));
            g.fillRect (bar);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            // A highlight one device pixel tall marks the bar's top.
            g.fillRect (juce::Rectangle<float>{ x, yl, meterBarWidth, 1.0f / ps });
        }
        if (channel.holdDb > visibleDb)
        {
            const auto yh = snap (levelToY (channel.holdDb), ps);
            g.setColour (channel.holdDb >= MeterBallistics::clipDb ? palette::signalRed
                                                                   : juce::Colours::white.withAlpha (0.95f));
            // The hold line is 1.5 tall and centred on its level, matching the ±0.75 rows that
            // MeterRepaint invalidates.
            g.fillRect (juce::Rectangle<float>{ x, yh - 0.75f, meterBarWidth, 1.5f });
        }
    }
}
} // namespace zell::opal
