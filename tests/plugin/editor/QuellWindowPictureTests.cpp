#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "plugin/processor/QuellProcessor.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/WindowContextProbe.h"

// Last: Xlib's macros (None, Bool, Status) clash with JUCE's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The window's pixels as the X server shows them.
std::vector<unsigned long> windowPixels (juce::Component& top)
{
    std::vector<unsigned long> pixels;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return pixels;
    const auto window = (Window) (juce::pointer_sized_uint) top.getPeer()->getNativeHandle();
    XSync (display, False);
    if (auto* image = XGetImage (display, window, 0, 0, (unsigned int) top.getWidth(), (unsigned int) top.getHeight(),
                                 AllPlanes, ZPixmap))
    {
        for (int y = 0; y < top.getHeight(); ++y)
            for (int x = 0; x < top.getWidth(); ++x)
                pixels.push_back (XGetPixel (image, x, y) & 0xffffff);
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return pixels;
}

// Paints the whole window and waits until the server shows it: a window's next paint waits for the
// server to have put the one before, so the probe painted a second time means the first is on screen.
bool paintWholeWindow (juce::Component& top, zell::test::WindowContextProbe& probe)
{
    const auto before = probe.paints;
    top.repaint();
    if (!zell::test::pumpUntil ([&] { return probe.paints > before; }))
        return false;
    probe.repaint();
    return zell::test::pumpUntil ([&] { return probe.paints > before + 1; });
}

// The window's pixels once two whole paints in a row show the same: what a freshly opened editor fades
// in (the active A/B chip's tint) has come to rest. Empty when it never does.
std::vector<unsigned long> restingWindowPixels (juce::Component& top, zell::test::WindowContextProbe& probe)
{
    std::vector<unsigned long> last;
    const auto end = juce::Time::getMillisecondCounterHiRes() + zell::test::patienceMilliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end && paintWholeWindow (top, probe))
    {
        auto now = windowPixels (top);
        if (now == last)
            return now;
        last = std::move (now);
    }
    return {};
}

// The de-esser's editor at rest, in a window painted once by JUCE's own renderer and once by ours, at
// 100 % and 200 %: the server shows the same pixels.
TEST (QuellWindowPicture, TheWindowShowsThePixelsOfJucesRenderer)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        quell::QuellProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        editor->setSize (juce::roundToInt (820 * scale), juce::roundToInt (560 * scale));

        // A window's context comes from its top component's look-and-feel: JUCE's own, then none, which
        // leaves the default the editor installs.
        juce::LookAndFeel_V4 jucesOwn;
        juce::Component wrapper;
        zell::test::WindowContextProbe probe;
        wrapper.setSize (editor->getWidth(), editor->getHeight());
        wrapper.addAndMakeVisible (*editor);
        wrapper.addAndMakeVisible (probe);
        probe.setBounds (0, 0, 1, 1);
        wrapper.setLookAndFeel (&jucesOwn);
        {
            const zell::test::DesktopWindow window (wrapper);
            const auto juces = restingWindowPixels (wrapper, probe);
            ASSERT_FALSE (juces.empty()) << "the picture comes to rest";
            ASSERT_FALSE (probe.windowRenderer);

            wrapper.setLookAndFeel (nullptr);
            ASSERT_TRUE (paintWholeWindow (wrapper, probe));
            ASSERT_TRUE (probe.windowRenderer);
            const auto ours = windowPixels (wrapper);

            ASSERT_EQ (ours.size(), (size_t) (wrapper.getWidth() * wrapper.getHeight()));
            ASSERT_EQ (juces.size(), ours.size());
            int differing = 0, first = -1;
            for (size_t i = 0; i < ours.size(); ++i)
                if (ours[i] != juces[i] && differing++ == 0)
                    first = (int) i;
            EXPECT_EQ (differing, 0) << "first at (" << first % wrapper.getWidth() << ", " << first / wrapper.getWidth()
                                     << ")";
            EXPECT_GT (std::set<unsigned long> (ours.begin(), ours.end()).size(), 1000u) << "a whole editor shows";
        }
        wrapper.removeAllChildren();
    }
}
} // namespace
