/*
 * Tests how the plate finish is stored and chosen. readFinish maps the finishProperty of a state
 * tree to purple or black, and finishColours returns the shared colour set of a finish.
 * addFinishMenu adds a "Colour" submenu whose items write the finish to the tree and call a
 * callback. colourItems copies the submenu's text, tick and action out of a built menu, so tests
 * can read the ticks and run the actions after the menu is gone.
 */
#include <gtest/gtest.h>

#include "framework/editor/opal/Finish.h"
#include "framework/editor/opal/FinishMenu.h"
#include "tests/support/TestProcessor.h"

namespace zell::opal
{
namespace
{
TEST (Finish, ReadsPurpleWhenAbsentOrOneAndBlackForAnythingElse)
{
    struct Case
    {
        const char* what;
        juce::var stored;
        Finish expected;
    };
    // true, 1 and the text "1" read as purple; false, 0, 2 and the text "purple" read as black.
    const Case cases[] = {
        { "true", true, Finish::purple },
        { "false", false, Finish::black },
        { "1", 1, Finish::purple },
        { "0", 0, Finish::black },
        { "2", 2, Finish::black },
        { "text 1", "1", Finish::purple },
        { "text purple", "purple", Finish::black },
    };

    EXPECT_EQ (readFinish (juce::ValueTree ("ZELL_STATE")), Finish::purple) << "no property";
    // An invalid tree falls back to purple, just as a missing property does.
    EXPECT_EQ (readFinish (juce::ValueTree()), Finish::purple) << "no state at all";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree state ("ZELL_STATE");
        state.setProperty (finishProperty, c.stored, nullptr);
        EXPECT_EQ (readFinish (state), c.expected);
    }
}

TEST (Finish, ColourSetsAreOpaqueAndAnyValueButPurpleIsBlack)
{
    const auto& purple = finishColours (Finish::purple);
    const auto& black = finishColours (Finish::black);

    // Comparing addresses shows that out-of-range values return the very same black set, not a
    // copy.
    EXPECT_EQ (&finishColours ((Finish) 7), &black);
    EXPECT_EQ (&finishColours ((Finish) -1), &black);
    // Two pinned entries hold each set to known colours.
    EXPECT_EQ (purple.textureTop, juce::Colour (32, 25, 64));
    EXPECT_EQ (black.wellBottom, juce::Colour (0xff141416));

    for (const auto* set : { &purple, &black })
        for (const auto& colour : { set->textureTop, set->textureMid, set->textureEnd, set->sheen, set->flowAccent,
                                    set->bodyTop, set->bodyUpper, set->bodyLower, set->bodyBottom, set->screwLight,
                                    set->screwMid, set->screwDark, set->wellTop, set->wellBottom })
            EXPECT_TRUE (colour.isOpaque()) << colour.toDisplayString (true);
}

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
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        // Every other top-level item is skipped, including the "Something before" item that
        // menuNow adds.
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
    test::TestProcessor processor{ "Finish", {}, test::TestProcessor::Undo::recorded };
    // ValueTree is a shared handle, so writes through state are seen in processor.apvts.state as
    // well.
    juce::ValueTree state = processor.apvts.state;
    int changes = 0;

    std::vector<MenuItem> menuNow()
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Something before");
        // Each call builds a new menu, so the ticks show the tree as it is at that moment.
        addFinishMenu (menu, state, [this] { ++changes; });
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

    state.setProperty (finishProperty, false, nullptr);
    items = menuNow();
    EXPECT_FALSE (items[0].ticked);
    EXPECT_TRUE (items[1].ticked);
}

TEST_F (FinishMenu, ChoosingWritesABooleanWithoutAnUndoStepAndReportsTheChange)
{
    // With the history cleared, canUndo can only turn true if choosing a finish adds a step.
    processor.undoManager.clearUndoHistory();

    auto items = menuNow();
    ASSERT_EQ (items.size(), 2u);
    // Checked before the call, because calling an empty std::function throws.
    ASSERT_TRUE (items[1].action);
    items[1].action();

    ASSERT_TRUE (state.hasProperty (finishProperty));
    EXPECT_TRUE (state.getProperty (finishProperty).isBool());
    EXPECT_FALSE ((bool) state.getProperty (finishProperty));
    EXPECT_EQ (readFinish (processor.apvts.state), Finish::black);
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the finish is never an undo step";
    // A menu built after the write ticks Black.
    EXPECT_TRUE (menuNow()[1].ticked);

    items[0].action();
    EXPECT_TRUE ((bool) state.getProperty (finishProperty));
    EXPECT_EQ (readFinish (state), Finish::purple);
    EXPECT_EQ (changes, 2);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (FinishMenu, AnItemChosenAfterTheMenuWasBuiltStillWritesAndAnEmptyCallbackIsFine)
{
    juce::PopupMenu menu;
    // An empty callback: choosing must still write the finish without calling it.
    addFinishMenu (menu, state, {});
    auto items = colourItems (menu);
    ASSERT_EQ (items.size(), 2u);

    menu = juce::PopupMenu(); // the items keep their own copies of the tree and the callback
    items[1].action();
    EXPECT_EQ (readFinish (state), Finish::black);
}
} // namespace
} // namespace zell::opal
