/*
 * Drains one AnalyzerFifo into a SpectrumEngine once per display frame and keeps the FIFO's
 * enabled flag in step with the channel. Construction turns the feed on, destruction turns it off,
 * and setActive switches it between. Each update copies the readable samples into scratch and
 * hands them to the engine before it runs the engine's frame.
 */
#include "framework/editor/analyzer/SpectrumChannel.h"

namespace zell
{
SpectrumChannel::SpectrumChannel (AnalyzerFifo* fifoToRead)
    : fifo (fifoToRead)
    , scratch ((size_t) AnalyzerFifo::capacity, 0.0f)
{
    if (fifo != nullptr)
        fifo->enabled.store (true, std::memory_order_relaxed);
}

SpectrumChannel::~SpectrumChannel()
{
    // A closed analyzer costs the audio thread nothing.
    if (fifo != nullptr)
        fifo->enabled.store (false, std::memory_order_relaxed);
}

void SpectrumChannel::setActive (bool on) noexcept
{
    if (fifo == nullptr || on == active)
        return;

    active = on;
    fifo->enabled.store (on, std::memory_order_relaxed);
    // Turning on again wipes the old curves and history, so stale audio never shows.
    if (on)
        engine.resetPicture();
}

bool SpectrumChannel::update (float minFrequency, float maxFrequency, int numBins, float dtSeconds,
                              const SpectrumSpeedSettings& settings)
{
    if (fifo == nullptr || numBins <= 0 || !active)
        return false;

    // An unchanged layout returns at once, so calling this every frame costs little.
    engine.setLayout (minFrequency, maxFrequency, numBins);

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The two runs cover the FIFO's wrap; scratch's size caps one read at the FIFO's capacity.
    fifo->fifo.prepareToRead ((int) scratch.size(), start1, size1, start2, size2);
    std::copy (fifo->data + start1, fifo->data + start1 + size1, scratch.begin());
    std::copy (fifo->data + start2, fifo->data + start2 + size2, scratch.begin() + size1);
    // Only after both copies, so the audio thread cannot overwrite samples still being read.
    fifo->fifo.finishedRead (size1 + size2);
    engine.addSamples (scratch.data(), size1 + size2);

    return engine.update (dtSeconds, (float) fifo->sampleRate.load (std::memory_order_relaxed), settings);
}
} // namespace zell
