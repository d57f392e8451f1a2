/*
 * Builds and lays out the editor's top bar: brand artwork on the left, a preset group (previous,
 * name field, next, save) centred on the bar, and undo, redo, the A and B chips, copy and settings
 * packed from the right. The bar listens to the preset manager, the undo manager and the A/B
 * compare, and each change message runs refresh, which copies their state into the field, the undo
 * and redo buttons and the chips; pollEdited covers edits that send no message. The preset browser
 * is created on demand as a child of the bar's parent, placed under the preset group, and
 * destroyed asynchronously when it dismisses itself.
 */
#include "framework/editor/header/HeaderBar.h"

#include <cmath>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/header/PresetBrowser.h"
#include "framework/editor/header/ProductKind.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EllipsizedText.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/EmbeddedResources.h"
#include "framework/editor/look/Icons.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/Theme.h"

namespace zell
{
namespace
{
// Shared by both chips, so either one shows the same help.
const juce::String abHelp = "A/B: switch between two settings to compare them";

// Takes n units (or all that is left) from one side of a rectangle.
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& area, int n)
{
    return area.removeFromLeft (juce::jmin (n, area.getWidth()));
}

juce::Rectangle<int> takeRight (juce::Rectangle<int>& area, int n)
{
    return area.removeFromRight (juce::jmin (n, area.getWidth()));
}
} // namespace

