#pragma once

#include "framework/editor/analyzer/SpectrumEngine.h"

#include <atomic>

namespace zell
{
// The spectrum analyzer's view settings, shared by every analyzer of every open editor in the
// process and never stored with a plug-in's state. Several editors' message threads may touch
// them, hence atomics.
enum AnalyzerViewMode
{
    analyzerPrePost = 0,
    analyzerPostOnly = 1,
    analyzerPreOnly = 2,
    analyzerOff = 3
};

enum AnalyzerSpeed
{
    analyzerSlow = 0,
    analyzerMedium = 1,
    analyzerFast = 2
};

constexpr float defaultAnalyzerSlope = 4.5f;
constexpr float maxAnalyzerRange = 140.0f;
constexpr float maxAnalyzerSlope = 9.0f;

inline std::atomic<int> analyzerViewMode{ analyzerPrePost };
inline std::atomic<bool> analyzerFrozen{ false };
inline std::atomic<int> analyzerSpeed{ analyzerMedium };
inline std::atomic<float> analyzerSlope{ defaultAnalyzerSlope };
// Displayed level range in dB; 0 keeps the analyzer's own bottom.
inline std::atomic<float> analyzerRange{ 0.0f };

float analyzerRangeSetting() noexcept;

// Back to the defaults: pre + post, medium speed, running, default range and slope.
void resetAnalyzerSettings() noexcept;

// The ballistics of a speed setting (an unknown value counts as medium) with the given tilt.
SpectrumSpeedSettings speedSettingsFor (int speed, float slopeDbPerOct) noexcept;

struct ShownCurves
{
    bool pre = false;
    bool post = false;
};

// Which curves a view mode shows when the analyzer has the given feeds; with one feed, that
// feed is shown in every mode but Off.
ShownCurves shownCurves (int viewMode, bool hasPre, bool hasPost) noexcept;
} // namespace zell
