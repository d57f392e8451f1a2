#pragma once

#include <algorithm>
#include <cmath>

namespace quell
{
// The detector's decibels: 20 log10 v with a floor of -120 dB, and -120 dB for zero, negative or NaN values.
inline float levelDb (float v) noexcept
{
    constexpr float floorDb = -120.0f;
    return v > 0.0f ? std::max (20.0f * std::log10 (v), floorDb) : floorDb;
}
} // namespace quell
