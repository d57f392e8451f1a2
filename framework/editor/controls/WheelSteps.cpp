#include "framework/editor/controls/WheelSteps.h"

#include <cmath>

namespace zell::wheel
{
namespace
{
// A value within 0.001 steps of a multiple counts as lying on it, so it moves a full step.
float nextOnGrid (float value, float step, int direction)
{
    const double v = value, s = step;
    if (direction > 0)
        return (float) ((std::floor (v / s + 0.001) + 1.0) * s);
    return (float) ((std::ceil (v / s - 0.001) - 1.0) * s);
}

float timeStepMs (float boundaryValue)
{
    struct Rung
    {
        float below, step;
    };
    static constexpr Rung ladder[] = { { 0.1f, 0.01f },    { 1.0f, 0.1f },      { 5.0f, 0.5f },     { 20.0f, 1.0f },
                                       { 50.0f, 2.0f },    { 100.0f, 5.0f },    { 200.0f, 10.0f },  { 500.0f, 20.0f },
                                       { 1000.0f, 50.0f }, { 2000.0f, 100.0f }, { 5000.0f, 200.0f } };
    for (const auto& rung : ladder)
        if (boundaryValue < rung.below)
            return rung.step;
    return 500.0f;
}
} // namespace

StepFunction linear (float step)
{
    return [step] (float value, int direction, bool fine)
    { return nextOnGrid (value, fine ? 0.2f * step : step, direction); };
}

StepFunction time()
{
    return [] (float valueMs, int direction, bool fine)
    {
        // Nudged toward the direction of travel, so a value on a rung's boundary takes the step of
        // the side it moves to.
        const float c = valueMs * (direction > 0 ? 1.0001f : 0.9999f);
        auto step = timeStepMs (c);
        if (fine)
            step *= 0.2f;
        return nextOnGrid (valueMs, step, direction);
    };
}

StepFunction defaultFor (juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr ||
        dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr ||
        dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return linear (1.0f);

    const auto text = parameter.getText (0.5f, 32).trim();
    const auto& range = parameter.getNormalisableRange();
    const auto span = range.end - range.start;

    if (text.endsWith (" dB"))
        return linear (span < 12.0f ? 0.5f : 1.0f);
    if (text.endsWith (" ms") || text.endsWith (" s"))
        return time();
    if (text.endsWith ("%"))
        return linear (span < 50.0f ? 1.0f : 5.0f);
    return {};
}
} // namespace zell::wheel
