/*
 * Reads the processor's gain-reduction history FIFO for the screen. One function drops every ready
 * record unread; the other folds the live value and the ready records into their minimum.
 */
#include "plugin/editor/screen/GainReductionFeed.h"

#include <algorithm>

#include "plugin/processor/QuellProcessor.h"

namespace quell::history
{
void discardPending (QuellProcessor& processor) noexcept
{
    // Every ready record is passed over in one step by moving the read position past all of them.
    processor.historyFifo.finishedRead (processor.historyFifo.getNumReady());
}

float takeDeepest (QuellProcessor& processor) noexcept
{
    const auto* bypass = processor.getBypassParameter();
    // A bypass value above 0.5 starts the minimum at 0, so while bypassed only the queued records
    // can pull it lower.
    float g = bypass != nullptr && bypass->getValue() > 0.5f
                  ? 0.0f
                  : processor.gainReductionDb.load (std::memory_order_relaxed);

    // The ready records can wrap around the end of the buffer, so they come as two blocks and both
    // are scanned.
    const auto read = processor.historyFifo.read (processor.historyFifo.getNumReady());
    for (int i = 0; i < read.blockSize1; ++i)
        g = std::min (g, processor.historyBuffer[(size_t) (read.startIndex1 + i)].gainReductionDb);
    for (int i = 0; i < read.blockSize2; ++i)
        g = std::min (g, processor.historyBuffer[(size_t) (read.startIndex2 + i)].gainReductionDb);
    return g;
}
} // namespace quell::history
