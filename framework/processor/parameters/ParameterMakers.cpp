/*
 * Builds JUCE float, choice and bool parameters whose typed-text readers can reject a text instead
 * of snapping to some value. Each concrete class gives JUCE a value-from-string function that
 * falls back on the current value. It also implements ReadsTypedText, whose normalisedValueFor
 * returns no value for the same rejected texts, and normalisedValueForText reaches it by
 * cross-casting. The named makers pair a linear or logarithmic range with a formatter and a
 * parser, and tag their IDs with version hint 1.
 */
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
    // The fourth argument is the skew, and 1 keeps the mapping linear; an interval of 0 means
    // continuous.
    return { minValue, maxValue, interval, 1.0f };
}

// What the makers' parameters add to JUCE's: a reading of typed text that can say it names no value.
// JUCE's getValueForText cannot say so (a host's text field takes whatever it returns), so there a
// text without a value gives the parameter's current value.
class ReadsTypedText
{
public:
    virtual ~ReadsTypedText() = default;
    virtual std::optional<float> normalisedValueFor (const juce::String& text) const = 0;
};

// On JUCE's float parameter, or on the watched one.
template <typename Base>
class FloatParameter final : public Base, public ReadsTypedText
{
public:
    // The to-string function drops the length JUCE passes. The from-string function returns
    // this->get(), the current real value, when parse rejects the text, so a host field that
    // always takes a value sees no change.
    FloatParameter (const juce::ParameterID& id, const juce::String& name, juce::NormalisableRange<float> range,
                    float defaultValue, ValueToText valueToText, TextToValue textToValue,
                    const juce::AudioParameterFloatAttributes& attributes)
        : Base (id, name, range, defaultValue,
                attributes
                    .withStringFromValueFunction ([toText = std::move (valueToText)] (float value, int)
                                                  { return toText (value); })
                    .withValueFromStringFunction ([this] (const juce::String& text)
                                                  { return parse (text).value_or (this->get()); }))
        , parse (std::move (textToValue))
    {
    }

    // Same parse as the host path, but a rejected text yields nullopt instead of the current
    // value; an accepted one goes through the range's convertTo0to1.
    std::optional<float> normalisedValueFor (const juce::String& text) const override
    {
        if (const auto value = parse (text))
            return this->convertTo0to1 (*value);
        return std::nullopt;
    }

private:
    TextToValue parse;
};

// JUCE's own readers turn a text they do not know into the first choice or "off"; a typed text
// that names no value leaves these where they are, as it does the float parameters.
class ChoiceParameter final : public juce::AudioParameterChoice, public ReadsTypedText
{
public:
    // JUCE expects an index from the from-string function, and getIndex() keeps the current choice
    // for a text that names none.
    ChoiceParameter (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choicesToUse,
                     int defaultIndex)
        : juce::AudioParameterChoice (id, name, choicesToUse, defaultIndex,
                                      juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
                                          [this] (const juce::String& text)
                                          { return indexFor (text).value_or (getIndex()); }))
    {
    }

    std::optional<float> normalisedValueFor (const juce::String& text) const override
    {
        // With choices Low, Mid, High, "mid" is index 1 and gives 0.5.
        if (const auto index = indexFor (text))
            return convertTo0to1 ((float) *index);
        return std::nullopt;
    }

private:
    std::optional<int> indexFor (const juce::String& text) const
    {
        // indexOf with ignoreCase true matches the trimmed text regardless of case; a text
        // matching no choice gives -1, hence nullopt.
        if (const auto index = choices.indexOf (text.trim(), true); index >= 0)
            return index;
        return std::nullopt;
    }
};

class ToggleParameter final : public juce::AudioParameterBool, public ReadsTypedText
{
public:
    // Its from-string function keeps get(), the current state, when stateFor finds no answer.
    ToggleParameter (const juce::ParameterID& id, const juce::String& name, bool defaultValue)
        : juce::AudioParameterBool (id, name, defaultValue,
                                    juce::AudioParameterBoolAttributes().withValueFromStringFunction (
                                        [this] (const juce::String& text) { return stateFor (text).value_or (get()); }))
    {
    }

