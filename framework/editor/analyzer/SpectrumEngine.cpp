#include "framework/editor/analyzer/SpectrumEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zell
{
namespace
{
// Slowest an analysis may run: time and frequency scales never use a lower rate.
constexpr float minimumSampleRate = 1000.0f;
constexpr float smallestPower = 1.0e-14f;
constexpr float tiltPivotHz = 1000.0f;
constexpr float peakFallDbPerSecond = 9.0f;
constexpr float fadeDbPerSecond = 150.0f;
constexpr float fadeOutPerSecond = 2.0f;
constexpr float longestArrivalGap = 0.5f;
constexpr float arrivalMemorySeconds = 3.0f;
// Bands narrower than this (in FFT bins) read the spectrum by interpolation instead of averaging.
constexpr float narrowBandBins = 1.5f;

// The rate the time and frequency scales use: never below the minimum, and the minimum for a rate
// that is not a number at all.
float usableRate (float sampleRate) noexcept
{
    return std::isfinite (sampleRate) ? std::max (sampleRate, minimumSampleRate) : minimumSampleRate;
}

float stallThreshold (float arrivalInterval) noexcept
{
    return std::clamp (2.5f * arrivalInterval, 0.12f, 0.4f);
}

// One Blackman-Harris window for every engine: each frame reads it again, and both feeds' frames then
// read the same bytes.
const std::vector<float>& frameWindow()
{
    static const std::vector<float> table = []
    {
        std::vector<float> w ((size_t) SpectrumEngine::fftSize, 0.0f);
        juce::dsp::WindowingFunction<float>::fillWindowingTables (
            w.data(), w.size(), juce::dsp::WindowingFunction<float>::blackmanHarris, false);
        return w;
    }();
    return table;
}
} // namespace

SpectrumEngine::SpectrumEngine()
    : ring (fftSize, 0.0f)
    , window (frameWindow())
    , fftData (fftSize, 0.0f)
    , power (numPowerBins, 0.0f)
    , cumulative (numPowerBins + 1, 0.0f)
{
    double sum = 0.0;
    for (auto w : window)
        sum += w;
    // A full-scale sine on a bin centre then reads 0 dB.
    windowScale = (float) (2.0 / sum);
}

void SpectrumEngine::addSamples (const float* samples, int count) noexcept
{
    if (count <= 0)
        return;

    samplesSinceFft += count;
    newSamples += count;

    const auto scanned = std::min (count, fftSize);
    int zerosAtEnd = 0;
    while (zerosAtEnd < scanned && samples[count - 1 - zerosAtEnd] == 0.0f)
        ++zerosAtEnd;
    trailingZeros = zerosAtEnd == scanned ? std::min (trailingZeros + count, fftSize) : zerosAtEnd;

    // Only the newest ring's worth can survive; skipping the rest leaves the ring as if all were written.
    const auto skipped = std::max (0, count - fftSize);
    writeIndex = (int) ((writeIndex + (long long) skipped) % fftSize);

    for (int i = skipped; i < count;)
    {
        const auto run = std::min (count - i, fftSize - writeIndex);
        std::copy (samples + i, samples + i + run, ring.begin() + writeIndex);
        i += run;
        writeIndex = (writeIndex + run) % fftSize;
    }
}

void SpectrumEngine::setLayout (float minFrequency, float maxFrequency, int numBins)
{
    if (minFrequency == layoutMinFrequency && maxFrequency == layoutMaxFrequency && numBins == (int) display.size())
        return;

    layoutMinFrequency = minFrequency;
    layoutMaxFrequency = maxFrequency;
    display.assign ((size_t) std::max (numBins, 0), floorDb);
    peakDisplay.assign ((size_t) std::max (numBins, 0), floorDb);
    binSpans.resize (display.size());
    spansRate = 0.0f; // made on the next frame
    restingAtFloor = false;
    shown = display;
    peakShown = peakDisplay;
    // Nothing of the new layout has been shown yet: the next update reports it.
    nothingShown = true;
}

void SpectrumEngine::setVisibleLevels (float lowestDb, float highestDb, float stepDb) noexcept
{
    highestDb = std::max (lowestDb, highestDb);
    stepDb = std::max (stepDb, 0.0f);
    if (lowestDb == visibleLowestDb && highestDb == visibleHighestDb && stepDb == visibleStepDb)
        return;
    visibleLowestDb = lowestDb;
    visibleHighestDb = highestDb;
    visibleStepDb = stepDb;
    // The shown levels were held only as finely as the old view could tell them apart (all those under
    // its floor line alike): the new view shows every bin's own level, with no update needed.
    std::copy (display.begin(), display.end(), shown.begin());
    std::copy (peakDisplay.begin(), peakDisplay.end(), peakShown.begin());
}

bool SpectrumEngine::reportMoves() noexcept
{
    const auto visible = [this] (float v) { return std::clamp (v, visibleLowestDb, visibleHighestDb); };
    const auto show = [this, &visible] (const std::vector<float>& levels, std::vector<float>& drawn)
    {
        bool moved = false;
        for (size_t i = 0; i < levels.size(); ++i)
        {
            const auto now = visible (levels[i]), before = visible (drawn[i]);
            if (nothingShown || (!(std::abs (now - before) < visibleStepDb) && now != before))
            {
                drawn[i] = levels[i];
                moved = true;
            }
        }
        return moved;
    };
    curveMoved = show (display, shown);
    peakMoved = show (peakDisplay, peakShown);
    nothingShown = false;
    return curveMoved || peakMoved;
}

bool SpectrumEngine::update (float dt, float sampleRate, const SpectrumSpeedSettings& settings) noexcept
{
    if (display.empty())
        return false;

    curveMoved = false;
    peakMoved = false;
    const auto k = newSamples;
    newSamples = 0;
    arrivalInterval *= std::exp (-dt / arrivalMemorySeconds);

    if (k > 0)
        noteArrival (k);
    else if (idleFrame (dt))
        return fade (dt);

    alive = 1.0f;
    const auto rate = usableRate (sampleRate);
    if (samplesSinceFft >= hopSamples)
        runFftFrame (rate, settings);

    if (!hasSpectrum)
        return false;

    // Silence that has come to rest: a further pass could change nothing.
    if (restingAtFloor && powerAtFloor && settings.slopeDbPerOct == restingSlope)
        return false;

    updateDisplayBins (dt, rate, settings);
    // Samples that change nothing a view can show (silence at the floor, a steady level) report
    // nothing, so a resting view repaints nothing.
    return reportMoves();
}

// Samples have come: the gap they end counts towards the arrival interval, except after curves that had
// faded out, which start afresh from the new samples with no stale audio.
void SpectrumEngine::noteArrival (int count) noexcept
{
    const bool fadedOut = stalled && alive <= 0.0f;
    if (!fadedOut)
        arrivalInterval = std::max (arrivalInterval, std::min (idleTime, longestArrivalGap));
    idleTime = 0.0f;
    if (fadedOut)
        clearHistory (count);
    stalled = false;
}

// A frame without samples: whether the data has stopped for longer than its usual gaps, so the curves fade.
bool SpectrumEngine::idleFrame (float dt) noexcept
{
    idleTime += dt;
    stalled = stalled || idleTime > stallThreshold (arrivalInterval);
    return stalled;
}

void SpectrumEngine::runFftFrame (float sampleRate, const SpectrumSpeedSettings& settings) noexcept
{
    const auto frameSeconds = (float) samplesSinceFft / sampleRate;
    samplesSinceFft = 0;

    if (trailingZeros >= fftSize)
    {
        // Silence on a spectrum already at zero leaves every power and sum at zero: the frame
        // changes nothing, and a host playing silence then costs nothing here.
        if (powerIsZero)
        {
            hasSpectrum = true;
            return;
        }
        // Silence transforms to silence: the same zero magnitudes without the transform.
        std::fill (fftData.begin(), fftData.begin() + numPowerBins, 0.0f);
    }
    else
    {
        // Oldest sample first: the ring's write index is also its oldest slot. Two straight runs
        // rather than an index wrapped per sample, so that the products vectorise.
        const auto older = (size_t) (fftSize - writeIndex);
        std::transform (ring.begin() + writeIndex, ring.end(), window.begin(), fftData.begin(), std::multiplies<>());
        std::transform (ring.begin(), ring.begin() + writeIndex, window.begin() + (std::ptrdiff_t) older,
                        fftData.begin() + (std::ptrdiff_t) older, std::multiplies<>());

        fft.performFrequencyOnlyForwardTransform (fftData.data(), fftData.data());
    }

    // The first frame enters unsmoothed.
    const auto h = hasSpectrum ? std::exp (-frameSeconds * 1000.0f / std::max (settings.smoothingMs, 1.0f)) : 0.0f;
    hasSpectrum = true;

    cumulative[0] = 0.0f;
    // The running sum stays in a register: the same additions, without a store and reload per bin.
    float sum = 0.0f;
    float loudest = 0.0f;
    for (int b = 0; b < numPowerBins; ++b)
    {
        const auto magnitude = fftData[(size_t) b] * windowScale;
        const auto p = magnitude * magnitude;
        const auto smoothed = p * (1.0f - h) + h * power[(size_t) b];
        power[(size_t) b] = smoothed;
        sum += smoothed;
        cumulative[(size_t) b + 1] = sum;
        loudest = std::max (loudest, smoothed);
    }
    // With a margin for the rounding of the band means.
    powerAtFloor = loudest < 0.5f * smallestPower;
    powerIsZero = loudest == 0.0f;
}

float SpectrumEngine::interpolatedPower (float bin) const noexcept
{
    constexpr auto last = (float) (numPowerBins - 2);
    const auto x = std::clamp (bin, 0.0f, last);
    const auto j = (int) x;
    const auto frac = x - (float) j;
    return power[(size_t) j] + frac * (power[(size_t) j + 1] - power[(size_t) j]);
}

float SpectrumEngine::meanPower (float lo, float hi) const noexcept
{
    // Prefix sum at a fractional bin edge: whole bins below it plus the covered part of its own bin.
    const auto sumTo = [this] (float u)
    {
        constexpr auto top = (float) (numPowerBins - 1);
        u = std::clamp (u, 0.0f, top + 1.0f);
        const auto j = (int) std::min (u, top);
        return cumulative[(size_t) j] + (u - (float) j) * power[(size_t) j];
    };
    return (sumTo (hi + 0.5f) - sumTo (lo + 0.5f)) / (hi - lo);
}

void SpectrumEngine::updateBinSpans (float sampleRate, float bandwidthOct) noexcept
{
    if (sampleRate == spansRate && bandwidthOct == spansBandwidth)
        return;
    spansRate = sampleRate;
    spansBandwidth = bandwidthOct;

    const auto halfBandwidth = std::exp2 (std::max (bandwidthOct, 0.0f) * 0.5f);
    const auto hzPerBin = sampleRate / (float) fftSize;
    const auto ratio = layoutMaxFrequency / layoutMinFrequency;
    const auto n = (int) binSpans.size();
    const auto logRatio = std::log (ratio);
    for (int i = 0; i < n; ++i)
    {
        const auto at = [&] (float position)
        { return layoutMinFrequency * std::exp (logRatio * position / (float) n); };
        const auto f0 = at ((float) i);
        const auto fc = at ((float) i + 0.5f);
        const auto f1 = at ((float) i + 1.0f);
        // At least half the bandwidth either side of the centre, and at least the bin's own span.
        binSpans[(size_t) i] = { std::min (f0, fc / halfBandwidth) / hzPerBin,
                                 std::max (f1, fc * halfBandwidth) / hzPerBin, fc / hzPerBin,
                                 std::log2 (fc / tiltPivotHz) };
    }
}

void SpectrumEngine::updateDisplayBins (float dt, float sampleRate, const SpectrumSpeedSettings& settings) noexcept
{
    const auto aR = std::exp (-dt * 1000.0f / std::max (settings.riseMs, 0.1f));
    const auto aF = std::exp (-dt * 1000.0f / std::max (settings.fallMs, 0.1f));
    updateBinSpans (sampleRate, settings.bandwidthOct);
    const auto n = (int) display.size();

    bool moved = false;
    for (int i = 0; i < n; ++i)
    {
        const auto& span = binSpans[(size_t) i];
        const auto m =
            (span.hi - span.lo < narrowBandBins) ? interpolatedPower (span.centre) : meanPower (span.lo, span.hi);
        // The tilt is added after the floor, so silence tilts too.
        const auto v = std::max (floorDb, 10.0f * std::log10 (std::max (m, smallestPower))) +
                       span.octavesFromPivot * settings.slopeDbPerOct;

        auto& d = display[(size_t) i];
        auto& peak = peakDisplay[(size_t) i];
        const auto before = d, peakBefore = peak;
        d += (v - d) * (v > d ? 1.0f - aR : 1.0f - aF);
        peak = std::max (peak - peakFallDbPerSecond * dt, d);
        moved = moved || d != before || peak != peakBefore;
    }
    restingAtFloor = powerAtFloor && !moved;
    restingSlope = settings.slopeDbPerOct;
}

bool SpectrumEngine::fade (float dt) noexcept
{
    if (alive <= 0.0f)
        return false;

    restingAtFloor = false;
    alive = std::max (alive - fadeOutPerSecond * dt, 0.0f);
    for (size_t i = 0; i < display.size(); ++i)
    {
        if (alive > 0.0f)
        {
            display[i] = std::max (display[i] - fadeDbPerSecond * dt, floorDb);
            peakDisplay[i] = std::max (peakDisplay[i] - fadeDbPerSecond * dt, floorDb);
        }
        else
        {
            display[i] = floorDb;
            peakDisplay[i] = floorDb;
        }
    }
    // The curves' opacity changes every frame of the fade, so each of them is a change.
    reportMoves();
    curveMoved = true;
    return true;
}

void SpectrumEngine::clearHistory (int keep) noexcept
{
    keep = std::clamp (keep, 0, fftSize);
    // The newest `keep` samples sit just before the write index.
    for (int i = 0; i < fftSize - keep; ++i)
        ring[(size_t) ((writeIndex + i) % fftSize)] = 0.0f;
    if (trailingZeros >= keep)
        trailingZeros = fftSize;
    samplesSinceFft = keep;
    std::fill (power.begin(), power.end(), 0.0f);
    std::fill (cumulative.begin(), cumulative.end(), 0.0f);
    powerAtFloor = true;
    powerIsZero = true;
    hasSpectrum = false;
}

void SpectrumEngine::resetPicture() noexcept
{
    std::fill (display.begin(), display.end(), floorDb);
    std::fill (peakDisplay.begin(), peakDisplay.end(), floorDb);
    std::fill (shown.begin(), shown.end(), floorDb);
    std::fill (peakShown.begin(), peakShown.end(), floorDb);
    nothingShown = true;
    restingAtFloor = false;
    clearHistory (0);
    stalled = true;
    alive = 0.0f;
    idleTime = 1000.0f;
}
} // namespace zell
