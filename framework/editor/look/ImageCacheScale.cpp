#include "framework/editor/look/ImageCacheScale.h"

#include "framework/editor/common/LiveResizeState.h"

namespace zell
{
namespace
{
float clampToRange (float scale, float minScale, float maxScale)
{
    return scale < minScale ? minScale : juce::jmin (maxScale, scale);
}
} // namespace

float imageCacheScale (juce::Graphics& g, const juce::Component& component, float minScale, float maxScale)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The enclosing editor; the component itself never counts.
    LiveResizeState* editor = nullptr;
    for (auto* c = component.getParentComponent(); c != nullptr && editor == nullptr; c = c->getParentComponent())
        editor = dynamic_cast<LiveResizeState*> (c);

    if (editor == nullptr)
        return clampToRange (scale, minScale, maxScale);

    // The context's own scale is kept, not a caller's clamped one: callers clamp to ranges of their own.
    if (!editor->liveResize || editor->frozenPixelScale <= 0.0f)
        editor->frozenPixelScale = scale;

    return clampToRange (editor->frozenPixelScale, minScale, maxScale);
}
} // namespace zell
