/*
 * Drives the whole editor shell through EditorFixture. Tests use a real window and synthetic input
 * where events matter, and bare editors where only the clock or sizing counts. They cover opening
 * at a stored scale and layout at the fixed 820 x 560 design size under a scaling transform. They
 * also cover the footer chips and the processor flags they drive, and the frame clock that
 * animates chips and paces the Match readout. The rest checks live resizing with a delayed aspect
 * snap, the host's window size, keyboard focus order, and the skin and look-and-feel set up on
 * opening.
 */
#include <gtest/gtest.h>

#include "framework/editor/common/HelpText.h"
#include "tests/framework/editor/shell/ShellTestSupport.h"

namespace zell::test
{
namespace
{
using Rect = juce::Rectangle<int>;

class ZellEditorTest : public EditorFixture
{
protected:
    // The component's bounds in the editor window's pixels.
    Rect inWindow (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); }
};

TEST_F (ZellEditorTest, OpensAtTheStoredScaleClampedToTheLimits)
{
    struct Case
    {
        float stored;
        int width, height;
    };
    // At 1.5 the size is 820 x 1.5 = 1230 by 560 x 1.5 = 840; 0.3 and 5.0 are clamped to the 0.6
    // and 3.0 limits.
    const Case cases[] = { { 1.0f, 820, 560 }, { 1.5f, 1230, 840 }, { 0.3f, 492, 336 }, { 5.0f, 2460, 1680 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        processor->setUiScale (c.stored);
        // Built without a window, so the size checked is the one the constructor itself sets.
        ShellTestEditor e (*processor);
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        EXPECT_EQ (e.content.getBounds(), Rect (0, 0, 820, 560)) << "the content always has the design size";
        EXPECT_EQ (e.layoutCount, 1) << "the body is laid out once, at the design size";
    }
}

TEST_F (ZellEditorTest, LaysOutHeaderFooterBodyAndChipsAtTheDesignSizeAtEveryScale)
{
    for (auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        processor->setUiScale (scale);
        openEditor();
        auto& e = *editor;

        EXPECT_EQ (e.header.getBounds(), Rect (0, 0, 820, 52));
        EXPECT_EQ (e.footer.getBounds(), Rect (0, 528, 820, 32));
        EXPECT_EQ (e.bodyArea, Rect (0, 52, 820, 476));

        // Right to left in the order they were added: Bypass at the right, 37 units in, where the
        // window's 18 px resize grip and 4 px beside it fit at 60 %.
        EXPECT_EQ (e.bypassChip.getBounds(), Rect (687, 6, 96, 22));
        EXPECT_EQ (e.deltaChip.getBounds(), Rect (595, 6, 84, 22));
        EXPECT_EQ (e.matchChip.getBounds(), Rect (483, 6, 104, 22));

        // Only the window sees real pixels.
        EXPECT_EQ (inWindow (e.footer), (Rect (0, 528, 820, 32).toFloat() * scale).toNearestInt());
        EXPECT_EQ (e.getLocalArea (&e.bypassChip, e.bypassChip.getLocalBounds().toFloat()),
                   Rect (687, 534, 96, 22).toFloat() * scale);
        closeEditor();
    }
}

TEST_F (ZellEditorTest, HeaderControlsSitWhereTheBarPlacesThem)
{
    openEditor();
    auto& h = header();
    const auto span = [] (juce::Component& c) { return juce::Range<int> (c.getX(), c.getRight()); };
    using Span = juce::Range<int>;

    // The gaps between neighbours are 4 px inside the preset group, none between Next and Save, 21
    // px before Undo, 16 px before the A/B chips and 12 px before Settings. Settings ends 12 px
    // from the 820 px edge.
    EXPECT_EQ (span (h.previousButton), Span (245, 273));
    EXPECT_EQ (span (*h.presetField), Span (277, 515));
    EXPECT_EQ (span (h.nextButton), Span (519, 547));
    EXPECT_EQ (span (h.saveButton), Span (547, 575));
    EXPECT_EQ (span (h.undoButton), Span (596, 624));
    EXPECT_EQ (span (h.redoButton), Span (626, 654));
    EXPECT_EQ (span (h.chipA), Span (670, 700));
    EXPECT_EQ (span (h.chipB), Span (704, 734));
    EXPECT_EQ (span (h.copyButton), Span (738, 766));
    EXPECT_EQ (span (h.settingsButton), Span (778, 808));

    EXPECT_EQ (h.saveButton.getY(), 8);
    EXPECT_EQ (h.saveButton.getHeight(), 34);
    EXPECT_EQ (h.chipA.getBounds().withX (0), Rect (0, 11, 30, 28));
    EXPECT_EQ (h.presetField->getHeight(), 34);
}

TEST_F (ZellEditorTest, ChipsCarryTheirHelpAndDriveTheProcessorsFlags)
{
    openEditor();
    auto& e = *editor;
    EXPECT_EQ (getHelpText (e.bypassChip), "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)");
    // The accessibility description is expected to be the same text the footer shows on hover.
    EXPECT_EQ (e.bypassChip.getDescription(), getHelpText (e.bypassChip));
    EXPECT_EQ (getHelpText (e.deltaChip), "Delta: listen to what the effect adds or removes (wet minus dry)");
    EXPECT_EQ (getHelpText (e.matchChip), "Match: level the effect to the input's loudness for a fair bypass A/B");

    click (e.deltaChip);
    EXPECT_TRUE (processor->deltaEnabled.load());
    click (e.deltaChip);
    EXPECT_FALSE (processor->deltaEnabled.load());

    click (e.matchChip);
    EXPECT_TRUE (processor->matchEnabled.load());
    EXPECT_TRUE (e.matchChip.on);

    auto* bypass = processor->getBypassParameter();
    click (e.bypassChip);
    // Bypass is read as a normalised value, so on is tested as 0.5 or above rather than as an
    // exact number.
    EXPECT_GE (bypass->getValue(), 0.5f);
    EXPECT_TRUE (e.bypassChip.on);
    click (e.bypassChip);
    EXPECT_LT (bypass->getValue(), 0.5f);
}

TEST_F (ZellEditorTest, AltClickOnBypassComparesAtMatchedLoudness)
{
    openEditor();
    auto& e = *editor;
    auto* bypass = processor->getBypassParameter();
    ASSERT_FALSE (processor->matchEnabled.load());

    click (e.bypassChip, SyntheticInput::left (juce::ModifierKeys::altModifier));
    EXPECT_GE (bypass->getValue(), 0.5f);
    EXPECT_TRUE (processor->matchEnabled.load()) << "Match is forced on while bypassed";
    EXPECT_TRUE (processor->matchBypassActive);
    EXPECT_TRUE (e.matchChip.on) << "the Match chip shows it at once";

    // The second Alt-click undoes both at once: bypass goes off and Match returns to its earlier
    // off state.
    click (e.bypassChip, SyntheticInput::left (juce::ModifierKeys::altModifier));
    EXPECT_LT (bypass->getValue(), 0.5f);
    EXPECT_FALSE (processor->matchEnabled.load()) << "Match returns to what it was";
    EXPECT_FALSE (e.matchChip.on);
}

TEST_F (ZellEditorTest, MatchChipShowsTheReadoutFourTimesASecond)
{
    openEditor();
    auto& chip = editor->matchChip;
    EXPECT_EQ (chip.label, "Match");

    // These are written straight to the processor, and the chip only picks them up on its own
    // schedule. That is why pumpUntil polls instead of checking at once.
    processor->matchEnabled = true;
    processor->matchGainDb = 1.26f;
    EXPECT_TRUE (pumpUntil ([&] { return chip.label == "Match +1.5"; })) << chip.label;
    EXPECT_TRUE (chip.on) << "Match turned on elsewhere is followed by the chip";

    processor->matchGainDb = -0.26f;
    EXPECT_TRUE (pumpUntil ([&] { return chip.label == "Match -0.5"; })) << chip.label;

    processor->matchEnabled = false;
    EXPECT_TRUE (pumpUntil ([&] { return chip.label == "Match" && !chip.on; })) << chip.label;
}

TEST_F (ZellEditorTest, ItsAnimatedPartsMoveOnTheEditorsOneFrameClock)
{
    // Not on screen: no window gives frames, so only the clock's ticks can move anything.
    ShellTestEditor e (*processor);
    // With no window there are no frames, so only the explicit tick calls below, with times in
    // seconds, advance anything.
    EXPECT_GE (e.frameClock.numClients(), 4) << "the three chips and the queued-event check at least";

    e.deltaChip.onAmount.target = 1.0f;
    e.frameClock.tick (10.0);
    // Two ticks 50 ms apart give the fade some elapsed time to advance by.
    e.frameClock.tick (10.05);
    const auto moved = e.deltaChip.onAmount.current;
    EXPECT_GT (moved, 0.0f) << "the chip's fade runs from the editor's clock";

    e.frameClock.stop();
    // After stop, a tick must leave the value exactly where it was.
    e.frameClock.tick (10.1);
    EXPECT_EQ (e.deltaChip.onAmount.current, moved);
}

TEST_F (ZellEditorTest, TheMatchReadoutFollowsFourTimesASecondOfTheEditorsFrames)
{
    ShellTestEditor e (*processor);
    processor->matchEnabled = true;
    processor->matchGainDb = 1.26f;
    e.frameClock.tick (20.0);
    EXPECT_EQ (e.matchChip.label, "Match +1.5") << "the first frame reads it";

    processor->matchGainDb = -0.26f;
    // 20.2 is 0.2 s after the first read, under the quarter second; 20.25 reaches it exactly, so
    // the interval counts its own end.
    e.frameClock.tick (20.2);
    EXPECT_EQ (e.matchChip.label, "Match +1.5") << "not again within a quarter of a second";
    e.frameClock.tick (20.25);
    EXPECT_EQ (e.matchChip.label, "Match -0.5");
}

TEST_F (ZellEditorTest, DeltaAndMatchOpenWithTheProcessorsState)
{
    processor->deltaEnabled = true;
    processor->matchEnabled = true;
    openEditor();
    EXPECT_TRUE (editor->deltaChip.on);
    EXPECT_TRUE (editor->matchChip.on);
    EXPECT_FALSE (editor->bypassChip.on);
}

TEST_F (ZellEditorTest, EveryResizeIsStoredAsTheInterfaceScale)
{
    openEditor();
    // 1025 / 820 and 700 / 560 are both 1.25.
    editor->setSize (1025, 700);
    EXPECT_FLOAT_EQ (processor->getUiScale(), 1.25f);
    // 1000 / 820 = 1.22 against 560 / 560 = 1.0.
    editor->setSize (1000, 560);
    EXPECT_FLOAT_EQ (processor->getUiScale(), 1.0f) << "the smaller of the two ratios";
}

TEST_F (ZellEditorTest, AWrongAspectIsCentredAtOnceAndSnapped180msAfterTheLastResize)
{
    openEditor();
    // The snap only happens once the body has painted through the image cache scale, as
    // ResizeBeforeAnyCachedPaintNeverSnaps shows, so the test waits for that first.
    ASSERT_TRUE (pumpUntil ([&] { return editor->frozenPixelScale > 0.0f; }))
        << "the body paints through the image cache scale";

    editor->setSize (1000, 560);
    EXPECT_TRUE (editor->liveResize);
    const auto t = editor->content.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, 1.0f);
    EXPECT_FLOAT_EQ (t.mat02, 90.0f) << "centred with equal bars left and right";
    EXPECT_FLOAT_EQ (t.mat12, 0.0f);

    // The width changed more: the height follows it once the resize has rested for 180 ms
    // (JUCE's timers can run early on a loaded machine, so the time itself is not checked here).
    EXPECT_EQ (editor->getHeight(), 560) << "not at once";
    EXPECT_TRUE (pumpUntil ([&] { return editor->getHeight() != 560; }));
    // 560 x 1000 / 820 = 682.9, rounded to 683.
    EXPECT_EQ (editor->getHeight(), 683);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_TRUE (pumpUntil ([&] { return !editor->liveResize; })) << "the resize settles after the snap";
    EXPECT_NEAR (processor->getUiScale(), 1000.0f / 820.0f, 1e-4f);

    // Within 0.4 % of the design aspect the host's size is kept.
    editor->setSize (1232, 840);
    EXPECT_TRUE (editor->liveResize);
    EXPECT_TRUE (pumpUntil ([&] { return !editor->liveResize; }));
    EXPECT_EQ (editor->getWidth(), 1232);
    EXPECT_EQ (editor->getHeight(), 840);
}

TEST_F (ZellEditorTest, ResizeBeforeAnyCachedPaintNeverSnaps)
{
    ShellTestEditor e (*processor); // never on screen, so nothing paints
    e.setSize (1000, 560);
    // Without a cached paint the resize is not treated as live, so no settle and no snap follow.
    EXPECT_FALSE (e.liveResize);
    pumpPastTimer (300); // past the 180 ms settle
    EXPECT_EQ (e.getHeight(), 560);
}

TEST_F (ZellEditorTest, CornerDragKeepsTheAspectWhileAHostSizeIsTakenWithinTheLimits)
{
    openEditor();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // Aspect and limits follow from the design size and the 0.6 ... 3.0 scale range: 820 x 0.6 =
    // 492 and 560 x 3.0 = 1680.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 820.0 / 560.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 492);
    EXPECT_EQ (constrainer->getMinimumHeight(), 336);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2460);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1680);
    EXPECT_TRUE (editor->isResizable());

    // A host's size: the limits apply, the aspect does not.
    Rect bounds (0, 0, 1000, 400), limits (0, 0, 4000, 4000);
    // The four flags mark only the bottom and right edges as stretched.
    constrainer->checkBounds (bounds, editor->getBounds(), limits, false, false, true, true);
    EXPECT_EQ (bounds, Rect (0, 0, 1000, 400));
    bounds = { 0, 0, 100, 5000 };
    constrainer->checkBounds (bounds, editor->getBounds(), limits, false, false, true, true);
    // 100 x 5000 is pushed to the minimum width and the maximum height, each on its own, with no
    // aspect applied.
    EXPECT_EQ (bounds.getWidth(), 492);
    EXPECT_EQ (bounds.getHeight(), 1680);

    // The user's drag on the corner keeps the exact aspect.
    auto* corner = editor->resizableCorner.get();
    ASSERT_NE (corner, nullptr);
    const auto start = editor->getLocalPoint (corner, corner->getLocalBounds().getCentre().toFloat());
    input->dragFromTo (start, start + juce::Point<float> (200.0f, 20.0f));
    dispatchPending();
    EXPECT_GT (editor->getWidth(), 820);
    // Integer sizes cannot hold 820 / 560 exactly, hence the small tolerance.
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 820.0 / 560.0, 0.004);
}

