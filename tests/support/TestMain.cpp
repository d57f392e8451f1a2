#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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
    const auto failed = RUN_ALL_TESTS();
    const auto& run = *::testing::UnitTest::GetInstance();
    if (failed == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
        return allSkipped;
    return failed;
}
