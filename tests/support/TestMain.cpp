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
} // namespace

// Every test runs with JUCE initialised and the main thread as the message thread, as in a host.
int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXError);
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
