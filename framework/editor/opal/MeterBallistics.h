#pragma once

#include "framework/processor/metering/LevelMeterSource.h"

namespace zell::opal
{
// The output meter's bars, hold lines, clip lamps and peak readout, advanced once per display frame
// from what the audio thread left in a LevelMeterSource. Bars jump up to a new peak and fall at
// 15 dB/s; a hold line stays 1.5 s, then drops to the bar and holds again; clipping (a peak at or
// above -0.001 dB) lights a lamp until reset.
class MeterBallistics
{
public:
    static constexpr float floorDb = -120.0f;
    static constexpr float shownFloorDb = -60.0f; // the scale's bottom: bars and holds below it show as empty
    static constexpr float fallDbPerSecond = 15.0f;
    static constexpr double holdSeconds = 1.5;
    static constexpr float clipDb = -0.001f;

    struct ChannelState
    {
        float levelDb = floorDb;
        float holdDb = floorDb;
        double holdTime = 0.0;
        bool clipped = false;

        // Whether the two show the same: levels and holds below the scale's bottom all show as empty.
        bool showsAs (const ChannelState& other) const
        {
            const auto shown = [] (float db) { return db > shownFloorDb ? db : shownFloorDb; };
            return shown (levelDb) == shown (other.levelDb) && shown (holdDb) == shown (other.holdDb) &&
                   clipped == other.clipped;
        }
    };

    // Takes and clears the source (count first, then peak, each with one atomic exchange, so every
    // block is read by exactly one frame) and advances to the frame at `timestampSeconds`. A mono
    // source drives both channels. Returns whether anything shown changed.
    bool advance (double timestampSeconds, LevelMeterSource& meter);

    // What a click on the meter does: hold lines to the bars, lamps out, readout back to "-".
    void reset();

    ChannelState channels[2];
    float peakDb = floorDb; // highest peak since the last reset
    double clock = 0.0;     // seconds of frames since construction
    double lastFrameTime = 0.0;

private:
    void advanceChannel (ChannelState& channel, float peak, bool hasAudio, float dt);
};
} // namespace zell::opal
