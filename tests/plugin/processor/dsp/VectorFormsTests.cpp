// The optimised path's steps on four-lane (and two-lane) registers against the same steps on plain floats and
// doubles: each lane must give the scalar result bit for bit, at random values over the whole range and at every
// boundary of a branch, so that the lane types' operations are the scalar ones.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "plugin/processor/dsp/FastMath.h"
#include "plugin/processor/dsp/detector/DetectorLevels.h"
#include "plugin/processor/dsp/detector/GainComputer.h"
#include "plugin/processor/dsp/detector/RelativeThreshold.h"
#include "plugin/processor/dsp/detector/StereoDetector.h"
#include "plugin/processor/dsp/filters/CrossoverBand.h"
#include "plugin/processor/dsp/filters/DynamicFilterSections.h"
#include "plugin/processor/dsp/filters/MatchedDesign.h"

namespace
{
using Quad = std::array<float, 4>;
using zell::dsp::DoubleLanes;
using zell::dsp::FloatLanes;

Quad lanes (FloatLanes v)
{
    Quad out;
    v.store (out.data());
    return out;
}

FloatLanes quad (const float* values)
{
    return FloatLanes::load (values);
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Values spread over decades: 10^u for u uniform in [lowDecade, highDecade], plus the boundaries given.
std::vector<float> spread (float lowDecade, float highDecade, std::initializer_list<float> boundaries)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> decade (lowDecade, highDecade);
    std::vector<float> values (boundaries);
    for (const float b : boundaries)
        for (const float towards : { 0.0f, 1.0e30f })
            values.push_back (std::nextafter (b, towards));
    while (values.size() % 4 != 0 || values.size() < 4000)
        values.push_back (std::pow (10.0f, decade (random)));
    return values;
}

TEST (VectorForms, FastLogarithmAndPowerOfTwo)
{
    const auto positives = spread (-37.0f, 6.0f, { 1.0f, 1.41421356f, 0.70710678f, 2.0f, 1.0e-6f, 1.0e-12f });
    for (size_t i = 0; i < positives.size(); i += 4)
    {
        const auto vector = lanes (quell::fastLog2 (quad (&positives[i])));
        for (size_t k = 0; k < 4; ++k)
            ASSERT_TRUE (sameBits (vector[k], quell::fastLog2 (positives[i + k]))) << "log2 of " << positives[i + k];
    }

    std::vector<float> exponents = { 0.0f, -0.0f, -1.0f, -1.66f, std::nextafter (-1.0f, 0.0f), -1.0e-9f };
    std::mt19937 random (3);
    std::uniform_real_distribution<float> range (-1.7f, 0.0f);
    while (exponents.size() < 4000)
        exponents.push_back (range (random));
    for (size_t i = 0; i < exponents.size(); i += 4)
    {
        const auto vector = lanes (quell::fastExp2 (quad (&exponents[i])));
        for (size_t k = 0; k < 4; ++k)
            ASSERT_TRUE (sameBits (vector[k], quell::fastExp2 (exponents[i + k]))) << "2 to the " << exponents[i + k];
    }
}

TEST (VectorForms, DetectorLevelsInBothModes)
{
    // Envelopes from silence to far above full scale, with the gate (a reference of 1e-6) and the -120 dB
    // floor of the peak among them.
    auto envelopes = spread (-16.0f, 1.0f, { 0.0f, 1.0e-6f, 1.0e-3f, 1.0f / 0.81f * 1.0e-6f, 1.0e-6f / 0.3f });
    std::mt19937 random (11);
    std::shuffle (envelopes.begin(), envelopes.end(), random);
    const size_t n = envelopes.size() / 3 / 4 * 4;
    const float* peak = envelopes.data();
    const float* wide = peak + n;
    const float* meanSquare = wide + n;
    for (const bool relative : { false, true })
        for (size_t i = 0; i < n; i += 4)
        {
            const auto vector =
                lanes (quell::levelFromValues (quad (peak + i), quad (wide + i), quad (meanSquare + i), relative));
            for (size_t k = 0; k < 4; ++k)
                ASSERT_TRUE (sameBits (vector[k],
                                       quell::levelFromValues (peak[i + k], wide[i + k], meanSquare[i + k], relative)))
                    << (relative ? "relative" : "absolute") << " level of " << peak[i + k] << ", " << wide[i + k]
                    << ", " << meanSquare[i + k];
        }
}

TEST (VectorForms, TargetReductionsThroughTheKneeAndRange)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> levels (-130.0f, 10.0f);
    struct Settings
    {
        float threshold, link, range;
    };
    for (const auto settings : { Settings{ -30.0f, 1.0f, 10.0f }, Settings{ -10.0f, 0.0f, 24.0f },
                                 Settings{ -60.0f, 0.35f, 0.0f }, Settings{ -0.5f, 0.8f, 6.0f } })
    {
        // Levels exactly on the knee's edges and at the range's limit, then random ones.
        std::vector<float> level = { settings.threshold - 3.0f, settings.threshold + 3.0f,
                                     settings.threshold + settings.range / 0.8f, settings.threshold };
        std::vector<float> linked = level;
        while (level.size() < 4000)
        {
            level.push_back (levels (random));
            linked.push_back (std::max (level.back(), levels (random)));
        }
        for (size_t i = 0; i < level.size(); i += 4)
        {
            const quell::GainComputerSettings gain{ settings.threshold, settings.range, settings.link };
            const auto vector = lanes (quell::targetReductionDb (quad (&level[i]), quad (&linked[i]), gain));
            for (size_t k = 0; k < 4; ++k)
                ASSERT_TRUE (sameBits (vector[k], quell::targetReductionDb (level[i + k], linked[i + k], gain)))
                    << "level " << level[i + k] << ", linked " << linked[i + k];
        }
    }
}

