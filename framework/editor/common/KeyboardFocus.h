#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard focus around menus and prompts. A click on a menu's item, or another application,
// takes the system focus from the editor's window. JUCE's window, when it gets it back, hands its
// keyboard focus to whatever had it when it lost it, without telling the component that has it since;
// after a tap (its press and release read together) that happens only once the tap has been handled.
// The keys then went to nothing, to the search box under a prompt (which then went with its panel),
// or to a control behind the panel.
namespace zell
{
// Where the keyboard focus was when a menu or prompt opened, to give it back when that closes: a click
// on a menu's item takes the system focus from the editor's window, and nothing gives it back, so the
// keys would reach no control.
class FocusReturn
{
public:
    // Remembers the component that has the keyboard focus now, or the window that has the system focus
    // without a component holding it.
    FocusReturn();

    // Gives the focus back, unless the user has gone on to another application meanwhile or what had
    // the focus no longer shows.
    void giveBack() const;

private:
    juce::Component::SafePointer<juce::Component> component;
    juce::Component::SafePointer<juce::Component> window;
};

// Shows a menu asynchronously and gives the keyboard focus back to where it was before onResult runs.
void showMenuReturningFocus (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                             std::function<void (int)> onResult = {});

// Gives a modal prompt's field the keyboard focus and keeps the focus inside the prompt while it is
// open: nothing outside a modal prompt may hold it.
class PromptFocus : private juce::FocusChangeListener
{
public:
    PromptFocus (juce::Component& prompt, juce::Component& field);
    ~PromptFocus() override;

private:
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component::SafePointer<juce::Component> prompt, field;

    JUCE_DECLARE_NON_COPYABLE (PromptFocus)
};

// Takes the keyboard focus back for its owner when the window handed it elsewhere without telling
// the owner; a move the owner is told of (Tab, a click, a prompt, another application) stands. The
// owner reports its focusGained and focusLost.
class FocusKeeper : private juce::FocusChangeListener
{
public:
    explicit FocusKeeper (juce::Component& owner);
    ~FocusKeeper() override;

    void gained() noexcept { holding = true; }
    void lost() noexcept { holding = false; }

private:
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component& owner;
    bool holding = false;

    JUCE_DECLARE_NON_COPYABLE (FocusKeeper)
};
} // namespace zell