TEST_F (ZellEditorTest, AHostWindowOfAnotherSizeGetsOneNudgePerDistinctSize)
{
    // The editor inside a host's window whose size the host does not keep in step.
    struct ResizeCounter : juce::ComponentListener
    {
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
        {
            resizes += wasResized ? 1 : 0;
        }
        int resizes = 0;
    } counter;

    juce::Component hostWindow;
    hostWindow.setSize (820, 560);
    ShellTestEditor e (*processor);
    hostWindow.addAndMakeVisible (e);
    e.addComponentListener (&counter);

    hostWindow.setSize (822, 561); // within 2 px: nothing to tell the host
    pumpPastTimer (350);           // past the host size check
    EXPECT_EQ (counter.resizes, 0);

    hostWindow.setSize (900, 560);
    EXPECT_TRUE (pumpUntil ([&] { return counter.resizes > 0; }));
    // The nudge leaves the editor at its own height afterwards, as the next check confirms.
    EXPECT_EQ (counter.resizes, 2) << "one pixel taller and back, so the host hears the size again";
    EXPECT_EQ (e.getHeight(), 560);

    hostWindow.setSize (900, 560); // no change: no second nudge
    // JUCE sends no notification for a setSize to the same size, so the hook is called directly to
    // prove it alone triggers no nudge.
    e.parentSizeChanged();
    pumpPastTimer (350);
    EXPECT_EQ (counter.resizes, 2);

    hostWindow.setSize (700, 400);
    // Four resizes are two nudges of two resizes each.
    EXPECT_TRUE (pumpUntil ([&] { return counter.resizes == 4; })) << "a new size is nudged again";
    e.removeComponentListener (&counter);
}

