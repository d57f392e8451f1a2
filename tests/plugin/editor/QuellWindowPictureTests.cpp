#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/editor/shell/ZellEditor.h"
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

// Pixels as windowPixels gives them, as an image to look at.
juce::Image pictureOf (const std::vector<unsigned long>& pixels, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | pixels[(size_t) (y * width + x)])));
    return image;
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

// A window look-and-feel that makes the window's context with JUCE's renderer or with ours.
struct EitherRenderer : juce::LookAndFeel_V4
{
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& image,
                                                                          juce::Point<int> origin,
                                                                          const juce::RectangleList<int>& clip) override
    {
        if (ours)
            return std::make_unique<zell::WindowRenderer> (image, origin, clip);
        return juce::LookAndFeel_V4::createGraphicsContext (image, origin, clip);
    }

    bool ours = false;
};

// The de-esser's editor, held still, in a window painted once by JUCE's own renderer and once by ours, at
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

        // Nothing moves between the two pictures: every animated part runs on the editor's frame clock,
        // and the pointer is away from the window, so no hover changes the footer's help.
        dynamic_cast<zell::ZellEditor&> (*editor).frameClock.stop();
        // Above and left of the window's corner (40, 40): a far corner is inside a 200 % window on a
        // screen smaller than the tests' own.
        juce::Desktop::getInstance().setMousePosition ({ 5, 5 });

        // A window's context comes from its top component's look-and-feel.
        EitherRenderer renderers;
        juce::Component wrapper;
        zell::test::WindowContextProbe probe;
        wrapper.setSize (editor->getWidth(), editor->getHeight());
        wrapper.addAndMakeVisible (*editor);
        wrapper.addAndMakeVisible (probe);
        probe.setBounds (0, 0, 1, 1);
        wrapper.setLookAndFeel (&renderers);
        {
            const zell::test::DesktopWindow window (wrapper);
            ASSERT_TRUE (paintWholeWindow (wrapper, probe));
            ASSERT_FALSE (probe.windowRenderer);
            const auto juces = windowPixels (wrapper);

            renderers.ours = true;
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
            if (differing != 0)
                for (const auto& [pixels, name] : { std::pair (&juces, "juce"), std::pair (&ours, "ours") })
                    zell::test::saveSnapshot (pictureOf (*pixels, wrapper.getWidth(), wrapper.getHeight()),
                                              juce::String ("window-picture-") + name + "-" +
                                                  juce::String (juce::roundToInt (scale * 100.0f)));
            EXPECT_GT (std::set<unsigned long> (ours.begin(), ours.end()).size(), 1000u) << "a whole editor shows";
        }
        wrapper.removeAllChildren();
        wrapper.setLookAndFeel (nullptr);
    }
}
} // namespace
