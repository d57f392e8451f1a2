#pragma once

#include <cmath>
#include <emmintrin.h>

// Two doubles in an SSE2 register with the operations the filter designs use. The designs are written once,
// as templates over double and DesignLanes, so two of them can run side by side with exactly the scalar
// arithmetic in each lane: the two crossovers are redesigned together every 8th sample while both band edges
// move.
namespace quell
{
struct DesignLanes
{
    __m128d v;

    DesignLanes (__m128d lanes) noexcept : v (lanes) {}
    DesignLanes (double both) noexcept : v (_mm_set1_pd (both)) {}
    static DesignLanes of (double first, double second) noexcept { return _mm_setr_pd (first, second); }

    double lane (int i) const noexcept
    {
        alignas (16) double values[2];
        _mm_store_pd (values, v);
        return values[i];
    }
};

inline DesignLanes operator+ (DesignLanes a, DesignLanes b) noexcept { return _mm_add_pd (a.v, b.v); }
inline DesignLanes operator- (DesignLanes a, DesignLanes b) noexcept { return _mm_sub_pd (a.v, b.v); }
inline DesignLanes operator* (DesignLanes a, DesignLanes b) noexcept { return _mm_mul_pd (a.v, b.v); }
inline DesignLanes operator/ (DesignLanes a, DesignLanes b) noexcept { return _mm_div_pd (a.v, b.v); }
inline DesignLanes operator- (DesignLanes a) noexcept { return _mm_xor_pd (a.v, _mm_set1_pd (-0.0)); }

// What std::max (a, b) gives, signed zeros included: b where a < b, else a.
inline double maxOf (double a, double b) noexcept { return a < b ? b : a; }
inline DesignLanes maxOf (DesignLanes a, DesignLanes b) noexcept
{
    const __m128d less = _mm_cmplt_pd (a.v, b.v);
    return _mm_or_pd (_mm_and_pd (less, b.v), _mm_andnot_pd (less, a.v));
}

// yes where |a| >= |b|, else no.
inline double whereNotSmaller (double a, double b, double yes, double no) noexcept
{
    return std::abs (a) >= std::abs (b) ? yes : no;
}
inline DesignLanes whereNotSmaller (DesignLanes a, DesignLanes b, DesignLanes yes, DesignLanes no) noexcept
{
    const __m128d magnitude = _mm_set1_pd (-0.0);
    const __m128d notSmaller = _mm_cmpge_pd (_mm_andnot_pd (magnitude, a.v), _mm_andnot_pd (magnitude, b.v));
    return _mm_or_pd (_mm_and_pd (notSmaller, yes.v), _mm_andnot_pd (notSmaller, no.v));
}

inline double squareRoot (double x) noexcept { return std::sqrt (x); }
inline DesignLanes squareRoot (DesignLanes x) noexcept { return _mm_sqrt_pd (x.v); }
} // namespace quell
