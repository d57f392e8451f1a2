#pragma once

#include <vector>

#include "plugin/processor/engine/HistoryWriter.h"

namespace quell::test
{
// Every record of a gain-reduction history that is ready, read as its screen reads them.
inline std::vector<float> drainHistory (juce::AbstractFifo& fifo, const HistoryPoint* records)
{
    std::vector<float> out;
    const auto scope = fifo.read (fifo.getNumReady());
    for (int k = 0; k < scope.blockSize1; ++k)
        out.push_back (records[scope.startIndex1 + k].gainReductionDb);
    for (int k = 0; k < scope.blockSize2; ++k)
        out.push_back (records[scope.startIndex2 + k].gainReductionDb);
    return out;
}
} // namespace quell::test
