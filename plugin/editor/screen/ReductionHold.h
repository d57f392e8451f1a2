#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace quell
{
// The smallest value over a sliding window of frame time, refreshed at most every refreshSeconds: the
// gain-reduction readout shows the deepest change of the last 1.5 s without flickering at frame rate.
class ReductionHold
{
public:
    static constexpr double windowSeconds = 1.5;
    static constexpr double refreshSeconds = 0.25;

    ReductionHold();

    // Adds a frame's value after dt seconds; true when a refresh changed the held value. The first push
    // refreshes at once.
    bool push (float value, double dt);

    // Nothing held yet: the first refresh is always a change.
    float held = std::numeric_limits<float>::quiet_NaN();
    bool hasHeld = false;

private:
    struct Entry
    {
        double time;
        float value;
    };
    // A ring that only grows when a window holds more frames than ever before, so a running editor
    // allocates nothing per frame.
    std::vector<Entry> entries;
    size_t first = 0, count = 0;
    double clock = 0.0;
    double sinceRefresh = 0.0;

    Entry& at (size_t i) noexcept { return entries[(first + i) % entries.size()]; }
};
} // namespace quell
