// The optimised per-sample path. Against the plain form the design is written in (which the tests hold
// it to), it
// - runs a chunk of samples stage by stage rather than sample by sample: the detector's filters and
//   envelopes, then the levels and the targets, then the gain computer's smoothing, then the gains
//   and the filter's coefficients, then the filters and the end of each sample. Each stage's loop
//   carries only its own short chain from sample to sample, so the processor overlaps many samples'
//   work, where one sample's long chain (filters, logarithm, power, division, filter) would leave it
//   waiting; and the stages without such a chain (levels, targets, gains, coefficients) run on four
//   (or, for the coefficients, two) samples at once in SSE registers, through the same step bodies as
//   the scalar forms;
// - takes fast logarithms and powers;
// - works out the filter's coefficients once per distinct gain, shared by linked channels;
// - skips the dynamic filter where it is at rest at a gain of exactly 1, where it passes its input
//   bit for bit;
// - tracks the deepest change under "Mix" as the least linear gain and takes its level once a record;
// - rests the listen band while it is unheard;
// - with two channels, runs both channels' filters and envelopes side by side in SSE2 registers;
// - during a band-edge ramp, steps the ramp through a chunk before its samples: the redesigns then follow one
//   another, so the processor overlaps their long chains, and the stages still run the whole chunk.
#include "plugin/processor/engine/DeesserEngine.h"

#include "plugin/processor/dsp/detector/DetectorLevels.h"
#include "plugin/processor/dsp/detector/StereoDetector.h"
#include "plugin/processor/dsp/filters/CrossoverBand.h"
#include "plugin/processor/dsp/filters/DynamicFilterSections.h"
#include "plugin/processor/engine/DeepestChange.h"
#include "plugin/processor/engine/OutputBlend.h"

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

// A dynamic filter on the channels' delayed samples, with the coefficients of sample j from a run: channel c's
// from *sections[c] (channel 0's run for both where the channels share them). A filter at rest at a gain of
// exactly 1 passes its input bit for bit and stays at rest, so it is skipped; beside a channel that must run, it
// runs too, with the same exact result.
template <int NumChannels>
forcedinline void runDynamicFilter (DynamicFilter& filter, const DynamicFilterRun* const (&sections)[2], int j,
                                    const float (&y)[2], const bool (&unity)[2], float (&out)[2]) noexcept
{
    bool resting = true;
    for (int c = 0; c < NumChannels; ++c)
        resting = resting && unity[c] && atRest (filter, c);
    if (resting)
    {
        out[0] = y[0];
        out[1] = y[1];
        return;
    }
    const auto left = sections[0]->at (j);
    if constexpr (NumChannels == 2)
    {
        const auto right = sections[1]->at (j);
        const DynamicFilterSections<DoubleLanes> both{ DoubleLanes::of (left.b0, right.b0),
                                                       DoubleLanes::of (left.b1, right.b1),
                                                       DoubleLanes::of (left.b2, right.b2),
                                                       DoubleLanes::of (left.a1, right.a1),
                                                       DoubleLanes::of (left.a2, right.a2) };
        const auto filtered = both.process (filter, 0, DoubleLanes::of ((double) y[0], (double) y[1]));
        out[0] = (float) filtered.lane (0);
        out[1] = (float) filtered.lane (1);
    }
    else
    {
        out[0] = (float) left.process (filter, 0, (double) y[0]);
    }
}
} // namespace

// A chunk's working buffers. The stages' values have the channels interleaved: sample j of channel c at
// j × channels + c, with room for a group of four past the end.
struct DeesserEngine::Chunk
{
    int count = 0;
    float delayed[2][chunkLength];
    float outputs[2][chunkLength];
    float records[chunkLength];
    int numRecords = 0;

    static constexpr int stageLength = 2 * chunkLength + 4;
    alignas (16) float band[stageLength]; // the detector's band samples
    alignas (16) float peak[stageLength]; // the envelopes after each sample
    alignas (16) float wide[stageLength];
    alignas (16) float meanSquare[stageLength];
    alignas (16) float reduction[stageLength]; // the targets, then the smoothed reductions in dB
    alignas (16) float root[stageLength];      // the gains' eighth roots
    alignas (16) float gain[stageLength];      // the linear gains
    SampleControls controls[chunkLength];
    DynamicFilterRun sections[2], fadingSections[2]; // the dynamic filter's, the fading filter's
    bool sharedSections = false; // both channels' gains equal over the chunk: one set of coefficients
};

