/*
 * Measures the K-weighted energy of the dry and the wet signal per 100 ms block and keeps the last
 * 30 blocks in rings. Each closed block, once five exist, sets targetGain from the energy ratio
 * over the filled window. process first runs followSwitch, which resets measurement when Match
 * turns on and sends the target to 1 when it is off. Then, per sample, it measures while active
 * and moves gain one smoothing step toward the target before scaling wet. prepare must run before
 * process, since it sets the coefficients, block length and smoothing.
 */
#include "framework/processor/dsp/LoudnessMatcher.h"

#include <algorithm>
#include <cmath>

namespace zell
{
namespace
{
// Below about 3.4 kHz the shelf's prewarped frequency passes the tangent's pole and the filter
// turns unstable; a rate that is not a number (or absurdly high) would break the block length.
constexpr double lowestSampleRate = 8000.0;
constexpr double highestSampleRate = 1536000.0;

double usableSampleRate (double sampleRate) noexcept
{
    // A NaN or infinite rate falls to the lowest rate, because std::clamp would pass NaN through.
    if (!std::isfinite (sampleRate))
        return lowestSampleRate;
    return std::clamp (sampleRate, lowestSampleRate, highestSampleRate);
}

constexpr double blockSeconds = 0.1;
constexpr double glideSeconds = 1.5;
// Absolute gate of BS.1770 (-70 LUFS) as a mean square of the K-weighted signal.
constexpr double gateExponent = -6.9309;
// Close enough to 1 that snapping to exactly 1 is inaudible.
constexpr double idleGainTolerance = 1.0e-5;
} // namespace

void LoudnessMatcher::KWeighting::prepare (double sampleRate) noexcept
{
    const double fs = usableSampleRate (sampleRate);

    {
        // Bilinear-transform biquad: k is the prewarped tangent, and every coefficient is divided
        // by a0 so the denominator's leading term is 1.
        const double k = std::tan (5284.078578647628 / fs);
        const double vh = std::pow (10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double q = 0.7071752369554196;
        const double a0 = 1.0 + k / q + k * k;
        shelfB0 = (vh + vb * k / q + k * k) / a0;
        shelfB1 = 2.0 * (k * k - vh) / a0;
        shelfB2 = (vh - vb * k / q + k * k) / a0;
        shelfA1 = 2.0 * (k * k - 1.0) / a0;
        shelfA2 = (1.0 - k / q + k * k) / a0;
    }
    {
        const double k = std::tan (119.8061151453059 / fs);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        // The numerator stays unnormalised, as in the standard's reference filter.
        highPassB0 = 1.0;
        highPassB1 = -2.0;
        highPassB2 = 1.0;
        highPassA1 = 2.0 * (k * k - 1.0) / a0;
        highPassA2 = (1.0 - k / q + k * k) / a0;
    }
    // Without this, state left from the previous rate would run through the new coefficients.
    reset();
}

void LoudnessMatcher::KWeighting::reset() noexcept
{
    for (auto& channel : state)
        for (auto& stage : channel)
            stage[0] = stage[1] = 0.0;
}

LoudnessMatcher::LoudnessMatcher (std::atomic<float>& matchGainDbToPublish) noexcept
    : matchGainDb (matchGainDbToPublish)
{
}

void LoudnessMatcher::prepare (double sampleRate) noexcept
{
    const double fs = usableSampleRate (sampleRate);
    dryMeter.prepare (fs);
    wetMeter.prepare (fs);
    // At 44.1 kHz a block is 4410 samples; at 8 kHz it is 800.
    blockLength = std::max (1, (int) std::lround (fs * blockSeconds));
    gain = targetGain = 1.0;
    // Per-sample one-pole step for a 1.5 s time constant: at 48 kHz, 1 - exp(-1/72000) ≈ 1.39e-5.
    smoothing = 1.0 - std::exp (-1.0 / (fs * glideSeconds));
    reset();
    publish (0.0f);
}

void LoudnessMatcher::reset() noexcept
{
    dryMeter.reset();
    wetMeter.reset();
    dryBlockEnergy = wetBlockEnergy = 0.0;
    blockCount = 0;
    std::fill (std::begin (dryRing), std::end (dryRing), 0.0);
    std::fill (std::begin (wetRing), std::end (wetRing), 0.0);
    ringIndex = 0;
    ringCount = 0;
}

void LoudnessMatcher::process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet, int numChannels,
                               int numSamples, bool matchEnabled) noexcept
{
    // At most two channels, since KWeighting keeps state for two; with no channels, n is not
    // limited by the buffers.
    const int c = std::max (0, std::min ({ numChannels, 2, dry.getNumChannels(), wet.getNumChannels() }));
    int n = std::max (0, numSamples);
    if (c > 0)
        n = std::min ({ n, dry.getNumSamples(), wet.getNumSamples() });

    if (!followSwitch (matchEnabled))
        return;

    const float* dryData[2] = {};
    float* wetData[2] = {};
    for (int ch = 0; ch < c; ++ch)
    {
        dryData[ch] = dry.getReadPointer (ch);
        wetData[ch] = wet.getWritePointer (ch);
    }

    for (int i = 0; i < n; ++i)
    {
        if (active)
            measureSample (dryData, wetData, c, i);

        // This runs whether or not Match is measuring, so with Match off the gain still glides
        // back to 1.
        gain += (targetGain - gain) * smoothing;
        const auto g = (float) gain;
        for (int ch = 0; ch < c; ++ch)
            wetData[ch][i] *= g;
    }

    // The gain stays positive because it only glides between positive targets, so the logarithm is
    // defined.
    publish ((float) (20.0 * std::log10 (gain)));
}

bool LoudnessMatcher::followSwitch (bool matchEnabled) noexcept
{
    if (matchEnabled)
    {
        if (!active)
        {
            reset();
            active = true;
        }
        return true;
    }

    active = false;
    targetGain = 1.0;
    // While still away from unity, the glide continues this block; only once within 1e-5 does the
    // gain snap to 1 and the block get skipped.
    if (std::abs (gain - 1.0) >= idleGainTolerance)
        return true;
    gain = 1.0;
    publish (0.0f);
    return false;
}

void LoudnessMatcher::measureSample (const float* const* dryData, const float* const* wetData, int channels,
                                     int i) noexcept
{
    double d = 0.0, w = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        const double dryWeighted = dryMeter.processSample (ch, (double) dryData[ch][i]);
        const double wetWeighted = wetMeter.processSample (ch, (double) wetData[ch][i]);
        d += dryWeighted * dryWeighted;
        w += wetWeighted * wetWeighted;
    }
    // Energies add over channels, so a stereo block counts both channels' squares in one sum.
    ++blockCount;
    dryBlockEnergy += d;
    wetBlockEnergy += w;

