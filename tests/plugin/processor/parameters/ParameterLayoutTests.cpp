#include <gtest/gtest.h>

#include <optional>

#include "framework/processor/parameters/ParameterMakers.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/support/ShownTextReadBack.h"

namespace
{
using quell::QuellProcessor;

// Every text the de-esser's parameters show, at every point of their travel and at both ends, typed
// back in (or pasted, or given by a host) is the value it shows.
TEST (ParameterLayout, EveryShownTextReadsBackToItself)
{
    QuellProcessor processor;
    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (zell::test::textsThatDoNotReadBack (*ranged, 20000), "");
    }
}

// Typed text that means something else: a host's text field (getValueForText) keeps the value, the
// knobs (normalisedValueForText) see no value at all; text in a unit the parameter converts is read.
TEST (ParameterLayout, TypedTextThatMeansSomethingElseKeepsTheValue)
{
    struct Case
    {
        const juce::String& id;
        float current;
        const char* typed;
        std::optional<float> expected; // no value: the current one stays
    };
    using namespace quell;
    const Case cases[] = {
        { ids::threshold, -42.0f, "--5", std::nullopt },
        { ids::threshold, -42.0f, "1/2", std::nullopt },
        { ids::threshold, -42.0f, "-12 ms", std::nullopt },
        { ids::threshold, -42.0f, "-12 dB", -12.0f },
        { ids::threshold, -42.0f, "-inf", -60.0f },
        { ids::release, 123.0f, "2 sec", 500.0f }, // two seconds: the top, not 2 ms held at the bottom
        { ids::release, 123.0f, "0.2 seconds", 200.0f },
        { ids::release, 123.0f, "5.0 dB", std::nullopt },
        { ids::release, 123.0f, "abc", std::nullopt },
        { ids::lookahead, 4.0f, "0.005 s", 5.0f },
        { ids::lookahead, 4.0f, "5 Hz", std::nullopt },
        { ids::frequency, 7000.0f, "8k", 8000.0f },
        { ids::frequency, 7000.0f, "8 ms", std::nullopt },
        { ids::link, 40.0f, "50 %", 50.0f },
        { ids::link, 40.0f, "50 dB", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + ": \"" + c.typed + "\"");
        QuellProcessor processor;
        auto& parameter = *processor.apvts.getParameter (c.id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (c.current));
        const auto expected = c.expected.value_or (c.current);

        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValueForText (c.typed)), expected,
                     std::abs (expected) * 1.0e-5f + 1.0e-5f);
        const auto read = zell::params::normalisedValueForText (parameter, c.typed);
        ASSERT_EQ (read.has_value(), c.expected.has_value());
        if (read.has_value())
        {
            EXPECT_EQ (*read, parameter.getValueForText (c.typed));
        }
    }
}
} // namespace
