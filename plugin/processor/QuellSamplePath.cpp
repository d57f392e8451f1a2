// The optimised per-sample path. Against the plain form the design is written in (which the tests hold
// it to), it
// - takes no logarithm while every channel's band is clearly below the knee, where the reduction's
//   target is 0 whatever the exact levels, and fast logarithms and powers otherwise;
// - works out one eighth root of the gain per distinct reduction, and the gain and the filter's
//   coefficients from it, shared by linked channels;
// - skips the dynamic filter where it is at rest at a gain of exactly 1, where it passes its input
//   bit for bit;
// - tracks the deepest change under "Mix" as the least linear gain and takes its level once a record;
// - rests the listen band while it is unheard;
// - with two channels, runs both channels' filters and envelopes side by side in SSE2 registers,
//   with the scalar arithmetic in each lane.
#include "plugin/processor/QuellProcessor.h"

#include "plugin/processor/FinishSample.h"
#include "plugin/processor/dsp/detector/DetectorLevels.h"
#include "plugin/processor/dsp/detector/LevelDb.h"
#include "plugin/processor/dsp/detector/StereoDetector.h"
#include "plugin/processor/dsp/filters/CrossoverBand.h"
#include "plugin/processor/dsp/filters/DynamicFilterSections.h"
#include "plugin/processor/dsp/filters/StereoSections.h"

namespace quell
{
namespace
{
// The block runs in chunks: first the lookahead line over the chunk, then the de-esser into a local
// buffer, then the copy back. The sample loop thus makes no call into another file and stores nothing
// through the host's pointers, so the compiler need not reload the filters' and followers' state after
// every sample. The chunk's and the sample's steps are forced inline for the same reason: the whole block
// is then one function, whose buffers are its own locals. The order of every operation is the plain form's.
constexpr int chunkLength = 64;

// The dynamic filter on the channels' delayed samples, for gains given by their eighth roots. A filter
// at rest at a gain of exactly 1 passes its input bit for bit and stays at rest, so it is skipped; beside
// a channel that must run, it runs too, with the same exact result.
template <int NumChannels>
inline void runDynamicFilter (DynamicFilter& filter, const float (&y)[2], const float (&root)[2],
                              const bool (&unity)[2], float (&out)[2]) noexcept
{
    bool resting = true;
    for (int c = 0; c < NumChannels; ++c)
        resting = resting && unity[c] && DynamicFilterSections::atRest (filter, c);
    if (resting)
    {
        out[0] = y[0];
        out[1] = y[1];
        return;
    }
    const auto left = DynamicFilterSections::forRoot (filter, root[0]);
    if constexpr (NumChannels == 2)
    {
        const auto right = root[1] == root[0] ? left : DynamicFilterSections::forRoot (filter, root[1]);
        stereo::process (filter, left, right, y, out);
    }
    else
    {
        out[0] = (float) left.process (filter, 0, y[0]);
    }
}
} // namespace

// A chunk's working buffers.
struct QuellProcessor::Chunk
{
    int count = 0;
    float delayed[2][chunkLength];
    float outputs[2][chunkLength];
    float records[chunkLength];
    int numRecords = 0;
};

// The running minima of the block's gain change: the deepest in dB, and the least mixed gain under "Mix".
struct QuellProcessor::BlockChange
{
    float deepestDb = 0.0f;
    float leastMixedGain = 1.0f;
};

// The detector's input: the main input before the lookahead, or with "External Sidechain" on the key's
// channel min (c, channels - 1) of a usable sidechain. Samples beyond a key shorter than the block, or of a
// key that is missing, are silence.
struct QuellProcessor::DetectorSource
{
    const float* channels[2] = { nullptr, nullptr };
    int length = 0;

