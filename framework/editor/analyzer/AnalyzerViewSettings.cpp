/*
 * Reads and resets the process-wide analyzer view atomics, maps a speed setting to spectrum
 * ballistics that carry the given slope, and decides which of the pre and post curves a view mode
 * draws.
 */
#include "framework/editor/analyzer/AnalyzerViewSettings.h"

namespace zell
{
float analyzerRangeSetting() noexcept
{
    return analyzerRange.load();
}

void resetAnalyzerSettings() noexcept
{
    // exchange is used only as a store; the old values are discarded.
    analyzerViewMode.exchange (analyzerPrePost);
    analyzerSpeed.exchange (analyzerMedium);
    analyzerFrozen.exchange (false);
    analyzerRange.exchange (0.0f);
    analyzerSlope.exchange (defaultAnalyzerSlope);
}

SpectrumSpeedSettings speedSettingsFor (int speed, float slopeDbPerOct) noexcept
{
    SpectrumSpeedSettings s;
    // Slow and fast have their own values; every other int, medium included, takes the default
    // row.
    switch (speed)
    {
        case analyzerSlow:
            s = { 110.0f, 35.0f, 650.0f, 0.0f, 0.125f };
            break;
        case analyzerFast:
            s = { 20.0f, 8.0f, 130.0f, 0.0f, 1.0f / 12.0f };
            break;
        default:
            s = { 50.0f, 20.0f, 300.0f, 0.0f, 1.0f / 12.0f };
            break;
    }
    s.slopeDbPerOct = slopeDbPerOct;
    return s;
}

ShownCurves shownCurves (int viewMode, bool hasPre, bool hasPost) noexcept
{
    ShownCurves shown;
    // Post-only with no post feed falls back to pre, and the same holds the other way; analyzerOff
    // matches no branch, so it shows neither.
    shown.pre = hasPre && (viewMode == analyzerPrePost || viewMode == analyzerPreOnly ||
                           (viewMode == analyzerPostOnly && !hasPost));
    shown.post = hasPost && (viewMode == analyzerPrePost || viewMode == analyzerPostOnly ||
                             (viewMode == analyzerPreOnly && !hasPre));
    return shown;
}
} // namespace zell
