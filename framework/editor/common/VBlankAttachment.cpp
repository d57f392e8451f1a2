/*
 * Routes a component's frames either through the FrameClock of its editor or, outside any editor,
 * through JUCE's own attachment, and switches between the two whenever the component's parents
 * change.
 */
#include "framework/editor/common/VBlankAttachment.h"

namespace zell
{
VBlankAttachment::VBlankAttachment (juce::Component* componentToFollow, std::function<void (double)> callbackToUse)
    : component (componentToFollow)
    , callback (std::move (callbackToUse))
{
    // Without a component nothing is registered, and the callback never runs.
    if (component == nullptr)
        return;
    component->addComponentListener (this);
    attach();
}

VBlankAttachment::~VBlankAttachment()
{
    detach();
    if (component != nullptr)
        component->removeComponentListener (this);
}

double VBlankAttachment::nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

void VBlankAttachment::onFrame (double timestampSeconds)
{
    if (callback)
        callback (timestampSeconds);
}

void VBlankAttachment::componentParentHierarchyChanged (juce::Component&)
{
    attach();
}

void VBlankAttachment::componentBeingDeleted (juce::Component&)
{
    // After this the component pointer is null and the listener is gone, so attach is not reached
    // for it again.
    detach();
    component->removeComponentListener (this);
    component = nullptr;
}

void VBlankAttachment::attach()
{
    auto* found = FrameClock::of (*component);
    // Still in the same editor, or still in none: JUCE's attachment follows the window by itself.
    if (found == clock && (found != nullptr || !windowFrames.isEmpty()))
        return;
    detach();
    clock = found;
    if (clock != nullptr)
        clock->add (*this);
    else
        windowFrames = juce::VBlankAttachment (component, [this] { onFrame (nowSeconds()); });
}

void VBlankAttachment::detach()
{
    if (clock != nullptr)
        clock->remove (*this);
    clock = nullptr;
    windowFrames = juce::VBlankAttachment();
}
} // namespace zell