    float sample (int c, int i) const noexcept { return i < length ? cleanDetectorSample (channels[c][i]) : 0.0f; }
};

// Per channel the gain and its eighth root, from which the filter's coefficients follow.
struct QuellProcessor::ChannelGains
{
    float root[2] = { 1.0f, 1.0f };
    float gain[2] = { 1.0f, 1.0f };
    bool unity[2] = { true, true };
};

// The listen band's sections restart from the state they would hold had they kept running: the crossovers
// forget their past within a hundred samples or so (their poles lie within 0.96 of the origin per sample up to
// 192 kHz), so running them over the last delayed samples they missed rebuilds that state to well within
// 0.01 dB. Started from silence instead, they would be heard for a moment as Listen fades in.
void QuellProcessor::restartAudioBand (int numChannels, bool bandOn) noexcept
{
    highPassAudio.reset();
    lowPassAudio.reset();
    for (int k = 0; k < audioBandHistoryLength; ++k)
        for (int c = 0; c < numChannels; ++c)
            bandSample (
                highPassAudio, lowPassAudio, c,
                audioBandHistory[(size_t) c][(size_t) ((audioBandHistoryPosition + k) & (audioBandHistoryLength - 1))],
                bandOn);
}

// The lookahead line over the chunk, and the delayed samples into the listen band's history.
forcedinline void QuellProcessor::delayChunk (Chunk& chunk, float* const (&channels)[2], int numChannels,
                                              int start) noexcept
{
    for (int j = 0; j < chunk.count; ++j)
    {
        for (int c = 0; c < numChannels; ++c)
            chunk.delayed[c][j] = lookaheadLine.pushAndRead (c, channels[c][start + j]);
        lookaheadLine.advance();
    }
    for (int c = 0; c < numChannels; ++c)
        for (int j = 0; j < chunk.count; ++j)
            audioBandHistory[(size_t) c][(size_t) ((audioBandHistoryPosition + j) & (audioBandHistoryLength - 1))] =
                chunk.delayed[c][j];
    audioBandHistoryPosition = (audioBandHistoryPosition + chunk.count) & (audioBandHistoryLength - 1);
}

// The band samples and levels of one sample. Linked or not, while no channel's blend of levels reaches the
// knee the floor serves as well as the exact levels: every target is 0.
template <int NumChannels>
forcedinline void QuellProcessor::detectLevels (const float (&x)[2], const BlockSettings& block,
                                                StereoDetector& stereoDetector, float (&band)[2],
                                                float (&level)[2]) noexcept
{
    if constexpr (NumChannels == 2)
    {
        stereo::bandSamples (highPassDetector, lowPassDetector, x, block.bandOn, band);
        stereoDetector.follow (x, band, block.coefficients);
        if (stereoDetector.bothBelow (block.relative, block.belowKneeSquared))
            level[0] = level[1] = levelFloorDb;
        else
            stereoDetector.levels (block.relative, level);
    }
    else
    {
        band[0] = bandSample (highPassDetector, lowPassDetector, 0, x[0], block.bandOn);
        detector.follow (0, x[0], band[0], block.coefficients);
        level[0] = levelBelow (detector, 0, block.relative, block.belowKneeSquared)
                       ? levelFloorDb
                       : levelFromEnvelopes (detector, 0, block.relative);
    }
}

// The channels' smoothed reductions as gains, and the sample's share of the gain change: the deepest in dB at
// full mix, else the least mixed gain.
template <int NumChannels>
forcedinline QuellProcessor::ChannelGains
QuellProcessor::channelGains (const float (&level)[2], const BlockSettings& block, const SampleControls& controls,
                              float& deepestDb, float& leastMixedGain) noexcept
{
    const float linked = linkedLevel (level, NumChannels);
    ChannelGains gains;
    for (int c = 0; c < NumChannels; ++c)
    {
        const float reduction = gainComputer.nextReductionDb (c, level[c], linked, block.gainSettings,
                                                              block.coefficients, controls.holding);
        gains.unity[c] = reduction == 0.0f;
        if (c == 1 && reduction == gainComputer.gainState[0])
        {
            gains.root[1] = gains.root[0];
            gains.gain[1] = gains.gain[0];
        }
        else if (reduction > 0.0f)
        {
            gains.root[c] = DynamicFilterSections::eighthRootOfGain (reduction);
            const float square = gains.root[c] * gains.root[c], fourth = square * square;
            gains.gain[c] = fourth * fourth;
        }
        if (controls.mix < 1.0f)
            leastMixedGain = std::min (leastMixedGain, controls.mix * gains.gain[c] + (1.0f - controls.mix));
        else
            deepestDb = std::min (deepestDb, -reduction);
    }
    return gains;
}

// One sample's dynamic filters, crossfaded while the band shape changes, and the end of the channel.
template <int NumChannels>
forcedinline void QuellProcessor::filterSample (Chunk& chunk, int j, const ChannelGains& gains, const float (&band)[2],
                                                const SampleControls& controls, const BlockSettings& block,
                                                bool audioBandHeard) noexcept
{
    float y[2] = {}, audioBand[2] = {}, filtered[2] = {};
    for (int c = 0; c < NumChannels; ++c)
        y[c] = chunk.delayed[c][j];
    if (audioBandHeard)
    {
        if constexpr (NumChannels == 2)
            stereo::bandSamples (highPassAudio, lowPassAudio, y, block.bandOn, audioBand);
        else
            audioBand[0] = bandSample (highPassAudio, lowPassAudio, 0, y[0], block.bandOn);
    }

    const bool fading = bandShapeFade.isFading();
    const float fadeWeight = bandShapeFade.nextWeight (block.fadeStep);
    runDynamicFilter<NumChannels> (dynamicFilter, y, gains.root, gains.unity, filtered);
    if (fading)
    {
        float old[2] = {};
        runDynamicFilter<NumChannels> (fadingFilter, y, gains.root, gains.unity, old);
        for (int c = 0; c < NumChannels; ++c)
            filtered[c] = old[c] + (filtered[c] - old[c]) * fadeWeight;
    }

    for (int c = 0; c < NumChannels; ++c)
        chunk.outputs[c][j] = finishSample (filtered[c], y[c], gains.gain[c], block.external ? band[c] : audioBand[c],
                                            controls.wide, controls.mix, controls.listen, controls.outputGain);
}

template <int NumChannels, bool Ramping>
forcedinline void QuellProcessor::processChunk (Chunk& chunk, BlockChange& change, const DetectorSource& source,
                                                int start, const BlockSettings& block, bool audioBandHeard) noexcept
{
    // The stereo detector's envelopes stay in registers for the chunk (built for mono too, unused).
    StereoDetector stereoDetector (detector);
    for (int j = 0; j < chunk.count; ++j)
    {
        if constexpr (Ramping)
            stepBandEdgeRamp (block.bandOn);

        float x[2] = {}, band[2] = {}, level[2] = {};
        for (int c = 0; c < NumChannels; ++c)
            x[c] = source.sample (c, start + j);
        detectLevels<NumChannels> (x, block, stereoDetector, band, level);

        const auto controls = nextControls();
        float deepestDb = 0.0f, leastMixedGain = 1.0f;
        const auto gains = channelGains<NumChannels> (level, block, controls, deepestDb, leastMixedGain);
        filterSample<NumChannels> (chunk, j, gains, band, controls, block, audioBandHeard);

        change.deepestDb = std::min (change.deepestDb, deepestDb);
        change.leastMixedGain = std::min (change.leastMixedGain, leastMixedGain);
        float record = 0.0f;
        if (historyInterval.add (deepestDb, leastMixedGain, record))
            chunk.records[chunk.numRecords++] = record;
    }
    if constexpr (NumChannels == 2)
        stereoDetector.storeTo (detector);
}

template <int NumChannels, bool Ramping>
float QuellProcessor::processSamples (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                      const BlockSettings& block) noexcept
{
    float* const channels[2] = { main.getWritePointer (0), NumChannels > 1 ? main.getWritePointer (1) : nullptr };

    DetectorSource source;
    if (!block.external)
    {
        source = { { channels[0], channels[1] }, block.numSamples };
    }
    else if (sidechain != nullptr && sidechain->getNumChannels() > 0)
    {
        source.length = sidechain->getNumSamples();
        for (int c = 0; c < NumChannels; ++c)
            source.channels[c] = sidechain->getReadPointer (std::min (c, sidechain->getNumChannels() - 1));
    }

    // The listen band of the audio is only heard while Listen is on; otherwise its two sections rest.
    const bool audioBandHeard = listenSmoother.isSmoothing() || listenSmoother.getTargetValue() > 0.0f;
    if (audioBandHeard && audioBandResting)
        restartAudioBand (NumChannels, block.bandOn);
    audioBandResting = !audioBandHeard;

    Chunk chunk;
    BlockChange change;
    for (int start = 0; start < block.numSamples; start += chunkLength)
    {
        chunk.count = std::min (chunkLength, block.numSamples - start);
        chunk.numRecords = 0;
        delayChunk (chunk, channels, NumChannels, start);
        processChunk<NumChannels, Ramping> (chunk, change, source, start, block, audioBandHeard);
        for (int c = 0; c < NumChannels; ++c)
            std::copy (chunk.outputs[c], chunk.outputs[c] + chunk.count, channels[c] + start);
        for (int r = 0; r < chunk.numRecords; ++r)
            writeHistoryRecord (chunk.records[r]);
    }
    return std::min (change.deepestDb, levelDb (change.leastMixedGain));
}

// Fixed at compile time, so that the channel loops unroll and the per-channel state can stay in registers.
template <int NumChannels>
float QuellProcessor::processSamplesFor (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                         const BlockSettings& block) noexcept
{
    return block.ramping ? processSamples<NumChannels, true> (main, sidechain, block)
                         : processSamples<NumChannels, false> (main, sidechain, block);
}

template float QuellProcessor::processSamplesFor<1> (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*,
                                                     const BlockSettings&) noexcept;
template float QuellProcessor::processSamplesFor<2> (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*,
                                                     const BlockSettings&) noexcept;
} // namespace quell
