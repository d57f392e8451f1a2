#pragma once

#include "framework/editor/analyzer/SpectrumEngine.h"
#include "framework/processor/metering/AnalyzerFifo.h"

#include <vector>

namespace zell
{
// One analyzer feed: drains its FIFO once per display frame into the engine. The FIFO's enabled
// flag follows the channel, so the audio thread feeds it only while the channel is alive and on.
class SpectrumChannel
{
public:
    explicit SpectrumChannel (AnalyzerFifo* fifoToRead);
    ~SpectrumChannel();

    // Switching on starts the picture afresh; nothing happens without a FIFO or without a change.
    void setActive (bool on) noexcept;

    // One display frame over numBins log-spaced bins from minFrequency to maxFrequency. True when
    // the picture changed.
    bool update (float minFrequency, float maxFrequency, int numBins, float dtSeconds,
                 const SpectrumSpeedSettings& settings);

    AnalyzerFifo* const fifo;
    SpectrumEngine engine;
    std::vector<float> scratch;
    bool active = true;

    SpectrumChannel (const SpectrumChannel&) = delete;
    SpectrumChannel& operator= (const SpectrumChannel&) = delete;
};
} // namespace zell
