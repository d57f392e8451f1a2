/*
 * Moves parameter values, all but the bypass, between the processor and "SNAPSHOT" trees. capture
 * reads each ranged parameter's real value into a "PARAM" child. apply reads children back by ID,
 * converts each number to normalised and hands it to changeAsGesture. resetToDefaults sends every
 * covered parameter's default the same way.
 */
#include "framework/processor/state/StateSnapshot.h"

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/state/StateValues.h"

#include <cmath>
#include <limits>

namespace zell
{
namespace
{
// Normalised differences below this are rounding, not a change worth a host notification.
constexpr float changeThreshold = 1.0e-7f;

float realValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

void changeAsGesture (juce::RangedAudioParameter& parameter, float targetNormalised)
{
    // A target within the threshold of the current value sends no gesture at all, so applying an
    // unchanged snapshot notifies the host of nothing.
    if (std::abs (targetNormalised - parameter.getValue()) < changeThreshold)
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (targetNormalised);
    parameter.endChangeGesture();
}

float defaultTarget (const juce::RangedAudioParameter& parameter)
{
    // The default makes a round trip through real units, the same conversion a snapshot value goes
    // through, so both reach the threshold test as comparable numbers.
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (parameter.getDefaultValue()));
}
} // namespace

bool StateSnapshot::covers (const juce::RangedAudioParameter& parameter)
{
    // Only the bypass is excluded, and it is matched by ID.
    return parameter.getParameterID() != ids::bypass;
}

juce::ValueTree StateSnapshot::capture (juce::AudioProcessorValueTreeState& apvts)
{
    juce::ValueTree snapshot{ ids::snapshot };

    for (auto* p : apvts.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (parameter == nullptr || !covers (*parameter))
            continue;

        snapshot.appendChild (
            { ids::param,
              { { ids::id, parameter->getParameterID() }, { ids::value, (double) realValueOf (*parameter) } } },
            nullptr);
    }

    return snapshot;
}

void StateSnapshot::apply (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& snapshot, Bypass bypass)
{
    // Children are applied in order, so when an ID repeats, the last child's value is the one that
    // stays.
    for (const auto& child : snapshot)
    {
        const auto id = child.getProperty (ids::id).toString();
        auto* parameter = apvts.getParameter (id);

        if (parameter == nullptr || (bypass == Bypass::skipped && !covers (*parameter)))
            continue;

        // Snapshots give every property back as text, so "value" is usually a string here.
        const auto number = finiteNumberIn (child.getProperty (ids::value));

        if (!number.has_value())
        {
            changeAsGesture (*parameter, defaultTarget (*parameter));
            continue;
        }

        // Clamped first so a huge finite double cannot overflow the float; the range snaps it anyway.
        constexpr auto largest = (double) std::numeric_limits<float>::max();
        // For example, 1e300 becomes FLT_MAX before convertTo0to1 maps it into the range.
        const auto value = (float) juce::jlimit (-largest, largest, *number);

        changeAsGesture (*parameter, parameter->convertTo0to1 (value));
    }
}

void StateSnapshot::resetToDefaults (juce::AudioProcessorValueTreeState& apvts)
{
    for (auto* p : apvts.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (parameter != nullptr && covers (*parameter))
            changeAsGesture (*parameter, defaultTarget (*parameter));
    }
}
} // namespace zell