TEST_F (ZellEditorTest, OpeningGivesNoControlTheFocus)
{
    openEditor();
    // What a host's window does when it is activated.
    editor->grabKeyboardFocus();
    settle (*editor);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus on the editor itself, or anywhere outside it, passes; only a control inside the editor
    // would fail.
    EXPECT_TRUE (focused == nullptr || focused == editor.get() || !editor->isParentOf (focused))
        << "focused: " << (focused != nullptr ? focused->getTitle() : juce::String());

    auto traverser = editor->createKeyboardFocusTraverser();
    // No default component means nothing is focused on its own, while the list of controls for Tab
    // still exists.
    EXPECT_EQ (traverser->getDefaultComponent (editor.get()), nullptr);
    EXPECT_FALSE (traverser->getAllComponents (editor.get()).empty()) << "Tab still walks the controls";
}

TEST_F (ZellEditorTest, TabFromTheEditorEntersTheWalkAtEitherEnd)
{
    openEditor();
    const auto controls = editor->createKeyboardFocusTraverser()->getAllComponents (editor.get());
    ASSERT_GE (controls.size(), 2u);
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        juce::Component* expected;
    };
    for (const auto& c : { Case{ "Tab: the first control", {}, controls.front() },
                           Case{ "Shift-Tab: the last", juce::ModifierKeys::shiftModifier, controls.back() } })
    {
        SCOPED_TRACE (c.name);
        // A host's window activated: no control holds the focus.
        juce::Component::unfocusAllComponents();
        editor->grabKeyboardFocus();
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
        // key reports whether the key was handled, and the editor must take Tab itself in both
        // directions.
        EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::tabKey, c.mods, 0)));
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), c.expected);
    }

    // From a control on, JUCE walks the rest.
    controls.front()->grabKeyboardFocus();
    input->key (juce::KeyPress (juce::KeyPress::tabKey));
    // From the first control the next is the walk's second entry, so the editor's list and JUCE's
    // own traversal agree.
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), controls[1]);
}

