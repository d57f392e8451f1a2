#pragma once

#include <cstddef>
#include <optional>

namespace zell
{
// Checks text from outside (a host's state chunk, a preset file) before any JUCE string sees it:
// JUCE steps over a multi-byte sequence by its lead byte alone, so bytes that are not valid UTF-8
// would have every reader run past their end, and JUCE decodes overlong forms, surrogates and code
// points past U+10FFFF differently in different places, so a name would not survive being written
// again. Returns the number of bytes before the first zero byte (where the text ends for JUCE too),
// or nothing if those bytes are not UTF-8 as a conforming encoder writes it.
std::optional<std::size_t> strictUtf8Length (const void* data, std::size_t numBytes);
} // namespace zell
