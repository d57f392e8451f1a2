#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::test
{
// The X window a hosted plug-in's view put inside the host's editor, reached through the X server
// as a user or a host reaches it: clicks are sent to that window as the server would deliver
// them, its pixels are read back, and its size is read from the server. The plug-in's own copy
// of JUCE turns the events into its mouse input, so nothing here depends on its internals.
// The window's top-left width x height pixels as the X server has them (RGB), read through the display
// connection (an X Display*); an empty image when the server gives none.
juce::Image imageOfWindow (void* display, unsigned long window, int width, int height);

class PluginWindowInput
{
public:
    explicit PluginWindowInput (juce::Component& hostEditor);
    ~PluginWindowInput();

    // A plug-in window has been found below the host editor's window.
    bool isValid();

    juce::Point<int> size();
    // The plug-in's X window, 0 while none is found.
    unsigned long windowId() { return isValid() ? window : 0; }

    // A left click at a point of the plug-in's window, with Alt held when asked.
    void click (juce::Point<int> position, bool alt = false);

    // The window's pixels, as far as they are on the screen.
    juce::Image capture();

    // The plug-in's copy of JUCE reads its X connection only when the socket has data. Its own round
    // trips (painting, pointer queries) pull events that already arrived into Xlib's queue, where they
    // wait for the next event to come in: a release can sit there until the user moves the mouse
    // again. A client message of no meaning to it, sent after the input, makes it read that queue.
    void nudge();

    // Runs the message loop until the condition holds or the time is up, nudging the plug-in's
    // window meanwhile; says which.
    bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 3000);

    PluginWindowInput (const PluginWindowInput&) = delete;
    PluginWindowInput& operator= (const PluginWindowInput&) = delete;

private:
    unsigned long findPluginWindow();

    juce::Component& host;
    void* display = nullptr;
    unsigned long window = 0;
    unsigned long eventTime = 1000;
    unsigned long nudgeAtom = 0;
};
} // namespace zell::test
