#include "framework/processor/parameters/ParameterMakers.h"

#include "framework/processor/parameters/ValueText.h"

#include <cmath>

namespace zell::params
{
namespace
{
constexpr int versionHint = 1;

juce::ParameterID versioned (const juce::String& id)
{
    return { id, versionHint };
}

juce::NormalisableRange<float> linearRange (float minValue, float maxValue, float interval)
{
    return { minValue, maxValue, interval, 1.0f };
}
} // namespace

juce::NormalisableRange<float> logRange (float minValue, float maxValue)
{
    jassert (minValue > 0.0f && minValue < maxValue);

    auto fromNormalised = [] (float a, float b, float t)
    {
        const auto v = (double) a * std::pow ((double) b / (double) a, (double) t);
        return juce::jlimit (a, b, (float) v); // the ends land exactly on a and b
    };
    auto toNormalised = [] (float a, float b, float v)
    {
        const auto clamped = (double) juce::jlimit (a, b, v);
        return (float) (std::log (clamped / (double) a) / std::log ((double) b / (double) a));
    };
    auto snap = [] (float a, float b, float v) { return v < a ? a : juce::jmin (b, v); };

    return { minValue, maxValue, fromNormalised, toNormalised, snap };
}

std::unique_ptr<juce::AudioParameterFloat> floatParameter (const juce::ParameterID& id, const juce::String& name,
                                                           juce::NormalisableRange<float> range, float defaultValue,
                                                           ValueToText valueToText, TextToValue textToValue,
                                                           juce::AudioParameterFloatAttributes attributes)
{
    // JUCE's text-to-value function cannot see its parameter, yet a rejected text must give the
    // current value. The function reaches the parameter through this cell, filled once the
    // parameter exists; the parameter owns the function, so the pointer never dangles.
    auto owner = std::make_shared<const juce::AudioParameterFloat*> (nullptr);

    attributes = attributes
                     .withStringFromValueFunction ([toText = std::move (valueToText)] (float value, int)
                                                   { return toText (value); })
                     .withValueFromStringFunction (
                         [owner, parse = std::move (textToValue), defaultValue] (const juce::String& text)
                         {
                             if (const auto value = parse (text))
                                 return *value;
                             return *owner != nullptr ? (*owner)->get() : defaultValue;
                         });

    auto parameter = std::make_unique<juce::AudioParameterFloat> (id, name, range, defaultValue, attributes);
    *owner = parameter.get();
    return parameter;
}

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float minValue,
                                                     float maxValue, float defaultValue, float interval)
{
    return floatParameter (
        versioned (id), name, linearRange (minValue, maxValue, interval), defaultValue,
        [] (float v) { return decibelText (v, true); }, parseDecibels);
}

std::unique_ptr<juce::AudioParameterFloat> decibelAmount (const juce::String& id, const juce::String& name,
                                                          float minValue, float maxValue, float defaultValue)
{
    return floatParameter (
        versioned (id), name, linearRange (minValue, maxValue, 0.0f), defaultValue,
        [] (float v) { return decibelText (v, false); }, parseDecibels);
}

std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id, const juce::String& name, float minValue,
                                                      float maxValue, float defaultValue)
{
    return floatParameter (versioned (id), name, logRange (minValue, maxValue), defaultValue, frequencyText,
                           parseFrequency);
}

std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id, const juce::String& name, float minValue,
                                                   float maxValue, float defaultValue)
{
    return floatParameter (versioned (id), name, logRange (minValue, maxValue), defaultValue, timeText, parseTime);
}

std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name, float minValue,
                                                    float maxValue, float defaultValue)
{
    return floatParameter (versioned (id), name, linearRange (minValue, maxValue, 0.0f), defaultValue, percentText,
                           parseNumber);
}

// JUCE's own readers turn a text they do not know into the first choice or "off"; a typed text
// that names no value leaves these where they are, as it does the float parameters.
std::unique_ptr<juce::AudioParameterChoice> choice (const juce::String& id, const juce::String& name,
                                                    const juce::StringArray& choices, int defaultIndex)
{
    auto owner = std::make_shared<const juce::AudioParameterChoice*> (nullptr);
    auto attributes = juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
        [owner, choices, defaultIndex] (const juce::String& text)
        {
            if (const auto index = choices.indexOf (text.trim(), true); index >= 0)
                return index;
            return *owner != nullptr ? (*owner)->getIndex() : defaultIndex;
        });

    auto parameter =
        std::make_unique<juce::AudioParameterChoice> (versioned (id), name, choices, defaultIndex, attributes);
    *owner = parameter.get();
    return parameter;
}

std::unique_ptr<juce::AudioParameterBool> toggle (const juce::String& id, const juce::String& name, bool defaultValue)
{
    auto owner = std::make_shared<const juce::AudioParameterBool*> (nullptr);
    auto attributes = juce::AudioParameterBoolAttributes().withValueFromStringFunction (
        [owner, defaultValue] (const juce::String& text)
        {
            const auto word = text.trim().toLowerCase();
            if (juce::StringArray ({ "on", "yes", "true" }).contains (word))
                return true;
            if (juce::StringArray ({ "off", "no", "false" }).contains (word))
                return false;
            if (word.containsOnly ("0123456789") && word.isNotEmpty())
                return word.getIntValue() != 0;
            return *owner != nullptr ? (*owner)->get() : defaultValue;
        });

    auto parameter = std::make_unique<juce::AudioParameterBool> (versioned (id), name, defaultValue, attributes);
    *owner = parameter.get();
    return parameter;
}
} // namespace zell::params
