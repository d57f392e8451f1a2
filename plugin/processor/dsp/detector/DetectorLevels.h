#pragma once

#include "plugin/processor/dsp/FastMath.h"
#include "plugin/processor/dsp/detector/LevelDb.h"

namespace quell
{
using zell::dsp::allOf;
using zell::dsp::maxOf;

// The squared reference of Relative detection: the largest of (0.9 RMS)², (0.3 widePeak)² and bandPeak².
template <typename T>
forcedinline T referenceSquared (T peak, T widePeak, T meanSquare2) noexcept
{
    const T wide = T (0.3f) * widePeak;
    return maxOf (maxOf (T (0.81f) * meanSquare2, wide * wide), peak * peak);
}

// Detector::process's level from the three envelopes it depends on, as Detector::follow left them, with the
// relative level taken from squares, so without the square root, and with fast base-2 logarithms:
// 20 log10 (peak / reference) = 10 log10 (2) × log2 (peak² / reference²). It agrees with Detector::process to well
// within 0.001 dB; the floors and the -60 dB gate are the same.
template <typename T>
forcedinline T levelFromValues (T peak, T widePeak, T meanSquare2, bool relative) noexcept
{
    constexpr float tenLog10Of2 = 3.01029995663981f;
    const T floor = levelFloorDb;
    if (!relative)
        return select (peak > T (0.0f), maxOf (T (2.0f * tenLog10Of2) * fastLog2 (peak), floor), floor);

    const T reference = referenceSquared (peak, widePeak, meanSquare2);
    const auto open = reference > T (1.0e-6f); // above the (-60 dB)² gate
    // A gated value divides by 1 instead of a tiny reference; its result is thrown away.
    const T ratio = (peak * peak) / select (open, reference, T (1.0f));
    // The peak is one of the reference's terms, so the ratio is at most 1 and never overflows; a peak below
    // -120 dB is taken as the floor.
    const auto quiet = peak < T (1.0e-6f);
    const T tenLogs = T (tenLog10Of2) * fastLog2 (select (quiet, reference, ratio));
    return select (open, select (quiet, floor - tenLogs, tenLogs), floor);
}

// Whether all the levels lie at or below the level whose square, as a power ratio (Relative) or a power
// (Absolute), is cutoffSquared; compared without a logarithm. Silence and gated levels count as below for any
// cutoff above -60 dB.
template <typename T>
forcedinline bool levelsAtOrBelow (T peak, T widePeak, T meanSquare2, bool relative, float cutoffSquared) noexcept
{
    const T limit = relative ? T (cutoffSquared) * referenceSquared (peak, widePeak, meanSquare2) : T (cutoffSquared);
    return allOf (peak * peak <= limit);
}
} // namespace quell
