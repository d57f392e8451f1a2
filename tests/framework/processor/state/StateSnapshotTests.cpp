/*
 * Tests StateSnapshot, which captures a processor's ranged parameters, all except bypass, into a
 * SNAPSHOT tree of PARAM children holding values in real units. It also applies such a tree back
 * and resets parameters to their defaults. Most cases use a small six-parameter layout resembling
 * a de-esser. HostRecorder listens on the processor and logs the begin, set and end notifications
 * a host would receive, so tests can check that each change arrives as a complete gesture and
 * unchanged parameters send nothing. Helpers convert between real and normalised values and build
 * PARAM children by hand to feed apply.
 */
#include <gtest/gtest.h>

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/parameters/ParameterMakers.h"
#include "framework/processor/state/StateSnapshot.h"
#include "tests/support/TestProcessor.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using zell::StateSnapshot;

namespace
{
// A value-tree state without undo, as the snapshot code sees it.
class SnapshotProcessor : public zell::test::TestProcessor
{
public:
    // Built with Undo::noUndo, so the snapshot code runs without an undo manager.
    explicit SnapshotProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : TestProcessor ("SnapshotProcessor", std::move (layout), Undo::noUndo)
    {
    }
};

// Threshold runs from -60 to 0 dB with default -30, frequency from 2000 to 16000 with default
// 5500, and mix from 0 to 100 with default 100. The choice and both toggles default to 0. bypass
// sits between mode and mix, so capture must skip over it.
juce::AudioProcessorValueTreeState::ParameterLayout deesserLikeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (zell::params::decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f));
    layout.add (zell::params::frequency ("frequency", "Frequency From", 2000.0f, 16000.0f, 5500.0f));
    layout.add (zell::params::choice ("mode", "Mode", { "Split Band", "Wide Band" }, 0));
    layout.add (zell::params::toggle ("bypass", "Bypass", false));
    layout.add (zell::params::percent ("mix", "Mix", 0.0f, 100.0f, 100.0f));
    layout.add (zell::params::toggle ("listen", "Listen", false));
    return layout;
}

