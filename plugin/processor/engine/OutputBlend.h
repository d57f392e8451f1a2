#pragma once

namespace quell
{
// A sample's controls, each one step on.
struct SampleControls
{
    float wide, listen, mix, outputGain;
    bool holding; // the gain computer's switch hold
};

// A channel's output sample from the dynamic filter's output and the delayed input it filtered: Wide Band with the
// channel's linear gain, Mix, Listen (the band the listener hears) and Output.
inline float blendOutput (float filtered, float delayed, float gain, float listenBand,
                          const SampleControls& controls) noexcept
{
    float out = filtered;
    if (controls.wide > 0.0f)
    {
        const float broadband = delayed * gain;
        out = controls.wide >= 1.0f ? broadband : out + (broadband - out) * controls.wide;
    }
    if (controls.mix < 1.0f)
        out = delayed + (out - delayed) * controls.mix;
    if (controls.listen >= 1.0f)
        out = listenBand;
    else if (controls.listen > 0.0f)
        out = out + (listenBand - out) * controls.listen;
    return out * controls.outputGain;
}
} // namespace quell
