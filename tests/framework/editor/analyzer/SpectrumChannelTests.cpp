#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "framework/editor/analyzer/AnalyzerViewSettings.h"
#include "framework/editor/analyzer/SpectrumChannel.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/AnalyzerSignals.h"

namespace
{
using zell::SpectrumChannel;
using zell::SpectrumEngine;

constexpr float frameSeconds = 1.0f / 60.0f;
constexpr int samplesPerFrame = 800; // a 60 Hz display at 48 kHz

struct Layout
{
    float minFrequency = 20.0f, maxFrequency = 20000.0f;
    int numBins = 340;

    float centre (int i) const
    {
        return minFrequency * std::pow (maxFrequency / minFrequency, ((float) i + 0.5f) / (float) numBins);
    }
};

class SpectrumChannelTest : public ::testing::Test
{
protected:
    SpectrumChannelTest() { fifo->sampleRate = 48000.0; }

    // One display frame, after waiting until a frame's worth of audio came from the feeder.
    bool frame (SpectrumChannel& channel, const zell::test::FifoFeeder& feeder,
                const zell::SpectrumSpeedSettings& settings = {})
    {
        zell::test::waitForSamples (*fifo, feeder, samplesPerFrame);
        return channel.update (layout.minFrequency, layout.maxFrequency, layout.numBins, frameSeconds, settings);
    }

    // 128 KB of samples: kept off the stack.
    std::unique_ptr<zell::AnalyzerFifo> fifo = std::make_unique<zell::AnalyzerFifo>();
    Layout layout;
};

// Least-squares slope of the display in dB per octave over a frequency range, and the largest
// distance of any bin from that line.
struct Fit
{
    float slopeDbPerOct = 0.0f;
    float worstDeviationDb = 0.0f;
};

Fit fitPerOctave (const std::vector<double>& levels, const Layout& layout, float fromHz, float toHz)
{
    std::vector<double> xs, ys;
    for (int i = 0; i < layout.numBins; ++i)
        if (layout.centre (i) >= fromHz && layout.centre (i) <= toHz)
        {
            xs.push_back (std::log2 (layout.centre (i) / 1000.0));
            ys.push_back (levels[(size_t) i]);
        }
    const auto n = (double) xs.size();
    const auto mx = std::accumulate (xs.begin(), xs.end(), 0.0) / n;
    const auto my = std::accumulate (ys.begin(), ys.end(), 0.0) / n;
    double sxy = 0.0, sxx = 0.0;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
    }
    Fit fit;
    fit.slopeDbPerOct = (float) (sxy / sxx);
    for (size_t i = 0; i < xs.size(); ++i)
        fit.worstDeviationDb =
            std::max (fit.worstDeviationDb, (float) std::abs (ys[i] - (my + fit.slopeDbPerOct * (xs[i] - mx))));
    return fit;
}
} // namespace

TEST_F (SpectrumChannelTest, TheFifoFlagFollowsTheChannel)
{
    {
        SpectrumChannel channel (fifo.get());
        EXPECT_TRUE (fifo->enabled.load()) << "a new channel reads its FIFO";

        const std::vector<float> tone (4096, 0.5f);
        zell::test::FifoFeeder feeder (*fifo, tone, 512);
        for (int i = 0; i < 10; ++i)
            frame (channel, feeder);
        feeder.stop();
        ASSERT_GT (channel.engine.alive, 0.0f);

        channel.setActive (false);
        EXPECT_FALSE (fifo->enabled.load()) << "the audio thread still feeds a switched-off channel";
        EXPECT_FALSE (channel.update (20.0f, 20000.0f, 340, frameSeconds, {}));

        // Back on: the picture starts again from nothing, it does not resume the old curve.
        channel.setActive (true);
        EXPECT_TRUE (fifo->enabled.load());
        EXPECT_EQ (channel.engine.alive, 0.0f);
        EXPECT_TRUE (channel.engine.stalled);
        for (auto v : channel.engine.display)
            ASSERT_EQ (v, SpectrumEngine::floorDb);
    }
    EXPECT_FALSE (fifo->enabled.load()) << "a destroyed channel leaves its FIFO fed";
}