// The filters of the chunk's last stage, copied in and out around it.
struct DeesserEngine::ChunkFilters
{
    DynamicFilter reducing, fading;
    Biquad highPass, lowPass; // the listen band's crossovers
};

// The designs the chunk's samples run with, each from its first sample on: during a band-edge ramp the crossovers
// and the dynamic filter change every 8th sample, so the ramp is stepped through the chunk first, its designs kept
// here, and every stage then runs the whole chunk, taking each design where it starts. Design 0 is the one in
// place as the chunk starts. Without a ramp the chunk is one stretch with the filters as they are.
struct DeesserEngine::ChunkDesigns
{
    struct Design
    {
        double highPass[5], lowPass[5]; // the crossovers' b0, b1, b2, a1, a2
        BandDesign band;                // the dynamic filter's
    };

    int count = 0;
    int start[chunkLength + 1]; // design k from sample start[k] up to start[k + 1]
    Design designs[chunkLength];

    static void save (const Biquad& section, double (&to)[5]) noexcept
    {
        to[0] = section.b0, to[1] = section.b1, to[2] = section.b2, to[3] = section.a1, to[4] = section.a2;
    }

    static void apply (const double (&from)[5], Biquad& section) noexcept
    {
        section.b0 = from[0], section.b1 = from[1], section.b2 = from[2], section.a1 = from[3], section.a2 = from[4];
    }
};

// The detector's input: the main input before the lookahead, or with "External Sidechain" on the key's
// channel min (c, channels - 1) of a usable sidechain. Samples beyond a key shorter than the block, or of a
// key that is missing, are silence.
struct DeesserEngine::DetectorSource
{
    const float* channels[2] = { nullptr, nullptr };
    int length = 0;

    float sample (int c, int i) const noexcept { return i < length ? cleanDetectorSample (channels[c][i]) : 0.0f; }
};

// The listen band's sections restart from the state they would hold had they kept running: the crossovers
// forget their past within a hundred samples or so (their poles lie within 0.96 of the origin per sample up to
// 192 kHz), so running them over the last delayed samples they missed rebuilds that state to well within
// 0.01 dB. Started from silence instead, they would be heard for a moment as Listen fades in.
void DeesserEngine::restartAudioBand (int numChannels, bool bandOn) noexcept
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
forcedinline void DeesserEngine::delayChunk (Chunk& chunk, float* const (&channels)[2], int numChannels,
                                             int start) noexcept
{
    const float* inputs[2] = { channels[0] + start, numChannels > 1 ? channels[1] + start : nullptr };
    float* delayed[2] = { chunk.delayed[0], chunk.delayed[1] };
    lookaheadLine.process (inputs, delayed, numChannels, chunk.count);
    // A chunk is shorter than the history, so it wraps around its end at most once.
    static_assert (chunkLength <= audioBandHistoryLength);
    const int beforeWrap = std::min (chunk.count, audioBandHistoryLength - audioBandHistoryPosition);
    for (int c = 0; c < numChannels; ++c)
    {
        auto& history = audioBandHistory[(size_t) c];
        std::copy (chunk.delayed[c], chunk.delayed[c] + beforeWrap, history.begin() + audioBandHistoryPosition);
        std::copy (chunk.delayed[c] + beforeWrap, chunk.delayed[c] + chunk.count, history.begin());
    }
    audioBandHistoryPosition = (audioBandHistoryPosition + chunk.count) & (audioBandHistoryLength - 1);
}

