/*
 * Tests the LookAndFeel and its helpers. The colours that applySkin and currentTheme supply must
 * reach JUCE's colour scheme and colour IDs through applyThemeToLookAndFeel, and the font getters
 * must return the embedded typefaces. Drawing methods are checked by rendering into images and
 * counting the pixels that differ from a known background. sharedLookAndFeel must give every
 * holder one instance, and a fresh one once the last holder is gone. The desktop tests open real
 * menus, alerts and tooltips, pump the message loop until their windows appear or vanish, and save
 * snapshots of them.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/LookAndFeel.h"
#include "framework/editor/look/Theme.h"
#include "tests/support/ContrastRatio.h"
#include "tests/support/GuiTestSupport.h"

namespace zell
{
namespace
{
// The image starts fully transparent, so any pixel the paint function leaves alone keeps alpha 0,
// which several checks below rely on.
juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

int inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // Counts the pixels of the area that differ from the background; over a row first filled with
    // that colour, a count above zero means the drawing reached the area.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) != background ? 1 : 0;
    return count;
}

// A window JUCE put on the desktop that is not one of these.
juce::Component* otherDesktopWindow (std::initializer_list<const juce::Component*> known)
{
    // Returns the first desktop component that is not in the known list, or nullptr if there is
    // none; with one known window this finds the popup JUCE opened.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); std::find (known.begin(), known.end(), c) == known.end())
            return c;
    return nullptr;
}
} // namespace

TEST (LookAndFeel, ThemeGoesIntoTheColourSchemeAndJuceColourIds)
{
    // The opal skin fixes the theme colours the expectations below are taken from.
    applySkin (Skin::opal);
    const auto& t = currentTheme();
    // A plain LookAndFeel_V4 is used, so the colours must come from applyThemeToLookAndFeel alone
    // and not from the subclass.
    juce::LookAndFeel_V4 lf;
    applyThemeToLookAndFeel (lf);

    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    const auto scheme = lf.getCurrentColourScheme();
    // Pairs each scheme slot with its theme colour; menuBackground and defaultFill both take the
    // panel colour.
    const std::pair<UI, juce::Colour> schemeColours[] = {
        { UI::windowBackground, t.bgBase }, { UI::widgetBackground, t.bgInset },
        { UI::menuBackground, t.panel },    { UI::outline, t.hairline },
        { UI::defaultText, t.text },        { UI::defaultFill, t.panel },
        { UI::highlightedText, t.bgDeep },  { UI::highlightedFill, t.accent.primary },
        { UI::menuText, t.text },
    };
    for (const auto& [which, colour] : schemeColours)
        EXPECT_EQ (scheme.getUIColour (which), colour) << "scheme colour " << (int) which;

    // Each entry is a name for the failure message, a colour ID and the colour findColour must
    // return; the two highlights are a fixed colour at alpha 0.16 and 0.35 rather than a theme
    // field.
    const std::tuple<const char*, int, juce::Colour> ids[] = {
        { "PopupMenu background", juce::PopupMenu::backgroundColourId, t.panel },
        { "PopupMenu text", juce::PopupMenu::textColourId, t.text },
        { "PopupMenu highlighted background", juce::PopupMenu::highlightedBackgroundColourId,
          juce::Colour (0xffd8ccff).withAlpha (0.16f) },
        { "PopupMenu highlighted text", juce::PopupMenu::highlightedTextColourId, t.text },
        { "TextEditor background", juce::TextEditor::backgroundColourId, t.bgDeep },
        { "TextEditor text", juce::TextEditor::textColourId, t.text },
        { "TextEditor highlight", juce::TextEditor::highlightColourId, juce::Colour (0xffd8ccff).withAlpha (0.35f) },
        { "TextEditor highlighted text", juce::TextEditor::highlightedTextColourId, t.text },
        { "TextEditor outline", juce::TextEditor::outlineColourId, t.outline },
        { "TextEditor focused outline", juce::TextEditor::focusedOutlineColourId, t.accent.primary },
        { "caret", juce::CaretComponent::caretColourId, t.accent.primary },
        { "AlertWindow background", juce::AlertWindow::backgroundColourId, t.panel },
        { "AlertWindow text", juce::AlertWindow::textColourId, t.text },
        { "AlertWindow outline", juce::AlertWindow::outlineColourId, t.outline },
        { "TextButton button", juce::TextButton::buttonColourId, t.control },
        { "TextButton text off", juce::TextButton::textColourOffId, t.text },
        { "TextButton text on", juce::TextButton::textColourOnId, t.text },
        { "ScrollBar thumb", juce::ScrollBar::thumbColourId, t.outline },
        { "TooltipWindow background", juce::TooltipWindow::backgroundColourId, t.panel },
        { "TooltipWindow text", juce::TooltipWindow::textColourId, t.text },
        { "TooltipWindow outline", juce::TooltipWindow::outlineColourId, t.outline },
    };
    for (const auto& [what, id, colour] : ids)
        EXPECT_EQ (lf.findColour (id), colour) << what;
}

// The guideline's own figures: black on white, a colour on itself, and its example of the lightest
// grey that still reads on white.
TEST (LookAndFeel, ContrastRatioFollowsTheGuidelinesFormula)
{
    EXPECT_DOUBLE_EQ (test::contrastRatio (juce::Colours::black, juce::Colours::white), 21.0);
    // The ratio does not depend on which colour is passed first.
    EXPECT_DOUBLE_EQ (test::contrastRatio (juce::Colours::white, juce::Colours::black), 21.0);
    // Identical colours give the minimum ratio, 1.
    EXPECT_DOUBLE_EQ (test::contrastRatio (juce::Colour (0xff8a8796), juce::Colour (0xff8a8796)), 1.0);
    EXPECT_NEAR (test::contrastRatio (juce::Colour (0xff767676), juce::Colours::white), 4.54, 0.01);
}

// Selected text stands out from its highlight as text should (4.5:1), in the text editors (the
// prompts' fields, the search box) and in the menus, each highlight over the surface it lies on.
TEST (LookAndFeel, SelectedTextReadsOnItsHighlight)
{
    applySkin (Skin::opal);
    auto lf = sharedLookAndFeel();
    struct Case
    {
        const char* what;
        int text, highlight, surface;
    };
    const Case cases[] = {
        { "text editor", juce::TextEditor::highlightedTextColourId, juce::TextEditor::highlightColourId,
          juce::TextEditor::backgroundColourId },
        { "popup menu", juce::PopupMenu::highlightedTextColourId, juce::PopupMenu::highlightedBackgroundColourId,
          juce::PopupMenu::backgroundColourId },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A highlight can be translucent, so the colour the text sits on is the highlight laid
        // over the surface beneath it, not the highlight alone.
        const auto behind = lf->findColour (c.surface).overlaidWith (lf->findColour (c.highlight));
        EXPECT_GE (test::contrastRatio (lf->findColour (c.text), behind), 4.5)
            << lf->findColour (c.text).toDisplayString (false) << " on " << behind.toDisplayString (false);
    }
}

TEST (LookAndFeel, FontsOfJuceComponentsAreTheEmbeddedOnes)
{
    LookAndFeel lf;
    juce::TextButton button;
    // The typefaces are indexed by weight; in each case the int picks the entry the font must use
    // and the float gives the height it must have.
    auto& inter = FontCache::getInstance().inter;
    const std::tuple<const char*, juce::Font, int, float> cases[] = {
        { "text button", lf.getTextButtonFont (button, 24), 1, 13.0f },
        { "alert title", lf.getAlertWindowTitleFont(), 2, 16.0f },
        { "alert message", lf.getAlertWindowMessageFont(), 0, 14.0f },
        { "alert", lf.getAlertWindowFont(), 0, 13.5f },
        { "popup menu", lf.getPopupMenuFont(), 0, 13.0f },
    };
    for (const auto& [what, font, weight, height] : cases)
    {
        SCOPED_TRACE (what);
        // The typeface pointers are compared, so a separately created face of the same family
        // would fail.
        EXPECT_EQ (font.getTypefacePtr().get(), inter[weight].get());
        EXPECT_FLOAT_EQ (font.getHeight(), height);
    }
}

TEST (LookAndFeel, DefaultSansSerifBecomesRobotoCondensedMedium)
{
    LookAndFeel lf;
    // Every default sans-serif request must map to this one face.
    const auto medium = robotoCondensedTypeface (0);
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font (14.0f)).get(), medium.get());
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font (14.0f, juce::Font::bold)).get(), medium.get()) << "whatever weight";
    // A font requested by the monospaced name must keep a face of its own.
    EXPECT_NE (lf.getTypefaceForFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, 0)).get(),
               medium.get());

    // As JUCE's default look-and-feel it decides the face of every default font, such as a text editor's.
    // JUCE 7 keeps the faces it has found across a change of default look-and-feel, so the cache is
    // cleared with it.
    auto shared = sharedLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (shared.get());
    juce::Typeface::clearTypefaceCache();
    juce::TextEditor editor;
    EXPECT_EQ (editor.getFont().getTypefacePtr().get(), medium.get());
    EXPECT_EQ (juce::Font (20.0f).getTypefacePtr().get(), medium.get());
    // The default is reset and the cache cleared again so the replaced face does not carry into
    // later tests, as the next check confirms.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    EXPECT_NE (juce::Font (20.0f).getTypefacePtr().get(), medium.get()) << "back to JUCE's own default";
}

TEST (LookAndFeel, PopupMenuMetrics)
{
    LookAndFeel lf;
    int w = 0, h = 0;
    // The true flag marks a separator, which gets 50 by 9 whatever standard height is passed.
    lf.getIdealPopupMenuItemSize ({}, true, 17, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 9);
    // An ordinary item is 30 high rather than the standard 17, and as wide as its label in
    // weight-2 Inter at 13 px, rounded up, plus 56.
    lf.getIdealPopupMenuItemSize ("Load preset", false, 17, w, h);
    EXPECT_EQ (h, 30) << "the standard height is not used";
    EXPECT_EQ (w, (int) std::ceil (interFont (13.0f, 2).getStringWidthFloat ("Load preset")) + 56);
    // The same 6 px shows as the first row's offset and the margin below the last row in the menu
    // snapshot test.
    EXPECT_EQ (lf.getPopupMenuBorderSize(), 6);
}

TEST (LookAndFeel, MenuItemHighlightTickAndSubMenu)
{
    applySkin (Skin::opal);
    LookAndFeel lf;
    const auto& t = currentTheme();
    const juce::Rectangle<int> area (0, 0, 200, 30);
    // Renders one 200 by 30 row over the panel colour; after the area, the flags are separator,
    // active, highlighted, ticked and sub-menu, followed by the label and the shortcut text.
    auto item = [&] (bool active, bool highlighted, bool ticked, bool subMenu, const juce::String& shortcut)
    {
        return render (200, 30,
                       [&] (juce::Graphics& g)
                       {
                           g.fillAll (t.panel);
                           lf.drawPopupMenuItem (g, area, false, active, highlighted, ticked, subMenu, "Item", shortcut,
                                                 nullptr, nullptr);
                       });
    };
    // Probe areas: the margin where only a highlight fill can reach, a 4 by 4 square the tick dot
    // must cover completely, the right-hand shortcut column and the place of the sub-menu chevron.
    const juce::Rectangle<int> leftMargin (5, 12, 4, 6); // inside the row, left of the tick column
    const juce::Rectangle<int> tickDot (18, 13, 4, 4);
    const juce::Rectangle<int> shortcutArea (120, 2, 56, 26);
    const juce::Rectangle<int> chevronArea (177, 9, 8, 12);

    EXPECT_GT (inkIn (item (true, true, false, false, {}), leftMargin, t.panel), 20) << "highlighted row";
    // A highlight is drawn only on an active item.
    EXPECT_EQ (inkIn (item (false, true, false, false, {}), leftMargin, t.panel), 0) << "inactive: no highlight";
    EXPECT_EQ (inkIn (item (true, false, false, false, {}), leftMargin, t.panel), 0);

    const auto ticked = item (true, false, true, false, {});
    EXPECT_EQ (inkIn (item (true, false, false, false, {}), tickDot, t.panel), 0);
    // All 16 pixels of the square are covered by the dot.
    EXPECT_EQ (inkIn (ticked, tickDot, t.panel), 16) << "the tick dot";
    // The centre of the dot must be bright, not just different from the background.
    EXPECT_GT (ticked.getPixelAt (20, 15).getBrightness(), 0.8f);
    // The ink over the label is compared: the ticked row's heavier label must mark more pixels
    // than the plain row's.
    EXPECT_GT (inkIn (ticked, { 26, 0, 60, 30 }, t.panel),
               inkIn (item (true, false, false, false, {}), { 26, 0, 60, 30 }, t.panel))
        << "a ticked item's text is heavier";

    const auto withShortcut = item (true, false, false, false, "Ctrl+Shift+S");
    const auto withSubMenu = item (true, false, false, true, "Ctrl+Shift+S");
    EXPECT_GT (inkIn (withShortcut, shortcutArea, t.panel), 20) << "shortcut text, right-aligned";
    // A shortcut is passed here too, but a sub-menu row must not draw it.
    EXPECT_EQ (inkIn (withSubMenu, shortcutArea, t.panel), 0) << "a sub-menu shows no shortcut";
    EXPECT_GT (inkIn (withSubMenu, chevronArea, t.panel), 10) << "the chevron";

    // Every flag is set and a label and shortcut are given, yet with the separator flag only a
    // line is drawn: on row 4 of 9, with row 3 clear, starting 8 px in from the left.
    const auto separator = render (
        200, 9,
        [&] (juce::Graphics& g) {
            lf.drawPopupMenuItem (g, { 0, 0, 200, 9 }, true, true, true, true, true, "x", "y", nullptr, nullptr);
        });
    // The line's alpha must match the hairline colour, allowing 1 for rounding.
    EXPECT_NEAR (separator.getPixelAt (100, 4).getAlpha(), t.hairline.getAlpha(), 1) << "a 1 px line";
    EXPECT_EQ (separator.getPixelAt (100, 3).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (7, 4).getAlpha(), 0) << "8 px in from the sides";
    EXPECT_NE (separator.getPixelAt (8, 4).getAlpha(), 0);
}

TEST (LookAndFeel, ButtonFaceFollowsThePressAndHoverNotTheColourArgument)
{
    applySkin (Skin::opal);
    LookAndFeel lf;
    const auto& t = currentTheme();
    juce::TextButton button;
    button.setSize (60, 24);
    // Each case is highlighted, down and the expected face: neither gives control, hover gives
    // controlHover, and pressed gives panel whether hovered or not.
    const std::tuple<bool, bool, juce::Colour> cases[] = {
        { false, false, t.control }, { true, false, t.controlHover }, { true, true, t.panel }, { false, true, t.panel }
    };
    for (const auto& [highlighted, down, expected] : cases)
    {
        const auto image = render (60, 24,
                                   [&] (juce::Graphics& g)
                                   { lf.drawButtonBackground (g, button, juce::Colours::red, highlighted, down); });
        EXPECT_EQ (image.getPixelAt (30, 12), expected) << highlighted << down;
    }
}

TEST (LookAndFeel, TooltipSitsBesideThePointerAndInsideTheArea)
{
    LookAndFeel lf;
    const auto font = interFont (12.5f);
    const juce::String shortTip ("Undo");
    // Expected size: the text width in Inter at 12.5 px, rounded up, plus 24, and a height of 13
    // plus 14, which is 27.
    const auto w = (int) std::ceil (font.getStringWidthFloat (shortTip)) + 24;
    const auto h = (int) std::ceil (12.5f) + 14;
    const juce::String longTip ("Range: the most the band is turned down, however far the level goes above the "
                                "threshold, in decibels");
    // Adding the 24 of padding takes this tip past 360, so the long cases show the width limit
    // rather than the natural width.
    ASSERT_GT (font.getStringWidthFloat (longTip), 336.0f);

    const juce::Rectangle<int> screen (0, 0, 1000, 800);
    struct Case
    {
        const char* what;
        juce::String text;
        juce::Point<int> pointer;
        juce::Rectangle<int> parent, expected;
    };
    // The tip normally sits 24 right of and 6 below the pointer, so 100,100 gives 124,106. In the
    // right half it ends 12 px left of the pointer, and in the lower half 6 px above it. A 200 by
    // 30 parent pushes it to the origin and limits it to 200 wide.
    const Case cases[] = {
        { "right of and below the pointer", shortTip, { 100, 100 }, screen, { 124, 106, w, h } },
        { "right half: ends 12 px left of the pointer", shortTip, { 900, 100 }, screen, { 900 - w - 12, 106, w, h } },
        { "lower half: ends 6 px above", shortTip, { 100, 700 }, screen, { 124, 700 - h - 6, w, h } },
        { "at the bottom-right corner", shortTip, { 999, 799 }, screen, { 999 - w - 12, 799 - h - 6, w, h } },
        { "long text: 360 wide", longTip, { 100, 100 }, screen, { 124, 106, 360, h } },
        { "kept inside a small area", longTip, { 10, 20 }, { 0, 0, 200, 30 }, { 0, 0, 200, h } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bounds = lf.getTooltipBounds (c.text, c.pointer, c.parent);
        EXPECT_EQ (bounds, c.expected);
        // Besides the exact bounds, every case must lie inside its parent area.
        EXPECT_TRUE (c.parent.contains (bounds));
    }
}

TEST (LookAndFeel, CornerResizerBrightensUnderTheMouse)
{
    applySkin (Skin::opal);
    LookAndFeel lf;
    auto alphaAt = [&] (bool over, bool dragging, int x, int y)
    {
        // Renders a 20 by 20 corner resizer and reads the alpha of one pixel.
        return render (20, 20, [&] (juce::Graphics& g) { lf.drawCornerResizer (g, 20, 20, over, dragging); })
            .getPixelAt (x, y)
            .getAlpha();
    };
    const auto resting = alphaAt (false, false, 14, 14);
    EXPECT_GT (resting, 0);
    // Hovering and dragging each roughly double the alpha of a dot, within 3 for rounding.
    EXPECT_NEAR (alphaAt (true, false, 14, 14), resting * 2, 3);
    EXPECT_NEAR (alphaAt (false, true, 14, 14), resting * 2, 3);
    // Dots appear at 14,14, 9,14 and 14,9; the missing corner at 9,9 makes three.
    for (auto [x, y] : { std::pair{ 14, 14 }, { 9, 14 }, { 14, 9 } })
        EXPECT_GT (alphaAt (false, false, x, y), 0) << x << "," << y;
    EXPECT_EQ (alphaAt (false, false, 9, 9), 0) << "three dots, not four";
}

TEST (LookAndFeel, SharedInstanceLivesAsLongAsItsEditorsAndComesBackFresh)
{
    applySkin (Skin::opal);
    // A weak_ptr watches the instance without keeping it alive, so expiry can be checked after the
    // scope ends.
    std::weak_ptr<LookAndFeel> first;
    {
        auto a = sharedLookAndFeel();
        auto b = sharedLookAndFeel();
        EXPECT_EQ (a.get(), b.get());
        first = a;
        // The red set here must not appear in the next instance, which shows that it is built
        // afresh from the theme.
        a->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::red);
    }
    EXPECT_TRUE (first.expired()) << "deleted with the last holder";
    auto fresh = sharedLookAndFeel();
    EXPECT_EQ (fresh->findColour (juce::PopupMenu::backgroundColourId), currentTheme().panel);
    EXPECT_EQ (fresh->findColour (juce::TooltipWindow::textColourId), currentTheme().text);
}

// A menu opened from an editor drawn at 60 % keeps its text at full size; at 200 % it grows with it.
TEST (LookAndFeel, MenusGrowWithTheEditorButNeverShrinkBelowTheDesignSize)
{
    applySkin (Skin::opal);
    auto lf = sharedLookAndFeel();
    juce::Component holder, anchor;
    holder.setLookAndFeel (lf.get());
    holder.addAndMakeVisible (anchor);
    anchor.setBounds (0, 0, 200, 40);
    test::DesktopWindow window (holder, 500, 100);
    ASSERT_TRUE (window.activate()) << "a menu closes at once while no window of the process has the focus";

    // Each pair is the editor's scale and the menu window's expected desktop scale; below 1 the
    // menu stays at 1, above it the menu follows.
    for (const auto& [editorScale, menuScale] :
         { std::pair{ 0.6f, 1.0f }, { 0.75f, 1.0f }, { 1.0f, 1.0f }, { 2.0f, 2.0f } })
    {
        SCOPED_TRACE (editorScale);
        // The anchor's transform stands in for the scale the editor is drawn at.
        anchor.setTransform (juce::AffineTransform::scale (editorScale));
        juce::PopupMenu menu;
        menu.setLookAndFeel (lf.get());
        menu.addItem (1, "Reset window size");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor));
        // The menu is shown asynchronously, so the loop is pumped until its window appears.
        ASSERT_TRUE (test::pumpUntil ([&] { return otherDesktopWindow ({ &holder }) != nullptr; }));
        EXPECT_FLOAT_EQ (otherDesktopWindow ({ &holder })->getDesktopScaleFactor(), menuScale);
        juce::PopupMenu::dismissAllActiveMenus();
        // Waiting for the window to go keeps the next pass from finding the old menu.
        ASSERT_TRUE (test::pumpUntil ([&] { return otherDesktopWindow ({ &holder }) == nullptr; }));
    }
}

TEST (LookAndFeelSnapshots, PopupMenuAlertWindowAndTooltip)
{
    applySkin (Skin::opal);
    auto lf = sharedLookAndFeel();

    juce::Component anchor;
    anchor.setLookAndFeel (lf.get());
    test::DesktopWindow window (anchor, 300, 60);
    ASSERT_TRUE (window.activate()) << "a menu closes at once while no window of the process has the focus";

    // A popup menu with every kind of row.
    juce::PopupMenu sub;
    sub.addItem (21, "Purple");
    // The last two flags are enabled and ticked.
    sub.addItem (22, "Black", true, true);
    juce::PopupMenu menu;
    menu.setLookAndFeel (lf.get());
    menu.addSectionHeader ("Interface");
    menu.addItem (1, "Show tooltips", true, true);
    menu.addItem (2, "Reset window size");
    menu.addItem (juce::PopupMenu::Item ("Copy settings").setID (3).setEnabled (true));
    menu.addSeparator();
    menu.addSubMenu ("Finish", sub);
    menu.addItem (juce::PopupMenu::Item ("Unavailable").setID (4).setEnabled (false));
    juce::PopupMenu::Item withShortcut ("Save preset");
    withShortcut.setID (5);
    withShortcut.shortcutKeyDescription = "Ctrl+S";
    menu.addItem (withShortcut);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor));
    ASSERT_TRUE (test::pumpUntil ([&] { return otherDesktopWindow ({ &anchor }) != nullptr; }));
    auto* menuWindow = otherDesktopWindow ({ &anchor });
    ASSERT_NE (menuWindow, nullptr);
    test::settle (*menuWindow);
    // Saved at twice the scale.
    test::saveSnapshot (test::renderComponent (*menuWindow, 2.0f), "laf-popup-menu");
    // 30 px rows, a 9 px separator and the section header (JUCE makes it half as high again) inside a
    // 6 px border.
    juce::Array<int> heights;
    for (auto* row : menuWindow->getChildren())
        heights.add (row->getHeight());
    // The eight rows are the header at 45 (30 times 1.5), three items, the 9 px separator, the
    // sub-menu, the disabled item and the shortcut item.
    EXPECT_EQ (heights, juce::Array<int> ({ 45, 30, 30, 30, 9, 30, 30, 30 }));
    ASSERT_FALSE (menuWindow->getChildren().isEmpty());
    EXPECT_EQ (menuWindow->getChildren().getFirst()->getY(), 6);
    // The window ends 6 px below the last row, so the border is 6 on both sides.
    EXPECT_EQ (menuWindow->getHeight(), menuWindow->getChildren().getLast()->getBottom() + 6);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (test::pumpUntil ([&] { return otherDesktopWindow ({ &anchor }) == nullptr; }));
    test::dispatchPending();

    // An alert window with a text field, as the preset prompts use.
    juce::AlertWindow alert ("Save preset", "Name the new preset", juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (lf.get());
    alert.addTextEditor ("name", "Soft vocal", {});
    alert.addButton ("Save", 1);
    alert.addButton ("Cancel", 0);
    // Only the width is set; the height the alert worked out for its content is kept.
    alert.setSize (360, alert.getHeight());
    {
        test::DesktopWindow alertWindow (alert);
        // The field is focused, and the loop is pumped until focus arrives, before the snapshot is
        // taken.
        if (auto* editor = alert.getTextEditor ("name"))
        {
            editor->grabKeyboardFocus();
            EXPECT_TRUE (test::pumpUntil ([editor] { return editor->hasKeyboardFocus (false); }));
        }
        test::settle (alert);
        test::saveSnapshot (test::renderComponent (alert, 2.0f), "laf-alert-window");
        EXPECT_EQ (alert.getTextEditor ("name")->getFont().getTypefacePtr().get(),
                   FontCache::getInstance().inter[0].get())
            << "the text field uses the alert's message font";
    }

    // A tooltip.
    juce::TooltipWindow tooltip (nullptr, 0);
    tooltip.setLookAndFeel (lf.get());
    tooltip.displayTip ({ 200, 200 }, "Threshold: level above which sibilance is turned down");
    test::settle (tooltip);
    test::saveSnapshot (test::renderComponent (tooltip, 2.0f), "laf-tooltip");
    // The same height as getTooltipBounds gives: 13 plus 14, which is 27.
    EXPECT_EQ (tooltip.getHeight(), (int) std::ceil (12.5f) + 14);
    tooltip.hideTip();
    tooltip.setLookAndFeel (nullptr);
    alert.setLookAndFeel (nullptr);
    menu.setLookAndFeel (nullptr);
    anchor.setLookAndFeel (nullptr);
}
} // namespace zell
