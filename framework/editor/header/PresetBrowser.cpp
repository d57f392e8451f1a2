/*
 * A drop-down panel of preset rows grouped under header rows, filtered by a search box that keeps
 * the keyboard focus, with five keys underneath. On opening it rescans the presets and listens to
 * the preset manager. Every change message, search edit or setSearchText call rebuilds the rows in
 * changeListenerCallback, resolves the selection and repositions the view. The selection is held
 * as both a preset index and a row, while hoveredPreset drives the hover highlight. A global mouse
 * listener calls onDismiss for clicks elsewhere in the window. Save and Rename close the panel
 * first, then hand off through onSaveRequest and onRenameRequest.
 */
#include "framework/editor/header/PresetBrowser.h"

#include <cmath>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/header/BrowserSelection.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EllipsizedText.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Theme.h"

namespace zell
{
namespace
{
// Also passed to selection::place, so its scroll arithmetic matches the list's real row height.
constexpr int rowHeight = 28;
// Width of the strip at the right of a row where a click toggles the favourite instead of loading.
// With a visible row width of 300, clicks from x = 270 on hit the star.
constexpr int starZoneWidth = 30;
// The delta Page Up and Page Down pass to moveSelection; the arrow keys pass 1.
constexpr int pageStep = 8;
// The widest a preset name may be in a "More..." item, so a long name keeps the menu at the panel's
// width.
constexpr float menuNameWidth = 180.0f;

// IDs start at 1 because a PopupMenu dismissed without a choice reports 0, which performAction
// ignores through its default case.
enum ActionResult
{
    toggleFavourite = 1,
    renamePreset,
    deletePreset,
    useAsDefault,
    resetDefault,
    showFolder
};

juce::String quoted (const juce::String& name, const juce::Font& font)
{
    // The name is shortened to menuNameWidth in the menu's own font, then quoted.
    return "\"" + ellipsized (font, name, menuNameWidth) + "\"";
}

// A row's favourite star: filled for a favourite, else an outline that brightens under the pointer.
void paintFavouriteStar (juce::Graphics& g, const Theme& theme, juce::Point<float> centre, bool favourite, bool hovered)
{
    // Scales the star so its outer radius is exactly 7 and its inner radius about 3.31.
    constexpr float starScale = 7.0f / 7.2f;
    juce::Path star;
    star.addStar (centre, 5, 3.4f * starScale, 7.2f * starScale);
    if (favourite)
    {
        g.setColour (theme.accent.primary);
        g.fillPath (star);
    }
    else
    {
        g.setColour (hovered ? theme.textDim : theme.textDisabled);
        g.strokePath (star, juce::PathStrokeType (1.2f));
    }
}
} // namespace

//==============================================================================
bool PresetBrowser::SearchBox::keyPressed (const juce::KeyPress& key)
{
    // Navigation keys go to the browser's handlers, and every other key goes to the text editor,
    // so typing filters. Handled keys return true even with no handler set, so they never reach
    // other components.
    const auto code = key.getKeyCode();
    const auto move = [this] (int delta)
    {
        if (onMove)
            onMove (delta);
        return true;
    };

    if (code == juce::KeyPress::returnKey)
    {
        if (onEnter)
            onEnter();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        if (onEscape)
            onEscape();
        return true;
    }
    if (code == juce::KeyPress::pageUpKey)
        return move (-pageStep);
    if (code == juce::KeyPress::pageDownKey)
        return move (pageStep);
    if (code == juce::KeyPress::upKey)
        return move (-1);
    if (code == juce::KeyPress::downKey)
        return move (1);

    return juce::TextEditor::keyPressed (key);
}

void PresetBrowser::SearchBox::focusGained (FocusChangeType cause)
{
    focusKeeper.gained();
    juce::TextEditor::focusGained (cause);
}

void PresetBrowser::SearchBox::focusLost (FocusChangeType cause)
{
    focusKeeper.lost();
    juce::TextEditor::focusLost (cause);
}

//==============================================================================
PresetBrowser::Key::Key (const juce::String& labelToUse)
    : label (labelToUse)
{
    setTitle (label);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetBrowser::Key::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetBrowser::Key::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

// Fires on release inside the key, so pressing and then dragging off cancels the click. A disabled
// key ignores it.
void PresetBrowser::Key::mouseUp (const juce::MouseEvent& e)
{
    if (enabled && onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

void PresetBrowser::Key::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const auto face = getLocalBounds().toFloat().reduced (0.5f);
    // Clamped at zero, so a key under 1 px wide never gets a rectangle of negative size.
    const auto r = face.withSize (juce::jmax (0.0f, face.getWidth()), juce::jmax (0.0f, face.getHeight()));

    // The hover shade shows only on an enabled key; Revert is disabled while nothing is edited.
    g.setColour (hovered && enabled ? theme.controlHover : theme.control);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (theme.hairline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    g.setFont (interFont (12.5f, 1));
    g.setColour (enabled ? theme.text : theme.textDisabled);
    drawFittedTextSnapped (g, label, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

//==============================================================================
PresetBrowser::PresetBrowser (ZellProcessor& processorToUse, juce::Component& anchorComponent)
    : processor (processorToUse)
    , anchor (anchorComponent)
    , searchBox (std::make_unique<SearchBox>())
{
    // Neither the panel nor its list takes focus, so keys keep going to the search box.
    setOpaque (false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle ("Preset browser");
    zell::setHelpText (*this, "Presets: type to filter, Up/Down + Enter, click loads, star = favourite");

    setUpSearchBox();
    setUpList();
    createKeys();

    // The list is read from disk each time the panel opens.
    auto& presets = processor.presetManager;
    // Rows are built by the direct call below. Setting selectedPreset to the loaded preset first
    // makes that preset the starting point for resolve.
    presets.rescan();
    presets.addChangeListener (this);
    // Sees mouse events in every component, which mouseDown needs in order to close the panel on
    // outside clicks.
    juce::Desktop::getInstance().addGlobalMouseListener (this);

    selectedPreset = presets.currentIndex;
    changeListenerCallback (nullptr);
}

void PresetBrowser::setUpSearchBox()
{
    searchBox->setMultiLine (false);
    searchBox->setReturnKeyStartsNewLine (false);
    searchBox->setTextToShowWhenEmpty ("Search presets...", currentTheme().textMuted);
    searchBox->setFont (interFont (14.0f, 0));
    searchBox->setTitle ("Search presets");
    addAndMakeVisible (*searchBox);

    // Each edit rebuilds the rows for the new filter text.
    searchBox->onTextChange = [this] { changeListenerCallback (nullptr); };
    searchBox->onMove = [this] (int delta) { moveSelection (delta); };
    // Loads the selection when there is one; with no selection (-1) Enter only closes the panel.
    searchBox->onEnter = [this]
    {
        if (selectedPreset >= 0)
            processor.presetManager.loadPreset (selectedPreset);
        if (onDismiss)
            onDismiss();
    };
    searchBox->onEscape = [this]
    {
        if (onDismiss)
            onDismiss();
    };
}

void PresetBrowser::setUpList()
{
    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // Typing and the arrow keys must always reach the search box.
    list.setWantsKeyboardFocus (false);
    list.setMouseClickGrabsKeyboardFocus (false);
    list.getViewport()->setScrollBarThickness (8);
    addAndMakeVisible (list);
    // The true flag also delivers events from the list's children. mouseMove and mouseExit check
    // the source themselves.
    list.addMouseListener (this, true);
}

void PresetBrowser::createKeys()
{
    struct KeySpec
    {
        // A reference to the member, so the loop below creates each key in its own member.
        std::unique_ptr<Key>& key;
        const char* label;
        const char* help;
        std::function<void()> click;
    };
    auto& presets = processor.presetManager;
    // Default, Init and Revert act on the preset manager and leave the panel open.
    KeySpec specs[] = {
        { defaultKey, "Default", "Default: your starting point (Init until you set one)",
          [&presets] { presets.loadDefault(); } },
        { initKey, "Init", "Init: every parameter at its factory value", [&presets] { presets.loadInit(); } },
        { revertKey, "Revert", "Revert: discard edits and reload the loaded preset", [&presets] { presets.revert(); } },
        { saveKey, "Save...", "Save: store the current settings as a user preset",
          [this]
          {
              // The panel is closed before the save is requested, so the save prompt comes up with
              // the panel gone.
              if (onDismiss)
                  onDismiss();
              if (onSaveRequest)
                  onSaveRequest();
          } },
        { moreKey, "More...", "More: favourite, rename, delete, default, presets folder",
          [this] { showActionsMenu(); } },
    };
    for (auto& spec : specs)
    {
        spec.key = std::make_unique<Key> (spec.label);
        zell::setHelpText (*spec.key, spec.help);
        // The click handler is moved out; specs is discarded when the constructor ends.
        spec.key->onClick = std::move (spec.click);
        addAndMakeVisible (*spec.key);
    }
}

PresetBrowser::~PresetBrowser()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    processor.presetManager.removeChangeListener (this);
    // Clears the model so the list keeps no pointer to the browser being destroyed.
    list.setModel (nullptr);
}

//==============================================================================
void PresetBrowser::setSearchText (const juce::String& text)
{
    searchBox->setText (text, true);
    // The editor's change message comes later; the list is filtered now.
    changeListenerCallback (nullptr);
}

void PresetBrowser::focusSearchBox()
{
    searchBox->grabKeyboardFocus();
}

void PresetBrowser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& presets = processor.presetManager;
    // resolve gets the previous selection and the loaded index, and chooses the selection within
    // the new rows.
    rows = presets.getBrowserRows (searchBox->getText());
    selectedPreset = selection::resolve (rows, selectedPreset, presets.currentIndex);

    // Row positions may have shifted, so the hover is cleared until the pointer moves again.
    hoveredPreset = -1;
    // Taken before updateContent, so placeSelection can work from the view as it was.
    const auto previousTop = list.getViewport()->getViewPositionY();
    list.updateContent();
    list.repaint();
    placeSelection (previousTop);

    // The Revert key follows the edited flag on every rebuild.
    showEdited (presets.isEdited());
}

void PresetBrowser::placeSelection (int previousTop)
{
    auto& viewport = *list.getViewport();
    const auto placement = selection::place (rows, selectedPreset, selectedRow, previousTop,
                                             viewport.getMaximumVisibleHeight(), rowHeight);
    // selectedRow is stored even while the list has no height, so resized can place it later.
    selectedRow = placement.row;
    // Before the panel has its size every row is off screen: it is placed once it has one.
    if (list.getHeight() > 0)
        viewport.setViewPosition (viewport.getViewPositionX(), placement.top);
}

void PresetBrowser::showEdited (bool edited)
{
    // Returns when the key already shows this state, which saves a repaint.
    if (edited == revertKey->enabled)
        return;

    revertKey->enabled = edited;
    revertKey->setMouseCursor (edited ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    revertKey->repaint();
}

void PresetBrowser::scrollToSelection()
{
    if (selectedRow >= 0 && list.getHeight() > 0)
        list.scrollToEnsureRowIsOnscreen (selectedRow);
}

void PresetBrowser::moveSelection (int delta)
{
    // A negative row means no move is possible, for example an empty list; the selection then
    // stays.
    const auto target = selection::move (rows, selectedPreset, delta, selectedRow);
    if (target.row < 0)
        return;

    selectedPreset = target.presetIndex;
    selectedRow = target.row;
    // Clearing the hover leaves the keyboard selection as the only highlight.
    hoveredPreset = -1;
    scrollToSelection();
    list.repaint();
}

//==============================================================================
int PresetBrowser::getNumRows()
{
    return (int) rows.size();
}

juce::MouseCursor PresetBrowser::getMouseCursorForRow (int row)
{
    if (row >= 0 && row < (int) rows.size() && !rows[(size_t) row].isHeader)
        return juce::MouseCursor::PointingHandCursor;
    return juce::MouseCursor::NormalCursor;
}

void PresetBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Header rows and out-of-range rows ignore clicks.
    if (row < 0 || row >= (int) rows.size() || rows[(size_t) row].isHeader)
        return;

    auto& presets = processor.presetManager;
    const auto index = rows[(size_t) row].presetIndex;
    selectedPreset = index;
    selectedRow = row;

    // x is measured in the list's content, against the visible width less the star strip. With a
    // visible width of 300, x = 120 loads the preset and x = 285 toggles the favourite.
    const auto x = e.getEventRelativeTo (list.getViewport()->getViewedComponent()).x;
    if (x < list.getVisibleRowWidth() - starZoneWidth)
        presets.loadPreset (index);
    else
        presets.setFavourite (index, !presets.isFavourite (index));

    // The clicked row becomes the selection in both cases, including a star toggle.
    list.repaint();
}

void PresetBrowser::mouseMove (const juce::MouseEvent& e)
{
    auto* source = e.originalComponent;
    // The global listener reports moves everywhere; only those from the list or its rows count.
    if (source == nullptr || (source != &list && !list.isParentOf (source)))
        return;

    const auto position = e.getEventRelativeTo (&list).getPosition();
    auto hovered = -1;
    if (list.getLocalBounds().contains (position))
    {
        const auto row = list.getRowContainingPosition (position.x, position.y);
        // Header rows and positions past the last row give no hover.
        if (row >= 0 && row < (int) rows.size() && !rows[(size_t) row].isHeader)
            hovered = rows[(size_t) row].presetIndex;
    }

    if (hovered != hoveredPreset)
    {
        hoveredPreset = hovered;
        list.repaint();
    }
}

void PresetBrowser::mouseExit (const juce::MouseEvent& e)
{
    auto* source = e.originalComponent;
    if (source == nullptr || (source != &list && !list.isParentOf (source)))
        return;

    if (hoveredPreset >= 0)
    {
        hoveredPreset = -1;
        list.repaint();
    }
}

void PresetBrowser::mouseDown (const juce::MouseEvent& e)
{
    auto* source = e.originalComponent;
    // While the actions menu is open, clicks on the menu must not close the panel.
    if (menuOpen || source == nullptr)
        return;
    // Clicks on the panel or on its anchor are left alone, so the anchor's own handling decides
    // about opening and closing.
    if (source == this || isParentOf (source) || source == &anchor || anchor.isParentOf (source))
        return;

    // A click elsewhere in the same window closes the panel; other windows leave it open.
    if (source->getTopLevelComponent() == getTopLevelComponent() && onDismiss)
        onDismiss();
}

//==============================================================================
void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (row < 0 || row >= (int) rows.size())
        return;

    const auto& entry = rows[(size_t) row];
    if (entry.isHeader)
        paintHeaderRow (entry, g, width, height);
    else
        paintPresetRow (entry, g, width, height);
}

void PresetBrowser::paintHeaderRow (const PresetManager::BrowserRow& row, juce::Graphics& g, int width, int height)
{
    const auto& theme = currentTheme();
    const auto font = interFont (11.5f, 2);
    const auto text = lowerCaseLabel (row.text);

    g.setFont (font);
    g.setColour (theme.textDim);
    drawTextSnapped (g, text, juce::Rectangle<int> (12, 0, width - 24, height - 5).toFloat(),
                     juce::Justification::bottomLeft, true);

    // The rule starts 8 px after the text (which begins at x = 12) and ends 12 px from the right
    // edge. It is skipped when the text takes that space. It sits 0.4 of the ascent above the
    // text's bottom line.
    const auto textWidth = std::ceil (font.getStringWidthFloat (text));
    const auto ruleLeft = textWidth + 20.0f;
    const auto ruleRight = (float) width - 12.0f;
    if (ruleRight > ruleLeft)
    {
        g.setColour (theme.textDisabled.withAlpha (0.6f));
        g.fillRect (juce::Rectangle<float> (ruleLeft, (float) (height - 5) - 0.4f * font.getAscent(),
                                            ruleRight - ruleLeft, 1.0f));
    }
}

void PresetBrowser::paintPresetRow (const PresetManager::BrowserRow& row, juce::Graphics& g, int width, int height)
{
    const auto& theme = currentTheme();
    auto& presets = processor.presetManager;
    const auto index = row.presetIndex;
    // a is the highlight width, inset 4 px on each side; h is the row height less 2.
    const auto a = (float) juce::jmax (width - 8, 0);
    const auto h = (float) juce::jmax (height - 2, 0);
    const auto selected = index == selectedPreset;
    const auto hovered = index == hoveredPreset;

    if (selected || hovered)
    {
        g.setColour (selected ? theme.accent.primary.withAlpha (0.22f) : theme.controlHover);
        g.fillRoundedRectangle ({ 4.0f, 1.0f, a, h }, 5.0f);
    }
    if (selected)
    {
        g.setColour (theme.accent.primary);
        g.fillRoundedRectangle ({ 4.0f, 5.0f, 3.0f, juce::jmax (h - 8.0f, 0.0f) }, 1.5f);
    }

    // b is the space left of the star strip, and t the name width. For width 300: a = 292, b =
    // 272, s = 20, t = 252. The star centre lands at x = b + 14 - s/2 = 276 and y = h/2 + 1 = 14
    // for h = 26.
    const auto b = juce::jmax (a - 20.0f, 0.0f);
    const auto s = juce::jmin (b, 20.0f);
    auto t = b - s;

    paintFavouriteStar (g, theme, { b + 14.0f - s + (s - 14.0f) / 2.0f + 7.0f, (h - 14.0f) / 2.0f + 8.0f },
                        presets.isFavourite (index), hovered);

    // The category is shown only while a search is typed. It is right-aligned to end at t + 14 and
    // takes its width plus 6 from the name. A 40.3 px label gives e = 47, drawn from x = 219 to
    // 266, leaving t = 205.
    if (searchBox->getText().trim().isNotEmpty() && index >= 0 && index < (int) presets.entries.size())
    {
        const auto font = interFont (11.5f, 0);
        const auto label = PresetManager::getCategoryLabel (presets.entries[(size_t) index]);
        const auto e = juce::jmin (t, std::ceil (font.getStringWidthFloat (label)) + 6.0f);
        g.setFont (font);
        g.setColour (theme.textMuted);
        drawTextSnapped (g, label,
                         juce::Rectangle<float> ((float) juce::roundToInt (t + 14.0f - e), 1.0f,
                                                 (float) juce::roundToInt (e), (float) juce::roundToInt (h)),
                         juce::Justification::centredRight, true);
        t -= e;
    }

    // The loaded preset is drawn in the accent colour and a heavier weight, apart from the
    // selection highlight.
    const auto loaded = index == presets.currentIndex;
    g.setColour (loaded ? theme.accent.primary : theme.text);
    const auto nameFont = interFont (13.5f, loaded ? 2 : 0);
    g.setFont (nameFont);
    // The name starts at x = 14, clear of the selection bar at x = 4 to 7.
    const juce::Rectangle<int> nameArea (14, 1, juce::roundToInt (t), juce::roundToInt (h));
    drawTextSnapped (g, ellipsized (nameFont, row.text, (float) nameArea.getWidth()), nameArea.toFloat(),
                     juce::Justification::centredLeft, false);
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const auto w = getWidth(), h = getHeight();

    // The panel is not opaque, so the 2 px margin around the body shows the shadow.
    juce::DropShadow (juce::Colours::black.withAlpha (0.35f), 10, { 0, 3 })
        .drawForRectangle (g, { 2, 2, juce::jmax (w - 4, 0), juce::jmax (h - 4, 0) });

    g.setColour (theme.panel);
    g.fillRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (w - 4, 0), (float) juce::jmax (h - 4, 0), 12.0f);
    g.setColour (theme.outline);
    // Offset half a pixel, so the 1 px outline lies on whole pixels.
    g.drawRoundedRectangle (2.5f, 2.5f, (float) juce::jmax (w - 5, 0), (float) juce::jmax (h - 5, 0), 12.0f, 1.0f);
}

void PresetBrowser::resized()
{
    auto area = getLocalBounds().reduced (10);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));

    searchBox->setBounds (area.removeFromTop (juce::jmin (area.getHeight(), 32)));
    area.removeFromTop (juce::jmin (area.getHeight(), 8));

    auto keyRow = area.removeFromBottom (juce::jmin (area.getHeight(), 28));
    area.removeFromBottom (juce::jmin (area.getHeight(), 8));
    list.setBounds (area);
    // Opening, from the top of the list as far as the selection needs.
    placeSelection (list.getViewport()->getViewPositionY());

    // Five keys share the row, less four 6 px gaps (24 px). A 380 px row gives 71 px keys, using
    // 379 px in all.
    const auto keyWidth = (keyRow.getWidth() - 24) / 5;
    for (auto* key : { defaultKey.get(), initKey.get(), revertKey.get(), saveKey.get(), moreKey.get() })
    {
        // The jmin calls stop a narrow row from giving a key more width than remains.
        key->setBounds (keyRow.removeFromLeft (juce::jmin (keyWidth, keyRow.getWidth())));
        keyRow.removeFromLeft (juce::jmin (keyRow.getWidth(), 6));
    }
}

//==============================================================================
juce::PopupMenu PresetBrowser::createActionsMenu() const
{
    auto& presets = processor.presetManager;
    // The menu acts on the loaded preset, not on the selected row.
    const auto index = presets.currentIndex;
    const auto name = quoted (presets.getLoadedPresetName(), getLookAndFeel().getPopupMenuFont());

    juce::PopupMenu menu;
    // Favourite appears only for a listed preset; Rename and Delete appear only for non-factory
    // presets.
    if (index >= 0 && index < (int) presets.entries.size())
    {
        menu.addItem (toggleFavourite, presets.isFavourite (index) ? "Remove " + name + " from favourites"
                                                                   : "Add " + name + " to favourites");
        if (!presets.entries[(size_t) index].isFactory)
        {
            menu.addItem (renamePreset, "Rename " + name + "...");
            menu.addItem (deletePreset, "Delete " + name + " (to Recycle Bin)");
        }
    }
    menu.addSeparator();
    menu.addItem (useAsDefault, "Use current settings as Default");
    if (presets.hasUserDefault())
        menu.addItem (resetDefault, "Reset Default to Init");
    menu.addItem (showFolder, "Show presets folder");
    return menu;
}

void PresetBrowser::showActionsMenu()
{
    // Captured when the menu opens, so the chosen action applies to the preset loaded at that
    // time.
    const auto index = processor.presetManager.currentIndex;
    // Suppresses dismissal in mouseDown while the menu is up. The callback clears it only if the
    // browser still exists.
    menuOpen = true;

    juce::WeakReference<PresetBrowser> weak (this);
    showMenuReturningFocus (createActionsMenu(), juce::PopupMenu::Options().withTargetComponent (moreKey.get()),
                            [weak, index] (int result)
                            {
                                if (auto* browser = weak.get())
                                {
                                    browser->menuOpen = false;
                                    browser->performAction (result, index);
                                }
                            });
}

void PresetBrowser::performAction (int result, int presetIndex)
{
    auto& presets = processor.presetManager;
    switch (result)
    {
        case toggleFavourite:
            presets.setFavourite (presetIndex, !presets.isFavourite (presetIndex));
            break;
        case renamePreset:
            // The panel closes before the rename request, so the rename prompt follows the closed
            // panel.
            if (onDismiss)
                onDismiss();
            if (onRenameRequest)
                onRenameRequest (presetIndex);
            break;
        case deletePreset:
            presets.deleteUserPreset (presetIndex);
            break;
        case useAsDefault:
            useCurrentSettingsAsDefault();
            break;
        case resetDefault:
            presets.resetDefaultToInit();
            break;
        case showFolder:
        {
            const auto folder = presets.getUserPresetsFolder();
            // Created when missing, so there is always a folder to open.
            if (!folder.isDirectory())
                folder.createDirectory();
            folder.startAsProcess();
            break;
        }
        default:
            break;
    }
}

void PresetBrowser::useCurrentSettingsAsDefault()
{
    auto& presets = processor.presetManager;

    // Loading the Default after a failed save would replace the user's settings with the old one.
    if (presets.saveAsDefault())
    {
        presets.loadDefault();
        return;
    }

    // On a failed save a warning is shown and the settings are left alone. The focus is given back
    // when the warning closes.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Default not saved")
                                      .withMessage ("The current settings could not be saved as the Default preset. "
                                                    "They are unchanged.")
                                      .withButton ("OK")
                                      .withAssociatedComponent (getTopLevelComponent()),
                                  [focusBefore = FocusReturn()] (int) { focusBefore.giveBack(); });
}
} // namespace zell
