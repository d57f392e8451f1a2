// The header bar's dialogues with the user outside the bar: the settings menu and the one-line
// text prompts that name a preset.
#include "framework/editor/header/HeaderBar.h"

#include "framework/editor/header/PresetNameNotice.h"
#include "framework/editor/header/ProductKind.h"
#include "framework/editor/look/LookAndFeel.h"
#include "framework/processor/common/Version.h"

namespace zell
{
namespace
{
constexpr float interfaceSizes[] = { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
constexpr float tickTolerance = 0.02f;
} // namespace

// A new menu is built on each call, in this order: version header, size submenu, whatever
// extendSettingsMenu adds, then the Default item. Plug-in items therefore sit between the sizes
// and the Default item. Every action holds only a weak reference, so an item chosen after the
// header is deleted does nothing.
juce::PopupMenu HeaderBar::createSettingsMenu()
{
    juce::WeakReference<HeaderBar> weak (this);
    juce::PopupMenu menu;
    menu.addSectionHeader (productKind (title) + "  v" + versionString());

    // Read once, so the tick shows the scale at the moment the menu was built.
    const auto uiScale = processor.getUiScale();
    juce::PopupMenu sizes;
    for (auto scale : interfaceSizes)
    {
        juce::PopupMenu::Item item (juce::String (juce::roundToInt (scale * 100.0f)) + "%");
        item.setTicked (std::abs (uiScale - scale) < tickTolerance);
        // Each action holds its own scale by value. onScaleChosen is looked up when the item is
        // chosen, not when the menu is built.
        item.setAction (
            [weak, scale]
            {
                if (auto* header = weak.get(); header != nullptr && header->onScaleChosen)
                    header->onScaleChosen (scale);
            });
        sizes.addItem (std::move (item));
    }
    menu.addSubMenu ("Interface size", sizes, true);

    if (extendSettingsMenu)
        extendSettingsMenu (menu);

    menu.addItem ("Load Default preset",
                  [weak]
                  {
                      if (auto* header = weak.get())
                          header->processor.presetManager.loadDefault();
                  });
    return menu;
}

void HeaderBar::showSettingsMenu()
{
    showMenuReturningFocus (createSettingsMenu(), juce::PopupMenu::Options().withTargetComponent (&settingsButton));
}

// Shows one modal one-line prompt, centred on the top-level component. The text is passed to
// onConfirm trimmed, and only when the first button was pressed and the text is not empty.
void HeaderBar::showTextPrompt (const juce::String& promptTitle, const juce::String& initialText,
                                const juce::String& buttonText, std::function<void (const juce::String&)> onConfirm,
                                const juce::String& message)
{
    // Taken before the prompt is shown and copied into both callbacks, which call giveBack once
    // the prompt has been deleted.
    const FocusReturn focusBefore;
    auto* top = getTopLevelComponent();

    // The focus keeper refers to whatever prompt is open, so it must go before that prompt is
    // replaced on the next line.
    promptFocus.reset();
    prompt = std::make_unique<juce::AlertWindow> (promptTitle, message, juce::MessageBoxIconType::NoIcon, nullptr);
    prompt->setDescription (message); // read out by screen readers with the title
    prompt->addTextEditor ("text", initialText, juce::String(), false);
    // Return gives result 1 and Escape gives 0; the callback treats only 1 as a confirm.
    prompt->addButton (buttonText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    prompt->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    top->addAndMakeVisible (*prompt);
    const auto centre = top->getLocalBounds().getCentre();
    prompt->setCentrePosition (centre);
    // As large as a menu opened from the header would be.
    const auto scale = popupScale (*this) / juce::Component::getApproximateScaleFactorForComponent (top);
    prompt->setTransform (juce::AffineTransform::scale (scale, scale, (float) centre.x, (float) centre.y));

    if (auto* editor = prompt->getTextEditor ("text"))
    {
        // Selecting all lets typing replace the suggested name outright.
        editor->selectAll();
        promptFocus = std::make_unique<PromptFocus> (*prompt, *editor);
    }

    juce::WeakReference<HeaderBar> weak (this);
    // The last argument is false, so the dismissed prompt is not deleted by the modal system.
    // Ownership stays with the prompt member, which the posted reset clears.
    prompt->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [weak, focusBefore, onConfirm = std::move (onConfirm)] (int result)
                                 {
                                     auto* header = weak.get();
                                     if (header == nullptr || header->prompt == nullptr)
                                         return;

                                     // Read before the deletion is posted, while the text editor
                                     // still exists. Trimming means "  Pad  " arrives as "Pad" and
                                     // an all-space entry counts as empty.
                                     auto text = header->prompt->getTextEditorContents ("text").trim();

                                     // Never deleted inside its own callback.
                                     juce::MessageManager::callAsync (
                                         [weak, focusBefore]
                                         {
                                             if (auto* h = weak.get())
                                             {
                                                 h->promptFocus.reset();
                                                 h->prompt.reset();
                                                 focusBefore.giveBack();
                                             }
                                         });

                                     // onConfirm runs after the reset has been posted. A prompt
                                     // opened directly from here would therefore be deleted by
                                     // that reset, which is why the retry in showPresetNamePrompt
                                     // is posted too.
                                     if (result == 1 && text.isNotEmpty() && onConfirm)
                                         onConfirm (text);
                                 }),
                             false);
}

// Each retry is a new call to this method, with the stored form as the suggestion and the notice
// as the message. This repeats until a name passes the check or the user cancels.
void HeaderBar::showPresetNamePrompt (const juce::String& promptTitle, const juce::String& initialText,
                                      const juce::String& buttonText, const juce::String& message,
                                      std::function<void (const juce::String&)> store)
{
    juce::WeakReference<HeaderBar> weak (this);
    auto onConfirm = [weak, promptTitle, buttonText, store] (const juce::String& typed)
    {
        const auto notice = presetNameNotice (typed);
        if (notice.isEmpty())
        {
            store (typed);
            return;
        }

        // Asked again, with the name as it would be stored, before anything is written. The
        // closing prompt is deleted first: its reset was posted before this.
        const auto stored = PresetManager::makeLegalPresetName (typed);
        juce::MessageManager::callAsync (
            [weak, promptTitle, buttonText, store, notice, suggestion = stored.isEmpty() ? typed : stored]
            {
                if (auto* header = weak.get())
                    header->showPresetNamePrompt (promptTitle, suggestion, buttonText, notice, store);
            });
    };
    showTextPrompt (promptTitle, initialText, buttonText, std::move (onConfirm), message);
}

// The loaded preset's name is offered first; the confirmed name goes to saveUserPreset with an
// empty second argument.
void HeaderBar::showSaveDialog()
{
    juce::WeakReference<HeaderBar> weak (this);
    showPresetNamePrompt ("Save preset", processor.presetManager.getLoadedPresetName(), "Save", {},
                          [weak] (const juce::String& name)
                          {
                              if (auto* header = weak.get())
                                  header->processor.presetManager.saveUserPreset (name, {});
                          });
}

// presetIndex is captured by value and passed, with the confirmed name, to renameUserPreset.
void HeaderBar::showRenamePrompt (int presetIndex)
{
    juce::WeakReference<HeaderBar> weak (this);
    showPresetNamePrompt ("Rename preset", processor.presetManager.getLoadedPresetName(), "Rename", {},
                          [weak, presetIndex] (const juce::String& name)
                          {
                              if (auto* header = weak.get())
                                  header->processor.presetManager.renameUserPreset (presetIndex, name);
                          });
}
} // namespace zell
