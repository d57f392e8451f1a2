// JUCE's X11 declarations, which its module header gives only on request; Xlib's macros stay in here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "framework/editor/compat/QueuedWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD
    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace zell
{
QueuedWindowEvents::~QueuedWindowEvents()
{
    cancelPendingUpdate();
}

void QueuedWindowEvents::check()
{
    if (anyWaiting())
        triggerAsyncUpdate();
}

void QueuedWindowEvents::handleAsyncUpdate()
{
    dispatch();
}

bool QueuedWindowEvents::anyWaiting()
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only what Xlib already holds: no read from the socket, no request to the server.
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
#else
    return false;
#endif
}

void QueuedWindowEvents::dispatch()
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (auto* display = system != nullptr ? system->getDisplay() : nullptr)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
            juce::X11Symbols::getInstance()->xConnectionNumber (display));
#endif
}
} // namespace zell
