#include <gtest/gtest.h>

#include "framework/editor/look/WindowRenderer.h"
#include "tests/framework/editor/shell/ShellTestSupport.h"

namespace zell
{
namespace
{
// A component that notes which context the window painted it with.
struct ContextProbe : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        windowRenderer = dynamic_cast<WindowRenderer*> (&g.getInternalContext()) != nullptr;
    }

    int paints = 0;
    bool windowRenderer = false;
};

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
        ContextProbe probe;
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
