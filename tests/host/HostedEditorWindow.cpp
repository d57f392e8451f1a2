#include "tests/host/HostedEditorWindow.h"

#include "tests/support/GuiTestSupport.h"

// Last: Xlib's macros (None, Bool, Status) clash with JUCE's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace zell::test
{
namespace
{
::Display* asDisplay (void* d)
{
    return static_cast<::Display*> (d);
}
} // namespace

// The host's top-level window around the editor, sized to it.
struct HostedEditorWindow::Window : public juce::Component
{
    explicit Window (juce::AudioProcessorEditor& e)
        : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &editor)
            setSize (editor.getWidth(), editor.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::AudioProcessorEditor& editor;
};

HostedEditorWindow::HostedEditorWindow (juce::AudioPluginInstance& pluginToShow)
    : plugin (pluginToShow)
    , display (XOpenDisplay (nullptr))
{
    for (auto* parameter : plugin.getParameters())
        parameter->addListener (&parameterActivity);

    hostEditor.reset (plugin.createEditorIfNeeded());
    if (hostEditor == nullptr || display == nullptr)
    {
        hostEditor.reset();
        return;
    }
    window = std::make_unique<Window> (*hostEditor);
    window->setTopLeftPosition (0, 0);
    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window->setVisible (true);
    pumpUntil ([this] { return window->isShowing() && hostEditor->getWidth() > 10; });
    // Input goes to whatever window is under the pointer: the plug-in's must be there, mapped at the
    // view's size, before any is sent.
    pluginWindow = std::make_unique<PluginWindowInput> (*hostEditor);
    waitUntil (
        [this]
        {
            return pluginWindow->isValid() &&
                   pluginWindow->size() == juce::Point<int> (hostEditor->getWidth(), hostEditor->getHeight());
        });
    // And painted: the view shows more than one colour.
    waitUntil ([this] { return pluginWindow->painted(); });
}

HostedEditorWindow::~HostedEditorWindow()
{
    if (display != nullptr)
    {
        // Nothing stays held for the windows that come after: a view closed mid-drag leaves its button
        // down in the server.
        XTestFakeKeyEvent (asDisplay (display), XKeysymToKeycode (asDisplay (display), XK_Shift_L), False, 0);
        for (int button = 1; button <= 3; ++button)
            if ((heldButtons & (1 << button)) != 0)
                XTestFakeButtonEvent (asDisplay (display), (unsigned) button, False, 0);
        send();
    }
    // The view goes while its window is still on the desktop, as a host closes it; the embedding
    // component needs its peer until then. JUCE's embedding queues calls to itself from its X events
    // without a guard, so those run first.
    dispatchPending();
    pluginWindow.reset();
    hostEditor.reset();
    dispatchPending();
    if (window != nullptr)
        window->removeFromDesktop();
    window.reset();
    dispatchPending();
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
    for (auto* parameter : plugin.getParameters())
        parameter->removeListener (&parameterActivity);
}

juce::Rectangle<int> HostedEditorWindow::size() const
{
    return hostEditor == nullptr ? juce::Rectangle<int>() : hostEditor->getLocalBounds();
}

void HostedEditorWindow::setHostSize (int width, int height)
{
    hostEditor->setSize (width, height);
    // The view answers with its constraints and the embedded window follows what the host settles on.
    waitUntil ([this]
               { return pluginWindow->size() == juce::Point<int> (hostEditor->getWidth(), hostEditor->getHeight()); });
}

juce::Image HostedEditorWindow::capture()
{
    send();
    auto* peer = window->getPeer();
    const auto bounds = size();
    if (peer == nullptr || bounds.isEmpty())
        return {};
    return imageOfWindow (display, (unsigned long) peer->getNativeHandle(), bounds.getWidth(), bounds.getHeight());
}

juce::Image HostedEditorWindow::captureAsSeen()
{
    auto* xd = asDisplay (display);
    const auto origin = toRoot ({});
    const auto bounds = size();
    if (window->getPeer() == nullptr || bounds.isEmpty() || origin != juce::Point<int>())
        return {}; // the window opens at the screen's origin
    return imageOfWindow (display, DefaultRootWindow (xd), bounds.getWidth(), bounds.getHeight());
}

juce::Point<int> HostedEditorWindow::toRoot (juce::Point<int> p) const
{
    auto* xd = asDisplay (display);
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates (xd, (::Window) window->getPeer()->getNativeHandle(), DefaultRootWindow (xd), p.x, p.y,
                           &rootX, &rootY, &child);
    return { rootX, rootY };
}

void HostedEditorWindow::send()
{
    // Synced: the input is on the plug-in's socket before the loop runs, so its first poll sees it.
    // The nudge covers what the plug-in's own round trips take off that socket meanwhile.
    XSync (asDisplay (display), False);
    if (pluginWindow != nullptr)
        pluginWindow->nudge();
    dispatchPending();
}

void HostedEditorWindow::clickDone()
{
    // The server stamps input with its own clock, which does not run ahead of ours.
    newClickAfter = juce::Time::getMillisecondCounterHiRes() + juce::MouseEvent::getDoubleClickTimeout() + 50.0;
}

void HostedEditorWindow::waitForANewClick()
{
    pumpUntil ([this] { return juce::Time::getMillisecondCounterHiRes() > newClickAfter; });
}

bool HostedEditorWindow::waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    if (pluginWindow == nullptr)
        return pumpUntil (condition, timeoutMilliseconds);
    XSync (asDisplay (display), False);
    return pluginWindow->waitUntil (condition, timeoutMilliseconds);
}

