#pragma once

#include <functional>

#include <juce_events/juce_events.h>

namespace zell
{
// A timer that calls a function, as JUCE 8's juce::TimedCallback does; JUCE 7 lacks it.
class TimedCallback : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackToUse)
        : callback (std::move (callbackToUse))
    {
    }

    ~TimedCallback() override { stopTimer(); }

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override
    {
        if (callback)
            callback();
    }
};
} // namespace zell
