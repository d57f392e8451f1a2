#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/common/FramePoll.h"
#include "framework/editor/common/KeyboardFocus.h"
#include "framework/editor/controls/IconButton.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/editor/look/CachedLayer.h"
#include "framework/processor/base/ZellProcessor.h"

namespace zell
{
class PresetBrowser;

// The strip across the top of every editor: brand, the preset group (previous, preset field,
// next, save) centred on the bar, then undo, redo, the A/B chips, copy and settings. It follows
// the preset manager, the undo manager and the A/B comparison, and polls the edited flag at 4 Hz.
class HeaderBar : public juce::Component, public juce::ChangeListener
{
public:
    HeaderBar (ZellProcessor& processor, const juce::String& title);
    ~HeaderBar() override;

    // Set by the editor shell: the "Interface size" items call it with their scale.
    std::function<void (float)> onScaleChosen;
    // Set by a plug-in editor to add its own items to the settings menu.
    std::function<void (juce::PopupMenu&)> extendSettingsMenu;

    // Opens the preset browser below the preset group, or closes it when it is open.
    void showPresetBrowser (const juce::String& initialSearch);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    class PresetField : public juce::Component
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        // Return or Space opens the browser, as a click does.
        bool keyPressed (const juce::KeyPress& key) override;
        void paint (juce::Graphics& g) override;

        std::function<void()> onClick;
        juce::String presetName;
        bool edited = false;
        bool hovered = false;
    };

    // The settings menu as the settings button shows it.
    juce::PopupMenu createSettingsMenu();

    // The open browser and prompt, for the editor's tests and a plug-in editor's own checks.
    PresetBrowser* getBrowser() const noexcept { return browser.get(); }
    juce::AlertWindow* getPrompt() const noexcept { return prompt.get(); }

private:
    ZellProcessor& processor;
    juce::String title;

public:
    std::unique_ptr<PresetField> presetField;
    IconButton previousButton, nextButton, saveButton, undoButton, redoButton;
    ToggleChip chipA, chipB;
    IconButton copyButton, settingsButton;

private:
    std::unique_ptr<PresetBrowser> browser;
    std::unique_ptr<juce::AlertWindow> prompt;
    // Keeps the keyboard focus in the open prompt; it goes before the prompt does.
    std::unique_ptr<PromptFocus> promptFocus;
    juce::Rectangle<int> brandArea;
    juce::Image logo;
    bool logoLoaded = false;
    // The logo, lettering and product lines at the device pixels: drawn once, then copied.
    CachedLayer brandLayer{ CachedLayer::Pixels::device };
    FramePoll editedPoll{ *this, 0.25, [this] { pollEdited(); } };

    // The 4 Hz poll of the edited flag.
    void pollEdited();
    void refresh();
    void showSaveDialog();
    void showRenamePrompt (int presetIndex);
    void showSettingsMenu();
    void showTextPrompt (const juce::String& promptTitle, const juce::String& initialText,
                         const juce::String& buttonText, std::function<void (const juce::String&)> onConfirm,
                         const juce::String& message = {});
    // A prompt for a preset name: a name that would be stored otherwise than typed is shown again,
    // in its stored form and with the reason, and only a name stored as shown reaches store.
    void showPresetNamePrompt (const juce::String& promptTitle, const juce::String& initialText,
                               const juce::String& buttonText, const juce::String& message,
                               std::function<void (const juce::String&)> store);
    void paintBrand (juce::Graphics& g);

    JUCE_DECLARE_WEAK_REFERENCEABLE (HeaderBar)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
} // namespace zell
