/*
 * Lays out and paints the control plate: seven knobs, two dropdowns, the external sidechain switch
 * and the listen key, each tied to a processor parameter through the undo manager. Every control
 * sits in the band that bandFor returns, a strip 150 px high along the bottom, and hitTest lets
 * clicks outside it through to what lies beneath. The plate surface, its labels and dividers are
 * drawn through stillLayer with the finish as key, while the controls paint themselves as
 * children. The finish comes from getFinish when one is set, else purple.
 */
#include "plugin/editor/plate/QuellPlate.h"

#include <cmath>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/look/opal/PlateRenderer.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace quell
{
namespace
{
// A constant, so every paint hands paintPlate the same seed.
constexpr int plateSeed = 7;
// The two one-pixel lines of each divider: a dark one and, just right of it, a faint light one.
const juce::Colour dividerShadow = juce::Colours::black.withAlpha (0.55f);
const juce::Colour dividerLight = juce::Colour (235, 235, 242).withAlpha (0.12f);

// Looks a parameter up by ID and casts it to the expected kind; the jassert checks ID and kind in
// debug builds only.
template <typename Parameter>
Parameter& parameterAs (QuellProcessor& processor, const juce::String& id)
{
    auto* parameter = dynamic_cast<Parameter*> (processor.apvts.getParameter (id));
    jassert (parameter != nullptr);
    return *parameter;
}

juce::AudioParameterFloat& floatParameter (QuellProcessor& processor, const juce::String& id)
{
    return parameterAs<juce::AudioParameterFloat> (processor, id);
}
} // namespace

// The listen key has no attachment of its own, so a ParameterAttachment repaints it on every
// change of the parameter and its click handler sets the value.
QuellPlate::QuellPlate (QuellProcessor& processor)
    : fromKnob (floatParameter (processor, ids::frequency), &processor.undoManager, "From")
    , toKnob (floatParameter (processor, ids::frequencyHigh), &processor.undoManager, "To")
    , thresholdKnob (floatParameter (processor, ids::threshold), &processor.undoManager, "Thresh")
    , rangeKnob (floatParameter (processor, ids::range), &processor.undoManager, "Range")
    , releaseKnob (floatParameter (processor, ids::release), &processor.undoManager, "Release")
    , lookaheadKnob (floatParameter (processor, ids::lookahead), &processor.undoManager, "Lookahead")
    , linkKnob (floatParameter (processor, ids::link), &processor.undoManager, "Link")
    , listenKey (zell::headphonesIcon(), "Listen")
    , externalScSwitch ({ "OFF", "ON" }, "External sidechain")
    , modeAttachment (modeDropdown, parameterAs<juce::AudioParameterChoice> (processor, ids::mode),
                      &processor.undoManager,
                      { "Mode Split Band: cuts only the sibilant highs, transparent",
                        "Mode Wide Band: dips the whole voice when sibilance hits" })
    , detectionAttachment (detectionDropdown, parameterAs<juce::AudioParameterChoice> (processor, ids::detection),
                           &processor.undoManager,
                           { "Detection Absolute: the raw level of the highs against the threshold",
                             "Detection Relative: highs vs the whole signal, works at any loudness" })
    , externalScAttachment (externalScSwitch, parameterAs<juce::AudioParameterBool> (processor, ids::externalSc),
                            &processor.undoManager)
    , listenAttachment (
          *processor.apvts.getParameter (ids::listen), [this] (float) { listenKey.repaint(); }, &processor.undoManager)
    , listenParameter (processor.apvts.getParameter (ids::listen))
{
    // The dropdowns and the switch ask the plate, which asks getFinish at call time, so a
    // getFinish the editor sets after construction still reaches them.
    const auto finishOfPlate = [this] { return finish(); };
    modeDropdown.getFinish = finishOfPlate;
    detectionDropdown.getFinish = finishOfPlate;
    externalScSwitch.getFinish = finishOfPlate;
    // The key reads the parameter itself: a normalised value of 0.5 or more counts as on.
    listenKey.isOn = [this] { return listenParameter->getValue() >= 0.5f; };
    // One complete gesture, so a click is one undo step: on goes to 0, off to 1.
    listenKey.onClick = [this] { listenAttachment.setValueAsCompleteGesture (listenKey.isOn() ? 0.0f : 1.0f); };
    // Runs the change callback once with the current value, so the key paints its starting state.
    listenAttachment.sendInitialUpdate();

    zell::setHelpText (fromKnob, "From: the lower edge of the band where sibilance is detected (and cut, in Split "
                                 "Band). Drag the S bead on the screen too");
    zell::setHelpText (toKnob, "To: the upper edge of that band. At its maximum the band is open upwards. Drag the "
                               "second bead on the screen too");
    zell::setHelpText (thresholdKnob,
                       "Thresh: de-essing starts above this level. Lower = more. Drag the dashed line too");
    zell::setHelpText (rangeKnob, "Range: maximum gain reduction");
    zell::setHelpText (releaseKnob, "Release: how fast gain reduction recovers");
    zell::setHelpText (lookaheadKnob, "Lookahead: catches the start of each 's' (adds latency)");
    zell::setHelpText (linkKnob, "Link: 100% = same reduction on both channels, 0% = independent");
    zell::setHelpText (listenKey, "Listen: hear only the detected highs of the signal being processed");
    zell::setHelpText (externalScSwitch,
                       "Ext SC: the detector listens to the external sidechain (inputs 3/4) instead of this track, "
                       "e.g. de-ess a group from the vocal. Without a key signal nothing is reduced");

    for (auto* child : std::initializer_list<juce::Component*>{
             &modeDropdown, &detectionDropdown, &fromKnob, &toKnob, &thresholdKnob, &rangeKnob, &releaseKnob,
             &lookaheadKnob, &linkKnob, &listenKey, &externalScSwitch })
        addAndMakeVisible (child);
}

QuellPlate::~QuellPlate() = default;

zell::opal::Finish QuellPlate::finish() const
{
    // Purple until the owner sets getFinish.
    return getFinish ? getFinish() : zell::opal::Finish::purple;
}

// 22 px in from the left, 18 px up from the bottom, 150 px high and 140 px narrower than the
// plate; e.g. a plate of 820 x 560 gives x 22, y 392, width 680. A plate narrower than 140 px
// gives an empty band, which paintStill checks.
juce::Rectangle<int> QuellPlate::bandFor (int width, int height) noexcept
{
    return { 22, height - 168, width - 140, 150 };
}

// Clicks outside the band fall through to what lies behind the plate, such as the screen the
// editor gives the same bounds.
bool QuellPlate::hitTest (int x, int y)
{
    return bandFor (getWidth(), getHeight()).contains (x, y);
}

void QuellPlate::resized()
{
    const auto band = bandFor (getWidth(), getHeight()).toFloat();
    const float px = band.getX(), py = band.getY(), pw = band.getWidth();
    // Position and width are rounded to whole pixels; the height is truncated, but every height
    // passed in is whole.
    const auto at = [] (float x, float y, float w, float h)
    { return juce::Rectangle<int> ((int) std::round (x), (int) std::round (y), (int) std::round (w), (int) h); };

    modeDropdown.setBounds (at (px + 12.0f, py + 35.0f, 108.0f, 27.0f));
    detectionDropdown.setBounds (at (px + 12.0f, py + 93.0f, 108.0f, 27.0f));

    // Seven equal columns over what is left after 134 px on the left for the dropdowns and 70 px
    // on the right for the switch and key; e.g. a band 680 wide gives k = (680 - 204) / 7 = 68.
    const float k = (pw - 70.0f - 134.0f) / 7.0f;
    zell::Knob* knobs[] = { &fromKnob, &toKnob, &thresholdKnob, &rangeKnob, &releaseKnob, &lookaheadKnob, &linkKnob };
    for (int i = 0; i < 7; ++i)
        knobs[i]->setBounds (at (px + 134.0f + (float) i * k, py + 18.0f, k, 118.0f));

    // Both are placed from the band's right edge, inside the 70 px the knob columns leave free
    // there.
    externalScSwitch.setBounds (at (px + pw - 61.0f, py + 34.0f, 54.0f, 28.0f));
    listenKey.setBounds (at (px + pw - 50.0f, py + 92.0f, 32.0f, 32.0f));
}

void QuellPlate::paint (juce::Graphics& g)
{
    // Nothing on the plate moves: its controls are children of their own. The layer reaches as far
    // as the plate's shadow.
    const auto f = finish();
    // Cut to the plate's bounds, since the shadow margin can reach past them, e.g. below the band,
    // which ends 18 px above the bottom.
    const auto area =
        bandFor (getWidth(), getHeight()).expanded (zell::opal::plateShadowMargin).getIntersection (getLocalBounds());
    // The finish, cast to int64, is the layer's key; paintStill draws the plate into the layer.
    stillLayer.paint (g, *this, area, (juce::int64) f, [this, f] (juce::Graphics& layer) { paintStill (layer, f); });
}

void QuellPlate::paintStill (juce::Graphics& g, zell::opal::Finish f)
{
    const auto band = bandFor (getWidth(), getHeight());
    // Called before the emptiness check, so paintPlate is given every band, empty ones included.
    zell::opal::paintPlate (plateCache, g, *this, band, (int) f, plateSeed);
    if (band.isEmpty())
        return;

    const float px = (float) band.getX(), py = (float) band.getY(), pw = (float) band.getWidth();
    zell::opal::paintEngravedLabel (g, "Mode", px + 66.0f, py + 28.0f, 11.5f, 0.92f, 0.0f);
    zell::opal::paintEngravedLabel (g, "Detection", px + 66.0f, py + 86.0f, 11.5f, 0.92f, 0.0f);
    zell::opal::paintEngravedLabel (g, "Ext SC", px + pw - 34.0f, py + 28.0f, 11.0f, 0.8f, 0.0f);
    zell::opal::paintEngravedLabel (g, "Listen", px + pw - 34.0f, py + 82.0f, 11.0f, 0.8f, 0.0f);

    // One divider just left of the knob columns, which start at 134, and one just left of the
    // right-hand controls, since the last column ends at pw - 70.
    for (const float x : { px + 132.0f, px + pw - 68.0f })
    {
        g.setColour (dividerShadow);
        g.fillRect (juce::Rectangle<float> (x, py + 22.0f, 1.0f, 106.0f));
        g.setColour (dividerLight);
        g.fillRect (juce::Rectangle<float> (x + 1.0f, py + 22.0f, 1.0f, 106.0f));
    }
}
} // namespace quell
