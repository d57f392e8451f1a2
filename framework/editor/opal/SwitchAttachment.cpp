/*
 * Keeps a segment switch and a parameter in step: onChange sends 1 or 0 to the parameter, and
 * parameter changes set the switch's index.
 */
#include "framework/editor/opal/SwitchAttachment.h"

namespace zell::opal
{
SwitchAttachment::SwitchAttachment (SegmentSwitch& switchToUse, juce::RangedAudioParameter& parameter,
                                    juce::UndoManager* undoManager)
    : segmentSwitch (switchToUse)
    , attachment (
          parameter, [this] (float value) { parameterChanged (value); }, undoManager)
{
    segmentSwitch.onChange = [this] (int index)
    {
        const auto oneLabel = segmentSwitch.labels.size() == 1;
        const auto on = oneLabel ? index == 0 : index == 1;
        attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f);
    };
    attachment.sendInitialUpdate();
}

SwitchAttachment::~SwitchAttachment() = default;

void SwitchAttachment::parameterChanged (float value)
{
    auto& s = segmentSwitch;
    const auto lowest = s.lowestIndex();
    // At 0.5 or above the index is one above the lowest, 0 for a single label and 1 otherwise.
    // Writing selected directly skips onChange, so nothing echoes back.
    const auto index =
        juce::jlimit (lowest, juce::jmax (lowest, s.labels.size() - 1), value >= 0.5f ? lowest + 1 : lowest);
    if (index != s.selected)
    {
        s.selected = index;
        s.repaint();
    }
}
} // namespace zell::opal
