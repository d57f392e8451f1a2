#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/controls/Knob.h"
#include "framework/editor/look/CachedLayer.h"
#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/look/opal/PlateCache.h"
#include "framework/editor/opal/MeterBallistics.h"
#include "framework/processor/metering/LevelMeterSource.h"

namespace zell::opal
{
// The strip at the editor's right edge: a plate with an engraved label, a peak readout with two clip
// lamps, a two-channel peak meter with its scale and hold lines, and the output knobs under it. It
// reads and clears the processor's output meter once per display frame, without locks.
class OutputStrip : public juce::Component
{
public:
    using ChannelState = MeterBallistics::ChannelState;

    // The knobs stay the caller's; they become children of the strip, top to bottom.
    OutputStrip (LevelMeterSource& meter, std::vector<Knob*> knobs, const juce::String& label);
    ~OutputStrip() override;

    std::function<Finish()> getFinish; // empty: purple

    void updateFrame (double timestampSeconds);
    float levelToY (float dB) const;

    const MeterBallistics& getBallistics() const { return ballistics; }
    juce::Rectangle<float> getMeterArea() const { return meterArea; }
    juce::Rectangle<float> getReadoutArea() const { return readoutArea; }
    juce::String readoutText() const;
    juce::Colour readoutColour() const; // red once the peak has reached full scale

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void paintBars (juce::Graphics& g);
    void paintStill (juce::Graphics& g, Finish finish);

    LevelMeterSource& meter;
    std::vector<Knob*> knobs;
    juce::String label;
    MeterBallistics ballistics;
    juce::Rectangle<float> meterArea;
    juce::Rectangle<float> readoutArea;
    juce::String readout; // the readout's text, made when the peak it shows moves
    float readoutPeakDb = 0.0f;
    juce::RectangleList<int> changed; // what the last frame repainted
    PlateCache plateCache;
    CachedLayer stillLayer;
    VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputStrip)
};
} // namespace zell::opal
