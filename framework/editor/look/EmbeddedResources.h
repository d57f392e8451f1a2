#pragma once

#include <cstddef>

namespace zell
{
// A file compiled into the module (fonts, the logo), found by its original file name such as
// "corvel-b.png". Data is null and size 0 when there is no such file.
struct EmbeddedResource
{
    const char* data = nullptr;
    int size = 0;

    bool isValid() const noexcept { return data != nullptr && size > 0; }
};

EmbeddedResource embeddedResource (const char* originalFileName);
} // namespace zell
