/*
 * Designs the reducing filter's band: setBand turns the edges into cosW0 and alpha, from which
 * process builds its gain-dependent coefficients every sample. prepare must come first, since the
 * design reads sampleRate; reset clears only the filter state.
 */
#include "plugin/processor/dsp/filters/DynamicFilter.h"

#include "plugin/processor/dsp/filters/SeriesMath.h"

#include <juce_core/juce_core.h>

namespace quell
{
void DynamicFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Edges of -1 make the next setBand with real edges design afresh.
    bandFrom = bandTo = -1.0f;
    reset();
}

void DynamicFilter::setBand (float from, float to, bool bandOn) noexcept
{
    constexpr double shelfQ = 0.70710678;
    constexpr double minimumBellQ = 0.3, maximumBellQ = 8.0;

    if (hasBand (from, to, bandOn))
        return;
    bandFrom = from;
    bandTo = to;
    isBell = bandOn;

    // The bell's centre is the geometric mean of the edges: from 1000 and to 4000 give 2000 Hz and
    // Q 2000 / 3000 ≈ 0.67.
    const double f = isBell ? std::sqrt ((double) from * (double) to) : 0.7 * (double) from;
    const double w0 = juce::MathConstants<double>::twoPi * std::min (0.45 * sampleRate, f) / sampleRate;
    const auto cosSin = seriesCosSin (w0);
    cosW0 = cosSin.lane (0);

    // The bell's Q comes from the unlimited centre, so a band squeezed near Nyquist keeps its width ratio.
    const double q =
        isBell ? std::clamp (f / std::max ((double) to - (double) from, 1.0), minimumBellQ, maximumBellQ) : shelfQ;
    alpha = cosSin.lane (1) / (2.0 * q);
}

void DynamicFilter::reset() noexcept
{
    for (int section = 0; section < 2; ++section)
        for (int channel = 0; channel < 2; ++channel)
            s1[section][channel] = s2[section][channel] = 0.0;
}
} // namespace quell
