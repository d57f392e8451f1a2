#include <gtest/gtest.h>

#include "tests/framework/editor/shell/ShellTestSupport.h"
#include "tests/support/WindowContextProbe.h"

namespace zell
{
namespace
{
class WindowRendererInAWindow : public test::EditorFixture
{
};

// The editor on the desktop itself, as a standalone window has it, and inside a plain component of no
// look-and-feel of its own, as a plug-in wrapper holds it in a host's window: the window's context
// comes from the look-and-feel the editor installs as the default, so both paint with ours.
TEST_F (WindowRendererInAWindow, AnEditorsWindowPaintsWithTheWindowRenderer)
{
    for (const auto wrapped : { false, true })
    {
        SCOPED_TRACE (wrapped ? "inside a wrapper" : "on the desktop");
        test::ShellTestEditor editor (*processor);
        test::WindowContextProbe probe;
        editor.body.addAndMakeVisible (probe);
        probe.setBounds (10, 10, 40, 30);

        juce::Component wrapper;
        if (wrapped)
        {
            wrapper.setSize (editor.getWidth(), editor.getHeight());
            wrapper.addAndMakeVisible (editor);
        }
        {
            const test::DesktopWindow window (wrapped ? wrapper : static_cast<juce::Component&> (editor));
            probe.paints = 0;
            probe.repaint();
            ASSERT_TRUE (test::pumpUntil ([&] { return probe.paints > 0; }));
            EXPECT_TRUE (probe.windowRenderer);
        }
        wrapper.removeAllChildren();
    }
}
} // namespace
} // namespace zell
