#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/editor/opal/SegmentSwitch.h"

namespace zell::opal
{
// Binds a segment switch to an on/off parameter: each change the user makes is one complete gesture
// and one undo step, and parameter changes move the switch without echoing back. The owner keeps it
// for as long as the switch is shown.
class SwitchAttachment
{
public:
    SwitchAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                      juce::UndoManager* undoManager);
    ~SwitchAttachment();

private:
    void parameterChanged (float value);

    SegmentSwitch& segmentSwitch;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};
} // namespace zell::opal
