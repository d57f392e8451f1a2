#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/host/PluginWindowInput.h"

namespace zell::test
{
// A hosted plug-in's own editor view in a real top-level X window, as a host shows it: JUCE's VST3
// hosting attaches the view to an embedding window, the plug-in draws into it with its own copy of JUCE,
// and input goes in through the X server (the XTest extension), so the plug-in's own event handling
// decides what it hits. Positions are in the window's pixels, which at a desktop scale of 1 are the
// view's pixels.
//
// The plug-in answers input a little later, on its own schedule. A drag waits for the host to see
// each step (the gesture opening, the value moving, the gesture ending); after other input a test
// waits with waitUntil for what it looks for, which nudges the plug-in's window meanwhile.
class HostedEditorWindow
{
public:
    // Opens the editor and waits until the view has its size; check editor() for null.
    explicit HostedEditorWindow (juce::AudioPluginInstance& plugin);
    // Closes the view as a host does.
    ~HostedEditorWindow();

    juce::AudioProcessorEditor* editor() const noexcept { return hostEditor.get(); }
    juce::Rectangle<int> size() const;
    // The host resizes its window; the view answers with its constraints.
    void setHostSize (int width, int height);

    // What the window shows now, read back from the X server.
    juce::Image capture();
    // The screen where the window is, as a user sees it: windows over it, such as menus, included, and
    // without telling the plug-in to read its input first.
    juce::Image captureAsSeen();

    // A window of the host's goes over the whole view and away again, as another window passing over it
    // does: the view paints all of itself once more, as it stands.
    void coverAndUncover();

    void moveTo (juce::Point<int> p);
    void press (int button = 1);
    void release (int button = 1);
    void click (juce::Point<int> p);
    // A click whose press and release reach the server together, as a touchpad's tap sends them: the
    // plug-in reads both before anything it did on the press comes back from the server.
    void tap (juce::Point<int> p);
    // Both clicks reach the server together, so a loaded machine cannot stretch them apart.
    void doubleClick (juce::Point<int> p);
    // Presses at from on a control, moves to to in steps and releases there, each step once the host
    // has seen the one before.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 8);
    // Wheel clicks at p: positive turns away from the user (up).
    void wheel (juce::Point<int> p, int clicks);
    void holdShift (bool down);
    // The host puts the X keyboard focus on the plug-in's window, as it does when the user works in
    // the view.
    void focusPluginWindow();
    // The user goes on to another application: the X keyboard focus leaves the host's windows.
    void focusAway();
    // A key typed through the server (an X keysym), with Shift held when asked.
    void typeKey (unsigned long keysym, bool shift = false);

    // Runs the message loop until the condition holds or the time is up; says which.
    bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = patienceMilliseconds);
    // The same, with nothing sent to the plug-in meanwhile: only what the plug-in does of itself counts,
    // as in a host that gives it no further input.
    bool waitUntilUntouched (const std::function<bool()>& condition, int timeoutMilliseconds = patienceMilliseconds);
    // The picture once it has stood still for 20 of the window's frames, a third of a second and more: two
    // captures within one frame agree even while a hover fades, and the 4 Hz polls (the edited star) have
    // shown what they will; or, sooner, the first picture that enough takes. Says whether it came to rest.
    bool stillPicture (juce::Image& picture, const std::function<bool (const juce::Image&)>& enough = {});

private:
    // What the host has seen of the plug-in's parameters since the window opened, all together.
    struct Activity : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

        std::atomic<int> begins{ 0 }, ends{ 0 }, changes{ 0 };
    };

    // The server has handled what was sent, and the plug-in is told to read it.
    void send();
    juce::Point<int> toRoot (juce::Point<int> p) const;
    // A press after a click waits until it cannot be that click's second (the double-click timeout
    // has passed), as a user's next click would; nothing waits when no press follows.
    void clickDone();
    void waitForANewClick();

    struct Window;
    juce::AudioPluginInstance& plugin;
    Activity parameterActivity;
    std::unique_ptr<Window> window;
    std::unique_ptr<juce::AudioProcessorEditor> hostEditor;
    std::unique_ptr<PluginWindowInput> pluginWindow;
    void* display = nullptr;
    int heldButtons = 0; // bit n: button n pressed and not released
    double newClickAfter = 0.0;
};
} // namespace zell::test
