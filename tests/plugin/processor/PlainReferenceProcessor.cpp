/*
 * Runs the reference engine's per-sample path and wires it into the scripted test processor.
 * process walks the block one sample at a time. processSample delays every channel through the
 * lookahead line, detects a level per channel from the main or key signal, and links the channels.
 * It then computes each channel's gain and runs the dynamic filter, crossfading while the band
 * shape changes, writes the blended result back in place and feeds the history. The processor
 * overrides prepare and reset the base before the plain engine, and route blocks through runBlock
 * with it.
 */
#include "tests/plugin/processor/PlainReferenceProcessor.h"

#include "plugin/processor/dsp/filters/CrossoverBand.h"

namespace quell::test
{
float PlainReferenceEngine::process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                     const DeesserSettings& settings) noexcept
{
    const auto block = beginBlock (main, settings);
    // Starts at 0 and only moves down, so a block with no channels or no reduction returns 0 dB.
    float blockDeepestDb = 0.0f;
    if (block.numChannels > 0)
        for (int i = 0; i < block.numSamples; ++i)
            blockDeepestDb = std::min (blockDeepestDb, processSample (main, sidechain, block, i));
    return blockDeepestDb;
}

// One sample of every channel, in place; returns its deepest gain change in dB.
float PlainReferenceEngine::processSample (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                           const BlockSettings& block, int i) noexcept
{
    const int numChannels = block.numChannels;
    if (block.ramping)
        stepBandEdgeRamp (block.bandOn);

    float delayed[2] = {};
    for (int c = 0; c < numChannels; ++c)
        delayed[c] = lookaheadLine.pushAndRead (c, main.getSample (c, i));
    // Advanced once, after every channel has been written, so all channels read the same delay
    // position.
    lookaheadLine.advance();

    float level[2] = {}, detectorBand[2] = {};
    for (int c = 0; c < numChannels; ++c)
    {
        const float x = detectorInput (main, sidechain, block.external, c, i);
        detectorBand[c] = bandSample (highPassDetector, lowPassDetector, c, x, block.bandOn);
        level[c] = detector.process (c, x, detectorBand[c], block.coefficients, block.relative);
    }
    const float linked = linkedLevel (level, numChannels);

    const auto controls = nextControls();
    const bool fading = bandShapeFade.isFading();
    const float fadeWeight = bandShapeFade.nextWeight (block.fadeStep);
    float deepestDb = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        const float gain =
            gainComputer.process (c, level[c], linked, block.gainSettings, block.coefficients, controls.holding);
        deepestDb = std::min (deepestDb, effectiveChangeDb (gainComputer.gainState[c], gain, controls.mix));

        const float y = delayed[c];
        const float audioBand = bandSample (highPassAudio, lowPassAudio, c, y, block.bandOn);
        float out = (float) dynamicFilter.process (c, y, gain);
        if (fading)
        {
            const float old = (float) fadingFilter.process (c, y, gain);
            // A linear crossfade: weight 0 gives the fading filter's output and 1 the current
            // filter's. For example, with outputs 0.4 (old) and 0.8 (new) at weight 0.25 the
            // result is 0.5.
            out = old + (out - old) * fadeWeight;
        }
        // With the key selected, the band handed to the blend is the key's detector band rather
        // than the delayed audio's band.
        main.setSample (c, i, blendOutput (out, y, gain, block.external ? detectorBand[c] : audioBand, controls));
    }

    DeepestChange sampleChange;
    sampleChange.addDb (deepestDb);
    float record = 0.0f;
    // Each sample's deepest change goes into the interval. A history record is written only when
    // add reports a finished interval and fills record.
    if (historyInterval.add (sampleChange, record))
        writeHistoryRecord (record);
    return deepestDb;
}

void PlainReferenceProcessor::prepareDsp (double sampleRate, int maximumBlockSize)
{
    ScriptedQuellProcessor::prepareDsp (sampleRate, maximumBlockSize);
    plain.prepare (sampleRate);
}

void PlainReferenceProcessor::processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain)
{
    runBlock (plain, main, sidechain);
}

void PlainReferenceProcessor::resetDsp()
{
    ScriptedQuellProcessor::resetDsp();
    plain.reset();
}
} // namespace quell::test
