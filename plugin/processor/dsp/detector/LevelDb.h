#pragma once

#include <algorithm>
#include <cmath>

namespace quell
{
// The floor of every level and gain change the de-esser works with or shows.
inline constexpr float levelFloorDb = -120.0f;

// The detector's decibels: 20 log10 v with a floor of -120 dB, and -120 dB for zero, negative or NaN values.
inline float levelDb (float v) noexcept
{
    return v > 0.0f ? std::max (20.0f * std::log10 (v), levelFloorDb) : levelFloorDb;
}
} // namespace quell
