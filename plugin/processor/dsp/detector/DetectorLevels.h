#pragma once

#include <algorithm>
#include <emmintrin.h>

#include "plugin/processor/dsp/FastMath.h"
#include "plugin/processor/dsp/detector/Detector.h"
#include "plugin/processor/dsp/detector/LevelDb.h"

namespace quell
{
// The squared reference of Relative detection: the largest of (0.9 RMS)², (0.3 widePeak)² and bandPeak².
inline float referenceSquared (float peak, float widePeak, float meanSquare2) noexcept
{
    const float wide = 0.3f * widePeak;
    return std::max ({ 0.81f * meanSquare2, wide * wide, peak * peak });
}

// Detector::process's level from the three envelopes it depends on, as Detector::follow left them, with the relative
// level taken from squares, so without the square root, and with fast base-2 logarithms: 20 log10 (peak / reference) =
// 10 log10 (2) × log2 (peak² / reference²). It agrees with Detector::process to well within 0.001 dB; the floors and
// the -60 dB gate are the same.
inline float levelFromValues (float peak, float widePeak, float meanSquare2, bool relative) noexcept
{
    constexpr float tenLog10Of2 = 3.01029995663981f;
    if (!relative)
        return peak > 0.0f ? std::max (2.0f * tenLog10Of2 * fastLog2 (peak), levelFloorDb) : levelFloorDb;

    constexpr float gateSquared = 1.0e-6f;    // (-60 dB)²
    constexpr float floorAmplitude = 1.0e-6f; // -120 dB
    const float reference = referenceSquared (peak, widePeak, meanSquare2);
    if (!(reference > gateSquared))
        return levelFloorDb;
    if (peak < floorAmplitude)
        return levelFloorDb - tenLog10Of2 * fastLog2 (reference);
    // The peak is one of the reference's terms, so the ratio is at most 1 and never overflows.
    return tenLog10Of2 * fastLog2 ((peak * peak) / reference);
}

// Whether all four levels lie at or below the level whose square, as a power ratio (Relative) or a power
// (Absolute), is cutoffSquared; compared without a logarithm. Silence and gated levels count as below for any
// cutoff above -60 dB.
inline bool levelsAtOrBelow (__m128 peak, __m128 widePeak, __m128 meanSquare2, bool relative,
                             float cutoffSquared) noexcept
{
    const __m128 peakSquared = _mm_mul_ps (peak, peak);
    __m128 limit = _mm_set1_ps (cutoffSquared);
    if (relative)
    {
        const __m128 wide = _mm_mul_ps (_mm_set1_ps (0.3f), widePeak);
        const __m128 reference =
            _mm_max_ps (_mm_max_ps (_mm_mul_ps (_mm_set1_ps (0.81f), meanSquare2), _mm_mul_ps (wide, wide)), peakSquared);
        limit = _mm_mul_ps (limit, reference);
    }
    return _mm_movemask_ps (_mm_cmple_ps (peakSquared, limit)) == 0xf;
}

// levelFromValues on four values at once, each lane with the scalar arithmetic in the same order.
inline __m128 levelsFromValues (__m128 peak, __m128 widePeak, __m128 meanSquare2, bool relative) noexcept
{
    constexpr float tenLog10Of2 = 3.01029995663981f;
    const __m128 floor = _mm_set1_ps (levelFloorDb);
    if (!relative)
    {
        const __m128 level = _mm_max_ps (_mm_mul_ps (_mm_set1_ps (2.0f * tenLog10Of2), fastLog2 (peak)), floor);
        return select (_mm_cmpgt_ps (peak, _mm_setzero_ps()), level, floor);
    }

    const __m128 wide = _mm_mul_ps (_mm_set1_ps (0.3f), widePeak);
    const __m128 peakSquared = _mm_mul_ps (peak, peak);
    const __m128 reference =
        _mm_max_ps (_mm_max_ps (_mm_mul_ps (_mm_set1_ps (0.81f), meanSquare2), _mm_mul_ps (wide, wide)), peakSquared);
    const __m128 gated = _mm_cmpgt_ps (reference, _mm_set1_ps (1.0e-6f));
    // A gated lane divides by zero or a tiny reference; its result is thrown away.
    const __m128 ratio = _mm_div_ps (peakSquared, select (gated, reference, _mm_set1_ps (1.0f)));
    const __m128 quiet = _mm_cmplt_ps (peak, _mm_set1_ps (1.0e-6f));
    const __m128 logs = fastLog2 (select (quiet, reference, ratio));
    const __m128 tenLogs = _mm_mul_ps (_mm_set1_ps (tenLog10Of2), logs);
    const __m128 level = select (quiet, _mm_sub_ps (floor, tenLogs), tenLogs);
    return select (gated, level, floor);
}

} // namespace quell
