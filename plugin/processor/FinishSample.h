#pragma once

namespace quell
{
// The end of a channel's sample after the dynamic filter (out, from the delayed input y): Wide Band with the
// channel's linear gain, Mix, Listen (the band the listener hears) and Output.
inline float finishSample (float out, float y, float gain, float listenBand, float wide, float mixAmount,
                           float listenAmount, float outputGain) noexcept
{
    if (wide > 0.0f)
    {
        const float broadband = y * gain;
        out = wide >= 1.0f ? broadband : out + (broadband - out) * wide;
    }
    if (mixAmount < 1.0f)
        out = y + (out - y) * mixAmount;
    if (listenAmount >= 1.0f)
        out = listenBand;
    else if (listenAmount > 0.0f)
        out = out + (listenBand - out) * listenAmount;
    return out * outputGain;
}
} // namespace quell