// Records what a host sees, in order: "begin id", "set id", "end id".
class HostRecorder : public juce::AudioProcessorListener
{
public:
    // Registers itself in the constructor and unregisters in the destructor, so it must not
    // outlive the processor. Tests create it after their setup, so setup changes are not logged.
    explicit HostRecorder (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { note ("set", index); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        note ("begin", index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { note ("end", index); }
    // Required by the listener interface; processor-wide changes are not logged.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::string> events;

private:
    // Looks the index up in getParameters and logs that parameter's ID, or "?" when the parameter
    // is not ranged.
    void note (const char* what, int index)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        events.push_back (std::string (what) + " " + (p != nullptr ? p->getParameterID().toStdString() : "?"));
    }

    juce::AudioProcessor& processor;
};

// Expands each ID into "begin", "set" and "end" entries, keeping the IDs in order: { "a", "b" }
// gives a's three entries, then b's.
std::vector<std::string> completeGestures (std::initializer_list<const char*> ids)
{
    std::vector<std::string> events;
    for (auto* id : ids)
        for (auto* what : { "begin ", "set ", "end " })
            events.push_back (what + std::string (id));
    return events;
}

// Converts the parameter's current normalised value back into real units.
float realValue (juce::AudioProcessorValueTreeState& apvts, const char* id)
{
    auto* p = apvts.getParameter (id);
    return p->convertFrom0to1 (p->getValue());
}

// Goes through setValueNotifyingHost, which sends a set without a gesture begin or end.
void setReal (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
{
    auto* p = apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// A void value leaves the value property out entirely, which the "a missing value" case relies on.
juce::ValueTree paramChild (const juce::String& id, const juce::var& value)
{
    juce::ValueTree child{ zell::ids::param };
    child.setProperty (zell::ids::id, id, nullptr);
    if (!value.isVoid())
        child.setProperty (zell::ids::value, value, nullptr);
    return child;
}
} // namespace

TEST (StateSnapshot, CaptureListsEveryRangedParameterButBypassInOrder)
{
    SnapshotProcessor processor{ deesserLikeLayout() };
    auto& apvts = processor.apvts;
    setReal (apvts, "threshold", -42.5f);
    setReal (apvts, "frequency", 7000.0f);
    setReal (apvts, "mode", 1.0f);
    // bypass is changed as well, so the test shows that capture leaves it out even when it is off
    // its default.
    setReal (apvts, "bypass", 1.0f);
    setReal (apvts, "listen", 1.0f);

    const auto snapshot = StateSnapshot::capture (apvts);

    EXPECT_EQ (snapshot.getType(), zell::ids::snapshot);
    // The snapshot root carries no properties, only children.
    EXPECT_EQ (snapshot.getNumProperties(), 0);

    struct Expected
    {
        const char* id;
        double value;
    };
    // Layout order with bypass skipped; mix was never set, so it keeps its default of 100.
    const Expected expected[]{
        { "threshold", -42.5 }, { "frequency", 7000.0 }, { "mode", 1.0 }, { "mix", 100.0 }, { "listen", 1.0 }
    };
    ASSERT_EQ (snapshot.getNumChildren(), (int) std::size (expected));

    for (int i = 0; i < snapshot.getNumChildren(); ++i)
    {
        const auto child = snapshot.getChild (i);
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (child.getType(), zell::ids::param);
        EXPECT_EQ (child.getProperty (zell::ids::id).toString(), expected[i].id);
        // Each value is stored as a double in real units, so threshold appears as -42.5 and not as
        // its normalised position.
        EXPECT_TRUE (child.getProperty (zell::ids::value).isDouble());
        EXPECT_NEAR ((double) child.getProperty (zell::ids::value), expected[i].value,
                     std::abs (expected[i].value) * 1.0e-6)
            << "stored in real units, not normalised";
    }
}

// Parameters outside the value-tree state, or not ranged, are not part of a snapshot.
TEST (StateSnapshot, CaptureSkipsParametersThatAreNotRanged)
{
    // A minimal parameter that is not ranged and is added outside the value-tree state; capture
    // must still list only the five ranged ones.
    struct PlainParameter : juce::AudioProcessorParameter
    {
        float getValue() const override { return 0.0f; }
        void setValue (float) override {}
        float getDefaultValue() const override { return 0.0f; }
        juce::String getName (int) const override { return "Plain"; }
        juce::String getLabel() const override { return {}; }
        float getValueForText (const juce::String&) const override { return 0.0f; }
    };

    SnapshotProcessor processor{ deesserLikeLayout() };
    processor.addParameter (new PlainParameter());

    EXPECT_EQ (StateSnapshot::capture (processor.apvts).getNumChildren(), 5);
}

TEST (StateSnapshot, BypassOnlyProcessorHasAnEmptySnapshot)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (zell::params::toggle ("bypass", "Bypass", false));
    SnapshotProcessor processor{ std::move (layout) };
    // The recorder is created before bypass is changed, and its events are cleared afterwards, so
    // only what apply and resetToDefaults send is checked.
    HostRecorder host{ processor };

    const auto snapshot = StateSnapshot::capture (processor.apvts);
    EXPECT_EQ (snapshot.getType(), zell::ids::snapshot);
    EXPECT_EQ (snapshot.getNumChildren(), 0);

    setReal (processor.apvts, "bypass", 1.0f);
    host.events.clear();
    StateSnapshot::apply (processor.apvts, snapshot);
    StateSnapshot::resetToDefaults (processor.apvts);

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (realValue (processor.apvts, "bypass"), 1.0f) << "bypass never travels in a snapshot";
}

TEST (StateSnapshot, ApplyRestoresCapturedValuesAsCompleteGestures)
{
    SnapshotProcessor processor{ deesserLikeLayout() };
    auto& apvts = processor.apvts;
    setReal (apvts, "threshold", -20.0f);
    setReal (apvts, "frequency", 9000.0f);
    setReal (apvts, "mode", 1.0f);
    const auto snapshot = StateSnapshot::capture (apvts);

    setReal (apvts, "threshold", -50.0f);
    setReal (apvts, "frequency", 3000.0f);
    setReal (apvts, "bypass", 1.0f);

    // Attached only after the setup changes, so only apply's notifications are logged.
    HostRecorder host{ processor };
    StateSnapshot::apply (apvts, snapshot);

    // mode already equals its captured value, so it sends nothing. bypass was changed after
    // capture but is not in the snapshot, so it stays at 1.
    EXPECT_EQ (host.events, completeGestures ({ "threshold", "frequency" })) << "unchanged ones send nothing";
    EXPECT_NEAR (realValue (apvts, "threshold"), -20.0f, 1.0e-4f);
    EXPECT_NEAR (realValue (apvts, "frequency"), 9000.0f, 0.01f);
    EXPECT_EQ (realValue (apvts, "mode"), 1.0f);
    EXPECT_EQ (realValue (apvts, "bypass"), 1.0f);
}

// A preset file gives every value back as text; the round trip through XML must restore it all.
TEST (StateSnapshot, SnapshotSurvivesXmlRoundTrip)
{
    SnapshotProcessor source{ deesserLikeLayout() };
    setReal (source.apvts, "threshold", -33.3f);
    setReal (source.apvts, "frequency", 12345.0f);
    setReal (source.apvts, "mode", 1.0f);
    setReal (source.apvts, "mix", 37.0f);
    setReal (source.apvts, "listen", 1.0f);

    // After the trip through XML, each value comes back as a string, so apply has to parse text.
    const auto xml = StateSnapshot::capture (source.apvts).toXmlString();
    const auto restored = juce::ValueTree::fromXml (xml);
    ASSERT_TRUE (restored.isValid());
    ASSERT_TRUE (restored.getChild (0).getProperty (zell::ids::value).isString());

    SnapshotProcessor target{ deesserLikeLayout() };
    StateSnapshot::apply (target.apvts, restored);

    for (auto* id : { "threshold", "frequency", "mode", "mix", "listen" })
    {
        SCOPED_TRACE (id);
        // Compared as normalised values, so a single tolerance serves every parameter's range.
        EXPECT_NEAR (target.apvts.getParameter (id)->getValue(), source.apvts.getParameter (id)->getValue(), 1.0e-6f);
    }
}

TEST (StateSnapshot, ApplyHandlesEachKindOfChild)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* name;
        juce::ValueTree child;
        const char* id;                // parameter to look at
        float expected;                // its real value afterwards (it starts at `start`)
        std::vector<std::string> sent; // what the host sees
    };
    constexpr float start = -45.0f; // threshold before each case; its default is -30
    // Values past the range clamp to its ends, even 1e300, which lands on 0 dB. A missing,
    // unparsable, partly numeric, empty or non-finite value sends threshold to its default of -30.
    // A choice of 7 clamps to the last index, 1. An offset of 1e-6 dB over the 60 dB range is
    // about 1.7e-8 normalised, below 1e-7, so nothing is sent.
    const Case cases[]{
        { "a listed value", paramChild ("threshold", -12.0), "threshold", -12.0f, completeGestures ({ "threshold" }) },
        { "the child's type is not looked at",
          juce::ValueTree{ "WHATEVER", { { zell::ids::id, "threshold" }, { zell::ids::value, -6.0 } } }, "threshold",
          -6.0f, completeGestures ({ "threshold" }) },
        { "a value as text, as preset files give it", paramChild ("threshold", "-18.5"), "threshold", -18.5f,
          completeGestures ({ "threshold" }) },
        { "an ID that matches no parameter", paramChild ("ghost", 1.0), "threshold", start, {} },
        { "the bypass", paramChild ("bypass", 1.0), "bypass", 0.0f, {} },
        { "below the range", paramChild ("threshold", -200.0), "threshold", -60.0f,
          completeGestures ({ "threshold" }) },
        { "above the range", paramChild ("threshold", 50.0), "threshold", 0.0f, completeGestures ({ "threshold" }) },
        { "beyond a float", paramChild ("threshold", 1.0e300), "threshold", 0.0f, completeGestures ({ "threshold" }) },
        { "a difference below 1e-7 normalised", paramChild ("threshold", start + 1.0e-6), "threshold", start, {} },
        { "a missing value", paramChild ("threshold", {}), "threshold", -30.0f, completeGestures ({ "threshold" }) },
        { "a value that is not a number", paramChild ("threshold", "loud"), "threshold", -30.0f,
          completeGestures ({ "threshold" }) },
        { "a number followed by garbage", paramChild ("threshold", "-12dB"), "threshold", -30.0f,
          completeGestures ({ "threshold" }) },
        { "an empty text", paramChild ("threshold", ""), "threshold", -30.0f, completeGestures ({ "threshold" }) },
        { "NaN", paramChild ("threshold", nan), "threshold", -30.0f, completeGestures ({ "threshold" }) },
        { "infinity", paramChild ("threshold", inf), "threshold", -30.0f, completeGestures ({ "threshold" }) },
        { "NaN as text", paramChild ("threshold", "nan"), "threshold", -30.0f, completeGestures ({ "threshold" }) },
        { "infinity as text", paramChild ("threshold", "-inf"), "threshold", -30.0f,
          completeGestures ({ "threshold" }) },
        { "a choice index", paramChild ("mode", 1), "mode", 1.0f, completeGestures ({ "mode" }) },
        { "a choice beyond its last entry", paramChild ("mode", 7.0), "mode", 1.0f, completeGestures ({ "mode" }) },
        { "a toggle", paramChild ("listen", "1"), "listen", 1.0f, completeGestures ({ "listen" }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh processor, so no value or listener carries over from the previous
        // case.
        SnapshotProcessor processor{ deesserLikeLayout() };
        auto& apvts = processor.apvts;
        setReal (apvts, "threshold", start);
        setReal (apvts, "frequency", 8000.0f);

        juce::ValueTree snapshot{ zell::ids::snapshot };
        snapshot.appendChild (c.child, nullptr);

        HostRecorder host{ processor };
        StateSnapshot::apply (apvts, snapshot);

        EXPECT_NEAR (realValue (apvts, c.id), c.expected, 1.0e-4f) << "in " << c.id;
        EXPECT_EQ (host.events, c.sent);
        // frequency is not listed in the snapshot, so apply must leave it alone, and bypass must
        // stay off in every case.
        EXPECT_NEAR (realValue (apvts, "frequency"), 8000.0f, 0.01f) << "an unlisted parameter keeps its value";
        EXPECT_EQ (realValue (apvts, "bypass"), 0.0f);
    }
}

TEST (StateSnapshot, ResetToDefaultsChangesOnlyWhatDiffersAndLeavesBypass)
{
    SnapshotProcessor processor{ deesserLikeLayout() };
    auto& apvts = processor.apvts;
    setReal (apvts, "frequency", 11000.0f);
    setReal (apvts, "mix", 20.0f);
    setReal (apvts, "bypass", 1.0f);

    HostRecorder host{ processor };
    StateSnapshot::resetToDefaults (apvts);

    // threshold is already at its default and bypass is excluded, so only frequency and mix send
    // gestures.
    EXPECT_EQ (host.events, completeGestures ({ "frequency", "mix" }));
    EXPECT_NEAR (realValue (apvts, "frequency"), 5500.0f, 0.01f);
    EXPECT_EQ (realValue (apvts, "mix"), 100.0f);
    EXPECT_EQ (realValue (apvts, "threshold"), -30.0f);
    EXPECT_EQ (realValue (apvts, "bypass"), 1.0f);

    host.events.clear();
    // A second reset finds every value already at its default and must send nothing.
    StateSnapshot::resetToDefaults (apvts);
    EXPECT_TRUE (host.events.empty()) << "already at defaults: nothing for the host";
}

// The live value-tree state follows, so what the processor saves matches what was applied.
TEST (StateSnapshot, ApplyReachesTheLiveState)
{
    SnapshotProcessor processor{ deesserLikeLayout() };
    juce::ValueTree snapshot{ zell::ids::snapshot };
    // Only mix is listed; the check below reads the copied live tree rather than the parameter
    // object.
    snapshot.appendChild (paramChild ("mix", 25.0), nullptr);

    StateSnapshot::apply (processor.apvts, snapshot);

    const auto live = processor.apvts.copyState().getChildWithProperty (zell::ids::id, "mix");
    ASSERT_TRUE (live.isValid());
    EXPECT_NEAR ((double) live.getProperty (zell::ids::value), 25.0, 1.0e-4);
}
