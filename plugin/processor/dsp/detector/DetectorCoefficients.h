#pragma once

namespace quell
{
// The one-pole coefficients of the detector and the gain computer, worked out once per block.
struct DetectorCoefficients
{
    float attack = 0.0f;      // gain state while the reduction grows (0.5 ms)
    float bandRelease = 0.0f; // bandPeak falling (1.5 ms)
    float meanSquare = 0.0f;  // both mean-square stages (15 ms)
    float wideRelease = 0.0f; // widePeak falling (200 ms)
    float release = 0.0f;     // gain state while the reduction shrinks ("Release"; 0 when Release <= 0)
    float hold = 0.0f;        // floor of the gain-state coefficient during a sidechain switch hold (20 ms)

    static DetectorCoefficients make (double sampleRate, float releaseMs) noexcept;
};

// exp (-1 / (seconds × sampleRate)) in single precision; 0 (an instant follower) unless both are positive.
float onePoleCoefficient (float seconds, double sampleRate) noexcept;
} // namespace quell