TEST_F (SpectrumChannelTest, ChannelWithoutAFifoNeverReportsAChange)
{
    SpectrumChannel channel (nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE (channel.update (20.0f, 20000.0f, 340, frameSeconds, {}));
    channel.setActive (false);
    channel.setActive (true);
    EXPECT_TRUE (channel.active);
    EXPECT_FALSE (channel.update (20.0f, 20000.0f, 340, frameSeconds, {}));
    EXPECT_TRUE (channel.engine.display.empty()) << "a channel without a feed laid out display bins";
}

TEST_F (SpectrumChannelTest, RingHoldsTheNewestSamplesInOrderWhileTheAudioThreadWrites)
{
    // A counting signal in odd blocks, so the FIFO's two contiguous parts and the ring's wrap both
    // fall at every possible place; any lost, repeated or reordered sample breaks the count.
    std::vector<float> counting (1 << 20);
    std::iota (counting.begin(), counting.end(), 1.0f);
    SpectrumChannel channel (fifo.get());
    zell::test::FifoFeeder feeder (*fifo, counting, 333);

    int checkedFrames = 0;
    while (!feeder.finished() || fifo->fifo.getNumReady() > 0)
    {
        frame (channel, feeder);
        const auto& engine = channel.engine;
        const auto newest =
            engine.ring[(size_t) ((engine.writeIndex + SpectrumEngine::fftSize - 1) % SpectrumEngine::fftSize)];
        if (newest < (float) SpectrumEngine::fftSize)
            continue;
        for (int i = 1; i < SpectrumEngine::fftSize; ++i)
        {
            const auto previous = engine.ring[(size_t) ((engine.writeIndex + i - 1) % SpectrumEngine::fftSize)];
            const auto current = engine.ring[(size_t) ((engine.writeIndex + i) % SpectrumEngine::fftSize)];
            ASSERT_EQ (current, previous + 1.0f) << "ring slot " << i << " after " << checkedFrames << " frames";
        }
        ++checkedFrames;
    }
    EXPECT_EQ (
        channel.engine
            .ring[(size_t) ((channel.engine.writeIndex + SpectrumEngine::fftSize - 1) % SpectrumEngine::fftSize)],
        (float) feeder.samplesPushed());
    EXPECT_GT (checkedFrames, 100);
}

TEST_F (SpectrumChannelTest, PinkNoiseReadsThreeDbPerOctaveBelowTheTilt)
{
    // Pink noise has equal power per octave, so each FFT bin's power, and with it each display bin's
    // mean, falls 3 dB per octave. The display therefore rises by the slope minus 3: flat at
    // 3 dB/oct, 1.5 dB/oct upwards at the default 4.5. The curve is averaged over two seconds of
    // frames at the slow speed, where the noise's own scatter is smallest.
    struct Case
    {
        float slopeDbPerOct;
        float expectedDbPerOct;
    };
    const Case cases[] = { { 0.0f, -3.0f }, { 3.0f, 0.0f }, { zell::defaultAnalyzerSlope, 1.5f } };

    const auto noise = zell::test::pinkNoise (48000 * 5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "slope " << c.slopeDbPerOct << " dB/oct");
        SpectrumChannel channel (fifo.get());
        zell::test::FifoFeeder feeder (*fifo, noise, 512);
        const auto settings = zell::speedSettingsFor (zell::analyzerSlow, c.slopeDbPerOct);

        std::vector<double> average ((size_t) layout.numBins, 0.0);
        int frames = 0;
        while (!feeder.finished())
        {
            frame (channel, feeder, settings);
            if (feeder.samplesPushed() < 48000 * 3)
                continue;
            for (int i = 0; i < layout.numBins; ++i)
                average[(size_t) i] += channel.engine.display[(size_t) i];
            ++frames;
        }
        ASSERT_GT (frames, 30);
        for (auto& v : average)
            v /= frames;

        const auto fit = fitPerOctave (average, layout, 100.0f, 12000.0f);
        EXPECT_NEAR (fit.slopeDbPerOct, c.expectedDbPerOct, 0.4f);
        EXPECT_LT (fit.worstDeviationDb, 2.5f) << "the curve is not a straight line over the octaves";
        while (fifo->fifo.getNumReady() > 0)
            frame (channel, feeder, settings);
    }
}

TEST_F (SpectrumChannelTest, UpdatesAllocateNothingOnceRunning)
{
    SpectrumChannel channel (fifo.get());
    zell::test::FifoFeeder feeder (*fifo, zell::test::pinkNoise (48000), 256, true);
    // The first frame lays out the display bins; from then on nothing may allocate.
    frame (channel, feeder);
    ASSERT_FALSE (channel.engine.display.empty());

    zell::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 120; ++i)
        frame (channel, feeder);
    EXPECT_EQ (counter.allocations(), 0u);
}
