/*
 * Keeps gain values stamped with a running clock in a growable ring and reports the lowest of
 * those within windowSeconds. The held value is recomputed at most once every refreshSeconds.
 */
#include "plugin/editor/screen/ReductionHold.h"

#include <cmath>

namespace quell
{
ReductionHold::ReductionHold()
    : entries (256)
{
}

bool ReductionHold::push (float value, double dt)
{
    // A full ring doubles in size, with entries copied oldest first, so the oldest now sits at
    // index 0.
    if (count == entries.size())
    {
        std::vector<Entry> larger (entries.size() * 2);
        for (size_t i = 0; i < count; ++i)
            larger[i] = at (i);
        entries.swap (larger);
        first = 0;
    }
    // Each entry is stamped with the clock before the clock advances by dt.
    entries[(first + count++) % entries.size()] = { clock, value };
    clock += dt;
    // The entry just added always stays.
    while (count > 1 && clock - at (0).time > windowSeconds)
    {
        first = (first + 1) % entries.size();
        --count;
    }

    sinceRefresh += dt;
    if (hasHeld && sinceRefresh < refreshSeconds)
        return false;

    sinceRefresh = 0.0;
    hasHeld = true;
    float m = at (0).value;
    for (size_t i = 1; i < count; ++i)
        if (at (i).value < m || std::isnan (m))
            m = at (i).value;
    // Written this way so that a NaN in either value also counts as a change.
    const bool changed = !(m == held);
    held = m;
    return changed;
}
} // namespace quell
