/*
 * Checks how the plate finish is read from the processor's state tree, which colour set each
 * finish maps to, and how the "Colour" submenu writes a choice. `readFinish` and `finishColours`
 * are checked directly against stored values. The `FinishMenu` fixture builds a real popup menu
 * through `addFinishMenu`. It flattens the Colour submenu with `colourItems` and runs the copied
 * actions as a click would. The tests then inspect the tree, the undo manager, the change
 * callback, and what `getStateInformation` and the preset manager carry.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/opal/FinishMenu.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/ScopedTemporaryHome.h"

namespace zell::opal
{
namespace
{
// The table fixes the reading rule. A stored value reads purple only when it is true, the number 1
// or the text "1". Any other number, false, or the text "purple" reads black.
TEST (Finish, ReadsPurpleWhenAbsentOrOneAndBlackForAnythingElse)
{
    struct Case
    {
        const char* what;
        juce::var stored;
        Finish expected;
    };
    const Case cases[] = {
        { "true", true, Finish::purple },
        { "false", false, Finish::black },
        { "1", 1, Finish::purple },
        { "0", 0, Finish::black },
        { "2", 2, Finish::black },
        { "text 1", "1", Finish::purple },
        { "text purple", "purple", Finish::black },
    };

    // A tree without the property and an invalid, default-constructed tree are separate cases, and
    // both must fall back to purple.
    EXPECT_EQ (readFinish (juce::ValueTree ("ZELL_STATE")), Finish::purple) << "no property";
    EXPECT_EQ (readFinish (juce::ValueTree()), Finish::purple) << "no state at all";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree state ("ZELL_STATE");
        // Writing with a null undo manager stores the value without recording an undo step, so
        // only `readFinish` is under test here.
        state.setProperty (finishProperty, c.stored, nullptr);
        EXPECT_EQ (readFinish (state), c.expected);
    }
}

TEST (Finish, ColourSetsAreOpaqueAndAnyValueButPurpleIsBlack)
{
    const auto& purple = finishColours (Finish::purple);
    const auto& black = finishColours (Finish::black);

    // Addresses are compared, not contents: out-of-range casts such as 7 and -1 must return the
    // very same black set object that a real `Finish::black` gets.
    EXPECT_EQ (&finishColours ((Finish) 7), &black);
    EXPECT_EQ (&finishColours ((Finish) -1), &black);
    // One fixed colour from each set anchors the tables, so an edited or swapped set fails here.
    EXPECT_EQ (purple.textureTop, juce::Colour (32, 25, 64));
    EXPECT_EQ (black.wellBottom, juce::Colour (0xff141416));

    // All fourteen colours of both sets must be fully opaque; the display string with alpha names
    // any colour that is not.
    for (const auto* set : { &purple, &black })
        for (const auto& colour : { set->textureTop, set->textureMid, set->textureEnd, set->sheen, set->flowAccent,
                                    set->bodyTop, set->bodyUpper, set->bodyLower, set->bodyBottom, set->screwLight,
                                    set->screwMid, set->screwDark, set->wellTop, set->wellBottom })
            EXPECT_TRUE (colour.isOpaque()) << colour.toDisplayString (true);
}

// One flattened submenu entry. The action is copied out of the menu item so it can still run after
// the menu itself is gone.
struct MenuItem
{
    juce::String text;
    bool ticked = false;
    std::function<void()> action;
};

// The items of the "Colour" submenu, as the menu would show them.
std::vector<MenuItem> colourItems (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    // Walks only the top-level items and opens just an item labelled "Colour" that has a submenu.
    // If there is no such item, the result is empty and the callers' size assertions fail.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.text != "Colour" || item.subMenu == nullptr)
            continue;
        EXPECT_TRUE (item.isEnabled);
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            items.push_back ({ sub.getItem().text, sub.getItem().isTicked, sub.getItem().action });
    }
    return items;
}

class FinishMenu : public ::testing::Test
{
protected:
    test::ScopedTemporaryHome home;
    test::EditorTestProcessor processor;
    // A copy of the tree handle taken at construction; it shares the processor's tree only until a
    // restore installs a new one, which the restore test relies on.
    juce::ValueTree state = processor.apvts.state;
    int changes = 0;

    // Builds a new menu on each call, after an unrelated item, so ticks reflect the state at build
    // time. The getter lambda reads `apvts.state` on every call instead of holding a tree, and the
    // callback counts reported changes.
    std::vector<MenuItem> menuNow()
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Something before");
        addFinishMenu (
            menu, [this] { return processor.apvts.state; }, [this] { ++changes; });
        return colourItems (menu);
    }
};

TEST_F (FinishMenu, OffersPurpleThenBlackWithTheCurrentFinishTicked)
{
    auto items = menuNow();
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "Purple");
    EXPECT_EQ (items[1].text, "Black");
    EXPECT_TRUE (items[0].ticked) << "no property means purple";
    EXPECT_FALSE (items[1].ticked);

    // Items built earlier keep their old ticks, so the menu is rebuilt after writing false to see
    // the tick move to Black.
    state.setProperty (finishProperty, false, nullptr);
    items = menuNow();
    EXPECT_FALSE (items[0].ticked);
    EXPECT_TRUE (items[1].ticked);
}

TEST_F (FinishMenu, ChoosingWritesABooleanWithoutAnUndoStepAndReportsTheChange)
{
    // A gesture first, so the test sees whether the choice joins that transaction or opens its own.
    auto& gain = processor.parameter ("gain");
    gain.beginChangeGesture();
    gain.setValueNotifyingHost (0.8f);
    gain.endChangeGesture();
    ASSERT_TRUE (processor.undoManager.canUndo());
    // A fresh transaction gives a baseline. Its action count and the undo description must not
    // move when a finish is chosen.
    processor.undoManager.beginNewTransaction();
    const auto stepsBefore = processor.undoManager.getNumActionsInCurrentTransaction();
    const auto undoBefore = processor.undoManager.getUndoDescription();

    auto items = menuNow();
    ASSERT_EQ (items.size(), 2u);
    ASSERT_TRUE (items[1].action);
    items[1].action();

    ASSERT_TRUE (state.hasProperty (finishProperty));
    // The value must be stored as a bool, although `readFinish` would also accept 0, 1 or "1".
    EXPECT_TRUE (state.getProperty (finishProperty).isBool());
    EXPECT_FALSE ((bool) state.getProperty (finishProperty));
    EXPECT_EQ (readFinish (processor.apvts.state), Finish::black);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), stepsBefore)
        << "the finish is never an undo step";
    EXPECT_EQ (processor.undoManager.getUndoDescription(), undoBefore);
    EXPECT_TRUE (menuNow()[1].ticked);

    items[0].action();
    EXPECT_TRUE ((bool) state.getProperty (finishProperty));
    EXPECT_EQ (readFinish (state), Finish::purple);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), stepsBefore);

    // Undoing the gesture leaves the finish alone.
    processor.undoManager.undo();
    EXPECT_EQ (readFinish (state), Finish::purple);
}

TEST_F (FinishMenu, AnItemChosenAfterTheMenuWasBuiltStillWritesAndAnEmptyCallbackIsFine)
{
    juce::PopupMenu menu;
    // An empty change callback is passed here, and choosing an item must still write the finish.
    addFinishMenu (menu, [this] { return processor.apvts.state; }, {});
    auto items = colourItems (menu);
    ASSERT_EQ (items.size(), 2u);

    menu = juce::PopupMenu(); // the items keep their own copies of the tree and the callback
    items[1].action();
    EXPECT_EQ (readFinish (state), Finish::black);
}
// A host restores a project while the menu is open: the restore replaces the state's tree, and the
// choice made afterwards must land in the tree the processor now has, the one it saves.
TEST_F (FinishMenu, AChoiceMadeAfterAHostRestoreLandsInTheRestoredState)
{
    // The chunk is taken before the menu is built, so restoring it later replaces the tree while
    // the menu's items still exist.
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    auto items = menuNow();
    ASSERT_EQ (items.size(), 2u);

    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // ValueTree equality compares the shared object, so this confirms the restore installed a new
    // tree rather than copying properties into the old one.
    ASSERT_FALSE (processor.apvts.state == state) << "the restore should have replaced the tree";
    items[1].action();

    EXPECT_EQ (readFinish (processor.apvts.state), Finish::black);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // A new processor loading the saved chunk shows the choice survives a full save and reopen.
    test::EditorTestProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (readFinish (reopened.apvts.state), Finish::black) << "the choice is in the state the host saves";
}

TEST_F (FinishMenu, TheChoiceTravelsWithTheHostStateAndNeverWithPresets)
{
    auto& manager = processor.presetManager;
    // This preset is saved while the finish is still purple, before Black is chosen.
    ASSERT_TRUE (manager.saveUserPreset ("Dark", {}));
    menuNow()[1].action(); // Black, after the preset was saved

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    {
        test::EditorTestProcessor restored;
        EXPECT_EQ (readFinish (restored.apvts.state), Finish::purple) << "a new instance starts purple";
        restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (readFinish (restored.apvts.state), Finish::black) << "the host state brings the finish back";
    }

    // A preset saved while black does not carry the finish, and loading one leaves it alone.
    ASSERT_TRUE (manager.saveUserPreset ("Saved While Black", {}));
    const auto file = manager.getUserPresetsFolder().getChildFile ("Saved While Black.zellpreset");
    ASSERT_TRUE (file.existsAsFile());
    // The preset file's text must not contain "opalFinish" at all; on failure the whole file is
    // printed.
    EXPECT_FALSE (file.loadFileAsString().contains ("opalFinish")) << file.loadFileAsString();

    menuNow()[0].action(); // purple again
    // A rescan lets the manager find the preset file just written before searching for it.
    manager.rescan();
    const auto found = manager.search ("Saved While Black");
    ASSERT_EQ (found.size(), 1u);
    ASSERT_TRUE (manager.loadPreset (found[0]));
    // Loading a preset saved while black leaves the current purple in place.
    EXPECT_EQ (readFinish (state), Finish::purple);

    menuNow()[1].action();
    manager.loadInit();
    EXPECT_EQ (readFinish (state), Finish::black) << "Init resets parameters, not the finish";
}
} // namespace
} // namespace zell::opal
