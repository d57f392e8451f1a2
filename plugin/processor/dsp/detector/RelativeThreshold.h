#pragma once

namespace quell
{
// Maps "Threshold" (-60..0 dB) onto the relative level it stands for under Relative detection (-40..0 dB):
// t + 20 up to -30 dB, a third of the slope above, continuous at -30 -> -10. The screen places and drags its
// threshold line through the same mapping.
inline float relativeThreshold (float t) noexcept
{
    return t <= -30.0f ? t + 20.0f : (t + 30.0f) / 3.0f - 10.0f;
}
} // namespace quell
