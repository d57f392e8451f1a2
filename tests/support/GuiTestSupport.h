#pragma once

#include <cmath>
#include <cstring>

#include <functional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE's own one-message step of the Linux run loop; the plug-in build has no modal loops, so
// tests drive the queue through it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Helpers for editor tests: a real X window under Xvfb, a pumped message loop (timers, vblank,
// async updates and attachments all run from it) and input sent through the window's peer, so
// that JUCE's own hit-testing, drag and double-click detection decide where it goes.
namespace zell::test
{
// How long a wait for a condition lasts before the test fails: long enough for a loaded machine or a
// sanitizer's slowdown, as a wait ends as soon as its condition holds.
constexpr int patienceMilliseconds = 20000;

// Handles every message that is pending (and whatever those post in turn) and returns once none is.
inline void dispatchPending()
{
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Runs the message loop until the condition holds or the time is up; says which.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = patienceMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

// Runs the message loop until the window system has given the component's window this many display
// frames (JUCE's vertical-blank callbacks, after which it paints what was asked to be repainted), so
// everything driven by frames has run at least that often; false when they did not come in time.
inline bool pumpFrames (juce::Component& component, int frames)
{
    int seen = 0;
    const juce::VBlankAttachment counter (&component, [&seen] { ++seen; });
    return pumpUntil ([&seen, frames] { return seen >= frames; });
}

// Runs the message loop until a timer of this interval, started now, has fired. JUCE runs due timers
// in the order they fall due, so any timer started before with an interval no longer than this has
// fired by then, however late a loaded machine runs them: the wait for a check that a timer changed
// nothing.
inline bool pumpPastTimer (int intervalMilliseconds)
{
    struct Once : juce::Timer
    {
        void timerCallback() override
        {
            fired = true;
            stopTimer();
        }
        bool fired = false;
    } timer;
    timer.startTimer (intervalMilliseconds);
    return pumpUntil ([&timer] { return timer.fired; });
}

// What the last step set going has run and shown: the messages it posted, then two frames of the
// component's window. A check that something did not happen comes after this.
inline bool settle (juce::Component& shown)
{
    dispatchPending();
    return pumpFrames (shown, 2);
}

// A child placed in a parent of the given size at a fractional offset, drawn whole at a pixel scale,
// as an editor's scaled content is; the child leaves the parent again.
inline juce::Image drawInParent (juce::Component& child, juce::Rectangle<int> childBounds, juce::Point<float> offset,
                                 juce::Point<int> parentSize, juce::Image::PixelFormat format, float scale)
{
    juce::Component parent;
    parent.setSize (parentSize.x, parentSize.y);
    parent.addAndMakeVisible (child);
    child.setBounds (childBounds);
    child.setTransform (juce::AffineTransform::translation (offset));
    juce::Image image (format, juce::roundToInt ((float) parentSize.x * scale),
                       juce::roundToInt ((float) parentSize.y * scale), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        parent.paintEntireComponent (g, true);
    }
    parent.removeChildComponent (&child);
    return image;
}

// Whether two images have the same format, size and bytes at every pixel.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// Mean difference per colour channel (0 to 1) between an image and a reference drawn at another
// size, the reference resampled to the image's: small when both show the same design to scale.
inline float meanDifferenceToScale (const juce::Image& image, const juce::Image& reference)
{
    const auto resized =
        reference.rescaled (image.getWidth(), image.getHeight(), juce::Graphics::highResamplingQuality);
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y), b = resized.getPixelAt (x, y);
            sum += std::abs (a.getFloatRed() - b.getFloatRed()) + std::abs (a.getFloatGreen() - b.getFloatGreen()) +
                   std::abs (a.getFloatBlue() - b.getFloatBlue());
        }
    return image.isNull() ? 1.0f : (float) (sum / (3.0 * image.getWidth() * image.getHeight()));
}

inline juce::File snapshotDirectory()
{
    juce::File dir (ZELL_SNAPSHOT_DIR);
    dir.createDirectory();
    return dir;
}

// Writes the image as <build>/snapshots/<name>.png and returns the file.
inline juce::File saveSnapshot (const juce::Image& image, const juce::String& name)
{
    auto file = snapshotDirectory().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream (image, out))
        ADD_FAILURE() << "could not write snapshot " << file.getFullPathName();
    return file;
}

// The component as the software renderer draws it, at the given pixel scale.
inline juce::Image renderComponent (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

// Puts a component on the desktop as a real top-level X window for the lifetime of this object.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& contentToShow, int width = -1, int height = -1)
        : content (contentToShow)
    {
        if (width > 0 && height > 0)
            content.setSize (width, height);
        content.setTopLeftPosition (40, 40);
        content.addToDesktop (0);
        content.setVisible (true);
        pumpUntil ([this] { return content.isShowing(); });
        // Its first frames: mapped, exposed and painted.
        pumpFrames (content, 2);
    }

    ~DesktopWindow()
    {
        content.removeFromDesktop();
        dispatchPending();
    }

    juce::ComponentPeer* peer() const { return content.getPeer(); }

    // Gives the window the keyboard focus, so the process counts as the foreground one. Without a
    // window manager nothing else does, and JUCE closes a popup menu at once while it is not.
    bool activate()
    {
        content.toFront (true);
        return pumpUntil ([] { return juce::Process::isForegroundProcess(); });
    }

    DesktopWindow (const DesktopWindow&) = delete;
    DesktopWindow& operator= (const DesktopWindow&) = delete;

private:
    juce::Component& content;
};

