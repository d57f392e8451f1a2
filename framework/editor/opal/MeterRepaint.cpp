#include "framework/editor/opal/MeterRepaint.h"

#include "framework/editor/opal/OutputStripLayout.h"

namespace zell::opal
{
namespace
{
// Past the drawn edges: a bar's top line, the snap of an edge to the device pixel, antialiasing.
constexpr float margin = 2.0f;

float shownDb (float db)
{
    return juce::jmax (db, MeterBallistics::shownFloorDb);
}

void addRows (juce::RectangleList<int>& area, float x, float width, float y1, float y2)
{
    const auto top = juce::jmin (y1, y2) - margin, bottom = juce::jmax (y1, y2) + margin;
    area.add (
        juce::Rectangle<float> (x - margin, top, width + 2.0f * margin, bottom - top).getSmallestIntegerContainer());
}

void addChannel (juce::RectangleList<int>& area, juce::Rectangle<float> meterArea, float x,
                 const MeterBallistics::ChannelState& before, const MeterBallistics::ChannelState& after)
{
    // A bar at the scale's bottom is not drawn: its top is then the bottom, where every bar ends.
    const auto levelBefore = shownDb (before.levelDb), levelAfter = shownDb (after.levelDb);
    if (levelBefore != levelAfter)
        addRows (area, x, meterBarWidth, meterLevelToY (meterArea, levelBefore), meterLevelToY (meterArea, levelAfter));

    // The hold line turns red at full scale without moving: both places whenever it shows differently.
    const auto holdBefore = shownDb (before.holdDb), holdAfter = shownDb (after.holdDb);
    const auto red = [] (float db) { return db >= MeterBallistics::clipDb; };
    if (holdBefore != holdAfter || red (before.holdDb) != red (after.holdDb))
        for (const auto db : { holdBefore, holdAfter })
            if (db > MeterBallistics::shownFloorDb)
            {
                const auto y = meterLevelToY (meterArea, db);
                addRows (area, x, meterBarWidth, y - 0.75f, y + 0.75f);
            }
}
} // namespace

void meterChangedArea (juce::Rectangle<float> meterArea, juce::Rectangle<float> readoutArea,
                       const MeterBallistics& before, const MeterBallistics& after, juce::RectangleList<int>& area)
{
    area.clear();
    for (int c = 0; c < 2; ++c)
    {
        addChannel (area, meterArea, meterBarX[c], before.channels[c], after.channels[c]);
        if (before.channels[c].clipped != after.channels[c].clipped)
            area.add (clipLampBounds (c).expanded (margin).getSmallestIntegerContainer());
    }
    // The readout's text and colour follow the peak alone.
    if (before.peakDb != after.peakDb)
        area.add (readoutArea.expanded (margin).getSmallestIntegerContainer());
}
} // namespace zell::opal
