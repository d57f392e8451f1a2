#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/editor/analyzer/SpectrumEngine.h"
#include "tests/support/AnalyzerSignals.h"
#include "tests/support/TestSignals.h"

namespace
{
using zell::SpectrumEngine;
using zell::SpectrumSpeedSettings;

constexpr float frameSeconds = 1.0f / 60.0f;
constexpr int fftSize = SpectrumEngine::fftSize;

std::vector<float> sine (int samples, double sampleRate, double frequency, float amplitude = 1.0f)
{
    std::vector<float> out ((size_t) samples);
    for (int i = 0; i < samples; ++i)
        out[(size_t) i] =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    return out;
}

// Ballistics and smoothing as short as they go and no tilt: the display shows this frame's spectrum.
SpectrumSpeedSettings instant()
{
    return { 1.0f, 0.1f, 0.1f, 0.0f, 1.0f / 12.0f };
}

float powerDb (const SpectrumEngine& engine, int bin)
{
    return 10.0f * std::log10 (std::max (engine.power[(size_t) bin], 1.0e-30f));
}

// Display bins at the design's layout: 20 Hz to 20 kHz, one per 2 px of a 680 px wide view.
struct Layout
{
    float minFrequency = 20.0f, maxFrequency = 20000.0f;
    int numBins = 340;

    float centre (int i) const
    {
        return minFrequency * std::pow (maxFrequency / minFrequency, ((float) i + 0.5f) / (float) numBins);
    }
};

// Feeds `signal` in frames of `perFrame` samples (a 60 Hz display at 48 kHz gets 800), one update each.
void play (SpectrumEngine& engine, const std::vector<float>& signal, int perFrame, float sampleRate,
           const SpectrumSpeedSettings& settings = {})
{
    for (size_t at = 0; at < signal.size(); at += (size_t) perFrame)
    {
        engine.addSamples (signal.data() + at, (int) std::min ((size_t) perFrame, signal.size() - at));
        engine.update (frameSeconds, sampleRate, settings);
    }
}

bool allAtFloor (const std::vector<float>& values)
{
    for (auto v : values)
        if (v != SpectrumEngine::floorDb)
            return false;
    return true;
}
} // namespace

TEST (SpectrumEngine, FullScaleSineOnABinCentreReadsItsLevelInThatBin)
{
    struct Case
    {
        double sampleRate;
        int bin;
        float levelDb;
    };
    const Case cases[] = {
        { 48000.0, 100, 0.0f }, { 44100.0, 371, 0.0f }, { 96000.0, 1500, 0.0f }, { 48000.0, 800, -20.0f }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, bin " << c.bin << ", " << c.levelDb << " dBFS");
        SpectrumEngine engine;
        engine.setLayout (20.0f, 20000.0f, 10);
        const auto frequency = c.bin * c.sampleRate / fftSize;
        const auto signal = sine (fftSize, c.sampleRate, frequency, zell::test::dbToGain (c.levelDb));
        engine.addSamples (signal.data(), fftSize);
        ASSERT_TRUE (engine.update (frameSeconds, (float) c.sampleRate, {}));

        EXPECT_NEAR (powerDb (engine, c.bin), c.levelDb, 0.01f);
        // Blackman-Harris: the energy stays in the main lobe, the far bins read nearly nothing.
        EXPECT_LT (powerDb (engine, c.bin + 8), c.levelDb - 90.0f);
        EXPECT_LT (powerDb (engine, c.bin - 8), c.levelDb - 90.0f);
    }
}

TEST (SpectrumEngine, SineBetweenBinsLeaksOnlyIntoItsMainLobe)
{
    // Where a Hann window would still show the tone 60 dB down eight bins away, Blackman-Harris
    // keeps it below -90 dB.
    SpectrumEngine engine;
    engine.setLayout (20.0f, 20000.0f, 10);
    const auto signal = sine (fftSize, 48000.0, 200.5 * 48000.0 / fftSize);
    engine.addSamples (signal.data(), fftSize);
    ASSERT_TRUE (engine.update (frameSeconds, 48000.0f, {}));

    EXPECT_GT (powerDb (engine, 200), -2.0f);
    EXPECT_LT (powerDb (engine, 209), -90.0f);
    EXPECT_LT (powerDb (engine, 192), -90.0f);
}

