/*
 * Maps the Threshold parameter to relative level: 20 dB up to -30 dB, a third of the slope above.
 */
#include "plugin/processor/RelativeThreshold.h"

namespace quell
{
float relativeThreshold (float thresholdDb) noexcept
{
    if (thresholdDb <= -30.0f)
        return thresholdDb + 20.0f;
    // For example, -15 dB gives (-15 + 30) / 3 - 10 = -5 dB.
    return (thresholdDb + 30.0f) / 3.0f - 10.0f;
}
} // namespace quell
