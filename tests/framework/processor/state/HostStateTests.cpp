/*
 * Tests HostState, which writes a processor's value-tree state and its ABCompare slots into a host
 * chunk and reads such a chunk back. Chunks are either built by hand with wrap, stateXml and
 * paramXml or saved through the fixture, then read through load. load passes an upgrade callback
 * that records each version it is called with. The fixture shares one SettingsTestProcessor, its
 * undo manager and an ABCompare bound to both, so every read replaces the live state the previous
 * steps built. The cases check the chunk layout, side-effect-free and repeatable writing, the
 * round trip of parameters, properties and A/B slots, version upgrades, fallback values, child
 * order, and that malformed chunks are refused with nothing changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/state/HostState.h"
#include "tests/support/SettingsTestProcessor.h"

namespace
{
using zell::HostState;

// JUCE's binary XML wrapper around the given text, with the length field as given (default: exact).
juce::MemoryBlock wrap (const juce::String& text, std::optional<juce::uint32> storedLength = {})
{
    // The header is two 32-bit words, the magic and the text length, each stored little-endian on
    // any machine through swapIfBigEndian. The UTF-8 text and one zero byte follow. storedLength
    // lets a case write a length that disagrees with the text: wrap (good, 0u) claims 0 bytes
    // while the whole text still follows.
    juce::MemoryBlock block;
    const auto utf8 = text.toRawUTF8();
    // The length counts UTF-8 bytes, not characters, and leaves out the zero byte appended below.
    const auto length = (juce::uint32) std::strlen (utf8);
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                     juce::ByteOrder::swapIfBigEndian (storedLength.value_or (length)) };
    block.append (header, sizeof (header));
    block.append (utf8, length);
    // This terminating zero is not counted in the length, so a well-formed chunk is 8 + length + 1
    // bytes long.
    block.append ("", 1);
    return block;
}

// Trusts the stored length and returns exactly that many bytes after the 8-byte header, leaving
// out the zero. Use it only on chunks that write produced.
juce::String xmlText (const juce::MemoryBlock& chunk)
{
    const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4);
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) length);
}

// Gives hand-made chunks the same declaration and one-line layout that the first test expects of
// saved ones. An empty rootAttributes leaves a space before the closing '>'.
juce::String stateXml (const juce::String& rootAttributes, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZELL_STATE " + rootAttributes + ">" + children +
           "</ZELL_STATE>";
}

juce::String paramXml (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

class HostStateTest : public ::testing::Test
{
protected:
    // Writes the shared live state and A/B pair into a fresh block.
    // WritingChangesNothingAndRepeatsExactly checks that this leaves both untouched.
    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        HostState::write (processor.apvts, ab, block);
        return block;
    }

    // Reads into the same processor and A/B pair and returns read's success flag. The callback
    // logs the version before passing it to onUpgrade, so a test can check both the call sequence
    // and what an upgrade sees.
    bool load (const juce::MemoryBlock& block)
    {
        return HostState::read (block.getData(), (int) block.getSize(), processor.apvts, ab, &processor.undoManager,
                                [this] (juce::ValueTree& state, int version)
                                {
                                    upgradeCalls.push_back (version);
                                    if (onUpgrade)
                                        onUpgrade (state, version);
                                });
    }

    zell::test::SettingsTestProcessor processor;
    zell::ABCompare ab{ processor.apvts, &processor.undoManager };
    // Versions in call order. It accumulates across loads, so tests with several cases clear it
    // first.
    std::vector<int> upgradeCalls;
    // Left empty by default, in which case an upgrade call is only recorded.
    std::function<void (juce::ValueTree&, int)> onUpgrade;
};
} // namespace

TEST_F (HostStateTest, ChunkIsTheBinaryXmlWrapperAroundOneLineOfXml)
{
    // These two properties are set first so the test can check that they precede the stateVersion
    // and savedBy attributes that write adds.
    processor.apvts.state.setProperty (zell::ids::presetName, "Vocal", nullptr);
    processor.apvts.state.setProperty (zell::ids::uiScale, 1.5, nullptr);
    const auto chunk = save();
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    // At least 10 bytes: the 8 header bytes, one text byte and the zero.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The zero belongs at index 8 + length, so a 200-byte text needs at least 209 bytes.
    ASSERT_GE (chunk.getSize(), (size_t) length + 9) << "the stored length runs past the chunk";
    EXPECT_EQ (bytes[8 + length], 0) << "the text ends with a zero byte";

    const auto text = xmlText (chunk);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZELL_STATE ")) << text;
    // containsAnyOf treats its argument as a set of characters, so either a carriage return or a
    // line feed fails this check.
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    const juce::StringArray expectedAttributes{ "presetName", "uiScale", "stateVersion", "savedBy" };
    ASSERT_EQ (xml->getNumAttributes(), expectedAttributes.size());
    for (int i = 0; i < expectedAttributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expectedAttributes[i]);
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "1");
    EXPECT_EQ (xml->getStringAttribute ("savedBy"), "1.0.12");

    // The record is found as the last child. With five children in all, the four parameters of
    // SettingsTestProcessor come before it.
    auto* record = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->getTagName(), "AB_COMPARE") << "the A/B record is the last child";
    EXPECT_EQ (record->getStringAttribute ("active"), "0");
    EXPECT_EQ (record->getNumChildElements(), 0) << "no snapshot before the first switch";
    EXPECT_EQ (xml->getNumChildElements(), 5) << "four parameters, bypass included, and the record";
}

TEST_F (HostStateTest, WritingChangesNothingAndRepeatsExactly)
{
    processor.setReal ("gain", -3.0f);
    // Switching to B stores a snapshot in slot A, so write has a non-empty A/B record to
    // serialise.
    ab.setActive (1);
    // Taken before saving so the test can show that write adds no undo action. The canUndo check
    // below shows that the gain change's history also survives.
    const auto undoBefore = processor.undoManager.getNumActionsInCurrentTransaction();
    const auto liveBefore = processor.apvts.copyState().toXmlString();

    const auto first = save();
    // Two writes of the same state must give byte-identical chunks.
    EXPECT_EQ (first, save());
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), liveBefore);
    // stateVersion lives only in the chunk; writing never adds it to the live tree.
    EXPECT_FALSE (processor.apvts.state.hasProperty (zell::ids::stateVersion));
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), undoBefore);
    EXPECT_TRUE (processor.undoManager.canUndo());
    EXPECT_EQ (ab.active.load(), 1);
    EXPECT_TRUE (ab.holdsSnapshot (0));
}

TEST_F (HostStateTest, RoundTripRestoresSettingsPropertiesAndTheABSlots)
{
    // Slot A will hold gain -6 dB as a snapshot, while B stays live with gain 12 dB, mode 2 and
    // three root properties.
    processor.setReal ("gain", -6.0f); // A's settings
    ab.setActive (1);
    processor.setReal ("gain", 12.0f); // B's settings, live
    processor.setReal ("mode", 2.0f);
    processor.apvts.state.setProperty (zell::ids::presetName, "Harsh S", nullptr);
    processor.apvts.state.setProperty (zell::ids::uiScale, 1.25, nullptr);
    // A property unknown to the code must still survive the round trip.
    processor.apvts.state.setProperty ("futureProperty", "kept", nullptr);
    const auto chunk = save();

    zell::test::SettingsTestProcessor other;
    zell::ABCompare otherAb{ other.apvts, &other.undoManager };
    // The target starts from a different gain, so a restore that did nothing would show.
    other.setReal ("gain", 3.0f);
    // read takes a null upgrade callback here. The chunk is at the current version, so no upgrade
    // would run anyway.
    ASSERT_TRUE (
        HostState::read (chunk.getData(), (int) chunk.getSize(), other.apvts, otherAb, &other.undoManager, nullptr));

    EXPECT_FLOAT_EQ (other.real ("gain"), 12.0f) << "gain in dB";
    EXPECT_FLOAT_EQ (other.real ("mode"), 2.0f);
    EXPECT_EQ (other.apvts.state[zell::ids::presetName].toString(), "Harsh S");
    EXPECT_DOUBLE_EQ ((double) other.apvts.state[zell::ids::uiScale], 1.25);
    EXPECT_EQ (other.apvts.state["futureProperty"].toString(), "kept");
    // stateVersion, savedBy and the A/B record belong only to the chunk; after read none of them
    // is left in the live tree.
    EXPECT_FALSE (other.apvts.state.hasProperty (zell::ids::stateVersion));
    EXPECT_FALSE (other.apvts.state.hasProperty (zell::ids::savedBy));
    EXPECT_FALSE (other.apvts.state.getChildWithName (zell::ids::abCompare).isValid());
    EXPECT_FALSE (other.undoManager.canUndo()) << "a restore leaves nothing to undo";

    EXPECT_EQ (otherAb.active.load(), 1) << "B was live when saved";
    // Switching back to A applies the snapshot that the chunk carried.
    otherAb.setActive (0);
    EXPECT_FLOAT_EQ (other.real ("gain"), -6.0f) << "slot A's gain in dB";

    // Read and written again: the version attributes once each, and the same chunk.
    const auto readAndWrittenAgain = [&]
    {
        // A third processor reads the chunk and writes it again, and the result is compared as
        // text. If the version attributes were kept through read, they would be written a second
        // time and the text would differ.
        juce::MemoryBlock again;
        zell::test::SettingsTestProcessor third;
        zell::ABCompare thirdAb{ third.apvts, &third.undoManager };
        HostState::read (chunk.getData(), (int) chunk.getSize(), third.apvts, thirdAb, &third.undoManager, nullptr);
        HostState::write (third.apvts, thirdAb, again);
        return xmlText (again);
    };
    EXPECT_EQ (xmlText (chunk), readAndWrittenAgain());
}

TEST_F (HostStateTest, StateSavedBeforeAnySwitchRestoresALiveAndBEmpty)
{
    // Saved before any switch, so the chunk's record has active 0 and no snapshot.
    const auto chunk = save();
    // The A/B pair is changed after saving, so the load must undo both the switch and the copy.
    ab.setActive (1);
    ab.copyToOther();

    ASSERT_TRUE (load (chunk));
    EXPECT_EQ (ab.active.load(), 0);
    EXPECT_FALSE (ab.holdsSnapshot (0));
    EXPECT_FALSE (ab.holdsSnapshot (1));
}

TEST_F (HostStateTest, ChunkWithoutABRecordEmptiesBothSlots)
{
    ab.setActive (1);
    ab.copyToOther();

    // The chunk has no AB_COMPARE record at all. read treats that as A live with both slots empty.
    ASSERT_TRUE (load (wrap (stateXml ("stateVersion=\"1\"", paramXml ("gain", "4")))));
    EXPECT_FLOAT_EQ (processor.real ("gain"), 4.0f) << "gain in dB";
    EXPECT_EQ (ab.active.load(), 0);
    EXPECT_FALSE (ab.holdsSnapshot (0));
    EXPECT_FALSE (ab.holdsSnapshot (1));
}

TEST_F (HostStateTest, OnlyTheFirstABRecordCountsAndNoneStaysInTheLiveState)
{
    // Found by fuzzing: a second record left in the live state came before the next save's own
    // record, and the save after that restored the stale one.
    const auto records = "<AB_COMPARE active=\"1\"><SNAPSHOT>" + paramXml ("gain", "-9") +
                         "</SNAPSHOT></AB_COMPARE><AB_COMPARE active=\"0\"/>";
    // Of the two records, the first must win: it has B active and slot A at gain -9. The second,
    // empty and on A, is ignored.
    ASSERT_TRUE (load (wrap (stateXml ("stateVersion=\"1\"", paramXml ("gain", "3") + records))));
    EXPECT_EQ (ab.active.load(), 1);
    // No record is left as a child of the live tree after read.
    EXPECT_FALSE (processor.apvts.state.getChildWithName (zell::ids::abCompare).isValid());

    // A save and load must bring back the content of the first record.
    ASSERT_TRUE (load (save()));
    EXPECT_EQ (ab.active.load(), 1) << "the saved record, not a stale one, comes back";
    ab.setActive (0);
    EXPECT_FLOAT_EQ (processor.real ("gain"), -9.0f) << "slot A's gain in dB";

    // A stray record added to the live tree by hand must not reach the chunk next to the record
    // write adds itself.
    processor.apvts.state.appendChild (juce::ValueTree{ zell::ids::abCompare, { { zell::ids::active, 1 } } }, nullptr);
    const auto xml = juce::parseXML (xmlText (save()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 5) << "four parameters and exactly one record";
}

TEST_F (HostStateTest, UpgradesRunFromTheStoredVersionUpToTheCurrentOne)
{
    struct Case
    {
        const char* name;
        juce::String rootAttributes;
        std::vector<int> expectedCalls;
    };

    // Lists every version from oldestUpgradableVersion up to currentVersion - 1. These are the
    // calls expected when the stored version is at or below the floor.
    std::vector<int> fromFloor;
    for (int v = HostState::oldestUpgradableVersion; v < HostState::currentVersion; ++v)
        fromFloor.push_back (v);

    // Upgrades run from the stored version up to currentVersion - 1; with the current version 1, a
    // stored -2 gives the calls -2, -1 and 0. A missing, non-numeric, NaN or fractional version
    // counts as 0. Versions at or above the current one, including ones beyond any int, run none.
    // Versions below the floor, even -1e300, start at the floor.
    const Case cases[] = {
        { "no version", "", { 0 } },
        { "version 1", "stateVersion=\"1\"", {} },
        { "version -2", "stateVersion=\"-2\"", { -2, -1, 0 } },
        { "version 0", "stateVersion=\"0\"", { 0 } },
        { "a future version", "stateVersion=\"7\"", {} },
        { "most negative int", "stateVersion=\"-2147483648\"", fromFloor },
        { "far below any int", "stateVersion=\"-1e300\"", fromFloor },
        { "far above any int", "stateVersion=\"99999999999999999999999\"", {} },
        { "not a number", "stateVersion=\"one\"", { 0 } },
        { "NaN", "stateVersion=\"nan\"", { 0 } },
        { "a fraction", "stateVersion=\"0.5\"", { 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        upgradeCalls.clear();
        ASSERT_TRUE (load (wrap (stateXml (c.rootAttributes, paramXml ("gain", "1")))));
        EXPECT_EQ (upgradeCalls, c.expectedCalls);
    }
}

TEST_F (HostStateTest, UpgradeSeesTheStoredTreeAndItsChangesAreRestored)
{
    // An old state knew "gain" as "level"; the upgrade renames it before missing parameters are filled.
    onUpgrade = [] (juce::ValueTree& state, int)
    {
        // The callback checks the tree in the form the chunk stored it: it still has its version
        // attribute and exactly the two children the chunk had.
        EXPECT_TRUE (state.hasProperty (zell::ids::stateVersion)) << "upgrades run before the version is removed";
        EXPECT_EQ (state.getNumChildren(), 2) << "upgrades run before missing parameters are added";
        // The renamed child's -9 later shows up as gain, which proves that read applies the tree
        // as the upgrade left it.
        state.getChildWithProperty (zell::ids::id, "level").setProperty (zell::ids::id, "gain", nullptr);
    };

    ASSERT_TRUE (load (wrap (stateXml ("stateVersion=\"0\"", paramXml ("level", "-9") + paramXml ("mode", "1")))));
    EXPECT_EQ (upgradeCalls, std::vector<int>{ 0 });
    EXPECT_FLOAT_EQ (processor.real ("gain"), -9.0f) << "gain in dB";
    EXPECT_FLOAT_EQ (processor.real ("mode"), 1.0f);
}

TEST_F (HostStateTest, MissingOrUnusableValuesTakeTheDefault)
{
    struct Case
    {
        const char* name;
        juce::String gainChild;
        float expectedGainDb;
    };

    // Only a string that is entirely a number parses; "12abc" is refused as a whole. A missing,
    // valueless, non-finite or unparsable value, including one past the float range such as 1e39,
    // gives gain its default of 0 dB. A finite value past the range is clamped, so 1000 lands on
    // 24 dB.
    const Case cases[] = {
        { "missing child", "", 0.0f },
        { "a plain value", paramXml ("gain", "-6.5"), -6.5f },
        { "with an exponent", paramXml ("gain", "1.2e1"), 12.0f },
        { "beyond the range lands on its end", paramXml ("gain", "1000"), 24.0f },
        { "no value", "<PARAM id=\"gain\"/>", 0.0f },
        { "not a number", paramXml ("gain", "loud"), 0.0f },
        { "a number and more", paramXml ("gain", "12abc"), 0.0f },
        { "NaN", paramXml ("gain", "nan"), 0.0f },
        { "infinity", paramXml ("gain", "-inf"), 0.0f },
        { "past the float range", paramXml ("gain", "1e39"), 0.0f },
        { "a huge exponent", paramXml ("gain", "1e999999999999"), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both parameters are moved off their defaults before each load, so a value kept from
        // before the load would show. amount never appears in the chunk, so it must return to 50
        // %.
        processor.setReal ("gain", 7.0f);
        processor.setReal ("amount", 80.0f);

        // "unknown" matches no parameter, yet the load must keep it in the live tree.
        ASSERT_TRUE (load (wrap (stateXml ("stateVersion=\"1\"", c.gainChild + paramXml ("unknown", "3")))));
        EXPECT_FLOAT_EQ (processor.real ("gain"), c.expectedGainDb) << "gain in dB";
        EXPECT_FLOAT_EQ (processor.real ("amount"), 50.0f) << "amount missing from the chunk: its default, in %";
        EXPECT_EQ (processor.apvts.state.getChildWithProperty (zell::ids::id, "unknown")[zell::ids::value].toString(),
                   "3")
            << "children of no parameter are carried along";
        // A bypass child must exist even though the chunk has none.
        EXPECT_TRUE (processor.apvts.state.getChildWithProperty (zell::ids::id, "bypass").isValid());
    }
}

// The live state lists one "PARAM" child per parameter in layout order, whatever order, gaps or
// repeats the chunk had; children of no parameter follow in their order.
TEST_F (HostStateTest, RestoredStateListsOneChildPerParameterInLayoutOrder)
{
    // Renders each child as "TYPE:id", for example "EXTRA:" for a child without an id, and joins
    // them with spaces so that order and types compare as one string.
    const auto idsOf = [] (const juce::ValueTree& tree)
    {
        juce::StringArray ids;
        for (const auto& child : tree)
            ids.add (child.getType().toString() + ":" + child[zell::ids::id].toString());
        return ids.joinIntoString (" ");
    };

    struct Case
    {
        const char* name;
        juce::String children;
        float expectedGainDb;
    };
    // For gaps, gain takes its 0 dB default. For repeats, the last PARAM is applied, which is 7. A
    // child of another type with the same id is dropped, so gain keeps the PARAM's 2.
    const Case cases[] = {
        { "layout order",
          paramXml ("gain", "1") + paramXml ("amount", "60") + paramXml ("mode", "1") + paramXml ("bypass", "0"),
          1.0f },
        { "sorted by ID, as JUCE writes a fresh state",
          paramXml ("amount", "60") + paramXml ("bypass", "0") + paramXml ("gain", "1") + paramXml ("mode", "1"),
          1.0f },
        { "reversed, with strangers between",
          paramXml ("bypass", "0") + paramXml ("x", "1") + paramXml ("mode", "1") + "<EXTRA/>" +
              paramXml ("amount", "60") + paramXml ("gain", "1"),
          1.0f },
        { "gaps", paramXml ("mode", "1"), 0.0f },
        { "repeats: the last one is applied and kept",
          paramXml ("gain", "2") + paramXml ("mode", "1") + paramXml ("gain", "7") + paramXml ("mode", "1"), 7.0f },
        { "a repeat of another type is dropped",
          paramXml ("gain", "2") + "<OTHER id=\"gain\" value=\"-5\"/>" + paramXml ("mode", "1"), 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (load (wrap (stateXml ("stateVersion=\"1\"", c.children))));
        EXPECT_FLOAT_EQ (processor.real ("gain"), c.expectedGainDb);

        const auto live = idsOf (processor.apvts.state);
        // The four parameters come first, in the layout order of SettingsTestProcessor.
        EXPECT_TRUE (live.startsWith ("PARAM:gain PARAM:amount PARAM:mode PARAM:bypass")) << live;
        // No gain child may appear after bypass, which shows that repeated children were merged
        // into one.
        EXPECT_FALSE (live.fromFirstOccurrenceOf ("PARAM:bypass", false, false).contains ("PARAM:gain")) << live;
        EXPECT_FALSE (live.contains ("OTHER")) << live;

        auto written = juce::parseXML (xmlText (save()));
        ASSERT_NE (written, nullptr);
        // The written chunk, turned back into a tree and cut before the A/B record, must list the
        // same children as the live tree.
        EXPECT_EQ (idsOf (juce::ValueTree::fromXml (*written)).upToFirstOccurrenceOf (" AB_COMPARE", false, false),
                   live)
            << "the saved chunk lists them as the live state does";
    }

    // Strangers keep their order behind the parameters.
    ASSERT_TRUE (
        load (wrap (stateXml ("", paramXml ("x", "1") + "<EXTRA/>" + paramXml ("gain", "3") + paramXml ("y", "2")))));
    // x, EXTRA and y keep their order from the chunk, after the four parameters.
    EXPECT_EQ (idsOf (processor.apvts.state), "PARAM:gain PARAM:amount PARAM:mode PARAM:bypass PARAM:x EXTRA: PARAM:y");
}

// With two children for one parameter, a later gesture and its undo must act on the child whose
// value was applied; the other one would bring back a value that was never live.
TEST_F (HostStateTest, ARepeatedParameterChildCannotComeBackThroughUndo)
{
    // Of the two gain children, only the last one's value, 7, is applied and kept.
    ASSERT_TRUE (load (wrap (stateXml ("stateVersion=\"1\"", paramXml ("gain", "2") + paramXml ("gain", "7")))));
    ASSERT_FLOAT_EQ (processor.real ("gain"), 7.0f);

    // A change to 9 followed by an undo must bring back 7, the value of the one kept child.
    processor.setReal ("gain", 9.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.real ("gain"), 7.0f) << "undo returns to the restored value";

    auto written = juce::parseXML (xmlText (save()));
    ASSERT_NE (written, nullptr);
    auto gainChildren = 0;
    for (auto* child : written->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "gain")
        {
            ++gainChildren;
            // The kept value is written in double text form, so 7 appears as "7.0".
            EXPECT_EQ (child->getStringAttribute ("value"), "7.0");
        }
    EXPECT_EQ (gainChildren, 1);
}

TEST_F (HostStateTest, UnusableScaleCountsAsNeverSet)
{
    // A NaN scale is dropped instead of stored. The second load shows that a usable scale is kept.
    ASSERT_TRUE (load (wrap (stateXml ("uiScale=\"nan\"", ""))));
    EXPECT_FALSE (processor.apvts.state.hasProperty (zell::ids::uiScale));

    ASSERT_TRUE (load (wrap (stateXml ("uiScale=\"1.5\"", ""))));
    EXPECT_DOUBLE_EQ ((double) processor.apvts.state[zell::ids::uiScale], 1.5);
}

TEST_F (HostStateTest, RootTagIsComparedWithoutCaseAndKeepsTheLiveType)
{
    // A lowercase root with no XML declaration is accepted. The live tree keeps its own uppercase
    // type, and the next save writes that type.
    ASSERT_TRUE (load (wrap ("<zell_state>" + paramXml ("gain", "5") + "</zell_state>")));
    EXPECT_FLOAT_EQ (processor.real ("gain"), 5.0f) << "gain in dB";
    EXPECT_EQ (processor.apvts.state.getType().toString(), "ZELL_STATE");
    EXPECT_TRUE (xmlText (save()).contains ("<ZELL_STATE "));
}

TEST_F (HostStateTest, LengthPastTheEndReadsTheBytesPresent)
{
    // The header claims 1 MiB while the text is only a few dozen bytes, and the zero byte is cut
    // off as well. The load still succeeds, so read takes only the bytes actually present.
    auto chunk = wrap (stateXml ("", paramXml ("gain", "2")), 1u << 20);
    chunk.setSize (chunk.getSize() - 1); // no zero byte either
    ASSERT_TRUE (load (chunk));
    EXPECT_FLOAT_EQ (processor.real ("gain"), 2.0f) << "gain in dB";
}

TEST_F (HostStateTest, HostileChunksChangeNothing)
{
    const auto good = stateXml ("stateVersion=\"1\"", paramXml ("gain", "-20"));
    const auto valid = wrap (good);

    // deep opens 200000 elements and never closes them. justTooDeep nests 33 levels inside the
    // root, which the case expects read to refuse.
    const auto deep = juce::String::repeatedString ("<a>", 200000);
    const auto justTooDeep = juce::String::repeatedString ("<a>", 33) + juce::String::repeatedString ("</a>", 33);

    // Builds a raw block from listed byte values, for chunks that wrap cannot produce, such as
    // ones with invalid UTF-8.
    const auto bytes = [] (std::initializer_list<int> list)
    {
        juce::MemoryBlock block;
        for (auto b : list)
            block.append (&b, 1);
        return block;
    };
    // A copy of the valid chunk with its first four bytes, the magic, replaced.
    const auto withMagic = [&] (const char* magic)
    {
        auto block = valid;
        std::memcpy (block.getData(), magic, 4);
        return block;
    };
    // A copy of the valid chunk cut to size. Size 8 leaves only the header; size 9 leaves one text
    // byte and no zero.
    const auto truncated = [&] (size_t size)
    {
        auto block = valid;
        block.setSize (size);
        return block;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
    };

    // The three length cases keep the intact good text after the header, yet a length of 0, one
    // with the top bit set and 2^32 - 1 must all be refused. This differs from the merely long
    // length in the previous test, which is accepted.
    const Case cases[] = {
        { "empty", {} },
        { "header only", truncated (8) },
        { "one byte of text, cut", truncated (9) },
        { "half the chunk", truncated (valid.getSize() / 2) },
        { "wrong magic", withMagic ("VC1!") },
        { "magic in the wrong byte order", withMagic ("!2CV") },
        { "length 0", wrap (good, 0u) },
        { "length with the top bit set", wrap (good, 0x80000010u) },
        { "length 2^32 - 1", wrap (good, 0xffffffffu) },
        { "not XML", wrap ("this is not xml at all") },
        { "unclosed root", wrap ("<ZELL_STATE><PARAM id=\"gain\" value=\"-20\"/>") },
        { "another root", wrap ("<SNAPSHOT>" + paramXml ("gain", "-20") + "</SNAPSHOT>") },
        { "a prefix of the root", wrap ("<ZELL_STAT>" + paramXml ("gain", "-20") + "</ZELL_STAT>") },
        { "nested 200000 deep", wrap (deep) },
        { "nested 33 deep", wrap ("<ZELL_STATE>" + justTooDeep + paramXml ("gain", "-20") + "</ZELL_STATE>") },
        { "entity expansion",
          wrap ("<?xml version=\"1.0\"?><!DOCTYPE ZELL_STATE [<!ENTITY a \"&a;&a;\">]><ZELL_STATE presetName=\"&a;\">" +
                paramXml ("gain", "-20") + "</ZELL_STATE>") },
        // Found by fuzzing: JUCE's parser loops for ever on a processing instruction before text.
        { "processing instruction in an element",
          wrap ("<ZELL_STATE><?pi?>text" + paramXml ("gain", "-20") + "</ZELL_STATE>") },
        // Found by fuzzing: the state read one of the two values and wrote the other.
        { "a repeated attribute", wrap ("<ZELL_STATE><PARAM id=\"gain\" value=\"x\" value=\"-20\"/></ZELL_STATE>") },
        // Found by fuzzing: an overlong form in a tag name changed when written again.
        { "overlong UTF-8", bytes ({ 0x56, 0x43, 0x32, 0x21, 0x09, 0, 0, 0, '<', 'Z', 0xc1, 0xad, 'A', '/', '>', 0 }) },
        { "random bytes", bytes ({ 0x56, 0x43, 0x32, 0x21, 0x05, 0, 0, 0, 0xff, 0xfe, 0x00, 0x3c, 0x80 }) },
        // A lead byte announcing more continuation bytes than follow made readers step past the end.
        { "invalid UTF-8", bytes ({ 0x56, 0x43, 0x32, 0x21, 0x05, 0, 0, 0, '<', 'Z', 0xff, 0xff, 0xf0 }) },
    };

    // The live state is moved off its defaults, named and switched to B before any case, so even a
    // partial restore would change the XML compared below.
    processor.setReal ("gain", 6.0f);
    processor.apvts.state.setProperty (zell::ids::presetName, "Mine", nullptr);
    ab.setActive (1);
    const auto before = processor.apvts.copyState().toXmlString();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        upgradeCalls.clear();
        // Each bad chunk must make read return false and leave the tree, both A/B slots and the
        // undo history as they were, without ever calling the upgrade callback.
        EXPECT_FALSE (load (c.chunk));
        EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
        EXPECT_FLOAT_EQ (processor.real ("gain"), 6.0f) << "gain in dB";
        EXPECT_EQ (ab.active.load(), 1);
        EXPECT_TRUE (ab.holdsSnapshot (0));
        EXPECT_TRUE (processor.undoManager.canUndo()) << "a refused chunk keeps the undo history";
        EXPECT_TRUE (upgradeCalls.empty());
    }

    // A null data pointer with a nonzero size is refused too.
    EXPECT_FALSE (HostState::read (nullptr, 100, processor.apvts, ab, &processor.undoManager, nullptr));
    // Accepting the valid chunk at the end shows that each refusal came from the damaged bytes and
    // not from the fixture's state.
    EXPECT_TRUE (load (valid)) << "the unspoilt chunk is accepted";
}