//==============================================================================
HeaderBar::HeaderBar (ZellProcessor& processorToUse, const juce::String& titleToUse)
    : processor (processorToUse)
    , title (titleToUse)
    , presetField (std::make_unique<PresetField>())
    , previousButton (icons::previous(), "Previous preset")
    , nextButton (icons::next(), "Next preset")
    , saveButton (icons::save(), "Save: store the current settings as a user preset")
    , undoButton (icons::undo(), "Undo")
    , redoButton (icons::redo(), "Redo")
    , chipA ("A", nullptr, nullptr)
    , chipB ("B", nullptr, nullptr)
    , copyButton (icons::copy(), "Copy A to B (or B to A)")
    , settingsButton (icons::settings(), "Settings: interface size, skin and default preset")
{
    presetField->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetField->setWantsKeyboardFocus (true);
    // Clicks open the browser without taking focus; Tab still reaches the field, where Return or
    // Space opens it.
    presetField->setMouseClickGrabsKeyboardFocus (false);
    zell::setHelpText (*presetField, "Presets: click to browse and search; * = edited (Revert in the panel)");
    // Named as an icon button is, for a screen reader that Tab brings here.
    presetField->setTitle ("Presets");

    for (auto* c : std::initializer_list<juce::Component*>{ presetField.get(), &previousButton, &nextButton,
                                                            &saveButton, &undoButton, &redoButton, &chipA, &chipB,
                                                            &copyButton, &settingsButton })
        addAndMakeVisible (c);

    settingsButton.setCompactIcon (icons::settingsCompact());

    // Empty search text; a second click closes the open browser, since showPresetBrowser toggles.
    presetField->onClick = [this] { showPresetBrowser ({}); };
    previousButton.onClick = [this] { processor.presetManager.step (-1); };
    nextButton.onClick = [this] { processor.presetManager.step (1); };
    saveButton.onClick = [this] { showSaveDialog(); };
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };

    zell::setHelpText (chipA, abHelp);
    zell::setHelpText (chipB, abHelp);
    // A chip flips itself before this runs; refresh shows the active slot again whatever it did.
    chipA.onToggle = [this] (bool)
    {
        // Clicking the already active chip flips it off first; setActive(0) and refresh then turn
        // it back on, so a slot is never switched off by its own chip.
        processor.abCompare.setActive (0);
        refresh();
    };
    chipB.onToggle = [this] (bool)
    {
        processor.abCompare.setActive (1);
        refresh();
    };
    copyButton.onClick = [this] { processor.abCompare.copyToOther(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // Each broadcaster's change message runs refresh; the destructor removes all three.
    processor.presetManager.addChangeListener (this);
    processor.undoManager.addChangeListener (this);
    processor.abCompare.addChangeListener (this);

    // Fills the bar from the current state before any change message arrives.
    refresh();
}

HeaderBar::~HeaderBar()
{
    // The browser holds references to the processor and the preset field, so it is destroyed
    // first, before the listeners come off and before any member is torn down.
    browser.reset();
    processor.presetManager.removeChangeListener (this);
    processor.undoManager.removeChangeListener (this);
    processor.abCompare.removeChangeListener (this);
}

//==============================================================================
void HeaderBar::refresh()
{
    auto& presets = processor.presetManager;
    presetField->presetName = presets.getLoadedPresetName();
    presetField->edited = presets.isEdited();
    presetField->repaint();
    if (browser != nullptr)
        browser->showEdited (presetField->edited);

    undoButton.active = processor.undoManager.canUndo();
    undoButton.repaint();
    redoButton.active = processor.undoManager.canRedo();
    redoButton.repaint();

    // The active slot is read atomically; each chip's on flag and fade target are set directly,
    // which fires no onToggle.
    const auto slot = processor.abCompare.active.load();
    for (auto [chip, on] : { std::pair<ToggleChip*, bool>{ &chipA, slot == 0 }, { &chipB, slot == 1 } })
    {
        chip->on = on;
        chip->onAmount.target = on ? 1.0f : 0.0f;
        chip->repaint();
    }
}

void HeaderBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void HeaderBar::pollEdited()
{
    // Knob movements send no change message; the edited star and the open browser's Revert key
    // follow them from here.
    const auto edited = processor.presetManager.isEdited();
    // Repaints only when the flag changes, so repeated polls with no edit cost nothing.
    if (edited != presetField->edited)
    {
        presetField->edited = edited;
        presetField->repaint();
    }
    if (browser != nullptr)
        browser->showEdited (edited);
}

//==============================================================================
void HeaderBar::resized()
{
    const auto bounds = getLocalBounds();
    auto area = bounds.withTrimmedLeft (12).withTrimmedRight (12).withTrimmedTop (8).withTrimmedBottom (8);
    // Trimming can leave a negative size on a very small bar; both are clamped to zero.
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    area.removeFromBottom (juce::jmin (2, area.getHeight()));

    // The brand keeps up to 300 px at the left; the rest is packed from the right, and the preset
    // group is placed over the middle independently.
    brandArea = takeLeft (area, 300);

    const auto chipHeight = juce::jmin (area.getHeight(), 28);
    // Centres a chip of at most 28 px height vertically in the area: in a 38 px high area it
    // starts 5 px below the area's top.
    const auto chipBounds = [&] (juce::Rectangle<int> column)
    { return column.withY (area.getY() + (area.getHeight() - chipHeight) / 2).withHeight (chipHeight); };

    settingsButton.setBounds (takeRight (area, 30));
    takeRight (area, 12);
    copyButton.setBounds (takeRight (area, 28));
    takeRight (area, 4);
    chipB.setBounds (chipBounds (takeRight (area, 30)));
    takeRight (area, 4);
    chipA.setBounds (chipBounds (takeRight (area, 30)));
    takeRight (area, 16);
    redoButton.setBounds (takeRight (area, 28));
    takeRight (area, 2);
    undoButton.setBounds (takeRight (area, 28));

    // The preset group is centred on the whole bar, not on what the sides leave.
    const auto o = bounds.getX() + (bounds.getWidth() - 330) / 2;
    // The group is 330 px: previous 28, gap 4, field 238, gap 4, next 28, then save 28 directly
    // after. On a 1000 px bar o is 335.
    const auto y = area.getY(), h = area.getHeight();
    previousButton.setBounds (o, y, 28, h);
    presetField->setBounds (o + 32, y, 238, h);
    nextButton.setBounds (o + 274, y, 28, h);
    saveButton.setBounds (o + 302, y, 28, h);
}

void HeaderBar::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    g.fillAll (palette::ink);
    g.setColour (theme.hairline);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    // The lettering reaches a little past its box (its tilt, the script's swashes).
    brandLayer.paint (
        g, *this, brandArea.expanded (8).getIntersection (getLocalBounds()),
        (LayerKey() << title << (juce::uint64) theme.text.getARGB() << (juce::uint64) theme.textMuted.getARGB())
            .value(),
        [this] (juce::Graphics& layer) { paintBrand (layer); });

    juce::Rectangle<int> capsule;
    // The outline spans previous through save, which covers next too; children with empty bounds
    // are left out.
    for (auto* c : std::initializer_list<juce::Component*>{ presetField.get(), &previousButton, &saveButton })
        if (!c->getBounds().isEmpty())
            capsule = capsule.isEmpty() ? c->getBounds() : capsule.getUnion (c->getBounds());

    const auto outline = capsule.toFloat().reduced (0.5f);
    g.setColour (theme.hairline);
    g.drawRoundedRectangle (
        outline.withSize (juce::jmax (0.0f, outline.getWidth()), juce::jmax (0.0f, outline.getHeight())), 4.0f, 1.0f);
}

