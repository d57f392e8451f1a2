// Preset files from outside: parsing one never crashes and gives only finite values with an ID.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "framework/processor/presets/PresetFile.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (const auto contents = zell::parsePresetFile (data, size))
        for (const auto& [id, value] : contents->values)
            if (id.isEmpty() || !std::isfinite (value))
                std::abort();

    // The favourites file shares the text decoding.
    zell::decodeTextFile (data, size);
    return 0;
}