    if (blockCount >= blockLength)
        finishBlock();
}

void LoudnessMatcher::finishBlock() noexcept
{
    // A non-finite sample from the effect would poison the meters and the window for good: drop
    // that block and start the filters afresh instead.
    if (!std::isfinite (dryBlockEnergy) || !std::isfinite (wetBlockEnergy))
    {
        dryMeter.reset();
        wetMeter.reset();
        dryBlockEnergy = wetBlockEnergy = 0.0;
        blockCount = 0;
        return;
    }

    dryRing[ringIndex] = dryBlockEnergy;
    wetRing[ringIndex] = wetBlockEnergy;
    dryBlockEnergy = wetBlockEnergy = 0.0;
    blockCount = 0;
    // After 30 blocks the oldest is overwritten, and ringCount stops at 30.
    ringIndex = (ringIndex + 1) % windowBlocks;
    ringCount = std::min (ringCount + 1, windowBlocks);

    // With fewer than five blocks (0.5 s) the target stays unchanged.
    if (ringCount < blocksBeforeFirstMeasurement)
        return;

    // The window fills from slot 0 after each reset, so the filled slots are the first ringCount.
    double dryEnergy = 0.0, wetEnergy = 0.0;
    for (int slot = 0; slot < ringCount; ++slot)
    {
        dryEnergy += dryRing[slot];
        wetEnergy += wetRing[slot];
    }

    // Mean square per sample: a full window at 48 kHz spans 30 × 4800 = 144000 samples.
    const double samples = (double) ringCount * (double) blockLength;
    const double gate = std::pow (10.0, gateExponent);
    // Both signals must pass the gate, or the target holds, so silence on either side neither
    // moves the gain nor divides by zero.
    if (dryEnergy / samples >= gate && wetEnergy / samples >= gate)
    {
        // Dry energy four times the wet gives +6.02 dB, kept within ±24 dB, and a target of about
        // 2.
        const auto differenceDb =
            std::clamp ((float) (10.0 * std::log10 (dryEnergy / wetEnergy)), -gainLimitDb, gainLimitDb);
        targetGain = std::pow (10.0, (double) differenceDb / 20.0);
    }
}
} // namespace zell
