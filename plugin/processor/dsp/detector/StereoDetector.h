#pragma once

#include <xmmintrin.h>

#include "plugin/processor/dsp/detector/Detector.h"
#include "plugin/processor/dsp/detector/DetectorLevels.h"

namespace quell
{
// Detector::follow for channels 0 and 1 at once in SSE registers: the two peak followers of both channels share
// one register (band peak of channel 0 and 1, then wide peak of channel 0 and 1), the mean squares take lane c
// for channel c. The state is loaded from a Detector, kept in registers while a run of samples goes through,
// and stored back. Each lane does exactly the scalar arithmetic in the same order, so the envelopes are the
// same bit for bit.
class StereoDetector
{
public:
    explicit StereoDetector (const Detector& d) noexcept
        : history0 (quad (d.bandHistory[0][0], d.bandHistory[1][0], d.inputHistory[0][0], d.inputHistory[1][0]))
        , history1 (quad (d.bandHistory[0][1], d.bandHistory[1][1], d.inputHistory[0][1], d.inputHistory[1][1]))
        , history2 (quad (d.bandHistory[0][2], d.bandHistory[1][2], d.inputHistory[0][2], d.inputHistory[1][2]))
        , peaks (quad (d.bandPeak[0], d.bandPeak[1], d.widePeak[0], d.widePeak[1]))
        , meanSquare1 (quad (d.meanSquare1[0], d.meanSquare1[1], 0.0f, 0.0f))
        , meanSquare2 (quad (d.meanSquare2[0], d.meanSquare2[1], 0.0f, 0.0f))
    {
    }

    void storeTo (Detector& d) const noexcept
    {
        const __m128 histories[3] = { history0, history1, history2 };
        for (int i = 0; i < 3; ++i)
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, histories[i]);
            d.bandHistory[0][i] = lanes[0];
            d.bandHistory[1][i] = lanes[1];
            d.inputHistory[0][i] = lanes[2];
            d.inputHistory[1][i] = lanes[3];
        }
        storeEnvelopes (d.bandPeak, d.widePeak, d.meanSquare2);
        _mm_storel_pi ((__m64*) d.meanSquare1, meanSquare1);
    }

    // One sample of both channels: the detector inputs and their band samples.
    void follow (const float (&x)[2], const float (&band)[2], const DetectorCoefficients& coefficients) noexcept
    {
        const __m128 xs = quad (x[0], x[1], 0.0f, 0.0f);
        const __m128 samples = quad (band[0], band[1], x[0], x[1]);
        const __m128 releases = quad (coefficients.bandRelease, coefficients.bandRelease, coefficients.wideRelease,
                                      coefficients.wideRelease);
        follow (peaks, interpolatedPeak (history0, history1, history2, samples), releases);
        const __m128 meanSquare = _mm_set1_ps (coefficients.meanSquare);
        const __m128 xSquared = _mm_mul_ps (xs, xs);
        meanSquare1 = flush (_mm_add_ps (xSquared, _mm_mul_ps (_mm_sub_ps (meanSquare1, xSquared), meanSquare)));
        meanSquare2 = flush (_mm_add_ps (meanSquare1, _mm_mul_ps (_mm_sub_ps (meanSquare2, meanSquare1), meanSquare)));
    }

    // The envelopes the levels come from, channel 0 then 1, into two floats at each pointer.
    void storeEnvelopes (float* peak, float* wide, float* meanSquare) const noexcept
    {
        _mm_storel_pi ((__m64*) peak, peaks);
        _mm_storeh_pi ((__m64*) wide, peaks);
        _mm_storel_pi ((__m64*) meanSquare, meanSquare2);
    }

private:
    static __m128 quad (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }

    static __m128 magnitude (__m128 v) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), v); }

    // flushTinyDetectorValue on every lane.
    static __m128 flush (__m128 v) noexcept
    {
        return _mm_andnot_ps (_mm_cmplt_ps (magnitude (v), _mm_set1_ps (tinyDetectorValue)), v);
    }

    // interpolatedPeak on every lane: the history (h0 newest) shifts and takes v.
    static __m128 interpolatedPeak (__m128& h0, __m128& h1, __m128& h2, __m128 v) noexcept
    {
        const __m128 nine = _mm_set1_ps (9.0f);
        const __m128 sum = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (_mm_mul_ps (nine, h0), _mm_mul_ps (nine, h1)), v), h2);
        const __m128 midpoint = magnitude (_mm_mul_ps (sum, _mm_set1_ps (0.0625f)));
        // std::max (midpoint, |h0|): |h0| when midpoint < |h0|, else midpoint.
        const __m128 candidate = _mm_max_ps (magnitude (h0), midpoint);
        h2 = h1;
        h1 = h0;
        h0 = v;
        return candidate;
    }

    // followPeak on every lane.
    static void follow (__m128& envelope, __m128 candidate, __m128 release) noexcept
    {
        const __m128 released = flush (_mm_add_ps (candidate, _mm_mul_ps (_mm_sub_ps (envelope, candidate), release)));
        const __m128 rising = _mm_cmpgt_ps (candidate, envelope);
        envelope = select (rising, candidate, released);
    }

    __m128 history0, history1, history2; // band and input histories, newest first
    __m128 peaks;                        // band peaks, then wide peaks
    __m128 meanSquare1, meanSquare2;
};
} // namespace quell
