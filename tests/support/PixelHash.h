#pragma once

#include <cstdint>

#include <juce_graphics/juce_graphics.h>

namespace zell::test
{
// A 64-bit FNV-1a hash of an image's stored bytes, row by row, with its size: two pictures hash the
// same only if every byte is the same. For pinning a picture's exact bytes in a test.
inline std::uint64_t pixelHash (const juce::Image& image)
{
    auto copy = image;
    const juce::Image::BitmapData data (copy, juce::Image::BitmapData::readOnly);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto add = [&hash] (std::uint8_t byte) { hash = (hash ^ byte) * 0x100000001b3ull; };
    for (const auto value : { data.width, data.height, data.pixelStride })
        add ((std::uint8_t) value);
    for (int y = 0; y < data.height; ++y)
    {
        const auto* row = data.getLinePointer (y);
        for (int i = 0; i < data.width * data.pixelStride; ++i)
            add (row[i]);
    }
    return hash;
}
} // namespace zell::test
