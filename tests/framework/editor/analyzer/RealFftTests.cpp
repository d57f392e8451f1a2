/*
 * Checks RealFft's magnitude-only forward transform against juce::dsp::FFT's frequency-only
 * transform, bin by bin, over a table of test frames at several sizes. The helpers build impulses,
 * tones, seeded noise and Blackman-Harris windowed signals, and each frame goes through both
 * transforms. The worst absolute difference must stay within a fixed share of JUCE's loudest bin.
 * Further tests check that an in-place transform gives identical output, that a NaN or infinity
 * reaches every bin and leaves nothing behind, that a transform allocates nothing, and that
 * out-of-range orders are clamped to sizes 32 through 65536.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "framework/editor/analyzer/RealFft.h"
#include "framework/editor/analyzer/SpectrumEngine.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/AnalyzerSignals.h"

namespace
{
using zell::RealFft;

// What JUCE's own transform gives for the frame: bins 0 .. N/2.
std::vector<float> juceMagnitudes (int order, const std::vector<float>& frame)
{
    juce::dsp::FFT fft (order);
    // JUCE transforms in place in a buffer twice the frame's length, so the frame fills the first
    // half and the rest stays zero.
    std::vector<float> data (2 * frame.size(), 0.0f);
    std::copy (frame.begin(), frame.end(), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    // Only bins 0 to N/2 are kept. For example, 4096 points give 2049 bins, the count numBins is
    // expected to report.
    data.resize (frame.size() / 2 + 1);
    return data;
}

std::vector<float> ourMagnitudes (RealFft& fft, const std::vector<float>& frame)
{
    // Starting every bin at -1 makes a bin the transform leaves unwritten show up as a mismatch
    // instead of passing as zero.
    std::vector<float> out ((size_t) fft.numBins(), -1.0f);
    fft.performFrequencyOnlyForwardTransform (frame.data(), out.data());
    return out;
}

double twoPi()
{
    return juce::MathConstants<double>::twoPi;
}

// A fractional bin puts the tone between bins, so it leaks into its neighbours. At bin N/2 the
// samples alternate ±cos(phase), which is why the Nyquist frame passes phase 0 to keep full
// amplitude.
std::vector<float> tone (int n, double bin, float amplitude = 1.0f, double phase = 0.3)
{
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = amplitude * (float) std::cos (twoPi() * bin * i / n + phase);
    return out;
}

std::vector<float> noise (int n, float amplitude, int seed = 3)
{
    // The seed fixes the sequence, so both transforms and every run see the same frame; samples
    // are uniform in [-amplitude, amplitude).
    juce::Random random (seed);
    std::vector<float> out ((size_t) n);
    for (auto& x : out)
        x = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return out;
}

std::vector<float> impulse (int n, int at)
{
    std::vector<float> out ((size_t) n, 0.0f);
    // The position wraps modulo n, so an impulse asked for at n lands at 0.
    out[(size_t) (at % n)] = 1.0f;
    return out;
}

// As the analyzer transforms its ring: Blackman-Harris windowed, not normalised.
std::vector<float> windowed (std::vector<float> frame)
{
    std::vector<float> window (frame.size());
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        window.data(), window.size(), juce::dsp::WindowingFunction<float>::blackmanHarris, false);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] *= window[i];
    return frame;
}

// Pairs a label for the failure trace with a generator that takes the transform size, so one table
// serves every order.
struct Frame
{
    const char* name;
    std::function<std::vector<float> (int n)> make;
};

// Every frame here must have a nonzero peak, because the tolerance is a share of it.
const Frame frames[] = {
    { "impulse at 0", [] (int n) { return impulse (n, 0); } },
    { "impulse at 1", [] (int n) { return impulse (n, 1); } },
    { "impulse at 7", [] (int n) { return impulse (n, 7); } },
    { "impulse at N/2 + 3", [] (int n) { return impulse (n, n / 2 + 3); } },
    { "impulse at N - 1", [] (int n) { return impulse (n, n - 1); } },
    { "DC", [] (int n) { return std::vector<float> ((size_t) n, 0.7f); } },
    { "Nyquist", [] (int n) { return tone (n, n / 2, 1.0f, 0.0); } },
    { "sine on bin 3", [] (int n) { return tone (n, 3.0); } },
    { "sine on bin N/2 - 5", [] (int n) { return tone (n, n / 2 - 5); } },
    { "sine between bins 5 and 6", [] (int n) { return tone (n, 5.5); } },
    { "sine between bins at 0.37 N", [] (int n) { return tone (n, 0.37 * n + 0.25); } },
    { "two sines 60 dB apart",
      [] (int n)
      {
          auto out = tone (n, n / 8);
          // At -60 dB, a second tone between bins: for N = 4096 the loud one sits on bin 512 and
          // the quiet one at 1365.5.
          const auto quiet = tone (n, n / 3 + 0.5, 0.001f);
          for (size_t i = 0; i < out.size(); ++i)
              out[i] += quiet[i];
          return out;
      } },
    { "full-scale noise", [] (int n) { return noise (n, 1.0f); } },
    { "full-scale square",
      [] (int n)
      {
          std::vector<float> out ((size_t) n);
          for (int i = 0; i < n; ++i)
              out[(size_t) i] = (i / 8) % 2 == 0 ? 1.0f : -1.0f;
          return out;
      } },
    { "noise at 1e-30", [] (int n) { return noise (n, 1.0e-30f, 5); } },
    { "noise at 1e30", [] (int n) { return noise (n, 1.0e30f, 6); } },
    { "windowed pink noise", [] (int n) { return windowed (zell::test::pinkNoise (n)); } },
    { "windowed sibilant voice", [] (int n) { return windowed (zell::test::sibilantVoice (n, 48000.0)); } },
};

// Float rounding in either transform stays below this share of the frame's loudest bin (the worst
// seen is about 4e-7, an impulse at 8192 points).
constexpr float toleranceOfPeak = 2.0e-6f;

void expectAgreesWithJuce (int order)
{
    RealFft fft (order);
    const auto n = fft.size();
    // Guards the later bin-by-bin loop: both result vectors are sized from N, so N must be the
    // power of two JUCE uses.
    ASSERT_EQ (n, 1 << order);
    for (const auto& frame : frames)
    {
        SCOPED_TRACE (testing::Message() << "N = " << n << ", " << frame.name);
        const auto input = frame.make (n);
        const auto expected = juceMagnitudes (order, input);
        const auto actual = ourMagnitudes (fft, input);
        const auto peak = *std::max_element (expected.begin(), expected.end());
        ASSERT_GT (peak, 0.0f);
        float worst = 0.0f;
        int worstBin = 0;
        for (size_t b = 0; b < expected.size(); ++b)
        {
            const auto error = std::abs (actual[b] - expected[b]);
            // Written as a negation so that a NaN error also becomes the worst and fails the check
            // below instead of being skipped.
            if (!(error <= worst))
            {
                worst = error;
                worstBin = (int) b;
            }
        }
        // For example, a unit sine on bin 3 at 4096 points peaks near N/2 = 2048, which allows
        // errors up to about 0.004.
        EXPECT_LE (worst, toleranceOfPeak * peak)
            << "bin " << worstBin << ": " << actual[(size_t) worstBin] << " where JUCE gives "
            << expected[(size_t) worstBin] << " (peak " << peak << ")";
    }
}
} // namespace

TEST (RealFft, MagnitudesAgreeWithJucesTransformWithinTwoMillionthsOfThePeak)
{
    // The analyzer's size, the least size, one whose complex half is a power of 4 and one that ends
    // with a two-point pass.
    for (const int order : { 12, 5, 6, 11, 13 })
        expectAgreesWithJuce (order);
}

TEST (RealFft, ATransformInPlaceGivesTheSameMagnitudes)
{
    RealFft fft (12);
    const auto input = noise (fft.size(), 0.5f);
    const auto separate = ourMagnitudes (fft, input);
    auto data = input;
    // The same pointer as source and destination; the result must match the separate-buffer one
    // exactly, not within a tolerance.
    fft.performFrequencyOnlyForwardTransform (data.data(), data.data());
    data.resize ((size_t) fft.numBins());
    EXPECT_EQ (data, separate);
}

TEST (RealFft, FramesWithANaNOrAnInfinityGiveNoFiniteBinAsJucesTransformDoes)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        int at;
        float value;
    };
    const Case cases[] = {
        { "NaN at 0", 0, nan },      { "NaN at 1", 1, nan },        { "NaN at 2049", 2049, nan },
        { "infinity at 0", 0, inf }, { "-infinity at 3", 3, -inf }, { "infinity at 4095", 4095, inf }
    };
    RealFft fft (12);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same seeded noise starts every case, so only the one bad sample differs between the
        // cases.
        auto input = noise (fft.size(), 0.5f);
        input[(size_t) c.at] = c.value;
        const auto expected = juceMagnitudes (12, input);
        const auto actual = ourMagnitudes (fft, input);
        for (size_t b = 0; b < actual.size(); ++b)
        {
            // JUCE's result is asserted too, so the behaviour being matched is itself checked.
            ASSERT_FALSE (std::isfinite (expected[b])) << "JUCE's bin " << b << " reads " << expected[b];
            ASSERT_FALSE (std::isfinite (actual[b])) << "bin " << b << " reads " << actual[b];
        }
        // A clean frame afterwards reads clean again: nothing of the bad one stays behind.
        const auto clean = noise (fft.size(), 0.5f);
        const auto cleanExpected = juceMagnitudes (12, clean);
        const auto cleanActual = ourMagnitudes (fft, clean);
        for (size_t b = 0; b < cleanActual.size(); ++b)
            ASSERT_NEAR (cleanActual[b], cleanExpected[b], 1.0e-3f) << "bin " << b;
    }
}

TEST (RealFft, ATransformAllocatesNothing)
{
    RealFft fft (zell::SpectrumEngine::fftOrder);
    auto data = noise (fft.size(), 0.5f);
    std::vector<float> out ((size_t) fft.numBins());
    // Counting starts only after the buffers exist, so only allocations made inside the
    // transforms, in both the separate and in-place forms, are counted.
    zell::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        fft.performFrequencyOnlyForwardTransform (data.data(), out.data());
        fft.performFrequencyOnlyForwardTransform (data.data(), data.data());
    }
    EXPECT_EQ (counter.allocations(), 0u);
}

TEST (RealFft, OrdersOutsideTheRangeTakeTheNearestOne)
{
    struct Case
    {
        int order, size;
    };
    // Orders below 5 take 32 points and orders above 16 take 65536.
    const Case cases[] = { { -3, 32 }, { 0, 32 }, { 4, 32 }, { 5, 32 }, { 12, 4096 }, { 16, 65536 }, { 40, 65536 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order);
        RealFft fft (c.order);
        EXPECT_EQ (fft.size(), c.size);
        EXPECT_EQ (fft.numBins(), c.size / 2 + 1);
        // The table and buffers fit the size taken: a transform of a DC frame reads N · level in bin 0.
        const std::vector<float> dc ((size_t) fft.size(), 0.5f);
        // A DC level of 0.5 sums to 16 in bin 0 at 32 points and to 32768 at 65536 points;
        // EXPECT_FLOAT_EQ allows 4 ULPs.
        EXPECT_FLOAT_EQ (ourMagnitudes (fft, dc)[0], 0.5f * (float) c.size);
    }
}