// The detector over the chunk: its band samples and envelopes sample by sample, each stretch with its design's
// crossovers, then the levels and their targets.
template <int NumChannels, bool Ramping>
forcedinline void DeesserEngine::detectChunk (Chunk& chunk, const ChunkDesigns& designs, const DetectorSource& source,
                                              int start, const BlockSettings& block) noexcept
{
    [[maybe_unused]] StereoDetector stereoDetector (detector);
    for (int k = 0; k < designs.count; ++k)
    {
        // In registers for the stretch: the sections' coefficients are not read again after each state store.
        Biquad highPass = highPassDetector, lowPass = lowPassDetector;
        if constexpr (Ramping)
        {
            ChunkDesigns::apply (designs.designs[k].highPass, highPass);
            ChunkDesigns::apply (designs.designs[k].lowPass, lowPass);
        }
        for (int j = designs.start[k]; j < designs.start[k + 1]; ++j)
        {
            if constexpr (NumChannels == 2)
            {
                const float x[2] = { source.sample (0, start + j), source.sample (1, start + j) };
                const auto bands = bandSample (highPass, lowPass, 0, DoubleLanes::of (x[0], x[1]), block.bandOn);
                const float band[2] = { (float) bands.lane (0), (float) bands.lane (1) };
                stereoDetector.follow (x, band, block.coefficients);
                chunk.band[2 * j] = band[0];
                chunk.band[2 * j + 1] = band[1];
                stereoDetector.storeEnvelopes (chunk.peak + 2 * j, chunk.wide + 2 * j, chunk.meanSquare + 2 * j);
            }
            else
            {
                const float x = source.sample (0, start + j);
                const float band = bandSample (highPass, lowPass, 0, x, block.bandOn);
                detector.follow (0, x, band, block.coefficients);
                chunk.band[j] = band;
                chunk.peak[j] = detector.bandPeak[0];
                chunk.wide[j] = detector.widePeak[0];
                chunk.meanSquare[j] = detector.meanSquare2[0];
            }
        }
        highPassDetector = highPass;
        lowPassDetector = lowPass;
    }
    if constexpr (NumChannels == 2)
        stereoDetector.storeTo (detector);
    targetChunk<NumChannels> (chunk, block);
}

// The levels of the chunk's envelopes and the reductions they aim for, four values at a time.
template <int NumChannels>
forcedinline void DeesserEngine::targetChunk (Chunk& chunk, const BlockSettings& block) noexcept
{
    for (int i = 0; i < chunk.count * NumChannels; i += 4)
    {
        const auto peak = FloatLanes::load (chunk.peak + i), wide = FloatLanes::load (chunk.wide + i),
                   meanSquare = FloatLanes::load (chunk.meanSquare + i);
        // Clearly below the knee every target is 0, whatever the exact levels: no logarithm needed.
        if (levelsAtOrBelow (peak, wide, meanSquare, block.relative, block.belowKneeSquared))
        {
            FloatLanes (0.0f).store (chunk.reduction + i);
            continue;
        }
        const auto level = levelFromValues (peak, wide, meanSquare, block.relative);
        // The linked level is the louder channel's: each lane against its pair's other channel.
        auto linked = level;
        if constexpr (NumChannels == 2)
            linked = maxOf (level, FloatLanes (_mm_shuffle_ps (level.v, level.v, _MM_SHUFFLE (2, 3, 0, 1))));
        targetReductionDb (level, linked, block.gainSettings).store (chunk.reduction + i);
    }
}

// The gain computer's smoothing over the chunk, sample by sample; then the gains and their eighth roots four at
// a time, and the dynamic filter's coefficients from them, each stretch with its design, once for both channels
// while their gains agree.
template <int NumChannels, bool Ramping>
forcedinline void DeesserEngine::gainChunk (Chunk& chunk, const ChunkDesigns& designs,
                                            const BlockSettings& block) noexcept
{
    GainComputer computer = gainComputer; // in registers for the chunk
    for (int j = 0; j < chunk.count; ++j)
        for (int c = 0; c < NumChannels; ++c)
        {
            float& value = chunk.reduction[j * NumChannels + c];
            value = computer.stepTowards (c, value, block.coefficients, chunk.controls[j].holding);
        }
    gainComputer = computer;

    for (int i = 0; i < chunk.count * NumChannels; i += 4)
    {
        const auto reduction = FloatLanes::load (chunk.reduction + i);
        const auto reducing = reduction > FloatLanes (0.0f);
        const auto root = select (reducing, eighthRootOfGain (reduction), FloatLanes (1.0f));
        const auto square = root * root, fourth = square * square;
        root.store (chunk.root + i);
        select (reducing, fourth * fourth, FloatLanes (1.0f)).store (chunk.gain + i);
    }

    chunk.sharedSections = true;
    if constexpr (NumChannels == 2)
        for (int j = 0; j < chunk.count; ++j)
            chunk.sharedSections = chunk.sharedSections && chunk.root[2 * j] == chunk.root[2 * j + 1];
    const bool fading = bandShapeFade.isFading();
    for (int c = 0; c < (chunk.sharedSections ? 1 : NumChannels); ++c)
    {
        // Stretch by stretch in order: an odd stretch's one sample past its end is the next one's first.
        for (int k = 0; k < designs.count; ++k)
            chunk.sections[c].forRoots (Ramping ? designs.designs[k].band : dynamicFilter, chunk.root + c, NumChannels,
                                        designs.start[k], designs.start[k + 1]);
        if (fading)
            chunk.fadingSections[c].forRoots (fadingFilter, chunk.root + c, NumChannels, 0, chunk.count);
    }
}

