#pragma once

namespace quell
{
class QuellProcessor;

// The screen's side of the processor's gain-reduction history: the FIFO has one reader, the open screen,
// once per frame.
namespace history
{
// Consumes every record that is ready without reading it, so an opening screen shows nothing from
// before it was there.
void discardPending (QuellProcessor& processor) noexcept;

// The deepest gain change (dB, 0 or negative) of the last block and of every record that is ready,
// consuming them; 0 instead of the last block while the processor is bypassed.
float takeDeepest (QuellProcessor& processor) noexcept;
} // namespace history
} // namespace quell
