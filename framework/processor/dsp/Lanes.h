#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

// The lane types the signal path's steps are written over: a plain float or double, or an SSE register of
// four floats or two doubles (SSE2, part of every x86-64 processor). Each step is one template body; a
// register's lanes each do the scalar arithmetic in the same order, so they give the scalar results bit
// for bit. A comparison gives a mask (a bool for a scalar) that select, allOf and anyOf take.
namespace zell::dsp
{
// What std::max (a, b) and std::min (a, b) give, signed zeros included.
template <typename T>
inline T maxOf (T a, T b) noexcept
{
    return a < b ? b : a;
}

template <typename T>
inline T minOf (T a, T b) noexcept
{
    return b < a ? b : a;
}

template <typename T>
inline T select (bool mask, T yes, T no) noexcept
{
    return mask ? yes : no;
}

inline bool allOf (bool mask) noexcept
{
    return mask;
}
inline bool anyOf (bool mask) noexcept
{
    return mask;
}
inline float magnitude (float x) noexcept
{
    return std::abs (x);
}
inline double magnitude (double x) noexcept
{
    return std::abs (x);
}
// Finite (neither infinite nor NaN) by the exponent bits, which no floating-point option folds away.
inline bool isFinite (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return (bits & 0x7f800000u) != 0x7f800000u;
}
inline double squareRoot (double x) noexcept
{
    return std::sqrt (x);
}

// The value rounded to single precision, as the signal between two filters is.
inline double roundedToFloat (double x) noexcept
{
    return (double) (float) x;
}

// x = 2^exponent × mantissa with the mantissa in [1, 2), for a positive normal x; the exponent as a float.
inline float exponentOf (float x, float& mantissa) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const auto exponent = (float) ((int) ((bits >> 23) & 0xff) - 127);
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    std::memcpy (&mantissa, &bits, sizeof mantissa);
    return exponent;
}

// The whole number towards zero, for values well inside the range of an int.
inline float truncated (float x) noexcept
{
    return (float) (int) x;
}

// p × 2^whole for a whole number from -126 to 127.
inline float timesPowerOfTwo (float p, float whole) noexcept
{
    const std::uint32_t bits = (std::uint32_t) ((int) whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

//==============================================================================
// Four floats; a mask lane is all ones where true.
struct FloatMask
{
    __m128 v;
};

struct FloatLanes
{
    __m128 v;

    FloatLanes (__m128 lanes) noexcept
        : v (lanes)
    {
    }
    FloatLanes (float all) noexcept
        : v (_mm_set1_ps (all))
    {
    }
    static FloatLanes of (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }
    static FloatLanes load (const float* p) noexcept { return _mm_loadu_ps (p); }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    float lane (int i) const noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        return values[i];
    }
};

inline FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept
{
    return _mm_add_ps (a.v, b.v);
}
inline FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept
{
    return _mm_sub_ps (a.v, b.v);
}
inline FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept
{
    return _mm_mul_ps (a.v, b.v);
}
inline FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept
{
    return _mm_div_ps (a.v, b.v);
}
inline FloatLanes operator- (FloatLanes a) noexcept
{
    return _mm_xor_ps (a.v, _mm_set1_ps (-0.0f));
}
inline FloatMask operator<(FloatLanes a, FloatLanes b) noexcept
{
    return { _mm_cmplt_ps (a.v, b.v) };
}
inline FloatMask operator<= (FloatLanes a, FloatLanes b) noexcept
{
    return { _mm_cmple_ps (a.v, b.v) };
}
inline FloatMask operator> (FloatLanes a, FloatLanes b) noexcept
{
    return { _mm_cmpgt_ps (a.v, b.v) };
}
inline FloatMask operator>= (FloatLanes a, FloatLanes b) noexcept
{
    return { _mm_cmpge_ps (a.v, b.v) };
}
inline FloatMask operator&& (FloatMask a, FloatMask b) noexcept
{
    return { _mm_and_ps (a.v, b.v) };
}
inline FloatMask operator!(FloatMask a) noexcept
{
    return { _mm_xor_ps (a.v, _mm_castsi128_ps (_mm_set1_epi32 (-1))) };
}

inline bool allOf (FloatMask mask) noexcept
{
    return _mm_movemask_ps (mask.v) == 0xf;
}
inline bool anyOf (FloatMask mask) noexcept
{
    return _mm_movemask_ps (mask.v) != 0;
}

inline FloatMask isFinite (FloatLanes x) noexcept
{
    const __m128i exponentMask = _mm_set1_epi32 (0x7f800000);
    const __m128i exponent = _mm_and_si128 (_mm_castps_si128 (x.v), exponentMask);
    return !FloatMask{ _mm_castsi128_ps (_mm_cmpeq_epi32 (exponent, exponentMask)) };
}

inline FloatLanes select (FloatMask mask, FloatLanes yes, FloatLanes no) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask.v, yes.v), _mm_andnot_ps (mask.v, no.v));
}

