#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// Inside a host, JUCE 7.0.5 on Linux reads the plug-in's X connection only when the host reports
// data on its socket. JUCE's own round trips outside that read (the repaint waiting for its shared
// memory images, pointer and focus queries) take events that have already arrived into Xlib's queue,
// where nothing looks at them until the next event comes in: the expose that repaints what a closed
// popup menu covered, a button release, a key. Its owner calls check once a frame; when something
// waits there, JUCE dispatches it from the message loop.
class QueuedWindowEvents : private juce::AsyncUpdater
{
public:
    QueuedWindowEvents() = default;
    ~QueuedWindowEvents() override;

    // From the message loop, not inside the caller's frame: what the events do may delete the
    // component that is being called back.
    void check();

    // Whether events wait in the queue of the process's X connection.
    static bool anyWaiting();
    // Dispatches them as JUCE does when the socket has data.
    static void dispatch();

private:
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE (QueuedWindowEvents)
};
} // namespace zell
