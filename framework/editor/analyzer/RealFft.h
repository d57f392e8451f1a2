#pragma once

#include <vector>

namespace zell
{
// The magnitudes of the forward transform of a real frame of 2^order samples, bins 0 .. N/2, unscaled
// (a frame of ones reads N in bin 0): what juce::dsp::FFT's performFrequencyOnlyForwardTransform gives,
// in a tenth of its time. The frame is packed into an N/2-point complex transform (even samples real,
// odd ones imaginary), run as radix-4 passes over four SSE lanes at a time, and one last pass splits
// the two interleaved halves apart and takes the magnitudes. Every table and buffer is made at
// construction; a transform allocates nothing. A frame holding a NaN or an infinity gives no finite bin.
class RealFft
{
public:
    static constexpr int minimumOrder = 5;
    static constexpr int maximumOrder = 16;

    // Orders outside minimumOrder .. maximumOrder are taken as the nearest one inside.
    explicit RealFft (int order);

    int size() const noexcept { return realSize; }
    int numBins() const noexcept { return realSize / 2 + 1; }

    // Reads size() samples and writes numBins() magnitudes; the two may be the same buffer.
    void performFrequencyOnlyForwardTransform (const float* input, float* magnitudes) noexcept;

private:
    int realSize, complexSize;
    // Per radix-4 pass: w, w², w³ of each butterfly, as six rows (real, imaginary) of a quarter of the
    // pass's length; then the split's half twiddles, e^(-2πik/N) / 2, real row then imaginary row.
    std::vector<float> passTwiddles, splitTwiddles;
    // Two split complex buffers (real parts, imaginary parts) that the passes take turns on.
    std::vector<float> storage;
};
} // namespace zell