// maxps and minps give their second operand unless the first is the larger (smaller): std::max's and std::min's
// choice once the operands are swapped.
inline FloatLanes maxOf (FloatLanes a, FloatLanes b) noexcept
{
    return _mm_max_ps (b.v, a.v);
}
inline FloatLanes minOf (FloatLanes a, FloatLanes b) noexcept
{
    return _mm_min_ps (b.v, a.v);
}
inline FloatLanes magnitude (FloatLanes x) noexcept
{
    return _mm_andnot_ps (_mm_set1_ps (-0.0f), x.v);
}

inline FloatLanes exponentOf (FloatLanes x, FloatLanes& mantissa) noexcept
{
    const __m128i bits = _mm_castps_si128 (x.v);
    const __m128i exponent =
        _mm_sub_epi32 (_mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xff)), _mm_set1_epi32 (127));
    mantissa = _mm_castsi128_ps (
        _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000)));
    return _mm_cvtepi32_ps (exponent);
}

inline FloatLanes truncated (FloatLanes x) noexcept
{
    return _mm_cvtepi32_ps (_mm_cvttps_epi32 (x.v));
}

inline FloatLanes timesPowerOfTwo (FloatLanes p, FloatLanes whole) noexcept
{
    const __m128i bits = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (whole.v), _mm_set1_epi32 (127)), 23);
    return _mm_mul_ps (p.v, _mm_castsi128_ps (bits));
}

//==============================================================================
// Two doubles; a mask lane is all ones where true.
struct DoubleMask
{
    __m128d v;
};

struct DoubleLanes
{
    __m128d v;

    DoubleLanes (__m128d lanes) noexcept
        : v (lanes)
    {
    }
    DoubleLanes (double both) noexcept
        : v (_mm_set1_pd (both))
    {
    }
    static DoubleLanes of (double first, double second) noexcept { return _mm_setr_pd (first, second); }
    static DoubleLanes load (const double* p) noexcept { return _mm_loadu_pd (p); }
    void store (double* p) const noexcept { _mm_storeu_pd (p, v); }

    double lane (int i) const noexcept
    {
        alignas (16) double values[2];
        _mm_store_pd (values, v);
        return values[i];
    }
};

inline DoubleLanes operator+ (DoubleLanes a, DoubleLanes b) noexcept
{
    return _mm_add_pd (a.v, b.v);
}
inline DoubleLanes operator- (DoubleLanes a, DoubleLanes b) noexcept
{
    return _mm_sub_pd (a.v, b.v);
}
inline DoubleLanes operator* (DoubleLanes a, DoubleLanes b) noexcept
{
    return _mm_mul_pd (a.v, b.v);
}
inline DoubleLanes operator/ (DoubleLanes a, DoubleLanes b) noexcept
{
    return _mm_div_pd (a.v, b.v);
}
inline DoubleLanes operator- (DoubleLanes a) noexcept
{
    return _mm_xor_pd (a.v, _mm_set1_pd (-0.0));
}
inline DoubleMask operator<(DoubleLanes a, DoubleLanes b) noexcept
{
    return { _mm_cmplt_pd (a.v, b.v) };
}
inline DoubleMask operator> (DoubleLanes a, DoubleLanes b) noexcept
{
    return { _mm_cmpgt_pd (a.v, b.v) };
}
inline DoubleMask operator>= (DoubleLanes a, DoubleLanes b) noexcept
{
    return { _mm_cmpge_pd (a.v, b.v) };
}

inline bool anyOf (DoubleMask mask) noexcept
{
    return _mm_movemask_pd (mask.v) != 0;
}

inline DoubleLanes select (DoubleMask mask, DoubleLanes yes, DoubleLanes no) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask.v, yes.v), _mm_andnot_pd (mask.v, no.v));
}

inline DoubleLanes maxOf (DoubleLanes a, DoubleLanes b) noexcept
{
    return _mm_max_pd (b.v, a.v);
}
inline DoubleLanes magnitude (DoubleLanes x) noexcept
{
    return _mm_andnot_pd (_mm_set1_pd (-0.0), x.v);
}
inline DoubleLanes squareRoot (DoubleLanes x) noexcept
{
    return _mm_sqrt_pd (x.v);
}

inline DoubleLanes roundedToFloat (DoubleLanes x) noexcept
{
    return _mm_cvtps_pd (_mm_cvtpd_ps (x.v));
}

} // namespace zell::dsp
