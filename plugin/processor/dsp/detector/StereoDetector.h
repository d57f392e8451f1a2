#pragma once

#include "framework/processor/dsp/Lanes.h"
#include "plugin/processor/dsp/detector/Detector.h"

namespace quell
{
// Detector::follow for channels 0 and 1 at once, through the same steps over FloatLanes: the two peak followers
// of both channels share one register (band peak of channel 0 and 1, then wide peak of channel 0 and 1), the
// mean squares take lane c for channel c. The state is loaded from a Detector, kept in registers while a run of
// samples goes through, and stored back.
using zell::dsp::FloatLanes;

class StereoDetector
{
public:
    explicit StereoDetector (const Detector& d) noexcept
        : history0 (histories (d, 0))
        , history1 (histories (d, 1))
        , history2 (histories (d, 2))
        , peaks (FloatLanes::of (d.bandPeak[0], d.bandPeak[1], d.widePeak[0], d.widePeak[1]))
        , meanSquare1 (FloatLanes::of (d.meanSquare1[0], d.meanSquare1[1], 0.0f, 0.0f))
        , meanSquare2 (FloatLanes::of (d.meanSquare2[0], d.meanSquare2[1], 0.0f, 0.0f))
    {
    }

    void storeTo (Detector& d) const noexcept
    {
        const FloatLanes* histories[3] = { &history0, &history1, &history2 };
        for (int i = 0; i < 3; ++i)
        {
            d.bandHistory[0][i] = histories[i]->lane (0);
            d.bandHistory[1][i] = histories[i]->lane (1);
            d.inputHistory[0][i] = histories[i]->lane (2);
            d.inputHistory[1][i] = histories[i]->lane (3);
        }
        storeEnvelopes (d.bandPeak, d.widePeak, d.meanSquare2);
        d.meanSquare1[0] = meanSquare1.lane (0);
        d.meanSquare1[1] = meanSquare1.lane (1);
    }

    // One sample of both channels: the detector inputs and their band samples.
    void follow (const float (&x)[2], const float (&band)[2], const DetectorCoefficients& coefficients) noexcept
    {
        const auto samples = FloatLanes::of (band[0], band[1], x[0], x[1]);
        const auto releases = FloatLanes::of (coefficients.bandRelease, coefficients.bandRelease,
                                              coefficients.wideRelease, coefficients.wideRelease);
        followPeak (peaks, interpolatedPeak (history0, history1, history2, samples), releases);
        followMeanSquares (meanSquare1, meanSquare2, FloatLanes::of (x[0], x[1], 0.0f, 0.0f),
                           FloatLanes (coefficients.meanSquare));
    }

    // The envelopes the levels come from, channel 0 then 1, into two floats at each pointer.
    void storeEnvelopes (float* peak, float* wide, float* meanSquare) const noexcept
    {
        _mm_storel_pi ((__m64*) peak, peaks.v);
        _mm_storeh_pi ((__m64*) wide, peaks.v);
        _mm_storel_pi ((__m64*) meanSquare, meanSquare2.v);
    }

private:
    static FloatLanes histories (const Detector& d, int i) noexcept
    {
        return FloatLanes::of (d.bandHistory[0][i], d.bandHistory[1][i], d.inputHistory[0][i], d.inputHistory[1][i]);
    }

    FloatLanes history0, history1, history2; // band and input histories, newest first
    FloatLanes peaks;                        // band peaks, then wide peaks
    FloatLanes meanSquare1, meanSquare2;
};
} // namespace quell
