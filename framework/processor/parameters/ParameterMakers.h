#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

// The parameter makers a plug-in builds its layout from. Each gives the ID version hint 1 and JUCE's
// default attributes; float parameters write their unit into their value text (the unit label stays
// empty) and read what a user types.
namespace zell::params
{
using ValueToText = std::function<juce::String (float value)>;
using TextToValue = std::function<std::optional<float> (const juce::String& text)>;

// Equal ratios take equal shares of the travel: a × (b / a)^t. Both ends positive, minValue < maxValue.
juce::NormalisableRange<float> logRange (float minValue, float maxValue);

// A float parameter with the given texts. A text that textToValue rejects leaves the parameter at the
// value it has, so a typed "1e99" never reaches the host as infinity and "--5" never as 0. The
// makers build on it; a parameter with its own range or attributes (not automatable, say) can use it
// directly.
std::unique_ptr<juce::AudioParameterFloat> floatParameter (const juce::ParameterID& id, const juce::String& name,
                                                           juce::NormalisableRange<float> range, float defaultValue,
                                                           ValueToText valueToText, TextToValue textToValue,
                                                           juce::AudioParameterFloatAttributes attributes = {});

// A float parameter that calls onSet each time its value is set, on the thread that sets it and whether or not
// the change is announced to listeners (JUCE's listeners hear only announced changes): for a value that
// something is worked out from the moment it changes.
class WatchedFloatParameter : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;

    // Set once, before the parameter is shared between threads; it must be real-time safe.
    std::function<void()> onSet;

private:
    void valueChanged (float) override
    {
        if (onSet != nullptr)
            onSet();
    }
};

// floatParameter's parameter, watched.
std::unique_ptr<WatchedFloatParameter> watchedFloatParameter (const juce::ParameterID& id, const juce::String& name,
                                                              juce::NormalisableRange<float> range, float defaultValue,
                                                              ValueToText valueToText, TextToValue textToValue,
                                                              juce::AudioParameterFloatAttributes attributes = {});

// The normalised value a typed or pasted text names for the parameter, or no value when it names
// none, where getValueForText (all a host can ask) gives the current value. A parameter the makers
// did not build says what its getValueForText says.
std::optional<float> normalisedValueForText (const juce::RangedAudioParameter& parameter, const juce::String& text);

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float minValue,
                                                     float maxValue, float defaultValue, float interval);
std::unique_ptr<juce::AudioParameterFloat> decibelAmount (const juce::String& id, const juce::String& name,
                                                          float minValue, float maxValue, float defaultValue);
std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id, const juce::String& name, float minValue,
                                                      float maxValue, float defaultValue);
std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id, const juce::String& name, float minValue,
                                                   float maxValue, float defaultValue);
std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name, float minValue,
                                                    float maxValue, float defaultValue);
std::unique_ptr<juce::AudioParameterChoice> choice (const juce::String& id, const juce::String& name,
                                                    const juce::StringArray& choices, int defaultIndex);
std::unique_ptr<juce::AudioParameterBool> toggle (const juce::String& id, const juce::String& name, bool defaultValue);
} // namespace zell::params
