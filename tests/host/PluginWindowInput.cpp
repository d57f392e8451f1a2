#include "tests/host/PluginWindowInput.h"

#include "tests/support/GuiTestSupport.h"

// Last: Xlib's macros (None, Bool, Status) clash with JUCE's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zell::test
{
namespace
{
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}

// The deepest window below root, first found: the plug-in's peer inside the host's embedding window.
Window deepestChild (Display* display, Window root, int depth, int& bestDepth)
{
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window best = depth > 0 ? root : 0;
    bestDepth = depth;
    if (XQueryTree (display, root, &rootReturn, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            int childDepth = 0;
            const auto found = deepestChild (display, children[i], depth + 1, childDepth);
            if (found != 0 && childDepth > bestDepth)
            {
                best = found;
                bestDepth = childDepth;
            }
        }
        if (children != nullptr)
            XFree (children);
    }
    return best;
}
} // namespace

PluginWindowInput::PluginWindowInput (juce::Component& hostEditor)
    : host (hostEditor)
    , display (XOpenDisplay (nullptr))
{
}

PluginWindowInput::~PluginWindowInput()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

unsigned long PluginWindowInput::findPluginWindow()
{
    auto* peer = host.getPeer();
    if (display == nullptr || peer == nullptr)
        return 0;

    int depth = 0;
    const auto found =
        deepestChild (asDisplay (display), (Window) (juce::pointer_sized_uint) peer->getNativeHandle(), 0, depth);
    // The host's own window, its embedding window, then the plug-in's.
    return depth >= 2 ? found : 0;
}

bool PluginWindowInput::isValid()
{
    if (window == 0)
        window = findPluginWindow();
    return window != 0;
}

juce::Point<int> PluginWindowInput::size()
{
    XWindowAttributes attributes{};
    if (!isValid() || XGetWindowAttributes (asDisplay (display), window, &attributes) == 0)
        return {};
    return { attributes.width, attributes.height };
}

void PluginWindowInput::click (juce::Point<int> position, bool alt)
{
    if (!isValid())
        return;

    auto* d = asDisplay (display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates (d, window, DefaultRootWindow (d), position.x, position.y, &rootX, &rootY, &child);
    const unsigned int modifiers = alt ? Mod1Mask : 0;

    // Motion and button events share these fields under their own names.
    const auto fill = [&] (auto& pointerEvent, int type, unsigned int state)
    {
        pointerEvent.type = type;
        pointerEvent.display = d;
        pointerEvent.window = window;
        pointerEvent.root = DefaultRootWindow (d);
        pointerEvent.x = position.x;
        pointerEvent.y = position.y;
        pointerEvent.x_root = rootX;
        pointerEvent.y_root = rootY;
        pointerEvent.state = state;
        pointerEvent.same_screen = True;
        pointerEvent.time = eventTime;
    };

    const auto send = [&] (int type, unsigned int state)
    {
        XEvent event{};
        if (type == MotionNotify)
        {
            fill (event.xmotion, type, state);
        }
        else
        {
            fill (event.xbutton, type, state);
            event.xbutton.button = Button1;
        }
        eventTime += 10;
        // An empty mask sends the event to the client that made the window: the plug-in.
        XSendEvent (d, window, False, 0, &event);
    };

    send (MotionNotify, modifiers);
    send (ButtonPress, modifiers);
    send (ButtonRelease, modifiers | Button1Mask);
    XFlush (d);
    eventTime += 1000; // the next click is not the second of a double-click
    nudge();
}

void PluginWindowInput::nudge()
{
    if (!isValid())
        return;

    auto* d = asDisplay (display);
    if (nudgeAtom == 0)
        nudgeAtom = XInternAtom (d, "ZELL_TEST_NUDGE", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = window;
    event.xclient.message_type = nudgeAtom;
    event.xclient.format = 32;
    // After the server has handled everything sent before, on any connection of this process.
    XSync (d, False);
    XSendEvent (d, window, False, 0, &event);
    XFlush (d);
}

// Between two askings: the plug-in gets a round of its own with the server.
constexpr int pollMilliseconds = 10;

bool PluginWindowInput::waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    // The condition may read the window back from the server (a capture): it is asked only between rounds of
    // the message loop, as asking it on every pass would keep the server busy answering and starve the
    // plug-in's own requests, so that it paints and reads its input late.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    for (;;)
    {
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        nudge();
        dispatchPending();
        juce::Thread::sleep (pollMilliseconds);
    }
}

bool PluginWindowInput::painted()
{
    const auto shot = capture();
    if (!shot.isValid())
        return false;
    const auto first = shot.getPixelAt (0, 0);
    const auto steps = std::min (shot.getWidth(), shot.getHeight());
    for (int i = 1; i < steps; ++i)
        if (shot.getPixelAt (i * shot.getWidth() / steps, i * shot.getHeight() / steps) != first)
            return true;
    return false;
}

juce::Image PluginWindowInput::capture()
{
    if (!isValid())
        return {};

    auto* d = asDisplay (display);
    XWindowAttributes attributes{};
    XWindowAttributes rootAttributes{};
    if (XGetWindowAttributes (d, window, &attributes) == 0 ||
        XGetWindowAttributes (d, DefaultRootWindow (d), &rootAttributes) == 0)
        return {};

    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &rootX, &rootY, &child);
    const auto width = juce::jmin (attributes.width, rootAttributes.width - rootX);
    const auto height = juce::jmin (attributes.height, rootAttributes.height - rootY);
    if (width <= 0 || height <= 0)
        return {};

    return imageOfWindow (display, window, width, height);
}

juce::Image imageOfWindow (void* display, unsigned long window, int width, int height)
{
    auto* d = asDisplay (display);
    XSync (d, False);
    auto* ximage =
        XGetImage (d, (Window) window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);
    if (ximage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    {
        // One bitmap for the whole picture: a large window is read back many times while a test waits.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (ximage, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff),
                                                     (juce::uint8) ((pixel >> 8) & 0xff),
                                                     (juce::uint8) (pixel & 0xff)));
            }
    }
    XDestroyImage (ximage);
    return image;
}
} // namespace zell::test