// The header left to right, then the footer's chips as they read; what no group holds, as the open
// preset browser's search box, follows the header. Undo and redo with nothing to undo or redo, and a
// hidden chip, are passed over.
TEST_F (ZellEditorTest, TabWalksTheHeaderThenAnOpenPanelThenTheFooter)
{
    openEditor();
    // Clearing the history makes Undo and Redo inactive, which drops them from the walk below.
    processor->undoManager.clearUndoHistory();
    dispatchPending();
    auto& h = header();
    ASSERT_FALSE (h.undoButton.active);
    ASSERT_FALSE (h.redoButton.active);
    const auto walk = [this] { return editor->createKeyboardFocusTraverser()->getAllComponents (editor.get()); };
    using Walk = std::vector<juce::Component*>;
    const Walk headerWalk{ &h.previousButton, h.presetField.get(), &h.nextButton,    &h.saveButton, &h.chipA,
                           &h.chipB,          &h.copyButton,       &h.settingsButton };
    const auto joined = [] (Walk a, const Walk& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };
    // The chips are in reading order, left to right, which is the reverse of the order they were
    // added in.
    const Walk footerWalk{ &editor->matchChip, &editor->deltaChip, &editor->bypassChip };
    EXPECT_EQ (walk(), joined (headerWalk, footerWalk));

    h.showPresetBrowser ({});
    ASSERT_NE (h.getBrowser(), nullptr);
    EXPECT_EQ (walk(), joined (joined (headerWalk, { &h.getBrowser()->getSearchBox() }), footerWalk));
    // A second call closes the browser again; the last walk shows no search box.
    h.showPresetBrowser ({});

    editor->deltaChip.setVisible (false);
    EXPECT_EQ (walk(), joined (headerWalk, { &editor->matchChip, &editor->bypassChip }));
}

