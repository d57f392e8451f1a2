/*
 * Checks the footer bar from the outside. It covers where the chips and the text area land for a
 * given width and right margin, and which help text the footer reports for whatever is under the
 * mouse. It also covers how lineFor chooses between the default hint, its short form, a help text
 * or nothing, by width. Content builds a small tree of components with help texts, with the footer
 * at the bottom. The later tests drive that tree with synthetic mouse moves in a desktop window,
 * and count lines of ink in a rendering of the footer.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/shell/FooterBar.h"
#include "tests/support/GuiTestSupport.h"

namespace zell
{
namespace
{
// A content area as the editor shell builds it: the controls and, at the bottom, the footer with
// the three chips, the footer listening to the mouse over everything.
struct Content : juce::Component
{
    Content()
    {
        addAndMakeVisible (knob);
        addAndMakeVisible (panel);
        panel.addAndMakeVisible (insidePanel);
        addAndMakeVisible (plain);
        addAndMakeVisible (silenced);
        silenced.addAndMakeVisible (insideSilenced);
        addAndMakeVisible (footer);
        // The true flag also sends the footer the events of every nested child, so a move over
        // insidePanel or over a chip reaches it, not only moves over Content itself.
        addMouseListener (&footer, true);

        zell::setHelpText (knob, "Threshold: level above which sibilance is turned down");
        zell::setHelpText (panel, "Plate: the de-esser's controls");
        zell::setHelpText (bypass, "Bypass: effect off");
        // An explicitly empty help text is expected to end the walk up the parents. insideSilenced
        // has none of its own, so its lookup reaches silenced and stops there with nothing.
        zell::setHelpText (silenced, {});

        // The first chip added ends up rightmost, so Bypass takes the right edge.
        footer.addItem (bypass, 96);
        footer.addItem (delta, 84);
        footer.addItem (match, 104);

        setSize (820, 200);
        knob.setBounds (10, 10, 60, 60);
        panel.setBounds (100, 10, 200, 100);
        insidePanel.setBounds (10, 10, 50, 50);
        plain.setBounds (320, 10, 60, 60);
        silenced.setBounds (400, 10, 100, 100);
        insideSilenced.setBounds (10, 10, 50, 50);
        // The footer spans the full width at the bottom. Bypass's right edge is 820 - 8 = 812, and
        // each further chip sits 8 px left of the one before: 716 - 8 = 708 is Delta's right edge.
        footer.setBounds (0, 168, 820, 32);
    }

    juce::Component knob, panel, insidePanel, plain, silenced, insideSilenced;
    ToggleChip bypass{ "Bypass", nullptr, nullptr }, delta{ "Delta", nullptr, nullptr },
        match{ "Match", nullptr, nullptr };
    FooterBar footer{ this };
};

int widthOf (const juce::String& text)
{
    // Rounded up, so a width of exactly this value holds the whole string. LineChoiceByWidth
    // relies on this when it tests the edge between defaultWidth and defaultWidth - 1.
    return (int) std::ceil (interFont (12.0f).getStringWidthFloat (text));
}
} // namespace

TEST (FooterBar, ChipsSitRightToLeftInTheOrderAdded)
{
    Content content;
    EXPECT_EQ (content.bypass.getBounds(), juce::Rectangle<int> (716, 6, 96, 22));
    EXPECT_EQ (content.delta.getBounds(), juce::Rectangle<int> (624, 6, 84, 22));
    EXPECT_EQ (content.match.getBounds(), juce::Rectangle<int> (512, 6, 104, 22));
    // The text starts 14 px in and ends 12 px before the leftmost chip. 512 - 12 = 500 is its
    // right edge, so its width is 486.
    EXPECT_EQ (content.footer.getTextArea(), juce::Rectangle<int> (14, 2, 512 - 12 - 14, 30));
    EXPECT_TRUE (content.bypass.isVisible());

    // A wider margin at the right (the editor's, for its resize grip) moves the row and the text's end.
    content.footer.setRightMargin (37);
    // With 37 px at the right, Bypass ends at 820 - 37 = 783 and starts at 687; Delta and Match
    // shift by the same 29 px.
    EXPECT_EQ (content.bypass.getBounds(), juce::Rectangle<int> (687, 6, 96, 22));
    EXPECT_EQ (content.delta.getBounds(), juce::Rectangle<int> (595, 6, 84, 22));
    EXPECT_EQ (content.match.getBounds(), juce::Rectangle<int> (483, 6, 104, 22));
    EXPECT_EQ (content.footer.getTextArea(), juce::Rectangle<int> (14, 2, 483 - 12 - 14, 30));
    // Back to the margin the first checks were made with, so the later expectations use the 8 px
    // layout again.
    content.footer.setRightMargin (8);

    // A footer too narrow for all of them gives the first the room there is.
    content.footer.setSize (100, 32);
    // Bypass gets 100 - 8 - 8 = 84 px instead of its 96, and the chips left over get zero width.
    EXPECT_EQ (content.bypass.getBounds(), juce::Rectangle<int> (8, 6, 84, 22));
    EXPECT_EQ (content.delta.getWidth(), 0);
    EXPECT_EQ (content.match.getWidth(), 0);

    // The text runs to the leftmost visible item; without any it runs to 14 px from the right.
    content.footer.setSize (820, 32);
    content.match.setVisible (false);
    // With Match hidden, Delta at 624 is the leftmost visible item, and the text stops 12 px
    // before it.
    EXPECT_EQ (content.footer.getTextArea().getRight(), 624 - 12);
    content.delta.setVisible (false);
    content.bypass.setVisible (false);
    // 820 - 14 - 14 = 792.
    EXPECT_EQ (content.footer.getTextArea(), juce::Rectangle<int> (14, 2, 792, 30));
}

TEST (FooterBar, ShowsTheHelpTextOfWhatIsUnderTheMouse)
{
    Content content;
    // A real window and synthetic input make each move a mouse event that reaches the footer
    // through its listener.
    test::DesktopWindow window (content);
    test::SyntheticInput input (content);
    auto hoverAt = [&] (juce::Component& c)
    {
        // The point 5,5 inside the target is converted to Content's coordinates, where the input
        // moves. Children sit at 10,10, so 5,5 on panel hits panel and not insidePanel.
        input.move (content.getLocalPoint (&c, juce::Point<float> (5.0f, 5.0f)));
        return content.footer.getHoverText();
    };

    EXPECT_TRUE (hoverAt (content.plain).isEmpty()) << "nothing with a help text: the default hint";
    EXPECT_EQ (hoverAt (content.knob), juce::String ("Threshold: level above which sibilance is turned down"));
    EXPECT_EQ (hoverAt (content.insidePanel), juce::String ("Plate: the de-esser's controls")) << "from its parent";
    EXPECT_EQ (hoverAt (content.panel), juce::String ("Plate: the de-esser's controls"));
    EXPECT_TRUE (hoverAt (content.insideSilenced).isEmpty()) << "an empty help text stops the walk";
    EXPECT_EQ (hoverAt (content.bypass), juce::String ("Bypass: effect off")) << "the footer's own items";
    // Over Content itself, outside every control, no help text is found.
    EXPECT_TRUE (hoverAt (content).isEmpty());

    // A text changed while the mouse is over it shows at the next movement.
    hoverAt (content.knob);
    zell::setHelpText (content.knob, "Threshold: -30.0 dB");
    // This point differs from the 5,5 used just before, so the pointer really moves and the footer
    // looks again.
    input.move (content.getLocalPoint (&content.knob, juce::Point<float> (6.0f, 6.0f)));
    EXPECT_EQ (content.footer.getHoverText(), juce::String ("Threshold: -30.0 dB"));
}

TEST (FooterBar, LineChoiceByWidth)
{
    const juce::String longHelp ("Release: how fast the reduction lets go once the sibilance has passed, from a tight "
                                 "10 ms to a slow and smooth half a second");
    const auto defaultWidth = widthOf (FooterBar::defaultText);
    const auto shortWidth = widthOf (FooterBar::shortDefaultText);
    // The short-form cases need a width where only the short form fits; if the two widths were
    // equal they would test nothing.
    ASSERT_LT (shortWidth, defaultWidth);

    struct Case
    {
        const char* what;
        juce::String hover;
        int width;
        juce::String expectedText;
        bool isHelp, oneLine;
    };
    // Each form is expected at exactly its measured width and not one pixel below. The 90 px floor
    // holds for help text and for the default alike.
    const Case cases[] = {
        { "default hint", {}, defaultWidth, FooterBar::defaultText, false, true },
        { "default too wide: short form", {}, defaultWidth - 1, FooterBar::shortDefaultText, false, true },
        { "short form at its width", {}, shortWidth, FooterBar::shortDefaultText, false, true },
        { "help text", "Mix: dry to wet", 300, "Mix: dry to wet", true, true },
        { "long help text: two lines, never shortened", longHelp, 400, longHelp, true, false },
        { "under 90 px: no text", "Mix: dry to wet", 89, {}, true, true },
        { "at 90 px the text is drawn", "Mix", 90, "Mix", true, true },
        { "no default under 90 px", {}, 89, {}, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto line = FooterBar::lineFor (c.hover, c.width);
        EXPECT_EQ (line.text, c.expectedText);
        // An empty line carries no meaningful flags, so they are checked only when something is
        // drawn.
        if (line.text.isNotEmpty())
        {
            EXPECT_EQ (line.isHelpText, c.isHelp);
            EXPECT_EQ (line.fitsOnOneLine, c.oneLine);
        }
    }
}

TEST (FooterBar, ALongHelpTextIsDrawnInTwoLinesAndANarrowFooterKeepsItsChips)
{
    Content content;
    // At 600 px the area left of the chips is narrow enough that the Release text below needs two
    // lines.
    content.footer.setSize (600, 32);
    test::DesktopWindow window (content);
    test::SyntheticInput input (content);
    zell::setHelpText (content.knob, "Release: how fast the reduction lets go once the sibilance has passed");
    input.move (content.getLocalPoint (&content.knob, juce::Point<float> (5.0f, 5.0f)));

    // Rows with ink inside the text area, grouped into lines.
    auto textLines = [&]
    {
        const auto image = test::renderComponent (content.footer);
        const auto area = content.footer.getTextArea();
        // The colour compared against is taken in the text area's top row, one pixel in from its
        // right edge.
        const auto background = image.getPixelAt (area.getRight() - 1, 3);
        int lines = 0;
        bool inLine = false;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            bool ink = false;
            for (int x = area.getX(); x < area.getRight() && !ink; ++x)
                ink = image.getPixelAt (x, y) != background;
            // A line is counted on its first inked row after a row without ink, so the blank gap
            // between two lines of text splits them.
            lines += ink && !inLine ? 1 : 0;
            inLine = ink;
        }
        return lines;
    };
    EXPECT_EQ (textLines(), 2);
    // Writes a 2x rendering for inspection; it asserts nothing.
    test::saveSnapshot (test::renderComponent (content.footer, 2.0f), "footer-two-line-help");

    zell::setHelpText (content.knob, "Mix: dry to wet");
    input.move (content.getLocalPoint (&content.knob, juce::Point<float> (6.0f, 6.0f)));
    EXPECT_EQ (textLines(), 1);

    // So narrow that less than 90 px remain left of the chips: no text, the chips stay.
    content.footer.setSize (300, 32);
    // Confirms the precondition for the next check: below 90 px, lineFor gives no text.
    EXPECT_LT (content.footer.getTextArea().getWidth(), 90);
    EXPECT_EQ (textLines(), 0);
    // Dropping the text does not take the chips' room away.
    EXPECT_GT (content.bypass.getWidth(), 0);
}
} // namespace zell