// The filters over the chunk sample by sample, the listen band's crossovers with each stretch's design,
// crossfaded while the band shape changes, the end of each sample and its share of the gain change: the deepest
// in dB at full mix, else the least mixed gain.
template <int NumChannels, bool Ramping>
forcedinline void DeesserEngine::filterChunk (Chunk& chunk, DeepestChange& change, const ChunkDesigns& designs,
                                              const BlockSettings& block, bool audioBandHeard) noexcept
{
    // In registers for the chunk: each state store is not read back through memory by the next sample.
    ChunkFilters filters{ dynamicFilter, fadingFilter, highPassAudio, lowPassAudio };
    for (int k = 0; k < designs.count; ++k)
    {
        if constexpr (Ramping)
        {
            ChunkDesigns::apply (designs.designs[k].highPass, filters.highPass);
            ChunkDesigns::apply (designs.designs[k].lowPass, filters.lowPass);
        }
        for (int j = designs.start[k]; j < designs.start[k + 1]; ++j)
            filterSample<NumChannels> (chunk, filters, change, j, block, audioBandHeard);
    }
    dynamicFilter = filters.reducing;
    fadingFilter = filters.fading;
    highPassAudio = filters.highPass;
    lowPassAudio = filters.lowPass;
}

// One sample of filterChunk.
template <int NumChannels>
forcedinline void DeesserEngine::filterSample (Chunk& chunk, ChunkFilters& filters, DeepestChange& change, int j,
                                               const BlockSettings& block, bool audioBandHeard) noexcept
{
    const auto& controls = chunk.controls[j];
    const float* reduction = chunk.reduction + j * NumChannels;
    const float* gain = chunk.gain + j * NumChannels;
    float y[2] = {}, audioBand[2] = {}, filtered[2] = {};
    bool unity[2] = { true, true };
    for (int c = 0; c < NumChannels; ++c)
    {
        y[c] = chunk.delayed[c][j];
        unity[c] = reduction[c] == 0.0f;
    }
    if (audioBandHeard)
    {
        if constexpr (NumChannels == 2)
        {
            const auto bands =
                bandSample (filters.highPass, filters.lowPass, 0, DoubleLanes::of (y[0], y[1]), block.bandOn);
            audioBand[0] = (float) bands.lane (0);
            audioBand[1] = (float) bands.lane (1);
        }
        else
        {
            audioBand[0] = bandSample (filters.highPass, filters.lowPass, 0, y[0], block.bandOn);
        }
    }

    const bool fading = bandShapeFade.isFading();
    const float fadeWeight = bandShapeFade.nextWeight (block.fadeStep);
    const int right = chunk.sharedSections ? 0 : 1;
    const DynamicFilterRun* const sections[2] = { &chunk.sections[0], &chunk.sections[right] };
    runDynamicFilter<NumChannels> (filters.reducing, sections, j, y, unity, filtered);
    if (fading)
    {
        float old[2] = {};
        const DynamicFilterRun* const fadingSections[2] = { &chunk.fadingSections[0], &chunk.fadingSections[right] };
        runDynamicFilter<NumChannels> (filters.fading, fadingSections, j, y, unity, old);
        for (int c = 0; c < NumChannels; ++c)
            filtered[c] = old[c] + (filtered[c] - old[c]) * fadeWeight;
    }

    DeepestChange sampleChange;
    for (int c = 0; c < NumChannels; ++c)
    {
        const float listenBand = block.external ? chunk.band[j * NumChannels + c] : audioBand[c];
        chunk.outputs[c][j] = blendOutput (filtered[c], y[c], gain[c], listenBand, controls);
        sampleChange.addChannel (-reduction[c], gain[c], controls.mix);
    }
    change.add (sampleChange);
    float record = 0.0f;
    if (historyInterval.add (sampleChange, record))
        chunk.records[chunk.numRecords++] = record;
}

