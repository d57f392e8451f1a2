#pragma once

#include "framework/processor/dsp/Lanes.h"

// The one step of a second-order section in transposed direct form II, a0 normalised to 1, with the
// state (z1, z2) it carries from sample to sample: y = b0 x + z1, z1 = b1 x - a1 y + z2, z2 = b2 x - a2 y.
// One body over the lane type: a double for one channel, or DoubleLanes for channels 0 and 1 side by side,
// whose state is then the two channels' pair of doubles.
namespace zell::dsp
{
// A decaying state would otherwise sink into subnormals after the input stops, which costs a lot of CPU
// on x86 when the host leaves flush-to-zero off. 1e-25 is some 500 dB below full scale.
inline constexpr double tinySectionState = 1.0e-25;

template <typename T>
inline T flushTinyState (T v) noexcept
{
    return select (magnitude (v) < T (tinySectionState), T (0.0), v);
}

inline double loadState (const double& state) noexcept
{
    return state;
}
inline DoubleLanes loadState (const double (&state)[2]) noexcept
{
    return DoubleLanes::load (state);
}
inline void storeState (double& state, double v) noexcept
{
    state = v;
}
inline void storeState (double (&state)[2], DoubleLanes v) noexcept
{
    v.store (state);
}

// FlushTiny off leaves the state exactly as the arithmetic makes it, for a filter that only ever runs
// with denormals off (the block path's own measurements).
template <bool FlushTiny = true, typename T, typename State>
inline T sectionStep (T b0, T b1, T b2, T a1, T a2, State& z1, State& z2, T x) noexcept
{
    const T y = b0 * x + loadState (z1);
    const T next1 = b1 * x - a1 * y + loadState (z2);
    const T next2 = b2 * x - a2 * y;
    if constexpr (FlushTiny)
    {
        storeState (z1, flushTinyState (next1));
        storeState (z2, flushTinyState (next2));
    }
    else
    {
        storeState (z1, next1);
        storeState (z2, next2);
    }
    return y;
}
} // namespace zell::dsp
