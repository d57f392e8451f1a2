#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/common/KeyboardFocus.h"
#include "framework/processor/base/ZellProcessor.h"

namespace zell
{
// The drop-down panel of the header's preset field: the presets in sections, filtered as the user
// types, loaded by a click or Return, favourites by their star, and keys for Default, Init,
// Revert, Save and a "More..." menu. It only shows and selects; every change is a call into the
// preset manager. It rescans the presets folder each time it opens.
class PresetBrowser : public juce::Component, public juce::ChangeListener, public juce::ListBoxModel
{
public:
    PresetBrowser (ZellProcessor& processor, juce::Component& anchor);
    ~PresetBrowser() override;

    std::function<void()> onDismiss;
    std::function<void()> onSaveRequest;
    std::function<void (int)> onRenameRequest;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // Enables Revert while the settings differ from the loaded preset. The header calls it as it
    // follows the edited flag, so the key follows edits made with the panel open.
    void showEdited (bool edited);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursorForRow (int row) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // Puts text into the search box as if typed, which filters the list.
    void setSearchText (const juce::String& text);
    void focusSearchBox();

    // The "More..." menu for the loaded preset, and what its results do.
    juce::PopupMenu createActionsMenu() const;
    void performAction (int result, int presetIndex);

    class SearchBox : public juce::TextEditor
    {
    public:
        bool keyPressed (const juce::KeyPress& key) override;
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;

        std::function<void (int)> onMove;
        std::function<void()> onEnter;
        std::function<void()> onEscape;

    private:
        // The focus stays here while the panel is open, unless the user takes it elsewhere.
        FocusKeeper focusKeeper{ *this };
    };

    class Key : public juce::Component
    {
    public:
        explicit Key (const juce::String& label);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        std::function<void()> onClick;
        juce::String label;
        bool hovered = false;
        bool enabled = true;
    };

    const std::vector<PresetManager::BrowserRow>& getRows() const noexcept { return rows; }
    int getSelectedPreset() const noexcept { return selectedPreset; }
    int getHoveredPreset() const noexcept { return hoveredPreset; }
    bool isMenuOpen() const noexcept { return menuOpen; }
    SearchBox& getSearchBox() noexcept { return *searchBox; }
    juce::ListBox& getList() noexcept { return list; }
    Key& getDefaultKey() noexcept { return *defaultKey; }
    Key& getInitKey() noexcept { return *initKey; }
    Key& getRevertKey() noexcept { return *revertKey; }
    Key& getSaveKey() noexcept { return *saveKey; }
    Key& getMoreKey() noexcept { return *moreKey; }

private:
    ZellProcessor& processor;
    juce::Component& anchor;
    std::vector<PresetManager::BrowserRow> rows;
    int selectedPreset = -1;
    int hoveredPreset = -1;
    // The row the keys last moved to: a favourite is listed twice, and the keys walk on from this one.
    int selectedRow = -1;
    bool menuOpen = false;
    std::unique_ptr<SearchBox> searchBox;
    juce::ListBox list;
    std::unique_ptr<Key> defaultKey, initKey, revertKey, saveKey, moreKey;

    void setUpSearchBox();
    void setUpList();
    void createKeys();
    void showActionsMenu();
    void moveSelection (int delta);
    void scrollToSelection();
    // The selected preset's row, and the list scrolled from previousTop as far as it needs to show it.
    void placeSelection (int previousTop);
    void useCurrentSettingsAsDefault();
    void paintHeaderRow (const PresetManager::BrowserRow& row, juce::Graphics& g, int width, int height);
    void paintPresetRow (const PresetManager::BrowserRow& row, juce::Graphics& g, int width, int height);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace zell
