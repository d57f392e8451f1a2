/*
 * Wraps JUCE's attachment and stamps each callback with the counter's time in seconds, read when
 * the callback runs.
 */
#include "framework/editor/compat/VBlankAttachment.h"

namespace zell
{
VBlankAttachment::VBlankAttachment (juce::Component* component, std::function<void (double)> callback)
    : onFrame (std::move (callback))
    , attachment (component,
                  [this]
                  {
                      if (onFrame)
                          onFrame (nowSeconds());
                  })
{
}

double VBlankAttachment::nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace zell