TEST (SpectrumEngine, FewerThanAHopOfNewSamplesRunsNoFftButTheDisplayKeepsMoving)
{
    SpectrumEngine engine;
    engine.setLayout (20.0f, 20000.0f, 340);
    const auto tone = sine (fftSize, 48000.0, 1000.0);
    engine.addSamples (tone.data(), fftSize);
    ASSERT_TRUE (engine.update (frameSeconds, 48000.0f, {}));
    const auto spectrum = engine.power;
    const auto firstDisplay = engine.display;

    // 511 samples of silence: too few for a new FFT frame, so the spectrum stands, while the
    // display, still rising from the floor, keeps moving towards it.
    const std::vector<float> silence (SpectrumEngine::hopSamples, 0.0f);
    engine.addSamples (silence.data(), SpectrumEngine::hopSamples - 1);
    ASSERT_TRUE (engine.update (frameSeconds, 48000.0f, {}));
    EXPECT_EQ (engine.power, spectrum);
    EXPECT_NE (engine.display, firstDisplay);

    // One more sample makes a hop: the silence now enters the spectrum.
    engine.addSamples (silence.data(), 1);
    ASSERT_TRUE (engine.update (frameSeconds, 48000.0f, {}));
    EXPECT_NE (engine.power, spectrum);
}

TEST (SpectrumEngine, StoppedDataFadesToTheFloorWithinASecondAndThenReportsNoChange)
{
    // Blocks arrive every frame, every fifth frame (4000-sample host blocks) or every twelfth frame
    // (200 ms apart, the slowest regular feed): none of them may stall while data still flows.
    for (const int framesPerArrival : { 1, 5, 12 })
    {
        SCOPED_TRACE (testing::Message() << "a block every " << framesPerArrival << " frames");
        SpectrumEngine engine;
        engine.setLayout (20.0f, 20000.0f, 340);
        const auto signal = zell::test::pinkNoise (800 * framesPerArrival);
        int stalledFrames = 0;
        for (int frame = 0; frame < 240; ++frame)
        {
            if (frame % framesPerArrival == 0)
                engine.addSamples (signal.data(), (int) signal.size());
            engine.update (frameSeconds, 48000.0f, {});
            // The first gap of a slow feed may stall once, before the engine knows its rhythm.
            if (frame > 60 && engine.stalled)
                ++stalledFrames;
        }
        EXPECT_EQ (stalledFrames, 0);
        ASSERT_GT (engine.alive, 0.0f);
        ASSERT_FALSE (allAtFloor (engine.display));

        // Until the stall the picture stands (the looped block gave a steady spectrum); every
        // frame of the fade is a change.
        int framesToFloor = 0, fadingFrames = 0;
        while (!(allAtFloor (engine.display) && allAtFloor (engine.peakDisplay)) && framesToFloor < 600)
        {
            const auto changed = engine.update (frameSeconds, 48000.0f, {});
            if (engine.stalled)
            {
                EXPECT_TRUE (changed) << "fading frame " << framesToFloor;
                ++fadingFrames;
            }
            ++framesToFloor;
        }
        EXPECT_GT (fadingFrames, 20);
        const auto secondsToFloor = (float) framesToFloor * frameSeconds;
        EXPECT_LE (secondsToFloor, 1.0f);
        // Not on the first missing block: a curve must not flicker between a host's blocks.
        EXPECT_GT (secondsToFloor, 0.12f + 0.1f);

        for (int frame = 0; frame < 30; ++frame)
            EXPECT_FALSE (engine.update (frameSeconds, 48000.0f, {}));
        EXPECT_EQ (engine.alive, 0.0f);
    }
}

