#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/analyzer/SpectrumAnalyzer.h"
#include "framework/editor/common/VBlankAttachment.h"
#include "plugin/editor/screen/ReductionHold.h"
#include "plugin/editor/screen/ScreenGeometry.h"
#include "plugin/editor/screen/ScreenInteraction.h"
#include "plugin/editor/screen/ScreenOverlays.h"

namespace quell
{
class QuellProcessor;

// The de-esser's display: the live spectrum over a ringed background, the detection band between its
// From and To edges, the dashed threshold line and the "GR" readout. The edges and the line are dragged
// on the screen itself; the wheel anywhere on it moves the threshold.
class QuellScreen : public juce::Component
{
public:
    using Zone = ScreenZone;
    using ReductionHold = quell::ReductionHold;

    explicit QuellScreen (QuellProcessor& processor);
    ~QuellScreen() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void updateFrame (double timestampSeconds);
    bool isRelative() const;
    float toEdgeX() const;
    float thresholdY() const;
    void renderBackground (float scale);

    Zone hitZone (juce::Point<float> p) const;
    void setHoverZone (Zone zone);
    void updateHelpText();

    // The readout's current text and the spectrum, for the editor's settings menu and tests.
    const juce::String& getReductionText() const noexcept { return reductionText; }
    zell::SpectrumAnalyzer& getAnalyzer() noexcept { return analyzer; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    // The screen's placement of the band and the threshold, from the cached parameter values.
    ScreenGeometry geometry() const;

private:
    // What paintOverChildren draws over the spectrum, as it stands.
    OverlayScene overlayScene();
    juce::ParameterAttachment* attachmentFor (Zone zone) noexcept;
    juce::RangedAudioParameter* parameterFor (Zone zone) noexcept;
    void repaintPlot();
    void shadeBackground (float scale, juce::Range<float> band);
    // The shaded background at the given scale, made again when it is stale; the analyzer's backdrop.
    zell::SpectrumAnalyzer::Backdrop backdropAt (float scale);

    QuellProcessor& processor;
    juce::RangedAudioParameter* fromParameter = nullptr;
    juce::RangedAudioParameter* toParameter = nullptr;
    juce::RangedAudioParameter* thresholdParameter = nullptr;
    juce::RangedAudioParameter* detectionParameter = nullptr;
    juce::ParameterAttachment fromAttachment, toAttachment, thresholdAttachment;
    float fromHz = 5500.0f;
    float toHz = 20000.0f;
    float thresholdDb = -30.0f;
    zell::SpectrumAnalyzer analyzer;
    juce::Rectangle<float> plotArea;
    bool relativeShown = false;
    Zone hoverZone = Zone::none;
    Zone dragZone = Zone::none;
    float dragAnchor = 0.0f;
    float dragValue = 0.0f;
    ReductionHold reductionHold;
    juce::String reductionText;
    juce::String caption; // the threshold line's caption, for captionThreshold and captionRelative
    float captionThreshold = 0.0f;
    bool captionRelative = false;
    int reductionTenths = 0; // the number reductionText shows, in tenths of a dB
    float wheelRemainder = 0.0f;
    ScreenOverlays overlays;
    juce::Rectangle<int> overlaysRepainted; // where the overlays lay at the last repaint of the plot
    juce::Image background;                 // with the band's shade
    juce::Rectangle<int> backgroundSize;    // what the background was rendered for, at backgroundScale
    float backgroundScale = 0.0f;
    juce::Range<float> shadedBand;      // the band's edges in background; empty: to be shaded
    juce::Image unshadedUnderBand;      // what the shade covers, as it was before, from its corner
    juce::Rectangle<int> underBandArea; // where in background that is, in its pixels
    juce::uint64 backgroundVersion = 0; // counts the shaded background's drawings, for the analyzer
    double lastFrameTime = 0.0;
    zell::VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellScreen)
};
} // namespace quell
