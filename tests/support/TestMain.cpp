#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Last: Xlib defines macros (None, Bool) that clash with the headers above.
#include <X11/Xlib.h>

namespace
{
// Windows that tests close while the server still sends events for them raise X errors; Xlib's
// default handler would end the process. JUCE keeps this one as the handler it restores at shutdown.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// The tests of a suite share one process and one X server: each starts with the pointer where a
// fresh server puts it (the middle of the screen) and no key or button held.
class FreshPointerPerTest : public ::testing::EmptyTestEventListener
{
public:
    FreshPointerPerTest() : display (XOpenDisplay (nullptr)) {}
    ~FreshPointerPerTest() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    void OnTestStart (const ::testing::TestInfo&) override
    {
        juce::ModifierKeys::currentModifiers = {};
        if (display == nullptr)
            return;
        const auto screen = DefaultScreen (display);
        XWarpPointer (display, 0, RootWindow (display, screen), 0, 0, 0, 0, DisplayWidth (display, screen) / 2,
                      DisplayHeight (display, screen) / 2);
        XSync (display, False);
    }

private:
    Display* display;
};

// CTest's code for a run in which every test was skipped (SKIP_RETURN_CODE).
constexpr int allSkipped = 77;
} // namespace

// Every test runs with JUCE initialised and the main thread as the message thread, as in a host.
int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXError);
    ::testing::InitGoogleTest (&argc, argv);
    // Listing runs when the binary is built, with no display and nothing to initialise.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshPointerPerTest());
    const auto failed = RUN_ALL_TESTS();
    const auto& run = *::testing::UnitTest::GetInstance();
    if (failed == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
        return allSkipped;
    return failed;
}