TEST (SpectrumEngine, DataReturningAfterTheFadeStartsFromAClearedRing)
{
    struct Case
    {
        float pauseSeconds;
        bool toneStillShows;
    };
    // A short pause returns while the curve is still fading: it carries on from the spectrum it
    // had. After the fade, the ring starts afresh and the old tone is gone.
    const Case cases[] = { { 0.3f, true }, { 1.5f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pause of " << c.pauseSeconds << " s");
        SpectrumEngine engine;
        engine.setLayout (20.0f, 20000.0f, 340);
        play (engine, sine (48000, 48000.0, 1000.0), 800, 48000.0f);
        for (int frame = 0; frame < (int) std::round (c.pauseSeconds / frameSeconds); ++frame)
            engine.update (frameSeconds, 48000.0f, {});

        const std::vector<float> silence (600, 0.0f);
        engine.addSamples (silence.data(), (int) silence.size());
        ASSERT_TRUE (engine.update (frameSeconds, 48000.0f, {}));
        ASSERT_TRUE (engine.hasSpectrum);

        const auto toneBin = (int) std::round (1000.0 * fftSize / 48000.0);
        if (c.toneStillShows)
        {
            EXPECT_GT (powerDb (engine, toneBin), -20.0f);
        }
        else
        {
            for (int b = 0; b < SpectrumEngine::numPowerBins; ++b)
                ASSERT_EQ (engine.power[(size_t) b], 0.0f) << "stale audio in FFT bin " << b;
        }
    }
}

TEST (SpectrumEngine, RatesBelow1000HzCountAs1000Hz)
{
    // A tone at a quarter of 1000 Hz, fed at rates the host might report wrongly.
    const auto tone = sine (6000, 1000.0, 250.0, 0.5f);
    SpectrumEngine reference;
    reference.setLayout (20.0f, 500.0f, 120);
    play (reference, tone, 600, 1000.0f);
    ASSERT_FALSE (allAtFloor (reference.display));

    for (const float rate : { 999.0f, 500.0f, 1.0f, 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate << " Hz");
        SpectrumEngine engine;
        engine.setLayout (20.0f, 500.0f, 120);
        play (engine, tone, 600, rate);
        EXPECT_EQ (engine.display, reference.display);
        EXPECT_EQ (engine.peakDisplay, reference.peakDisplay);
    }
}

TEST (SpectrumEngine, NarrowLowBinsInterpolateWithoutSteps)
{
    // A 47 Hz tone at 48 kHz: its main lobe spans FFT bins 0 to 8 (0 to 94 Hz), where each display
    // bin is only a fraction of an FFT bin wide. Read bin by bin, the curve would stand still across
    // each FFT bin and jump at its edge; interpolated, it climbs to the tone and falls after it.
    const Layout layout;
    SpectrumEngine engine;
    engine.setLayout (layout.minFrequency, layout.maxFrequency, layout.numBins);
    const auto tone = sine (fftSize, 48000.0, 47.0);
    engine.addSamples (tone.data(), fftSize);
    ASSERT_TRUE (engine.update (frameSeconds, 48000.0f, instant()));

    int lastBelowTone = 0, lastInLobe = 0;
    for (int i = 0; i < layout.numBins; ++i)
    {
        if (layout.centre (i) < 47.0f - 6.0f)
            lastBelowTone = i;
        if (layout.centre (i) < 88.0f)
            lastInLobe = i;
    }
    for (int i = 1; i <= lastBelowTone; ++i)
        EXPECT_GT (engine.display[(size_t) i], engine.display[(size_t) i - 1] + 0.01f)
            << "step below the tone at " << layout.centre (i) << " Hz";
    for (int i = lastBelowTone + 12; i <= lastInLobe; ++i)
        EXPECT_LT (engine.display[(size_t) i], engine.display[(size_t) i - 1] - 0.01f)
            << "step above the tone at " << layout.centre (i) << " Hz";
}

TEST (SpectrumEngine, TiltPivotsAt1kHzAndAppliesBelowTheFloorToo)
{
    // Silence after a spectrum exists: every bin sits on the -140 dB floor before the tilt, so the
    // display is the tilt line itself, 0 dB added at 1 kHz and the slope per octave either side.
    const Layout layout;
    SpectrumEngine engine;
    engine.setLayout (layout.minFrequency, layout.maxFrequency, layout.numBins);
    const std::vector<float> silence (fftSize, 0.0f);
    engine.addSamples (silence.data(), fftSize);
    auto settings = instant();
    settings.slopeDbPerOct = 4.5f;
    ASSERT_TRUE (engine.update (frameSeconds, 48000.0f, settings));

    for (const int i : { 0, 100, 170, 250, 339 })
    {
        const auto expected = -140.0f + 4.5f * std::log2 (layout.centre (i) / 1000.0f);
        EXPECT_NEAR (engine.display[(size_t) i], expected, 0.05f) << "at " << layout.centre (i) << " Hz";
    }
}

TEST (SpectrumEngine, PeakTraceHoldsTheLoudestAndFallsNineDbASecond)
{
    SpectrumEngine engine;
    engine.setLayout (20.0f, 20000.0f, 340);
    play (engine, sine (24000, 48000.0, 1000.0), 800, 48000.0f, instant());
    const auto peakBin = (size_t) std::distance (
        engine.peakDisplay.begin(), std::max_element (engine.peakDisplay.begin(), engine.peakDisplay.end()));
    const auto held = engine.peakDisplay[peakBin];
    EXPECT_NEAR (held, engine.display[peakBin], 0.01f);

    // One second of quiet noise: the display drops at once, the trace glides down 9 dB.
    auto quiet = zell::test::pinkNoise (48000);
    for (auto& x : quiet)
        x *= 1.0e-3f;
    play (engine, quiet, 800, 48000.0f, instant());
    EXPECT_LT (engine.display[peakBin], held - 40.0f);
    EXPECT_NEAR (engine.peakDisplay[peakBin], held - 9.0f, 0.2f);
}

TEST (SpectrumEngine, ReportsNoChangeOnceTheCurvesHaveSettledWhileSamplesKeepArriving)
{
    // Samples arrive every frame throughout, as while a host plays. What a view shows settles once
    // silence has decayed below its bottom (or to the floor) or a steady tone has risen to its
    // level; from then on a frame must report nothing, and the first change must show at once.
    struct View
    {
        const char* name;
        float lowestDb, highestDb, stepDb;
    };
    // The de-esser screen (-72 .. -6 dB, a quarter pixel of 284) and a view down to the floor.
    const View views[] = { { "de-esser screen", -72.0f, -6.0f, 66.0f / 284.0f / 4.0f },
                           { "down to the floor", SpectrumEngine::floorDb, 6.0f, 0.05f } };
    struct Signal
    {
        const char* name;
        std::vector<float> samples;
    };
    const Signal rests[] = { { "silence", std::vector<float> (48000, 0.0f) },
                             { "steady tone", sine (48000, 48000.0, 3000.0, 0.1f) } };

    const auto feed = [] (SpectrumEngine& engine, const std::vector<float>& signal, size_t& at)
    {
        if (at + 800 > signal.size())
            at = 0;
        engine.addSamples (signal.data() + at, 800);
        at += 800;
        return engine.update (frameSeconds, 48000.0f, {});
    };
    // Frames until 60 in a row report no move of the curve (or, with `all`, nothing at all).
    const auto framesUntilQuiet =
        [&] (SpectrumEngine& engine, const std::vector<float>& signal, size_t& at, bool all, int limit)
    {
        for (int frame = 0, quiet = 0; frame < limit; ++frame)
        {
            const auto changed = feed (engine, signal, at);
            quiet = (all ? changed : engine.curveMoved) ? 0 : quiet + 1;
            if (quiet == 60)
                return frame - 59;
        }
        return -1;
    };
    const auto visible = [] (const View& view, float db) { return std::clamp (db, view.lowestDb, view.highestDb); };

    for (const auto& view : views)
        for (const auto& rest : rests)
        {
            SCOPED_TRACE (testing::Message() << view.name << ", " << rest.name);
            SpectrumEngine engine;
            engine.setLayout (20.0f, 20000.0f, 340);
            engine.setVisibleLevels (view.lowestDb, view.highestDb, view.stepDb);

            // Loud noise first, so the rest has a picture to settle from.
            const auto noise = zell::test::pinkNoise (48000, 5);
            int noisyFrames = 0, reported = 0;
            for (size_t at = 0; at + 800 <= noise.size(); ++noisyFrames)
                reported += feed (engine, noise, at) ? 1 : 0;
            EXPECT_GT (reported, noisyFrames * 9 / 10) << "changing noise must show frame by frame";

            // The curve settles within seconds; the peak trace, falling 9 dB/s, within 20 s.
            size_t at = 0;
            const auto curveSettled = framesUntilQuiet (engine, rest.samples, at, false, 600);
            ASSERT_GE (curveSettled, 0) << "the curve never settled";
            EXPECT_LT (curveSettled, 5 * 60) << "the curve settled only after " << curveSettled << " frames";
            ASSERT_GE (framesUntilQuiet (engine, rest.samples, at, true, 20 * 60), 0) << "never settled";
            // And stays at rest: ten more seconds of it report nothing.
            int reportedAtRest = 0;
            for (int frame = 0; frame < 600; ++frame)
                reportedAtRest += feed (engine, rest.samples, at) ? 1 : 0;
            EXPECT_EQ (reportedAtRest, 0);
            EXPECT_FALSE (engine.stalled) << "the data never stopped";
            EXPECT_EQ (engine.alive, 1.0f);

            // A burst at 6 kHz, 20 dB over the tone. It enters at the window's quiet end, so it may
            // take a frame or two to reach the view; the frame in which it does reports it.
            const auto settledDisplay = engine.display;
            const auto burst = sine (800 * 8, 48000.0, 6000.0, 1.0f);
            size_t burstAt = 0;
            int frame = 0;
            for (; frame < 8; ++frame)
            {
                const auto changed = feed (engine, burst, burstAt);
                bool shows = false;
                for (size_t i = 0; i < settledDisplay.size(); ++i)
                    shows = shows || std::abs (visible (view, engine.display[i]) - visible (view, settledDisplay[i])) >=
                                         view.stepDb;
                if (shows)
                {
                    EXPECT_TRUE (changed) << "the burst reached the view unreported";
                    EXPECT_TRUE (engine.curveMoved);
                    break;
                }
                EXPECT_FALSE (changed) << "frame " << frame << " reported a change the view cannot show";
            }
            EXPECT_LT (frame, 3) << "the burst took " << frame + 1 << " frames to show";
        }
}

TEST (SpectrumEngine, SilenceBelowTheViewIsNeverReportedButAPeakTraceFallingIsToldApart)
{
    // A fresh engine fed silence: its curves stay below the de-esser screen's bottom, so no frame
    // reports a change, however many samples arrive.
    SpectrumEngine engine;
    engine.setLayout (200.0f, 20000.0f, 340);
    engine.setVisibleLevels (-72.0f, -6.0f, 0.06f);
    const std::vector<float> silence (800, 0.0f);
    engine.addSamples (silence.data(), 800);
    engine.update (frameSeconds, 48000.0f, {}); // the new layout itself is shown once
    for (int frame = 0; frame < 120; ++frame)
    {
        engine.addSamples (silence.data(), 800);
        ASSERT_FALSE (engine.update (frameSeconds, 48000.0f, {})) << "frame " << frame;
    }

    // After a loud tone the curve drops fast, the peak trace at 9 dB/s: for a while only the
    // trace moves, and that is told apart, so a view not drawing the trace can rest.
    const auto tone = sine (24000, 48000.0, 1000.0, 0.5f);
    for (size_t at = 0; at < tone.size(); at += 800)
    {
        engine.addSamples (tone.data() + at, 800);
        engine.update (frameSeconds, 48000.0f, {});
    }
    int onlyPeakFrames = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        engine.addSamples (silence.data(), 800);
        const auto changed = engine.update (frameSeconds, 48000.0f, {});
        EXPECT_EQ (changed, engine.curveMoved || engine.peakMoved);
        onlyPeakFrames += (engine.peakMoved && !engine.curveMoved) ? 1 : 0;
    }
    EXPECT_GT (onlyPeakFrames, 60) << "the trace's fall is not told apart from the curve";
    engine.addSamples (silence.data(), 800);
    EXPECT_FALSE (engine.update (frameSeconds, 48000.0f, {})) << "still moving after 10 s";
}

