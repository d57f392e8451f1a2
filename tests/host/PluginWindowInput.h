#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::test
{
// The X window a hosted plug-in's view put inside the host's editor, reached through the X server
// as a user or a host reaches it: clicks are sent to that window as the server would deliver
// them, its pixels are read back, and its size is read from the server. The plug-in's own copy
// of JUCE turns the events into its mouse input, so nothing here depends on its internals.
class PluginWindowInput
{
public:
    explicit PluginWindowInput (juce::Component& hostEditor);
    ~PluginWindowInput();

    // A plug-in window has been found below the host editor's window.
    bool isValid();

    juce::Point<int> size();

    // A left click at a point of the plug-in's window, with Alt held when asked.
    void click (juce::Point<int> position, bool alt = false);

    // The window's pixels, as far as they are on the screen.
    juce::Image capture();

    PluginWindowInput (const PluginWindowInput&) = delete;
    PluginWindowInput& operator= (const PluginWindowInput&) = delete;

private:
    unsigned long findPluginWindow();

    juce::Component& host;
    void* display = nullptr;
    unsigned long window = 0;
    unsigned long eventTime = 1000;
};
} // namespace zell::test
