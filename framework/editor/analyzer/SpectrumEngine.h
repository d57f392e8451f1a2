#pragma once

#include <juce_dsp/juce_dsp.h>
#include <limits>
#include <vector>

#include "framework/editor/analyzer/RealFft.h"

namespace zell
{
// How fast the analyzer follows the signal, and its display tilt; built by the view once per frame.
struct SpectrumSpeedSettings
{
    float smoothingMs = 50.0f;         // power smoothing between FFT frames
    float riseMs = 20.0f;              // display ballistics upwards
    float fallMs = 300.0f;             // display ballistics downwards
    float slopeDbPerOct = 4.5f;        // tilt around 1 kHz
    float bandwidthOct = 1.0f / 12.0f; // least width a display bin averages over
};

// The analysis state of one analyzer channel: a ring of the newest samples, one windowed FFT per
// frame at most, smoothed power with prefix sums, and log-frequency display bins in dB with
// ballistics, a peak-hold trace and a fade when the data stops. Message thread only; every buffer
// is sized at construction (the display bins when their layout changes), so updates never allocate.
class SpectrumEngine
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numPowerBins = fftSize / 2 + 1;
    static constexpr int hopSamples = 512;
    static constexpr float floorDb = -140.0f;

    SpectrumEngine();

    // Appends samples to the ring (only the newest fftSize of them can matter) and counts them.
    void addSamples (const float* samples, int count) noexcept;

    // Resizes the display bins when the span or count differs from the current layout; all at the floor.
    void setLayout (float minFrequency, float maxFrequency, int numBins);

    // What a view can show: levels outside lowestDb .. highestDb are drawn at its edge, and a level
    // that moved less than stepDb from the one shown looks the same. A step of 0 shows every change.
    // Other levels or another step show every bin's own level at once.
    void setVisibleLevels (float lowestDb, float highestDb, float stepDb) noexcept;

    // One display frame. True when the picture changed visibly: a bin of `shown` or `peakShown` took
    // its new level. The curve and the peak trace are told apart in curveMoved and peakMoved. Rates
    // below 1000 Hz (or not finite) count as 1000 Hz.
    bool update (float dtSeconds, float sampleRate, const SpectrumSpeedSettings& settings) noexcept;

    // Zeros the ring except its `keep` newest samples, which count as fresh, and forgets the spectrum.
    void clearHistory (int keep) noexcept;

    // Puts the picture back to its starting state: curves at the floor, invisible, stalled.
    void resetPicture() noexcept;

    RealFft fft{ fftOrder };
    std::vector<float> ring;
    const std::vector<float>& window;
    // The windowed frame, then its magnitudes in bins 0 .. fftSize / 2.
    std::vector<float> fftData;
    std::vector<float> power;
    std::vector<float> cumulative;
    std::vector<float> display;
    std::vector<float> peakDisplay;
    // The levels a view draws: each bin takes its display (peak) level once that has moved a visible
    // step from the one shown, so a slow creep shows once it adds up to a step, and a bin that holds
    // still leaves its part of the picture as it is while others move.
    std::vector<float> shown;
    std::vector<float> peakShown;
    float layoutMinFrequency = 20.0f, layoutMaxFrequency = 20000.0f;
    int writeIndex = 0;
    int samplesSinceFft = 0;
    int newSamples = 0;
    float windowScale = 1.0f;
    bool hasSpectrum = false;
    bool stalled = true;
    float alive = 0.0f;
    float idleTime = 1000.0f;
    float arrivalInterval = 0.0f;
    bool curveMoved = false;
    bool peakMoved = false;
    // Zero samples at the newest end of the ring; a ring of nothing else transforms to zero.
    int trailingZeros = fftSize;

private:
    // Both take the rate already made usable.
    void runFftFrame (float sampleRate, const SpectrumSpeedSettings& settings) noexcept;
    void updateDisplayBins (float dtSeconds, float sampleRate, const SpectrumSpeedSettings& settings) noexcept;
    bool fade (float dtSeconds) noexcept;
    void noteArrival (int count) noexcept;
    bool idleFrame (float dtSeconds) noexcept;
    // Compares the curves with what is shown and shows each bin that moved.
    bool reportMoves() noexcept;
    float meanPower (float lo, float hi) const noexcept;
    float interpolatedPower (float bin) const noexcept;
    // Makes the display bins' spans again when the layout, the rate or the bandwidth changed.
    void updateBinSpans (float sampleRate, float bandwidthOct) noexcept;

    // What each display bin averages over, in power bins, and its centre's octaves from the tilt's
    // pivot: fixed for a layout, rate and bandwidth, so a frame takes no logarithm for them.
    struct BinSpan
    {
        float lo, hi, centre, octavesFromPivot;
    };
    std::vector<BinSpan> binSpans;
    float spansRate = 0.0f, spansBandwidth = -1.0f;

    // No level has been shown since the layout or the picture was set afresh: the next report takes all.
    bool nothingShown = true;
    // Every power value lies below the floor, so each display bin's target is the tilted floor.
    bool powerAtFloor = true;
    // Every power value, and so every prefix sum, is exactly zero.
    bool powerIsZero = true;
    // The last pass over the display bins, with the power at the floor, moved nothing: until the
    // power or the tilt changes, the next pass would not either.
    bool restingAtFloor = false;
    float restingSlope = 0.0f;
    float visibleLowestDb = floorDb, visibleHighestDb = std::numeric_limits<float>::max();
    float visibleStepDb = 0.0f;
};
} // namespace zell
