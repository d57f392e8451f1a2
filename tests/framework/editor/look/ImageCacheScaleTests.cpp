/*
 * Tests imageCacheScale, which takes the scale a Graphics context paints at, clamps it to the
 * caller's minimum and maximum and, when it finds a LiveResizeState among the component's
 * ancestors, stores that scale in frozenPixelScale and returns the stored one while liveResize is
 * set. scaleAt builds a small image context with a scale transform, so each test picks the
 * physical pixel scale it needs.
 */
#include <gtest/gtest.h>

#include "framework/editor/common/LiveResizeState.h"
#include "framework/editor/look/ImageCacheScale.h"

namespace zell
{
namespace
{
// What imageCacheScale sees of an editor: a component that keeps the live-resize state.
struct EditorLike : juce::Component, LiveResizeState
{
};

// The scale imageCacheScale gives a component painted at the given physical pixel scale.
float scaleAt (float contextScale, const juce::Component& component)
{
    // A 4 by 4 cleared image gives a real context, and its added transform is the scale
    // imageCacheScale reads; every call through this helper uses the range 2 to 4.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (contextScale));
    return imageCacheScale (g, component, 2.0f, 4.0f);
}

TEST (ImageCacheScale, ClampsTheContextScaleToTheRange)
{
    // Without a parent there is no ancestor to find, so only clamping applies.
    juce::Component alone;
    struct Case
    {
        float context, expected;
    };
    // For the range 2 to 4: 1.0 and 0.1 rise to 2, 2.5 passes unchanged and 5.0 falls to 4.
    for (const auto& c : { Case{ 1.0f, 2.0f }, Case{ 2.5f, 2.5f }, Case{ 5.0f, 4.0f }, Case{ 0.1f, 2.0f } })
    {
        SCOPED_TRACE (c.context);
        EXPECT_FLOAT_EQ (scaleAt (c.context, alone), c.expected);
    }
}

TEST (ImageCacheScale, HoldsTheFrozenScaleOnlyWhileALiveResizeRuns)
{
    // The screen sits two levels below the editor, so the ancestor search must pass through the
    // wrapper.
    EditorLike editor;
    juce::Component wrapper, screen;
    editor.addChildComponent (wrapper);
    wrapper.addChildComponent (screen);

    EXPECT_FLOAT_EQ (scaleAt (2.5f, screen), 2.5f);
    EXPECT_FLOAT_EQ (editor.frozenPixelScale, 2.5f) << "found through more than one parent";

    editor.liveResize = true;
    // While liveResize is set, the context's 3.0 is ignored and the stored 2.5 comes back.
    EXPECT_FLOAT_EQ (scaleAt (3.0f, screen), 2.5f) << "fixed during the live resize";
    EXPECT_FLOAT_EQ (editor.frozenPixelScale, 2.5f);

    editor.liveResize = false;
    EXPECT_FLOAT_EQ (scaleAt (3.0f, screen), 3.0f) << "the next call after the resize refreshes it";

    // A live resize that starts before anything was frozen takes the first scale it sees.
    editor.frozenPixelScale = 0.0f;
    editor.liveResize = true;
    EXPECT_FLOAT_EQ (scaleAt (3.5f, screen), 3.5f);
    // The first call stores 3.5, and the second returns it instead of clamping 1.0 up to 2.
    EXPECT_FLOAT_EQ (scaleAt (1.0f, screen), 3.5f);
}

TEST (ImageCacheScale, OneCallersRangeDoesNotClampAnothers)
{
    EditorLike editor;
    juce::Component plate, screen;
    editor.addChildComponent (plate);
    editor.addChildComponent (screen);

    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    // With no transform the context scale is 1.0: the plate's range lifts it to 2.0. The screen's
    // range 1 to 4 then gets 1.0 during the resize, which shows that the stored scale is the
    // context's own and each caller clamps it separately.
    EXPECT_FLOAT_EQ (imageCacheScale (g, plate, 2.0f, 4.0f), 2.0f);
    editor.liveResize = true;
    EXPECT_FLOAT_EQ (imageCacheScale (g, screen, 1.0f, 4.0f), 1.0f) << "a cache at the device's own scale";
}

TEST (ImageCacheScale, TheComponentItselfAndOtherTreesFreezeNothing)
{
    EditorLike editor, otherEditor;
    juce::Component outside;
    otherEditor.addChildComponent (outside);
    otherEditor.liveResize = true;
    // The other editor is mid-resize with nothing stored, so the first call from its child stores
    // that call's scale.
    otherEditor.frozenPixelScale = 0.0f;

    EXPECT_FLOAT_EQ (scaleAt (2.5f, editor), 2.5f);
    EXPECT_FLOAT_EQ (editor.frozenPixelScale, 0.0f) << "the walk starts at the parent";

    EXPECT_FLOAT_EQ (scaleAt (3.0f, outside), 3.0f);
    EXPECT_FLOAT_EQ (editor.frozenPixelScale, 0.0f);
    EXPECT_FLOAT_EQ (otherEditor.frozenPixelScale, 3.0f);
}
} // namespace
} // namespace zell
