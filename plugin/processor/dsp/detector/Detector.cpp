/*
 * Chooses the sample the detector hears and turns channel c's band envelope into a level in dB,
 * either absolute or relative to a reference taken from the whole detector input.
 */
#include "plugin/processor/dsp/detector/Detector.h"

#include "plugin/processor/dsp/detector/LevelDb.h"

namespace quell
{
float detectorInput (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                     bool externalSidechain, int channel, int sample) noexcept
{
    float x = 0.0f;
    if (!externalSidechain)
    {
        if (channel < main.getNumChannels() && sample < main.getNumSamples())
            x = main.getReadPointer (channel)[sample];
    }
    else if (sidechain != nullptr && sidechain->getNumChannels() > 0 && sample < sidechain->getNumSamples())
    {
        // A one-channel sidechain feeds both channels: for channel 1 it reads channel 0.
        x = sidechain->getReadPointer (std::min (channel, sidechain->getNumChannels() - 1))[sample];
    }
    return cleanDetectorSample (x);
}

// Assigning a default Detector zeroes every history and envelope at once.
void Detector::reset() noexcept
{
    *this = Detector{};
}

float Detector::process (int c, float x, float band, const DetectorCoefficients& coefficients, bool relative) noexcept
{
    follow (c, x, band, coefficients);
    if (!relative)
        return levelDb (bandPeak[c]);

    constexpr float referenceFloorDb = -60.0f;
    // Since bandPeak is one of the terms, the relative level is never above 0 dB. For example,
    // with bandPeak 0.1, widePeak 0.5 and meanSquare2 0.04, the terms are 0.18, 0.15 and 0.1, so
    // the level is 20 log10 (0.1 / 0.18) ≈ -5.1 dB.
    const float reference = std::max ({ 0.9f * std::sqrt (meanSquare2[c]), 0.3f * widePeak[c], bandPeak[c] });
    if (reference > 0.0f)
    {
        const float referenceDb = levelDb (reference);
        if (referenceDb > referenceFloorDb)
            return levelDb (bandPeak[c]) - referenceDb;
    }
    // Reached when there is no reference, or when it is at or below -60 dB.
    return levelFloorDb;
}
} // namespace quell
