#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/compat/VBlankAttachment.h"

namespace zell
{
// Inside a host, JUCE 7.0.5 on Linux reads the plug-in's X connection only when the host reports
// data on its socket. JUCE's own round trips outside that read (the repaint waiting for its shared
// memory images, pointer and focus queries) take events that have already arrived into Xlib's queue,
// where nothing looks at them until the next event comes in: the expose that repaints what a closed
// popup menu covered, a button release, a key. Once a frame this looks into that queue and, when
// something waits there, has JUCE dispatch it from the message loop.
class QueuedWindowEvents : private juce::AsyncUpdater
{
public:
    explicit QueuedWindowEvents (juce::Component& component);
    ~QueuedWindowEvents() override;

    // Whether events wait in the queue of the process's X connection.
    static bool anyWaiting();
    // Dispatches them as JUCE does when the socket has data.
    static void dispatch();

private:
    void handleAsyncUpdate() override;

    VBlankAttachment frame;

    JUCE_DECLARE_NON_COPYABLE (QueuedWindowEvents)
};
} // namespace zell