void HeaderBar::paintBrand (juce::Graphics& g)
{
    const auto& theme = currentTheme();

    if (!logoLoaded)
    {
        // Set before loading, so a missing or undecodable logo is tried only once per header, not
        // on every paint of the layer.
        logoLoaded = true;
        // Through JUCE's image cache, so every header of the process shares one decoded logo.
        if (const auto resource = embeddedResource ("corvel-b.png"); resource.isValid())
            logo = juce::ImageCache::getFromMemory (resource.data, resource.size);
    }

    auto rest = brandArea;
    const auto slot = takeLeft (rest, 46);
    const auto centreY = (float) brandArea.getCentreY();

    if (logo.isValid())
    {
        // At most 42 px high and 8 px less than the brand area, with the width from the image's
        // aspect ratio: a 200 by 100 logo at h = 42 is 84 wide.
        const auto h = (float) juce::jmin (42, brandArea.getHeight() - 8);
        const auto w = (float) logo.getWidth() * h / (float) logo.getHeight();
        g.setColour (juce::Colours::black);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, { (float) slot.getCentreX() - w / 2.0f, centreY - h / 2.0f, w, h });
    }

    takeLeft (rest, 8);

    const auto lettering = sedgwickFont (31.0f, true);
    const juce::String brand = "Motes";
    // The lettering's box is its measured width rounded up, plus 8 px of room.
    const auto box = takeLeft (rest, (int) std::ceil (lettering.getStringWidthFloat (brand)) + 8);
    juce::GlyphArrangement glyphs;
    // With the baseline 0.36 ascents below the centre line, the letters straddle the brand area's
    // vertical centre.
    glyphs.addLineOfText (lettering, brand, (float) box.getX(), centreY + 0.36f * lettering.getAscent());
    juce::Path path;
    glyphs.createPath (path);
    // The outline is tilted about the box's centre before the silver fill, so the gradient spans
    // the tilted bounds.
    path.applyTransform (juce::AffineTransform::rotation (-0.05235988f, (float) box.getCentreX(), centreY));
    g.setGradientFill (silverGradient (path.getBounds(), 1.0f));
    g.fillPath (path);

    takeLeft (rest, 10);

    const auto lines = rest.toFloat().withY ((float) brandArea.getY()).withHeight ((float) brandArea.getHeight());
    // The upper 52% holds the product kind, bottom-aligned, and the rest the maker line,
    // top-aligned, so the two lines meet at the split.
    const auto kindHeight = lines.getHeight() * 0.52f;

    g.setFont (interFont (14.0f, 3));
    g.setColour (theme.text);
    drawTextSnapped (g, productKind (title), lines.withHeight (kindHeight), juce::Justification::bottomLeft, true);

    g.setFont (interFont (11.0f, 2));
    g.setColour (theme.textMuted);
    drawTextSnapped (g, "Corvel Engineering", lines.withTrimmedTop (kindHeight), juce::Justification::topLeft, true);
}

//==============================================================================
void HeaderBar::PresetField::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void HeaderBar::PresetField::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void HeaderBar::PresetField::mouseDown (const juce::MouseEvent&)
{
    // Opens on press, not on release.
    if (onClick)
        onClick();
}

