#pragma once

namespace quell
{
// A block's settings, in the units the parameters hold them (the two choices as their meaning), and the
// lookahead as the delay in samples that the processor decided for it.
struct DeesserSettings
{
    float thresholdDb = -30.0f;     // "Threshold", mapped through relativeThreshold under Relative detection
    float rangeDb = 10.0f;          // "Range"
    float fromHz = 5500.0f;         // "Frequency From"
    float toHz = 20000.0f;          // "Frequency To"
    bool wideBand = false;          // "Mode" is "Wide Band"
    bool relative = true;           // "Detection" is "Relative"
    int lookaheadSamples = 0;       // "Lookahead" at the prepared rate
    float releaseMs = 60.0f;        // "Release"
    float linkPercent = 100.0f;     // "Stereo Link"
    bool listen = false;            // "Listen"
    float mixPercent = 100.0f;      // "Mix"
    float outputDb = 0.0f;          // "Output"
    bool externalSidechain = false; // "External Sidechain"
};
} // namespace quell
