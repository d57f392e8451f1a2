#pragma once

namespace quell
{
// Maps "Threshold" (-60..0 dB) onto -40..0 dB of relative level, continuously at -30 → -10: the
// lower half of the travel keeps its dB steps, the upper half is compressed three to one.
float relativeThreshold (float thresholdDb) noexcept;
} // namespace quell