    std::optional<float> normalisedValueFor (const juce::String& text) const override
    {
        // A bool's normalised values are exactly 0 and 1, so no range conversion is needed.
        if (const auto state = stateFor (text))
            return *state ? 1.0f : 0.0f;
        return std::nullopt;
    }

private:
    static std::optional<bool> stateFor (const juce::String& text)
    {
        const auto word = text.trim().toLowerCase();
        if (juce::StringArray ({ "on", "yes", "true" }).contains (word))
            return true;
        if (juce::StringArray ({ "off", "no", "false" }).contains (word))
            return false;
        // containsOnly holds for an empty string, so isNotEmpty keeps a blank text from reading as
        // off; "00" is off and "2" is on, while "-1" or "1.0" name no state.
        if (word.containsOnly ("0123456789") && word.isNotEmpty())
            return word.getIntValue() != 0;
        return std::nullopt;
    }
};
} // namespace

// Example, 20 to 20000: t = 0.5 gives 20 × 1000^0.5 ≈ 632, and toNormalised inverts it as log (632
// / 20) / log (1000) ≈ 0.5.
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
        // Clamping first keeps the log argument between 1 and b / a, so the result stays within 0
        // to 1 even for a value outside the range.
        const auto clamped = (double) juce::jlimit (a, b, v);
        return (float) (std::log (clamped / (double) a) / std::log ((double) b / (double) a));
    };
    // Snapping only clamps to the ends; the range has no step.
    auto snap = [] (float a, float b, float v) { return v < a ? a : juce::jmin (b, v); };

    return { minValue, maxValue, fromNormalised, toNormalised, snap };
}

std::unique_ptr<juce::AudioParameterFloat> floatParameter (const juce::ParameterID& id, const juce::String& name,
                                                           juce::NormalisableRange<float> range, float defaultValue,
                                                           ValueToText valueToText, TextToValue textToValue,
                                                           juce::AudioParameterFloatAttributes attributes)
{
    // The caller gets the JUCE base pointer; the ReadsTypedText side stays reachable only through
    // normalisedValueForText's cast.
    return std::make_unique<FloatParameter<juce::AudioParameterFloat>> (
        id, name, range, defaultValue, std::move (valueToText), std::move (textToValue), attributes);
}

std::unique_ptr<WatchedFloatParameter> watchedFloatParameter (const juce::ParameterID& id, const juce::String& name,
                                                              juce::NormalisableRange<float> range, float defaultValue,
                                                              ValueToText valueToText, TextToValue textToValue,
                                                              juce::AudioParameterFloatAttributes attributes)
{
    // Same construction over WatchedFloatParameter, so the caller holds the type that exposes
    // onSet.
    return std::make_unique<FloatParameter<WatchedFloatParameter>> (
        id, name, range, defaultValue, std::move (valueToText), std::move (textToValue), attributes);
}

std::optional<float> normalisedValueForText (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // A cross-cast: ReadsTypedText and RangedAudioParameter are sibling bases of the makers' final
    // classes, so dynamic_cast finds it; any other parameter gives nullptr.
    if (const auto* reader = dynamic_cast<const ReadsTypedText*> (&parameter))
        return reader->normalisedValueFor (text);
    // getValueForText always returns a number, so this path never yields nullopt.
    return parameter.getValueForText (text);
}

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float minValue,
                                                     float maxValue, float defaultValue, float interval)
{
    // parseDecibels answers a typed minus infinity with the lowest float, which the linear range
    // clamps to its minimum when normalised.
    return floatParameter (
        versioned (id), name, linearRange (minValue, maxValue, interval), defaultValue,
        [] (float v) { return decibelText (v, true); }, parseDecibels);
}

std::unique_ptr<juce::AudioParameterFloat> decibelAmount (const juce::String& id, const juce::String& name,
                                                          float minValue, float maxValue, float defaultValue)
{
    // Interval 0 makes it continuous, and decibelText without the sign leaves positive amounts
    // unprefixed.
    return floatParameter (
        versioned (id), name, linearRange (minValue, maxValue, 0.0f), defaultValue,
        [] (float v) { return decibelText (v, false); }, parseDecibels);
}

std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id, const juce::String& name, float minValue,
                                                      float maxValue, float defaultValue)
{
    // logRange needs a positive minimum, so a frequency range cannot start at 0 Hz.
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
    // Linear and continuous; percentText shows it rounded to a whole percent.
    return floatParameter (versioned (id), name, linearRange (minValue, maxValue, 0.0f), defaultValue, percentText,
                           parsePercent);
}

std::unique_ptr<juce::AudioParameterChoice> choice (const juce::String& id, const juce::String& name,
                                                    const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<ChoiceParameter> (versioned (id), name, choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterBool> toggle (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<ToggleParameter> (versioned (id), name, defaultValue);
}
} // namespace zell::params
