#pragma once

#include <juce_core/juce_core.h>

namespace quell
{
// One record of the gain-reduction history the screen draws: the deepest gain change of the
// record's interval in dB (0 or negative).
struct HistoryPoint
{
    float gainReductionDb = 0.0f;
};

// The engine's end of the gain-reduction history: a single-producer FIFO over records that their owner keeps
// (the processor, where the screen reads them).
class HistoryWriter
{
public:
    HistoryWriter (juce::AbstractFifo& fifoToWrite, HistoryPoint* recordsToWrite) noexcept
        : fifo (fifoToWrite)
        , records (recordsToWrite)
    {
    }

    void write (float gainReductionDb) noexcept
    {
        // A full FIFO drops the record: the screen is behind, and the audio thread never waits.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 > 0)
            records[scope.startIndex1].gainReductionDb = gainReductionDb;
        else if (scope.blockSize2 > 0)
            records[scope.startIndex2].gainReductionDb = gainReductionDb;
    }

private:
    juce::AbstractFifo& fifo;
    HistoryPoint* records;
};
} // namespace quell
