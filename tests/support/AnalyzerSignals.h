#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "framework/processor/metering/AnalyzerFifo.h"

namespace zell::test
{
// Pink noise (equal power per octave, -3 dB per octave per hertz) from white noise through Paul
// Kellet's filter, within a fraction of a dB from 10 Hz up; peak around 0.5.
inline std::vector<float> pinkNoise (int samples, int seed = 7)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) samples);
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (auto& x : out)
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 + white * 0.5329522f;
        b5 = -0.7616f * b5 - white * 0.0168980f;
        x = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f) * 0.11f;
        b6 = white * 0.115926f;
    }
    return out;
}

// The voice-like signal's rhythm: a vowel, then an S in the last 40 % of every 600 ms.
constexpr double sibilantCycleSeconds = 0.6;
constexpr double sibilanceStarts = 0.6; // fraction of the cycle

// A voice-like test signal: a 140 Hz voiced tone with vowel formants, and a hissing S (noise in
// 5 to 9 kHz, far louder than the voice's own top) in every cycle. A lower hiss gain gives the same
// voice de-essed.
inline std::vector<float> sibilantVoice (int samples, double sampleRate, float hissGain = 0.9f, int seed = 11)
{
    std::vector<float> out ((size_t) samples, 0.0f);
    constexpr double fundamental = 140.0;
    const double formants[] = { 700.0, 1220.0, 2600.0 };
    const double formantWidths[] = { 130.0, 200.0, 300.0 };
    for (int h = 1; fundamental * h < 0.45 * sampleRate; ++h)
    {
        const auto f = fundamental * h;
        double gain = 0.0;
        for (int k = 0; k < 3; ++k)
            gain += 1.0 / (1.0 + std::pow ((f - formants[k]) / formantWidths[k], 2.0)) / (k + 1);
        gain = 0.25 * (gain + 0.02 / h);
        for (int i = 0; i < samples; ++i)
            out[(size_t) i] += (float) (gain * std::sin (juce::MathConstants<double>::twoPi * f * i / sampleRate + h));
    }

    juce::Random random (seed);
    juce::IIRFilter lowCut, highCut, lowCut2, highCut2;
    lowCut.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 5000.0));
    lowCut2.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 5000.0));
    highCut.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, 9000.0));
    highCut2.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, 9000.0));
    const auto period = (int) (sibilantCycleSeconds * sampleRate);
    for (int i = 0; i < samples; ++i)
    {
        auto hiss = random.nextFloat() * 2.0f - 1.0f;
        hiss = highCut2.processSingleSampleRaw (
            highCut.processSingleSampleRaw (lowCut2.processSingleSampleRaw (lowCut.processSingleSampleRaw (hiss))));
        const auto phase = (double) (i % period) / period;
        // A smooth burst, so the S has no clicks of its own.
        const auto envelope =
            phase < 0.5 ? 0.0 : std::pow (std::sin (juce::MathConstants<double>::twoPi * (phase - 0.5)), 2.0);
        out[(size_t) i] += (float) (hissGain * envelope) * hiss;
    }
    return out;
}

// Plays a signal into an analyzer FIFO from its own thread, one block at a time, losslessly: it
// waits while the FIFO is disabled or holds `queueLimit` samples already, so a test sees every sample
// and each display frame gets about a frame's worth.
class FifoFeeder
{
public:
    FifoFeeder (AnalyzerFifo& fifoToFeed, std::vector<float> signalToPlay, int blockSize, bool loop = false)
        : fifo (fifoToFeed)
        , signal (std::move (signalToPlay))
        , block (1, blockSize)
        , looping (loop)
        , thread ([this] { run(); })
    {
    }

    ~FifoFeeder() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    bool finished() const noexcept { return done.load(); }

    long long samplesPushed() const noexcept { return pushed.load(); }

private:
    void run()
    {
        const auto n = block.getNumSamples();
        size_t position = 0;
        while (!stopping)
        {
            if (!looping && position + (size_t) n > signal.size())
                break;
            if (!fifo.enabled.load() || fifo.fifo.getNumReady() >= queueLimit || fifo.fifo.getFreeSpace() < n)
            {
                std::this_thread::yield();
                continue;
            }
            // A looped signal wraps sample by sample, so the loop point adds no click of its own.
            for (int i = 0; i < n; ++i)
                block.setSample (0, i, signal[(position + (size_t) i) % signal.size()]);
            fifo.push (block);
            position = (position + (size_t) n) % signal.size();
            pushed += n;
        }
        done = true;
    }

    AnalyzerFifo& fifo;
    std::vector<float> signal;
    juce::AudioBuffer<float> block;
    static constexpr int queueLimit = 2048;
    bool looping;
    std::atomic<bool> stopping{ false }, done{ false };
    std::atomic<long long> pushed{ 0 };
    std::thread thread;
};

// Waits until the FIFO holds at least `samples` or the feeder has finished, so a test frame sees a
// display frame's worth of audio however the two threads are scheduled.
inline void waitForSamples (const AnalyzerFifo& fifo, const FifoFeeder& feeder, int samples)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (fifo.fifo.getNumReady() < samples && !feeder.finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}
} // namespace zell::test
