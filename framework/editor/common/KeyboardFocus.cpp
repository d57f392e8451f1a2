/*
 * Keeps the keyboard focus where the user expects it around menus and prompts. FocusReturn
 * snapshots the focus and restores it, while PromptFocus and FocusKeeper listen to every desktop
 * focus change and pull the focus back to their component, each only while its window has the
 * system focus.
 */
#include "framework/editor/common/KeyboardFocus.h"

namespace zell
{
namespace
{
bool windowHasSystemFocus (const juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr && peer->isFocused();
}
} // namespace

FocusReturn::FocusReturn()
    : component (juce::Component::getCurrentlyFocusedComponent())
{
    // The window is looked for only when no component holds the focus, and the loop stops at the
    // first focused peer.
    for (int i = 0; component == nullptr && window == nullptr && i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer->isFocused())
            window = &peer->getComponent();
}

void FocusReturn::giveBack() const
{
    // When another application is in front, giving the focus back would take it from that
    // application, so nothing happens.
    if (!juce::Process::isForegroundProcess())
        return;

    auto* c = component.getComponent();
    // The remembered component wins if it still shows and takes keys; otherwise the remembered
    // window alone gets the system focus.
    const auto refocus = c != nullptr && c->isShowing() && c->getWantsKeyboardFocus();
    auto* w = refocus ? c : window.getComponent();
    if (w == nullptr || !w->isShowing())
        return;

    // JUCE's focus may still be on the component while its window has lost the system focus, and
    // grabbing the focus that a component holds asks the window for nothing.
    if (auto* peer = w->getPeer(); peer != nullptr && !peer->isFocused())
        peer->grabFocus();
    if (refocus)
        c->grabKeyboardFocus();
}

void showMenuReturningFocus (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                             std::function<void (int)> onResult)
{
    // The FocusReturn is made with this lambda, before the menu opens, so it records the focus the
    // menu will take.
    menu.showMenuAsync (options,
                        [focus = FocusReturn(), onResult = std::move (onResult)] (int result)
                        {
                            focus.giveBack();
                            if (onResult)
                                onResult (result);
                        });
}

//==============================================================================
PromptFocus::PromptFocus (juce::Component& promptToKeep, juce::Component& fieldToFocus)
    : prompt (&promptToKeep)
    , field (&fieldToFocus)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    fieldToFocus.grabKeyboardFocus();
}

PromptFocus::~PromptFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void PromptFocus::globalFocusChanged (juce::Component* focused)
{
    auto* p = prompt.getComponent();
    auto* f = field.getComponent();
    if (p == nullptr || f == nullptr || !f->isShowing())
        return;
    // A focus move to the prompt or to anything inside it stands.
    if (focused != nullptr && (focused == p || p->isParentOf (focused)))
        return;

    // Only while the window has the system focus: the user may have gone on to another application.
    if (windowHasSystemFocus (*f))
        f->grabKeyboardFocus();
}

//==============================================================================
FocusKeeper::FocusKeeper (juce::Component& ownerToKeep)
    : owner (ownerToKeep)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusKeeper::~FocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void FocusKeeper::globalFocusChanged (juce::Component*)
{
    // Holding still true while the owner lacks the focus means the focus left without a focusLost
    // reaching the owner.
    if (holding && !owner.hasKeyboardFocus (false) && owner.isShowing() && windowHasSystemFocus (owner))
        owner.grabKeyboardFocus();
}
} // namespace zell
