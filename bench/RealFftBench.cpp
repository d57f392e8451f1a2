// The analyzer's transform alone: the magnitudes of one windowed 4096-point frame of a voice, bins
// 0 .. 2048, by JUCE's FFT (here its built-in fallback, a complex transform of the whole frame) and by
// zell::RealFft. Add --benchmark_repetitions=8 --benchmark_enable_random_interleaving=true so that the
// two take turns.
//   transform:0  juce::dsp::FFT::performFrequencyOnlyForwardTransform
//   transform:1  zell::RealFft::performFrequencyOnlyForwardTransform
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "framework/editor/analyzer/RealFft.h"
#include "framework/editor/analyzer/SpectrumEngine.h"
#include "tests/support/AnalyzerSignals.h"

namespace
{
constexpr int order = zell::SpectrumEngine::fftOrder;
constexpr int size = zell::SpectrumEngine::fftSize;

std::vector<float> windowedVoice()
{
    auto frame = zell::test::sibilantVoice (size, 48000.0);
    std::vector<float> window ((size_t) size);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        window.data(), (size_t) size, juce::dsp::WindowingFunction<float>::blackmanHarris, false);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] *= window[i];
    return frame;
}

void BM_SpectrumTransform (benchmark::State& state)
{
    const auto ours = state.range (0) != 0;
    const auto frame = windowedVoice();
    // JUCE's transform works in a buffer of twice the frame's size; ours needs only the frame's.
    std::vector<float> data (2 * (size_t) size);
    juce::dsp::FFT juceFft (order);
    zell::RealFft ourFft (order);
    for (auto _ : state)
    {
        std::copy (frame.begin(), frame.end(), data.begin());
        if (ours)
            ourFft.performFrequencyOnlyForwardTransform (data.data(), data.data());
        else
            juceFft.performFrequencyOnlyForwardTransform (data.data(), true);
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_SpectrumTransform)->Arg (0)->Arg (1)->ArgName ("transform")->Unit (benchmark::kMicrosecond);