// The plug-in names its skin before the editor exists (the fixture sets it): opening applies it to
// both themes and to the look-and-feel, whatever a widget or an earlier editor left in them.
TEST_F (ZellEditorTest, OpeningAppliesTheSkinTheOverrideNames)
{
    ASSERT_TRUE (skinOverride().set);
    // Other colours are set first, so the checks prove that opening overwrites them rather than
    // finding them already in place.
    currentTheme().text = juce::Colours::red;
    currentTheme().panel = juce::Colours::red;
    analyzerTheme().accent.primary = juce::Colours::green;
    openEditor();
    EXPECT_EQ (currentTheme().skin, skinOverride().skin);
    // The text colour and the analyzer's accent are expected to take the same skin colour.
    EXPECT_EQ (currentTheme().text, juce::Colour (0xffedeaf2));
    EXPECT_EQ (analyzerTheme().accent.primary, juce::Colour (0xffedeaf2));
    // The look-and-feel's popup menu background follows the theme's panel colour.
    EXPECT_EQ (editor->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), currentTheme().panel);
    EXPECT_NE (currentTheme().panel, juce::Colours::red);
}

TEST_F (ZellEditorTest, EditorsShareOneLookAndFeelThatIsJucesDefaultWhileAnyIsOpen)
{
    // The count is shared by all editors, so this holds only if no editor from an earlier test is
    // still alive.
    ASSERT_EQ (ZellEditor::openEditorCount(), 0);
    auto first = std::make_unique<ShellTestEditor> (*processor);
    auto second = std::make_unique<ShellTestEditor> (*processor);
    EXPECT_EQ (ZellEditor::openEditorCount(), 2);
    EXPECT_EQ (&first->getLookAndFeel(), &second->getLookAndFeel());
    EXPECT_NE (dynamic_cast<LookAndFeel*> (&first->getLookAndFeel()), nullptr);
    // While editors are open, the shared look-and-feel is also JUCE's default, which components
    // without one of their own fall back to.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->getLookAndFeel());

    first.reset();
    // Closing one of two editors keeps the shared default in place for the other.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->getLookAndFeel());
    second.reset();
    EXPECT_EQ (ZellEditor::openEditorCount(), 0);
    EXPECT_EQ (dynamic_cast<LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "closing the last editor resets JUCE's default";
}
} // namespace
} // namespace zell::test