bool HeaderBar::PresetField::keyPressed (const juce::KeyPress& key)
{
    // Return or Space opens the browser; any other key goes on to other handlers.
    if (key.getKeyCode() != juce::KeyPress::returnKey && key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;
    if (onClick)
        onClick();
    return true;
}

void HeaderBar::PresetField::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const auto bounds = getLocalBounds();

    if (hovered)
    {
        g.setColour (theme.control.withAlpha (0.7f));
        g.fillRoundedRectangle (bounds.toFloat(), 5.0f);
    }

    // One unit inside the field, as an icon button draws its ring.
    if (hasKeyboardFocus (false))
        drawFocusRing (g, bounds.toFloat().reduced (4.0f), 5.0f);

    auto textArea = juce::Rectangle<int> (bounds.getX() + 10, bounds.getY(), juce::jmax (bounds.getWidth() - 20, 0),
                                          bounds.getHeight());
    const auto chevronArea = takeRight (textArea, 12);
    strokeIcon (g, icons::chevron(), chevronArea.toFloat().withHeight ((float) juce::jmax (bounds.getHeight(), 0)),
                theme.textDim, 1.8f);
    takeRight (textArea, 4);

    const auto nameFont = interFont (14.0f, 1);
    const auto starFont = interFont (15.0f, 3);
    const auto textWidth = textArea.getWidth();
    // The star's room is reserved on both sides of the name, so the name stays centred in the text
    // area while the star fits to its right; with no star the name gets the full width.
    const auto starRoom = edited ? (int) std::ceil (starFont.getStringWidthFloat ("*")) + 3 : 0;
    const auto limit = (float) (textWidth - 2 * starRoom);

    const auto name = ellipsized (nameFont, presetName, limit);

    const auto nameWidth = nameFont.getStringWidthFloat (name);
    const auto nameX = juce::roundToInt ((float) textArea.getX() + (float) textWidth / 2.0f - nameWidth / 2.0f);
    // Half of ascent minus descent below the field's centre centres the font's full line height on
    // it.
    const auto baseline =
        juce::roundToInt ((float) bounds.getCentreY() + (nameFont.getAscent() - nameFont.getDescent()) / 2.0f);

    g.setFont (nameFont);
    g.setColour (theme.text);
    drawSingleLineTextSnapped (g, name, nameX, baseline, juce::Justification::left);

    if (edited)
    {
        g.setFont (starFont);
        g.setColour (theme.accent.primary);
        drawSingleLineTextSnapped (g, "*", juce::roundToInt ((float) nameX + nameWidth + 3.0f), baseline,
                                   juce::Justification::left);
    }
}

//==============================================================================
void HeaderBar::showPresetBrowser (const juce::String& initialSearch)
{
    if (browser != nullptr)
    {
        // A second request while the browser is open closes it instead.
        browser.reset();
        return;
    }

    auto* parent = getParentComponent();
    // The browser is placed in the parent; without one there is nowhere to show it.
    if (parent == nullptr)
        return;

    browser = std::make_unique<PresetBrowser> (processor, *presetField);

    juce::WeakReference<HeaderBar> weak (this);
    browser->onDismiss = [weak]
    {
        // Deferred, so the browser is not destroyed while the code calling onDismiss is still
        // running; the weak reference skips the reset if the bar is gone by then.
        juce::MessageManager::callAsync (
            [weak]
            {
                if (auto* header = weak.get())
                    header->browser.reset();
            });
    };
    browser->onSaveRequest = [weak]
    {
        if (auto* header = weak.get())
            header->showSaveDialog();
    };
    browser->onRenameRequest = [weak] (int index)
    {
        if (auto* header = weak.get())
            header->showRenamePrompt (index);
    };

    const auto width = juce::jmin (parent->getWidth() - 16, 400);
    const auto top = getY() + getHeight() - 4;
    // Between 220 and 430 px high, keeping 48 px below it when there is room: parent height 600
    // and top 52 give 500, capped to 430.
    const auto height = juce::jmax (juce::jmin (parent->getHeight() - top - 48, 430), 220);

    const auto span = presetField->getBounds().getUnion (previousButton.getBounds()).getUnion (saveButton.getBounds());
    auto x = getX() + span.getX() + span.getWidth() / 2 - width / 2;
    // Centred under the preset group, then kept 8 px from both parent edges; when the browser is
    // too wide for both, it sticks at 8. A parent 500 wide with width 400 allows x from 8 to 92.
    x = x < 8 ? 8 : juce::jmin (x, juce::jmax (parent->getWidth() - width - 8, 8));

    parent->addAndMakeVisible (*browser);
    browser->setBounds (x, top, width, height);
    browser->toFront (false);

    if (initialSearch.isNotEmpty())
        browser->setSearchText (initialSearch);

    // Keyboard focus goes to the search box, so typing goes into the search at once.
    browser->focusSearchBox();
}
} // namespace zell
