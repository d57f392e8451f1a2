/*
 * Counts bytes up to numBytes or the first zero byte and returns that count when every sequence
 * before it is well-formed UTF-8. It rejects bad lead bytes, truncated sequences, bad continuation
 * bytes, overlong forms, surrogates and code points above U+10FFFF.
 */
#include "framework/processor/state/StrictUtf8.h"

#include <cstdint>

namespace zell
{
std::optional<std::size_t> strictUtf8Length (const void* data, std::size_t numBytes)
{
    const auto* text = static_cast<const unsigned char*> (data);
    std::size_t i = 0;

    while (i < numBytes && text[i] != 0)
    {
        const auto lead = text[i];
        std::size_t extra = 0;
        std::uint32_t codePoint = 0, smallest = 0;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xe0) == 0xc0)
            extra = 1, codePoint = lead & 0x1fu, smallest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, codePoint = lead & 0x0fu, smallest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, codePoint = lead & 0x07u, smallest = 0x10000;
        else
            return std::nullopt;

        // With numBytes 10, i = 8 and extra 2, the sequence would need index 10, so it is
        // rejected.
        if (numBytes - i <= extra)
            return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xc0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
        }

        // For example, C0 80 decodes to 0, below the smallest value of 0x80 for two bytes, and is
        // rejected as overlong.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return std::nullopt;
        i += extra + 1;
    }

    return i;
}
} // namespace zell
