#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace quell::test
{
constexpr double pi = 3.14159265358979323846;
// The rates every filter test covers.
constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

// Frequency response measured from a filter's impulse response, so the per-sample code itself is under test.
template <typename ProcessSample>
std::vector<double> impulseResponse (ProcessSample&& process, int length = 1 << 16)
{
    std::vector<double> h ((size_t) length);
    for (int n = 0; n < length; ++n)
        h[(size_t) n] = process (n == 0 ? 1.0 : 0.0);
    return h;
}

inline double responseDb (const std::vector<double>& h, double frequency, double sampleRate)
{
    const double w = 2.0 * pi * frequency / sampleRate;
    std::complex<double> sum;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);
    return 20.0 * std::log10 (std::abs (sum));
}

inline double gainToDb (double gain)
{
    return 20.0 * std::log10 (gain);
}
} // namespace quell::test