// During a band-edge ramp the ramp is stepped through the chunk ahead of its samples: its designs every 8th
// sample, and once the ramp has ended the one that settles it (the redesign due on every further sample changes
// nothing). Without a ramp the filters keep their designs over the chunk.
template <bool Ramping>
forcedinline void DeesserEngine::planChunk (ChunkDesigns& designs, int count, bool bandOn) noexcept
{
    designs.count = 0;
    if constexpr (Ramping)
    {
        // In registers for the chunk: the redesigns' calls would otherwise make them reload after each.
        auto from = fromSmoother, to = toSmoother;
        int counter = updateCounter;
        for (int j = 0; j < count; ++j)
        {
            const bool due = advanceBandEdgeRamp (from, to, counter) && redesignChangesAnything (bandOn);
            if (due)
                redesignBandEdges (bandOn);
            if (!due && j > 0)
                continue;
            auto& design = designs.designs[designs.count];
            designs.start[designs.count++] = j;
            ChunkDesigns::save (highPassDetector, design.highPass);
            ChunkDesigns::save (lowPassDetector, design.lowPass);
            design.band = dynamicFilter;
        }
        fromSmoother = from;
        toSmoother = to;
        updateCounter = counter;
    }
    else
    {
        designs.start[designs.count++] = 0;
    }
    designs.start[designs.count] = count;
}

// A chunk: its designs, its controls, then the stages.
template <int NumChannels, bool Ramping>
forcedinline void DeesserEngine::processChunk (Chunk& chunk, ChunkDesigns& designs, DeepestChange& change,
                                               const DetectorSource& source, int start, const BlockSettings& block,
                                               bool audioBandHeard) noexcept
{
    planChunk<Ramping> (designs, chunk.count, block.bandOn);
    // While nothing glides and no hold runs, every sample's controls are the first's.
    if (controlsSteady())
        std::fill (chunk.controls, chunk.controls + chunk.count, nextControls());
    else
        for (int j = 0; j < chunk.count; ++j)
            chunk.controls[j] = nextControls();
    detectChunk<NumChannels, Ramping> (chunk, designs, source, start, block);
    gainChunk<NumChannels, Ramping> (chunk, designs, block);
    filterChunk<NumChannels, Ramping> (chunk, change, designs, block, audioBandHeard);
}

template <int NumChannels, bool Ramping>
forcedinline float DeesserEngine::processSamples (juce::AudioBuffer<float>& main,
                                                  const juce::AudioBuffer<float>* sidechain,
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
    ChunkDesigns designs;
    DeepestChange change;
    for (int start = 0; start < block.numSamples; start += chunkLength)
    {
        chunk.count = std::min (chunkLength, block.numSamples - start);
        chunk.numRecords = 0;
        delayChunk (chunk, channels, NumChannels, start);
        processChunk<NumChannels, Ramping> (chunk, designs, change, source, start, block, audioBandHeard);
        for (int c = 0; c < NumChannels; ++c)
            std::copy (chunk.outputs[c], chunk.outputs[c] + chunk.count, channels[c] + start);
        for (int r = 0; r < chunk.numRecords; ++r)
            writeHistoryRecord (chunk.records[r]);
    }
    return change.deepestDb();
}

// The whole path again, compiled for AVX2 and FMA: every step above is inlined into it and so built for those
// instructions too (SSE intrinsics take their three-operand forms, products and sums fuse), while anything it
// calls out of line stays the form built for every x86-64 processor. It buys about 10 % at the defaults and
// 15 % in the worst case (48 kHz stereo, 64-sample blocks).
template <int NumChannels, bool Ramping>
__attribute__ ((target ("avx2,fma"))) float
DeesserEngine::processSamplesAvx2 (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                   const BlockSettings& block) noexcept
{
    return processSamples<NumChannels, Ramping> (main, sidechain, block);
}

// Fixed at compile time, so that the channel loops unroll and the per-channel state can stay in registers.
template <int NumChannels>
float DeesserEngine::processSamplesFor (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                        const BlockSettings& block) noexcept
{
    if (useAvx2Form)
        return block.ramping ? processSamplesAvx2<NumChannels, true> (main, sidechain, block)
                             : processSamplesAvx2<NumChannels, false> (main, sidechain, block);
    return block.ramping ? processSamples<NumChannels, true> (main, sidechain, block)
                         : processSamples<NumChannels, false> (main, sidechain, block);
}

template float DeesserEngine::processSamplesFor<1> (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*,
                                                    const BlockSettings&) noexcept;
template float DeesserEngine::processSamplesFor<2> (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*,
                                                    const BlockSettings&) noexcept;
} // namespace quell
