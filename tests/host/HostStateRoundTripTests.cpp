// End-to-end tests of the state a host stores with a project, through each VST3 bundle: the chunk's
// bytes, a round trip into a fresh instance, and chunks that must change nothing.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/HostedPlugin.h"

namespace
{
using zell::test::HostedPlugin;

// A display name and a bundle path. The name labels each instantiation of the parameterised suite
// and is what a failure message prints for the parameter.
struct Bundle
{
    const char* name;
    const char* path;
};

// Every TEST_P below runs once for each entry here, through INSTANTIATE_TEST_SUITE_P at the end of
// the file.
const Bundle bundles[] = {
    { "TestPlugin", ZELL_TEST_PLUGIN_BUNDLE },
    { "Deesser", MOTES_DEESSER_BUNDLE },
};

// GoogleTest finds PrintTo by argument-dependent lookup in the parameter's namespace. Without it,
// a failing test would print the struct's raw bytes instead of the bundle's name.
void PrintTo (const Bundle& bundle, std::ostream* os)
{
    *os << bundle.name;
}

// Built from UTF-8 bytes, some of them beyond ASCII, so the round-trip checks compare the name as
// text after it has passed through the chunk.
const juce::String presetName{ juce::CharPointer_UTF8 ("Sibilant Vocal \xe2\x80\x93 Take 2") };
// It is compared with exact double equality after the round trip, which works because 1.25 is
// exactly representable in binary.
constexpr double uiScale = 1.25;

// The chunk read by its layout alone: "VC2!", the text's length n (32-bit little-endian), n bytes
// of XML text, a zero byte, then whatever trailer the wrapper adds. error is empty when it holds.
struct ParsedChunk
{
    // Empty when every layout check passed. Otherwise it holds only the first failing check's
    // message, and text and xml may be unset.
    juce::String error;
    juce::String text;
    // Parsed only once the text has passed every byte-level check and the one-line check. It is
    // null whenever error is set.
    std::unique_ptr<juce::XmlElement> xml;
};

// The checks run in order and each relies on the ones before, so only the first fault is reported.
// Example: a 12-byte chunk with n = 3 passes the size check because 3 + 9 = 12 ≤ 12, and then
// bytes[11] must be zero.
ParsedChunk parseChunk (const juce::MemoryBlock& chunk)
{
    ParsedChunk parsed;
    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto size = chunk.getSize();

    // Nine bytes is the smallest valid chunk: the four magic bytes, the four length bytes and the
    // zero byte, with no text. The memchr check further on rejects a zero inside the n bytes, so
    // strlen there reports where the text really ends.
    if (size < 9)
        parsed.error << "expected at least 9 bytes, got " << (int) size;
    else if (std::memcmp (bytes, "VC2!", 4) != 0)
        parsed.error << "expected the magic \"VC2!\", got \"" << juce::String (bytes, 4) << "\"";
    else if (const auto n = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4); n + 9 > size)
        parsed.error << "the header gives " << (int) n << " bytes of text, the chunk holds " << (int) size - 9;
    else if (bytes[8 + n] != 0)
        parsed.error << "expected a zero byte after the " << (int) n << " bytes of text";
    else if (std::memchr (bytes + 8, 0, n) != nullptr)
        parsed.error << "the text ends at byte " << (int) std::strlen (bytes + 8) << ", the header gives " << (int) n;
    else
    {
        // Because no byte inside the n bytes is zero, the whole declared length is taken as text
        // and decoded as UTF-8.
        parsed.text = juce::String::fromUTF8 (bytes + 8, (int) n);
        // Any carriage return or line feed fails the chunk, so XML parsing is only tried on
        // single-line text.
        if (parsed.text.containsAnyOf ("\r\n"))
            parsed.error << "the text spans more than one line";
        else if ((parsed.xml = juce::parseXML (parsed.text)) == nullptr)
            parsed.error << "the text is no XML";
    }

    return parsed;
}

// Returns the root's last child only when it is an AB_COMPARE element, and null otherwise. A
// record anywhere but last therefore counts as absent, which is how the format test checks its
// position.
juce::XmlElement* abRecordOf (juce::XmlElement& root)
{
    auto* last = root.getChildElement (root.getNumChildElements() - 1);
    return last != nullptr && last->hasTagName ("AB_COMPARE") ? last : nullptr;
}