TEST (VectorForms, GainRootsAndTheFilterCoefficientsForThem)
{
    std::vector<float> reductions = { 0.0f, 80.0f, 95.0f, 1.0e-15f, 24.0f };
    std::mt19937 random (9);
    std::uniform_real_distribution<float> range (0.0f, 30.0f);
    while (reductions.size() < 4000)
        reductions.push_back (range (random));
    std::vector<float> roots (reductions.size());
    for (size_t i = 0; i < reductions.size(); i += 4)
    {
        const auto vector = lanes (quell::eighthRootOfGain (quad (&reductions[i])));
        for (size_t k = 0; k < 4; ++k)
        {
            ASSERT_TRUE (sameBits (vector[k], quell::eighthRootOfGain (reductions[i + k])))
                << reductions[i + k] << " dB";
            roots[i + k] = vector[k];
        }
    }

    // A run of 37 samples of one channel among two (stride 2), so the last pair reads one root past the end.
    for (const bool bandOn : { true, false })
        for (const double rate : { 44100.0, 192000.0 })
        {
            quell::DynamicFilter filter;
            filter.prepare (rate);
            filter.setBand (5000.0f, 9000.0f, bandOn);
            quell::DynamicFilterRun run;
            const int begin = 3, end = 40;
            run.forRoots (filter, roots.data() + 1, 2, begin, end);
            for (int j = begin; j < end; ++j)
            {
                const auto scalar =
                    quell::DynamicFilterSections<double>::forRoot (filter, (double) roots[(size_t) (2 * j + 1)]);
                for (const auto& [a, b] : { std::pair{ run.b0[j], scalar.b0 }, std::pair{ run.b1[j], scalar.b1 },
                                            std::pair{ run.b2[j], scalar.b2 }, std::pair{ run.a1[j], scalar.a1 },
                                            std::pair{ run.a2[j], scalar.a2 } })
                    ASSERT_EQ (a, b) << "sample " << j << (bandOn ? ", bell" : ", shelf") << " at " << rate << " Hz";
            }
        }
}
// The shortcut below the knee skips the logarithms only where the exact levels would aim at no reduction at all:
// envelopes scattered around the knee's foot for thresholds across the range, in both modes, fully and partly
// linked (a group holds two samples of two channels).
TEST (VectorForms, TheShortcutBelowTheKneeTakesOnlyLevelsWhoseTargetsAreZero)
{
    std::mt19937 random (13);
    std::uniform_real_distribution<float> aroundFoot (-6.0f, 3.0f), wideSpread (-40.0f, 10.0f);
    for (const bool relative : { false, true })
        for (const float threshold : { -60.0f, -30.0f, -12.0f, 0.0f })
            for (const float link : { 1.0f, 0.4f })
            {
                const float effective = relative ? quell::relativeThreshold (threshold) : threshold;
                const float cutoff = std::pow (10.0f, (effective - 3.01f) * 0.1f);
                int taken = 0, groups = 0;
                for (int n = 0; n < 4000; ++n, ++groups)
                {
                    float peak[4], wide[4], meanSquare[4];
                    for (int k = 0; k < 4; ++k)
                    {
                        // A band level a few dB either side of the knee's foot; the reference around it.
                        const float bandDb = effective - 3.0f + aroundFoot (random);
                        const float referenceDb = relative ? wideSpread (random) * 0.1f : 0.0f;
                        peak[k] = std::pow (10.0f, (bandDb + referenceDb) / 20.0f);
                        wide[k] = std::pow (10.0f, (referenceDb + wideSpread (random) * 0.05f) / 20.0f) / 0.3f;
                        meanSquare[k] = std::pow (10.0f, (referenceDb + wideSpread (random) * 0.05f) / 10.0f) / 0.81f;
                    }
                    if (!quell::levelsAtOrBelow (quad (peak), quad (wide), quad (meanSquare), relative, cutoff))
                        continue;
                    ++taken;
                    const auto level = quell::levelFromValues (quad (peak), quad (wide), quad (meanSquare), relative);
                    const FloatLanes linked =
                        _mm_max_ps (level.v, _mm_shuffle_ps (level.v, level.v, _MM_SHUFFLE (2, 3, 0, 1)));
                    const auto targets = lanes (quell::targetReductionDb (level, linked, { effective, 24.0f, link }));
                    for (const float t : targets)
                        ASSERT_EQ (t, 0.0f) << (relative ? "relative" : "absolute") << ", threshold " << threshold;
                }
                EXPECT_GT (taken, groups / 20) << "the shortcut must be taken for some of these groups";
                EXPECT_LT (taken, groups) << "and not for all";
            }
}

