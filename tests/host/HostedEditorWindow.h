#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace zell::test
{
// A hosted plug-in's own editor view in a real top-level X window, as a host shows it: JUCE's VST3
// hosting attaches the view to an embedding window, the plug-in draws into it with its own copy of JUCE,
// and input goes in through the X server (the XTest extension), so the plug-in's own event handling
// decides what it hits. Positions are in the window's pixels, which at a desktop scale of 1 are the
// view's pixels.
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

    void moveTo (juce::Point<int> p);
    void press (int button = 1);
    void release (int button = 1);
    void click (juce::Point<int> p);
    void doubleClick (juce::Point<int> p);
    // Presses at from, moves to to in steps and releases there.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 8);
    // Wheel clicks at p: positive turns away from the user (up).
    void wheel (juce::Point<int> p, int clicks);
    void holdShift (bool down);

private:
    void flushAndPump (int milliseconds);
    juce::Point<int> toRoot (juce::Point<int> p) const;

    struct Window;
    std::unique_ptr<Window> window;
    std::unique_ptr<juce::AudioProcessorEditor> hostEditor;
    void* display = nullptr;
};
} // namespace zell::test