// A transparent layer laid over a component that counts its paints. Any repaint inside the
// component paints the layer too, so the count tells whether anything under it was redrawn.
class PaintCounter : public juce::Component
{
public:
    explicit PaintCounter (juce::Component& over)
        : target (over)
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
        target.addAndMakeVisible (*this);
        setBounds (target.getLocalBounds());
        toFront (false);
    }

    ~PaintCounter() override { target.removeChildComponent (this); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        lastArea = g.getClipBounds();
    }

    int paints = 0;
    juce::Rectangle<int> lastArea; // what the last paint covered, to tell which part asked for it

private:
    juce::Component& target;
};

// Mouse, wheel and key input for a component that is on the desktop (directly or inside a window),
// sent through its peer. Positions are in the target's own coordinates; event times advance by a
// step of their own so a test decides what counts as a double-click.
class SyntheticInput
{
public:
    explicit SyntheticInput (juce::Component& targetComponent)
        : target (targetComponent)
        , time (juce::Time::currentTimeMillis())
    {
    }

    static juce::ModifierKeys left (juce::ModifierKeys extra = {})
    {
        return extra.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    static juce::ModifierKeys right (juce::ModifierKeys extra = {})
    {
        return extra.withFlags (juce::ModifierKeys::rightButtonModifier);
    }

    // Milliseconds between successive events (a double-click needs a short one).
    void setStepMilliseconds (int ms) { stepMs = ms; }
    void advanceTime (int ms) { time += ms; }

    void move (juce::Point<float> p, juce::ModifierKeys mods = {}) { send (p, mods.withoutMouseButtons()); }
    void down (juce::Point<float> p, juce::ModifierKeys mods = left()) { send (p, withButton (mods)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = left()) { send (p, withButton (mods)); }
    void up (juce::Point<float> p, juce::ModifierKeys mods = {}) { send (p, mods.withoutMouseButtons()); }

    void click (juce::Point<float> p, juce::ModifierKeys mods = left())
    {
        move (p, mods);
        down (p, mods);
        up (p, mods);
        advanceTime (600); // the next click is a new click, not the second of a double-click
    }

    void doubleClick (juce::Point<float> p, juce::ModifierKeys mods = left())
    {
        move (p, mods);
        down (p, mods);
        up (p, mods);
        down (p, mods);
        up (p, mods);
        advanceTime (600);
    }

    // Drags from one point to another in a number of equal steps, pressing at the start and
    // releasing at the end.
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps = 10, juce::ModifierKeys mods = left())
    {
        move (from, mods);
        down (from, mods);
        for (int i = 1; i <= steps; ++i)
            drag (from + (to - from) * ((float) i / (float) steps), mods);
        up (to, mods);
    }

    // One wheel event; deltaY of 1 / 0.25f is about one notch of a common mouse wheel.
    void wheel (juce::Point<float> p, float deltaY, juce::ModifierKeys mods = {}, bool reversed = false,
                float deltaX = 0.0f)
    {
        juce::ModifierKeys::currentModifiers = mods;
        juce::MouseWheelDetails details{};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        details.isSmooth = false;
        details.isInertial = false;
        if (auto* p2 = peer())
            p2->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), nextTime(), details);
        juce::ModifierKeys::currentModifiers = {};
    }

    // Sends a key press to the focused component of the target's window.
    bool key (const juce::KeyPress& press)
    {
        juce::ModifierKeys::currentModifiers = press.getModifiers();
        const bool used = peer() != nullptr && peer()->handleKeyPress (press);
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    juce::ComponentPeer* peer() const { return target.getPeer(); }

private:
    static juce::ModifierKeys withButton (juce::ModifierKeys mods)
    {
        return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    juce::int64 nextTime() { return time += stepMs; }

    juce::Point<float> toPeer (juce::Point<float> local) const
    {
        auto* p = peer();
        return p == nullptr ? local : p->getComponent().getLocalPoint (&target, local);
    }

    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        auto* targetPeer = peer();
        if (targetPeer == nullptr)
        {
            ADD_FAILURE() << "synthetic input for a component that is not on the desktop";
            return;
        }
        juce::ModifierKeys::currentModifiers = mods;
        targetPeer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), mods,
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, nextTime());
        if (!mods.isAnyMouseButtonDown())
            juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
    }

    juce::Component& target;
    juce::int64 time;
    int stepMs = 20;
};
} // namespace zell::test