// The stereo forms of the detector's envelopes, the crossover band and the dynamic filter's sections carry two
// channels' state through the same steps as the scalar forms, and must keep it exactly as two scalar channels do:
// a burst that decays into silence takes the flush of tiny values on the way.
TEST (VectorForms, StereoDetectorAndFiltersKeepBothChannelsExactlyAsTheScalarForms)
{
    const auto coefficients = quell::DetectorCoefficients::make (48000.0, 30.0f);
    quell::Detector scalar, stereo;
    const auto highPassDesign = quell::designMatchedBiquad (quell::butterworthHighPass, 4000.0, 48000.0, 4000.0);
    const auto lowPassDesign = quell::designMatchedBiquad (quell::butterworthLowPass, 9000.0, 48000.0, 9000.0);
    quell::Biquad highPass[2] = { highPassDesign, highPassDesign }, lowPass[2] = { lowPassDesign, lowPassDesign };
    quell::DynamicFilter shelf[2];
    for (auto& filter : shelf)
    {
        filter.prepare (48000.0);
        filter.setBand (5000.0f, 20000.0f, false);
    }
    std::mt19937 random (21);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    for (int n = 0; n < 48000; ++n)
    {
        const float burst = n < 2000 ? 1.0f : 0.0f; // then silence, down to the flushes
        const float x[2] = { burst * noise (random), burst * noise (random) };
        float band[2];
        for (int c = 0; c < 2; ++c)
            band[c] = quell::bandSample (highPass[0], lowPass[0], c, x[c], true);
        const auto bands = quell::bandSample (highPass[1], lowPass[1], 0, DoubleLanes::of (x[0], x[1]), true);
        ASSERT_EQ (band[0], (float) bands.lane (0)) << "sample " << n;
        ASSERT_EQ (band[1], (float) bands.lane (1)) << "sample " << n;

        for (int c = 0; c < 2; ++c)
            scalar.follow (c, x[c], band[c], coefficients);
        quell::StereoDetector both (stereo);
        both.follow (x, band, coefficients);
        both.storeTo (stereo);
        ASSERT_EQ (0, std::memcmp (&scalar, &stereo, sizeof scalar)) << "detector state after sample " << n;

        const float gains[2] = { 0.5f + 0.5f * std::abs (band[0]), 0.7f };
        const auto left = quell::DynamicFilterSections<double>::forRoot (shelf[0], std::pow ((double) gains[0], 0.125));
        const auto right =
            quell::DynamicFilterSections<double>::forRoot (shelf[0], std::pow ((double) gains[1], 0.125));
        const double y[2] = { left.process (shelf[0], 0, (double) x[0]), right.process (shelf[0], 1, (double) x[1]) };
        const quell::DynamicFilterSections<DoubleLanes> lanes{ DoubleLanes::of (left.b0, right.b0),
                                                               DoubleLanes::of (left.b1, right.b1),
                                                               DoubleLanes::of (left.b2, right.b2),
                                                               DoubleLanes::of (left.a1, right.a1),
                                                               DoubleLanes::of (left.a2, right.a2) };
        const auto out = lanes.process (shelf[1], 0, DoubleLanes::of (x[0], x[1]));
        ASSERT_EQ (y[0], out.lane (0)) << "sample " << n;
        ASSERT_EQ (y[1], out.lane (1)) << "sample " << n;
        ASSERT_EQ (0, std::memcmp (shelf[0].s1, shelf[1].s1, sizeof shelf[0].s1)) << "sample " << n;
        ASSERT_EQ (0, std::memcmp (shelf[0].s2, shelf[1].s2, sizeof shelf[0].s2)) << "sample " << n;
    }
    EXPECT_EQ (scalar.bandPeak[0], 0.0f) << "the silence must have reached the flush";
    EXPECT_EQ (shelf[0].s1[0][0], 0.0) << "the silence must have reached the flush";
}
} // namespace
