#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/controls/Knob.h"
#include "framework/editor/look/CachedLayer.h"
#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/look/opal/PlateCache.h"
#include "framework/editor/opal/ChoiceAttachment.h"
#include "framework/editor/opal/GlassDropdown.h"
#include "framework/editor/opal/PearlKey.h"
#include "framework/editor/opal/SegmentSwitch.h"
#include "framework/editor/opal/SwitchAttachment.h"

namespace quell
{
class QuellProcessor;

// The de-esser's control plate along the bottom of the body: Mode and Detection, the seven knobs, the
// external-sidechain switch and the Listen key. It is given the whole body but draws and takes the mouse
// only in its band, so the screen beneath the rest stays reachable.
class QuellPlate : public juce::Component
{
public:
    explicit QuellPlate (QuellProcessor& processor);
    ~QuellPlate() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The band the plate occupies inside bounds of the given size.
    static juce::Rectangle<int> bandFor (int width, int height) noexcept;

    std::function<zell::opal::Finish()> getFinish;

    zell::opal::GlassDropdown modeDropdown, detectionDropdown;
    zell::Knob fromKnob, toKnob, thresholdKnob, rangeKnob, releaseKnob, lookaheadKnob, linkKnob;
    zell::opal::PearlKey listenKey;
    zell::opal::SegmentSwitch externalScSwitch;

private:
    zell::opal::Finish finish() const;
    void paintStill (juce::Graphics& g, zell::opal::Finish f);

    zell::opal::ChoiceAttachment modeAttachment, detectionAttachment;
    zell::opal::SwitchAttachment externalScAttachment;
    juce::ParameterAttachment listenAttachment;
    juce::RangedAudioParameter* listenParameter = nullptr;
    zell::opal::PlateCache plateCache;
    zell::CachedLayer stillLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellPlate)
};
} // namespace quell