TEST (SpectrumEngine, OneSampleOfSoundAfterSilenceIsAnalysedForAsLongAsItIsInTheRing)
{
    // Long silence, then a block whose first sample is a click. While the click is inside the
    // ring every FFT frame must bring in fresh energy; a frame that merely decays the old power
    // (the shortcut for a silent ring) would lose it.
    struct Case
    {
        int block, samplesAgo; // the click's distance from the newest sample
    };
    // A display frame's worth with the click first, and a host block longer than the ring.
    for (const auto c : { Case{ 800, 799 }, Case{ 8000, 3000 } })
    {
        SCOPED_TRACE (testing::Message() << "click in a block of " << c.block);
        SpectrumEngine engine;
        engine.setLayout (20.0f, 20000.0f, 340);
        const std::vector<float> silence (800, 0.0f);
        for (int frame = 0; frame < 10; ++frame)
        {
            engine.addSamples (silence.data(), 800);
            engine.update (frameSeconds, 48000.0f, {});
        }
        ASSERT_TRUE (engine.hasSpectrum);

        std::vector<float> click ((size_t) c.block, 0.0f);
        click[(size_t) (c.block - 1 - c.samplesAgo)] = 1.0f;
        engine.addSamples (click.data(), c.block);
        engine.update (frameSeconds, 48000.0f, {});
        const auto bin = 1000;
        EXPECT_GT (engine.power[(size_t) bin], 0.0f) << "the click was not analysed";

        // One more frame while it is still in the ring.
        const auto h = std::exp (-(800.0f / 48000.0f) * 1000.0f / 50.0f);
        auto before = engine.power[(size_t) bin];
        engine.addSamples (silence.data(), 800);
        engine.update (frameSeconds, 48000.0f, {});
        EXPECT_GT (engine.power[(size_t) bin], before * h * 1.0001f) << "the click was dropped from the ring";

        // Once it has left the ring, only the old power remains, decaying.
        const auto framesToLeave = (fftSize - c.samplesAgo + 799) / 800;
        for (int frame = 1; frame < framesToLeave; ++frame)
        {
            engine.addSamples (silence.data(), 800);
            engine.update (frameSeconds, 48000.0f, {});
        }
        before = engine.power[(size_t) bin];
        engine.addSamples (silence.data(), 800);
        engine.update (frameSeconds, 48000.0f, {});
        EXPECT_NEAR (engine.power[(size_t) bin], before * h, before * 1.0e-4f);
    }
}

