#pragma once

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

#include "framework/processor/dsp/SectionKernel.h"

namespace zell
{
// Match: measures the K-weighted loudness of the latency-aligned dry signal and of the wet signal
// over a sliding window of 30 blocks of 100 ms, and turns the wet signal by the difference
// (limited to +-24 dB, gliding with a 1.5 s time constant). The gain in dB goes out through the
// atomic given to the constructor, which the editor polls.
class LoudnessMatcher
{
public:
    // The BS.1770 pre-filter (high shelf, then high pass) for up to two channels.
    struct KWeighting
    {
        double shelfB0 = 1.0, shelfB1 = 0.0, shelfB2 = 0.0, shelfA1 = 0.0, shelfA2 = 0.0;
        double highPassB0 = 1.0, highPassB1 = 0.0, highPassB2 = 0.0, highPassA1 = 0.0, highPassA2 = 0.0;
        double state[2][2][2] = {}; // [channel][stage][s1, s2]

        // Sets the coefficients for the sample rate and clears the state.
        void prepare (double sampleRate) noexcept;
        void reset() noexcept;

        // Unflushed: the block path runs with denormals off.
        double processSample (int channel, double x) noexcept
        {
            auto& shelf = state[channel][0];
            const double shelved =
                dsp::sectionStep<false> (shelfB0, shelfB1, shelfB2, shelfA1, shelfA2, shelf[0], shelf[1], x);
            auto& highPass = state[channel][1];
            return dsp::sectionStep<false> (highPassB0, highPassB1, highPassB2, highPassA1, highPassA2, highPass[0],
                                            highPass[1], shelved);
        }
    };

    // The atomic must outlive the matcher; it is only written, from prepare and process.
    explicit LoudnessMatcher (std::atomic<float>& matchGainDbToPublish) noexcept;

    // Host thread, no block running: both meters' coefficients, 100 ms blocks, gain 1, the
    // smoothing for the rate, then reset; publishes 0 dB. Whether Match is measuring stays as it was.
    void prepare (double sampleRate) noexcept;

    // Clears the meters, the current block and the window; the gains stay.
    void reset() noexcept;

    // Audio thread. Measures the first min(numChannels, 2) channels of both buffers and changes
    // those channels of wet in place; publishes the gain in dB.
    void process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet, int numChannels, int numSamples,
                  bool matchEnabled) noexcept;

    double getGain() const noexcept { return gain; }
    double getTargetGain() const noexcept { return targetGain; }
    bool isActive() const noexcept { return active; }
    int getBlockLength() const noexcept { return blockLength; }

    static constexpr int windowBlocks = 30;
    static constexpr int blocksBeforeFirstMeasurement = 5;
    static constexpr float gainLimitDb = 24.0f;

private:
    // Starts measuring when Match turns on and glides back to unity while it is off; false once the
    // gain has reached 1 with Match off, when the block has nothing left to do.
    bool followSwitch (bool matchEnabled) noexcept;
    // Adds sample i of both signals to the current block, closing the block when it is full.
    void measureSample (const float* const* dryData, const float* const* wetData, int channels, int i) noexcept;
    void finishBlock() noexcept;
    void publish (float gainDb) noexcept { matchGainDb.store (gainDb, std::memory_order_relaxed); }

    KWeighting dryMeter, wetMeter;
    int blockLength = 4800;
    int blockCount = 0;
    double dryBlockEnergy = 0.0, wetBlockEnergy = 0.0;
    double dryRing[windowBlocks] = {}, wetRing[windowBlocks] = {};
    int ringIndex = 0;
    int ringCount = 0;
    bool active = false;
    double gain = 1.0;
    double targetGain = 1.0;
    double smoothing = 1.0e-5;

    std::atomic<float>& matchGainDb;
};
} // namespace zell