bool HostedEditorWindow::waitUntilUntouched (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    XSync (asDisplay (display), False);
    return pumpUntil (condition, timeoutMilliseconds);
}

bool HostedEditorWindow::stillPicture (juce::Image& picture, const std::function<bool (const juce::Image&)>& enough)
{
    int frames = 0;
    const juce::VBlankAttachment frameCounter (editor(), [&frames] { ++frames; });
    picture = capture();
    int capturedAt = frames;
    return waitUntil (
        [&]
        {
            if (enough && enough (picture))
                return true;
            if (frames < capturedAt + 20)
                return false;
            const auto previous = picture;
            picture = capture();
            capturedAt = frames;
            return samePixels (picture, previous);
        });
}

void HostedEditorWindow::coverAndUncover()
{
    auto* xd = asDisplay (display);
    const auto origin = toRoot ({});
    const auto bounds = size();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Magenta: what the view shows until it has painted again stands out.
    attributes.background_pixel = 0xff00ff;
    const auto cover = XCreateWindow (xd, DefaultRootWindow (xd), origin.x, origin.y, (unsigned) bounds.getWidth(),
                                      (unsigned) bounds.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised (xd, cover);
    XSync (xd, False);
    XDestroyWindow (xd, cover);
    send();
}

void HostedEditorWindow::moveTo (juce::Point<int> p)
{
    const auto root = toRoot (p);
    XTestFakeMotionEvent (asDisplay (display), -1, root.x, root.y, 0);
    send();
}

void HostedEditorWindow::press (int button)
{
    waitForANewClick();
    XTestFakeButtonEvent (asDisplay (display), (unsigned) button, True, 0);
    heldButtons |= 1 << button;
    send();
}

void HostedEditorWindow::release (int button)
{
    XTestFakeButtonEvent (asDisplay (display), (unsigned) button, False, 0);
    heldButtons &= ~(1 << button);
    send();
}

void HostedEditorWindow::click (juce::Point<int> p)
{
    moveTo (p);
    press();
    release();
    clickDone();
}

void HostedEditorWindow::tap (juce::Point<int> p)
{
    moveTo (p);
    waitForANewClick();
    auto* xd = asDisplay (display);
    XTestFakeButtonEvent (xd, 1, True, 0);
    XTestFakeButtonEvent (xd, 1, False, 0);
    send();
    clickDone();
}

void HostedEditorWindow::doubleClick (juce::Point<int> p)
{
    moveTo (p);
    waitForANewClick();
    auto* xd = asDisplay (display);
    for (int i = 0; i < 2; ++i)
    {
        XTestFakeButtonEvent (xd, 1, True, 0);
        XTestFakeButtonEvent (xd, 1, False, 0);
    }
    send();
    clickDone();
}

void HostedEditorWindow::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    const int begins = parameterActivity.begins;
    press();
    waitUntil ([&] { return parameterActivity.begins > begins; });
    for (int i = 1; i <= steps; ++i)
    {
        const int changes = parameterActivity.changes;
        moveTo (from + (to - from) * i / steps);
        waitUntil ([&] { return parameterActivity.changes > changes; });
    }
    const int ends = parameterActivity.ends;
    release();
    waitUntil ([&] { return parameterActivity.ends > ends; });
    clickDone();
}

void HostedEditorWindow::wheel (juce::Point<int> p, int clicks)
{
    moveTo (p);
    auto* xd = asDisplay (display);
    for (int i = 0; i < std::abs (clicks); ++i)
    {
        const unsigned button = clicks > 0 ? 4 : 5;
        XTestFakeButtonEvent (xd, button, True, 0);
        XTestFakeButtonEvent (xd, button, False, 0);
        send();
    }
}

void HostedEditorWindow::holdShift (bool down)
{
    auto* xd = asDisplay (display);
    XTestFakeKeyEvent (xd, XKeysymToKeycode (xd, XK_Shift_L), down ? True : False, 0);
    send();
}

void HostedEditorWindow::focusPluginWindow()
{
    if (pluginWindow == nullptr || !pluginWindow->isValid())
        return;
    XSetInputFocus (asDisplay (display), (::Window) pluginWindow->windowId(), RevertToParent, CurrentTime);
    send();
}

void HostedEditorWindow::focusAway()
{
    XSetInputFocus (asDisplay (display), None, RevertToNone, CurrentTime);
    send();
}

void HostedEditorWindow::typeKey (unsigned long keysym, bool shift)
{
    auto* xd = asDisplay (display);
    const auto shiftCode = XKeysymToKeycode (xd, XK_Shift_L);
    const auto code = XKeysymToKeycode (xd, (KeySym) keysym);
    if (shift)
        XTestFakeKeyEvent (xd, shiftCode, True, 0);
    XTestFakeKeyEvent (xd, code, True, 0);
    XTestFakeKeyEvent (xd, code, False, 0);
    if (shift)
        XTestFakeKeyEvent (xd, shiftCode, False, 0);
    send();
}
} // namespace zell::test