TEST (SpectrumEngine, ANaNOrAnInfiniteSampleShowsTheFloorAndTheCurvesComeBackAfterAPause)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const float bad : { nan, inf, -inf })
    {
        SCOPED_TRACE (testing::Message() << "a sample of " << bad);
        SpectrumEngine engine;
        engine.setLayout (20.0f, 20000.0f, 340);
        play (engine, zell::test::pinkNoise (24000), 800, 48000.0f, instant());

        auto frame = zell::test::pinkNoise (800, 9);
        frame[400] = bad;
        engine.addSamples (frame.data(), (int) frame.size());
        engine.update (frameSeconds, 48000.0f, instant());
        // No level a view could take for a real one: every display bin lies at the floor.
        for (size_t i = 0; i < engine.display.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (engine.display[i])) << "display bin " << i;
            ASSERT_NEAR (engine.display[i], SpectrumEngine::floorDb, 0.01f) << "display bin " << i;
        }

        // Once the data has stopped long enough for the curves to fade out, the ring starts afresh.
        for (int i = 0; i < 90; ++i)
            engine.update (frameSeconds, 48000.0f, instant());
        const auto toneBin = 100;
        play (engine, sine (fftSize, 48000.0, toneBin * 48000.0 / fftSize), 800, 48000.0f, instant());
        EXPECT_NEAR (powerDb (engine, toneBin), 0.0f, 0.01f);
    }
}

