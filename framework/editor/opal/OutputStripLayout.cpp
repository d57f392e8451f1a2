/*
 * Computes the strip's geometry from its size and knob count. Painting and repaint-area code share
 * it, so a change here moves what is drawn and what is invalidated together.
 */
#include "framework/editor/opal/OutputStripLayout.h"

namespace zell::opal
{
OutputStripLayout outputStripLayout (int width, int height, int numKnobs)
{
    constexpr float knobPitch = 101.6f;
    const auto w = (float) width, h = (float) height;

    OutputStripLayout layout;
    layout.readoutArea = { w / 2.0f - 26.4f, 32.8f, 52.8f, 20.8f };

    // Room kept under the meter for the knobs, or a small reserve without any.
    const auto reserve = numKnobs <= 0 ? 40.0f : (float) (numKnobs - 1) * 127.0f + 171.0f;
    layout.meterArea = { 25.6f, 83.2f, 44.0f, h - 83.2f - 0.8f * reserve };

    layout.knobBounds.resize ((size_t) juce::jmax (0, numKnobs));
    auto y = h - 14.4f;
    const auto kx = juce::roundToInt (w / 2.0f - 30.0f);
    // The loop runs from the last knob upward: the last knob's top sits at h - 100, and each knob
    // above it is 101.6 higher.
    for (int i = numKnobs - 1; i >= 0; --i)
    {
        layout.knobBounds[(size_t) i] = { kx, juce::roundToInt (y - 85.6f), 60, 86 };
        y -= knobPitch;
    }
    return layout;
}

juce::Rectangle<float> clipLampBounds (int channel)
{
    const auto r = 3.5f * clipLampRadius;
    // The channel is clamped to 0 or 1, and the extra unit of height covers the shadow.
    return { clipLampX[juce::jlimit (0, 1, channel)] - r, clipLampY - r, 2.0f * r, 2.0f * r + 1.0f };
}

float meterLevelToY (juce::Rectangle<float> meterArea, float dB)
{
    // -12 dB maps to 0.31 of the usable height; -42 dB maps to 18/36 * 0.38 + 0.62 = 0.81.
    const auto a = dB > -24.0f ? (-dB / 24.0f) * 0.62f : ((-dB - 24.0f) / 36.0f) * 0.38f + 0.62f;
    return meterArea.getY() + 4.8f + (meterArea.getHeight() - 9.6f) * juce::jlimit (0.0f, 1.0f, a);
}

const std::vector<int>& meterScaleValues (float meterHeight)
{
    static const std::vector<int> all{ 0, 3, 6, 9, 12, 18, 24, 36, 48, 60 };
    static const std::vector<int> eight{ 0, 3, 6, 12, 18, 24, 36, 60 };
    static const std::vector<int> five{ 0, 6, 12, 24, 60 };

    // A height of 250 gives m = 312.5, so all ten values show; 220 gives 275, so eight show.
    const auto m = meterHeight / 0.8f;
    if (m > 300.0f)
        return all;
    return m > 260.0f ? eight : five;
}
} // namespace zell::opal
