// The analyzer's transform alone: the magnitudes of one windowed 4096-point frame of a voice, bins
// 0 .. 2048, by JUCE's FFT (here its built-in fallback, a complex transform of the whole frame) and by
// zell::RealFft in its two forms.
//   form 0  juce::dsp::FFT::performFrequencyOnlyForwardTransform
//   form 1  zell::RealFft, the passes for every x86-64 processor (SSE2)
//   form 2  zell::RealFft, the passes in their AVX2 and FMA form (skips where the CPU lacks them)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "framework/editor/analyzer/RealFft.h"
#include "framework/editor/analyzer/SpectrumEngine.h"
#include "framework/processor/dsp/CpuFeatures.h"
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
    const auto form = (int) state.range (0);
    if (form == 2 && !zell::cpuHasAvx2AndFma())
    {
        state.SkipWithError ("the CPU has no AVX2 and FMA");
        return;
    }
    const auto frame = windowedVoice();
    // Both take the frame in a buffer of twice its size, as the analyzer's engine holds it.
    std::vector<float> data (2 * (size_t) size);
    juce::dsp::FFT juceFft (order);
    zell::RealFft ourFft (order);
    ourFft.useAvx2Form = form == 2;
    for (auto _ : state)
    {
        std::copy (frame.begin(), frame.end(), data.begin());
        if (form == 0)
            juceFft.performFrequencyOnlyForwardTransform (data.data(), true);
        else
            ourFft.performFrequencyOnlyForwardTransform (data.data(), data.data());
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_SpectrumTransform)->DenseRange (0, 2)->ArgName ("form")->Unit (benchmark::kMicrosecond);