// A display bin's span in power bins follows the rate and the bandwidth setting of each frame: the
// same samples read at twice the rate show their sine an octave higher, and a wider bandwidth
// spreads it over the bins beside it.
TEST (SpectrumEngine, TheDisplayFollowsARateOrBandwidthChangeAtOnce)
{
    const Layout layout;
    const auto binNear = [&] (float hz)
    {
        int best = 0;
        for (int i = 0; i < layout.numBins; ++i)
            if (std::abs (std::log (layout.centre (i) / hz)) < std::abs (std::log (layout.centre (best) / hz)))
                best = i;
        return best;
    };
    const auto signal = sine (fftSize, 48000.0, 1000.0);
    struct Case
    {
        const char* name;
        float rate;
        float bandwidthOct;
        float loudHz, quietHz; // where the sine shows after the change, and where it no longer does
    };
    const Case cases[] = {
        { "twice the rate", 96000.0f, 1.0f / 12.0f, 2000.0f, 1000.0f },
        { "a two-octave bandwidth", 48000.0f, 2.0f, 1400.0f, 4000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpectrumEngine engine;
        engine.setLayout (layout.minFrequency, layout.maxFrequency, layout.numBins);
        auto settings = instant();
        for (int frame = 0; frame < 4; ++frame)
        {
            engine.addSamples (signal.data(), fftSize);
            engine.update (frameSeconds, 48000.0f, settings);
        }
        const auto before = engine.display;
        settings.bandwidthOct = c.bandwidthOct;
        for (int frame = 0; frame < 4; ++frame)
        {
            engine.addSamples (signal.data(), fftSize);
            engine.update (frameSeconds, c.rate, settings);
        }
        EXPECT_GT (engine.display[(size_t) binNear (c.loudHz)], before[(size_t) binNear (c.loudHz)] + 20.0f);
        EXPECT_GT (engine.display[(size_t) binNear (c.loudHz)], engine.display[(size_t) binNear (c.quietHz)] + 10.0f);
    }
}

// A view draws each bin at the level it shows, which takes the display's once that has moved a visible
// step away: a bin that holds still keeps its shown level while others move (so its part of the
// picture needs no drawing), a slow creep shows step by step, and with a step of 0 every change shows.
TEST (SpectrumEngine, EachBinShowsItsLevelOnceItMovedAVisibleStep)
{
    const Layout layout;
    constexpr float lowestDb = -72.0f, highestDb = -6.0f, step = 66.0f / 284.0f / 4.0f;
    const auto visible = [=] (float db) { return std::clamp (db, lowestDb, highestDb); };
    const auto farBelowTheBurst = [&] (int i) { return layout.centre (i) < 2000.0f; };

    SpectrumEngine engine;
    engine.setLayout (layout.minFrequency, layout.maxFrequency, layout.numBins);
    engine.setVisibleLevels (lowestDb, highestDb, step);
    // Every frame: no bin is a visible step from the level it shows, and one that took a new level
    // took the display's.
    const auto frame = [&] (const std::vector<float>& samples, size_t& at)
    {
        const auto before = engine.shown;
        if (at + 800 > samples.size())
            at = 0;
        engine.addSamples (samples.data() + at, 800);
        at += 800;
        const auto changed = engine.update (frameSeconds, 48000.0f, {});
        int taken = 0, takenFarBelow = 0;
        for (size_t i = 0; i < engine.shown.size(); ++i)
        {
            EXPECT_LT (std::abs (visible (engine.display[i]) - visible (engine.shown[i])), step) << "bin " << i;
            if (engine.shown[i] != before[i])
            {
                EXPECT_EQ (engine.shown[i], engine.display[i]) << "bin " << i;
                ++taken;
                takenFarBelow += farBelowTheBurst ((int) i) ? 1 : 0;
            }
        }
        EXPECT_EQ (changed, taken > 0 || engine.peakMoved);
        return takenFarBelow;
    };

    // A steady 500 Hz tone until it has settled, then with 8 kHz bursts swelling and fading five times
    // a second: the bursts move their bins frame by frame, and the tone's bins, far below them, show
    // what they showed.
    const auto tone = sine (48000, 48000.0, 500.0, 0.3f);
    auto withBursts = tone;
    const auto burst = sine (48000, 48000.0, 8000.0, 0.5f);
    for (size_t i = 0; i < withBursts.size(); ++i)
        withBursts[i] +=
            burst[i] * (float) std::pow (std::sin (juce::MathConstants<double>::pi * 5.0 * (double) i / 48000.0), 2.0);
    size_t at = 0;
    for (int i = 0; i < 240; ++i)
        frame (tone, at);
    int movedFarBelow = 0, burstFrames = 0;
    for (int i = 0; i < 120; ++i)
    {
        movedFarBelow += frame (withBursts, at);
        burstFrames += engine.curveMoved ? 1 : 0;
    }
    EXPECT_GT (burstFrames, 80) << "the bursts did not show frame by frame";
    EXPECT_EQ (movedFarBelow, 0) << "bins far below the bursts took new levels while they held still";

    // A tone fading by 0.01 dB a frame: its bin shows the fade a visible step at a time.
    const auto bin = [&]
    {
        int best = 0;
        for (int i = 0; i < layout.numBins; ++i)
            if (std::abs (std::log (layout.centre (i) / 500.0f)) < std::abs (std::log (layout.centre (best) / 500.0f)))
                best = i;
        return (size_t) best;
    }();
    int steps = 0;
    for (int i = 0; i < 240; ++i)
    {
        auto fading = std::vector<float> (tone.begin(), tone.begin() + 800);
        const auto gain = std::pow (10.0f, -0.01f * (float) i / 20.0f);
        for (auto& v : fading)
            v *= gain;
        size_t start = 0;
        const auto shownBefore = engine.shown[bin];
        frame (fading, start);
        if (engine.shown[bin] != shownBefore)
        {
            ++steps;
            EXPECT_GE (std::abs (engine.shown[bin] - shownBefore), step) << "frame " << i;
        }
    }
    EXPECT_GT (steps, 10) << "a 2.4 dB fade showed in " << steps << " steps";
    EXPECT_LT (steps, 120) << "a fade of a sixth of a step a frame showed every frame";

    // With a step of 0 the shown levels are the display's as the view shows them, frame by frame.
    engine.setVisibleLevels (lowestDb, highestDb, 0.0f);
    for (int i = 0; i < 30; ++i)
    {
        frame (withBursts, at);
        for (size_t b = 0; b < engine.shown.size(); ++b)
            ASSERT_EQ (visible (engine.shown[b]), visible (engine.display[b])) << "bin " << b << ", frame " << i;
    }
}

// Levels below a view's floor line all look the same there, so a bin falling under it keeps the level
// it showed last. A view that then shows more (a wider range) must draw every bin where it now is,
// with no frame in between: the curves may stand (frozen) or rest on the floor (silence), and no
// update comes to move them.
TEST (SpectrumEngine, AWiderViewShowsEveryBinWhereItIsAtOnce)
{
    const Layout layout;
    constexpr float highestDb = -6.0f, step = 66.0f / 284.0f / 4.0f;
    struct Case
    {
        const char* name;
        bool restOnTheFloor;
    };
    for (const auto& c : { Case{ "standing after a tone's fall", false }, Case{ "resting in silence", true } })
    {
        SCOPED_TRACE (c.name);
        SpectrumEngine engine;
        engine.setLayout (layout.minFrequency, layout.maxFrequency, layout.numBins);
        engine.setVisibleLevels (-72.0f, highestDb, step);
        play (engine, sine (24000, 48000.0, 1000.0, 0.5f), 800, 48000.0f);
        // Silence: the curve falls through the view's floor, to the floor itself when it rests there.
        play (engine, std::vector<float> ((size_t) (c.restOnTheFloor ? 48000 * 20 : 800 * 20), 0.0f), 800, 48000.0f);

        for (const auto lowestDb : { -126.0f, -140.0f, -72.0f })
        {
            engine.setVisibleLevels (lowestDb, highestDb, step);
            for (size_t i = 0; i < engine.shown.size(); ++i)
            {
                const auto visible = [=] (float db) { return std::clamp (db, lowestDb, highestDb); };
                ASSERT_LT (std::abs (visible (engine.display[i]) - visible (engine.shown[i])), step)
                    << "bin " << i << " shows " << engine.shown[i] << " dB for " << engine.display[i]
                    << " dB in a view down to " << lowestDb << " dB";
                ASSERT_LT (std::abs (visible (engine.peakDisplay[i]) - visible (engine.peakShown[i])), step)
                    << "peak of bin " << i;
            }
        }
    }
}
