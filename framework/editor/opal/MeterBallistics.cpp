/*
 * Turns the peaks the audio thread left into bar levels, hold lines, clip flags and an overall
 * peak, once per display frame. advance takes both channels' readings first, snapshots what is
 * shown, runs advanceChannel on each channel and then compares the two states. reset works on the
 * same members when the meter is clicked.
 */
#include "framework/editor/opal/MeterBallistics.h"

#include <cmath>

#include "framework/editor/common/FrameSmoother.h"

namespace zell::opal
{
namespace
{
struct ChannelReading
{
    float peak = 0.0f;
    bool hasAudio = false;
};

ChannelReading take (LevelMeterSource& meter, int channel)
{
    // A zero count means no block arrived since the last frame, so the channel is treated as
    // silent.
    const auto count = meter.count[channel].exchange (0);
    const auto peak = meter.peak[channel].exchange (0.0f);
    return { peak, count > 0 };
}
} // namespace

bool MeterBallistics::advance (double timestampSeconds, LevelMeterSource& meter)
{
    const auto dt = (float) frameDeltaSeconds (lastFrameTime, timestampSeconds);
    clock += (double) dt;

    const auto left = take (meter, 0);
    // A mono source is read once and its reading is reused for the right channel, because a second
    // take would find the source already cleared.
    const auto right = meter.numChannels.load() >= 2 ? take (meter, 1) : left;

    // The snapshot lets showsAs ignore changes that happen below the scale's bottom.
    const ChannelState before[2] = { channels[0], channels[1] };
    const auto peakBefore = peakDb;
    advanceChannel (channels[0], left.peak, left.hasAudio, dt);
    advanceChannel (channels[1], right.peak, right.hasAudio, dt);
    return !channels[0].showsAs (before[0]) || !channels[1].showsAs (before[1]) || peakDb != peakBefore;
}

void MeterBallistics::advanceChannel (ChannelState& channel, float peak, bool hasAudio, float dt)
{
    // A peak of 0.5 gives 20 * log10(0.5) ≈ -6.02 dB; a zero peak maps to floorDb, so log10(0) is
    // never taken.
    const auto db = peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), floorDb) : floorDb;
    // At 60 frames per second, dt ≈ 0.0167 s, so the bar falls about 0.25 dB per frame unless a
    // louder reading lifts it.
    channel.levelDb =
        juce::jmax (floorDb, juce::jmax (channel.levelDb - fallDbPerSecond * dt, hasAudio ? db : floorDb));

    // The hold is re-armed when a reading reaches it, or once it has been held for more than 1.5
    // s.
    if (db >= channel.holdDb || clock - channel.holdTime > holdSeconds)
    {
        channel.holdDb = hasAudio ? juce::jmax (channel.levelDb, db) : channel.levelDb;
        channel.holdTime = clock;
    }

    if (hasAudio)
    {
        if (db >= clipDb)
            channel.clipped = true;
        peakDb = juce::jmax (peakDb, db);
    }
}

void MeterBallistics::reset()
{
    for (auto& channel : channels)
    {
        // The hold timer restarts now, so the hold lines stay at the bars for a full hold period.
        channel.holdDb = channel.levelDb;
        channel.clipped = false;
        channel.holdTime = clock;
    }
    peakDb = floorDb;
}
} // namespace zell::opal