// A normalised value away from the default: choices and toggles land on their other end.
float offDefault (const juce::AudioProcessorParameter& parameter, int index)
{
    // index % 4 spreads the values over four offsets. For example, index 5 gives an offset of
    // 0.05, so a parameter whose default is below 0.5 gets 0.85 and any other gets 0.15.
    const auto offset = 0.05f * (float) (index % 4);
    return parameter.getDefaultValue() < 0.5f ? 0.9f - offset : 0.1f + offset;
}

// GetParam() selects the bundle, and every test loads its own instances through load.
class HostStateRoundTrip : public ::testing::TestWithParam<Bundle>
{
protected:
    // Makes a new instance of the current bundle on each call. A null result has already recorded
    // a non-fatal failure carrying the loader's error, and callers still ASSERT on null
    // themselves.
    static std::unique_ptr<HostedPlugin> load()
    {
        juce::String error;
        auto plugin = HostedPlugin::load (GetParam().path, 48000.0, 256, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // Normalised values in the instance's parameter order, so two instances of the same bundle can
    // be compared index by index.
    static std::vector<float> valuesOf (HostedPlugin& plugin)
    {
        std::vector<float> values;
        for (auto* parameter : plugin.instance().getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    // Every parameter off its default (as host automation), then the instance's own chunk restored
    // with a preset name, a UI scale and an A/B record whose other slot holds the defaults (those of
    // a fresh instance), so it differs from the live slot.
    static void giveEditedState (HostedPlugin& plugin, int active)
    {
        const auto& parameters = plugin.instance().getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            plugin.setParameter (*parameters[i], offDefault (*parameters[i], i));
        // Runs the pending messages before the chunk is read below, so the notifications from the
        // gestures above have been handled.
        HostedPlugin::dispatchPending();

        auto xml = HostedPlugin::chunkToXml (plugin.getPluginChunk());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("presetName", presetName);
        xml->setAttribute ("uiScale", uiScale);
        // Removes every existing A/B record, however many there are, so that exactly one is
        // appended below.
        while (auto* record = xml->getChildByName ("AB_COMPARE"))
            xml->removeChildElement (record, true);

        // A second, untouched instance supplies the default PARAM entries that fill the snapshot
        // of the other slot.
        auto fresh = load();
        ASSERT_NE (fresh, nullptr);
        auto defaults = HostedPlugin::chunkToXml (fresh->getPluginChunk());
        ASSERT_NE (defaults, nullptr);

        auto* record = xml->createNewChildElement ("AB_COMPARE");
        record->setAttribute ("active", active);
        auto* snapshot = record->createNewChildElement ("SNAPSHOT");
        // Deep-copies every PARAM of the fresh chunk except the one whose id is bypass.
        for (auto* param : defaults->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") != "bypass")
                snapshot->addChildElement (new juce::XmlElement (*param));

        // The instance's own chunk, now carrying the extra attributes and the new record, goes
        // back in through the host's state call.
        plugin.setPluginChunk (HostedPlugin::xmlToChunk (*xml));

        // Values are compared as display text, because different normalised values can show the
        // same setting. A parameter that still shows its default text fails the fixture here.
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* parameter = parameters[i];
            // An ASSERT failure inside this void helper only returns from the helper, so the
            // calling test goes on running.
            ASSERT_NE (parameter->getText (parameter->getValue(), 1024),
                       parameter->getText (parameter->getDefaultValue(), 1024))
                << parameter->getName (1024) << " should be off its default before the state is saved";
        }
    }
};

// Uses one instance, first fresh and then edited, so the record is checked both empty and holding
// a snapshot.
TEST_P (HostStateRoundTrip, ChunkIsTheMagicTheTextLengthOneLineOfXmlAndAZeroByte)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto parameterCount = plugin->instance().getParameters().size();

    // A fresh instance's other slot is empty; an edited one's holds a snapshot.
    for (const bool edited : { false, true })
    {
        SCOPED_TRACE (edited ? "edited, other slot filled" : "fresh, both slots empty");
        // Slot A (0) is live in the edited pass, so the record check below expects "0" in both
        // passes.
        if (edited)
            giveEditedState (*plugin, 0);

        const auto parsed = parseChunk (plugin->getPluginChunk());
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        // The XML declaration and the root's opening tag are separated by one space, with no line
        // break between them.
        EXPECT_TRUE (parsed.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZELL_STATE ")) << parsed.text;

        auto& root = *parsed.xml;
        EXPECT_EQ (root.getTagName(), "ZELL_STATE");
        const auto attributes = root.getNumAttributes();
        // The last two attributes are checked by position, so stateVersion and savedBy must come
        // after every other root attribute.
        ASSERT_GE (attributes, 2);
        EXPECT_EQ (root.getAttributeName (attributes - 2), "stateVersion");
        EXPECT_EQ (root.getAttributeValue (attributes - 2), "1");
        EXPECT_EQ (root.getAttributeName (attributes - 1), "savedBy");
        EXPECT_EQ (root.getAttributeValue (attributes - 1), "1.0.12");

        // One "PARAM" {id, value} per parameter, the bypass included, in the order the host lists
        // the parameters (by their VST3 IDs, the 31-bit hashes of the parameter IDs).
        juce::StringArray chunkOrder, hostOrder;
        // Each PARAM id is hashed with JUCE's String::hashCode and masked to its low 31 bits,
        // giving the decimal text the host reports as the parameter ID. An entry missing id or
        // value is skipped, which makes the two lists differ.
        for (auto* param : root.getChildWithTagNameIterator ("PARAM"))
            if (param->hasAttribute ("id") && param->hasAttribute ("value"))
                chunkOrder.add (
                    juce::String ((juce::uint32) param->getStringAttribute ("id").hashCode() & 0x7fffffffu));
        // Only parameters that the host wraps as HostedAudioProcessorParameter give an ID. The
        // count check below fails if any parameter is not wrapped that way.
        for (auto* parameter : plugin->instance().getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                hostOrder.add (hosted->getParameterID());
        EXPECT_EQ (hostOrder.size(), parameterCount);
        // Joined with spaces so that a mismatch prints both whole sequences.
        EXPECT_EQ (chunkOrder.joinIntoString (" "), hostOrder.joinIntoString (" "));

        auto* record = abRecordOf (root);
        ASSERT_NE (record, nullptr) << "the A/B record should be the last child";
        EXPECT_EQ (record->getStringAttribute ("active"), "0");
        if (edited)
        {
            // Edited: the record holds exactly one child, a SNAPSHOT element.
            ASSERT_EQ (record->getNumChildElements(), 1);
            EXPECT_TRUE (record->getChildElement (0)->hasTagName ("SNAPSHOT"));
            EXPECT_EQ (root.getStringAttribute ("presetName"), presetName);
        }
        else
        {
            EXPECT_EQ (record->getNumChildElements(), 0);
        }
    }
}

// Both live slots are tried, each with a new pair of instances. The second instance is checked
// against the first for its parameters, for the root attributes, for the A/B record and for the
// exact text it saves.
TEST_P (HostStateRoundTrip, AFreshInstanceRestoresParametersPresetNameScaleAndBothSlots)
{
    for (const int active : { 0, 1 })
    {
        SCOPED_TRACE (active == 0 ? "slot A live" : "slot B live");
        auto first = load();
        ASSERT_NE (first, nullptr);
        giveEditedState (*first, active);
        const auto chunk = first->getPluginChunk();
        const auto saved = parseChunk (chunk);
        ASSERT_TRUE (saved.error.isEmpty()) << saved.error;

        auto second = load();
        ASSERT_NE (second, nullptr);
        // The chunk goes into the second instance unchanged, exactly as the first saved it.
        second->setPluginChunk (chunk);

        const auto& parameters = second->instance().getParameters();
        const auto expected = valuesOf (*first);
        const auto got = valuesOf (*second);
        ASSERT_EQ (got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ (parameters[(int) i]->getText (got[i], 1024), parameters[(int) i]->getText (expected[i], 1024))
                << parameters[(int) i]->getName (1024) << " (normalised " << expected[i] << " expected, got " << got[i]
                << ")";

        const auto resaved = parseChunk (second->getPluginChunk());
        ASSERT_TRUE (resaved.error.isEmpty()) << resaved.error;
        EXPECT_EQ (resaved.xml->getStringAttribute ("presetName"), presetName);
        EXPECT_EQ (resaved.xml->getDoubleAttribute ("uiScale"), uiScale);

        auto* expectedRecord = abRecordOf (*saved.xml);
        auto* gotRecord = abRecordOf (*resaved.xml);
        ASSERT_NE (expectedRecord, nullptr);
        ASSERT_NE (gotRecord, nullptr);
        EXPECT_EQ (gotRecord->getStringAttribute ("active"), juce::String (active));
        // Passing false to isEquivalentTo means the attributes must also appear in the same order.
        EXPECT_TRUE (gotRecord->isEquivalentTo (expectedRecord, false))
            << "expected " << expectedRecord->toString (juce::XmlElement::TextFormat().singleLine()) << "\ngot "
            << gotRecord->toString (juce::XmlElement::TextFormat().singleLine());

        // Nothing is lost or reordered on the way: the fresh instance saves the very same text.
        EXPECT_EQ (resaved.text, saved.text);
    }
}

TEST_P (HostStateRoundTrip, AForeignOrBrokenChunkChangesNothingTheHostSees)
{
    auto plugin = load();
    // Both instances are loaded before the null checks. The fresh one exists only to provide a
    // chunk with default values.
    auto fresh = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (fresh, nullptr);
    // Slot B is live here, unlike in the fresh instance's chunk.
    giveEditedState (*plugin, 1);

    // Each case but the garbage starts from a fresh instance's chunk, which would move every
    // parameter back to its default if it were read.
    const auto defaults = fresh->getPluginChunk();
    // Copies the defaults and overwrites bytes 4 to 7 with length, low byte first. For example,
    // 0x80000010 is written as 0x10, 0x00, 0x00, 0x80.
    const auto withLength = [&defaults] (juce::uint32 length)
    {
        auto chunk = defaults;
        for (int b = 0; b < 4; ++b)
            chunk[4 + b] = (char) (length >> (8 * b));
        return chunk;
    };
    // The defaults with only the root tag renamed: well-formed, but a root of another type.
    const auto foreignRoot = [&defaults]
    {
        auto xml = HostedPlugin::chunkToXml (defaults);
        xml->setTagName ("OTHER_STATE");
        return HostedPlugin::xmlToChunk (*xml);
    };
    // The explicit size keeps the zero bytes embedded in the literals.
    const auto bytes = [] (const char* text, size_t size) { return juce::MemoryBlock (text, size); };
    // A fixed seed, so the garbage bytes are the same on every run.
    juce::MemoryBlock garbage (300);
    juce::Random (7).fillBitsRandomly (garbage.getData(), garbage.getSize());

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
    };
    // In the last case the length of 15 matches the 15 bytes of text, and the zero byte follows
    // them. Only the XML itself, an unclosed tag, is wrong there.
    const Case cases[] = {
        { "a root of another type", foreignRoot() },
        { "random bytes", garbage },
        { "no bytes", {} },
        { "the magic and half a length", bytes ("VC2!\x10\x00", 6) },
        { "a length of 0", withLength (0) },
        { "a length with its top bit set", withLength (0x80000010u) },
        { "text that is no XML", bytes ("VC2!\x0f\x00\x00\x00<ZELL_STATE a=\"\0", 24) },
    };

    // Every case is compared with this state from before all the cases, not with the state after
    // the previous case.
    const auto valuesBefore = valuesOf (*plugin);
    const auto chunkBefore = plugin->getPluginChunk();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        plugin->setPluginChunk (c.chunk);

        const auto& parameters = plugin->instance().getParameters();
        const auto values = valuesOf (*plugin);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (values[i], valuesBefore[i]) << parameters[(int) i]->getName (1024) << ": expected "
                                                   << parameters[(int) i]->getText (valuesBefore[i], 1024) << ", got "
                                                   << parameters[(int) i]->getText (values[i], 1024);
        // MemoryBlock equality compares the bytes, so the next saved state must be identical to
        // the one saved before any case.
        EXPECT_TRUE (plugin->getPluginChunk() == chunkBefore) << "the next saved chunk should be unchanged";
    }

    // The same chunk unbroken does reach the parameters, so the cases above were refused.
    plugin->setPluginChunk (defaults);
    // A control: if this chunk were refused as well, the checks above would prove nothing.
    EXPECT_NE (valuesOf (*plugin), valuesBefore) << "a fresh instance's chunk should reset the parameters";
}

// The fourth argument names each instantiation after Bundle::name.
INSTANTIATE_TEST_SUITE_P (Bundles, HostStateRoundTrip, ::testing::ValuesIn (bundles),
                          [] (const ::testing::TestParamInfo<Bundle>& info) { return std::string (info.param.name); });
} // namespace
