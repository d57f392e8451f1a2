/*
 * Finds an embedded file by scanning the generated resource list and comparing each entry's
 * original file name with the one asked for. The first match is returned. An unknown name yields
 * the default resource, which is null and invalid.
 */
#include "framework/editor/look/EmbeddedResources.h"

#include <cstring>

#include <ZellBinaryData.h>

namespace zell
{
EmbeddedResource embeddedResource (const char* originalFileName)
{
    for (int i = 0; i < ZellBinaryData::namedResourceListSize; ++i)
    {
        const auto* resourceName = ZellBinaryData::namedResourceList[i];
        const auto* fileName = ZellBinaryData::getNamedResourceOriginalFilename (resourceName);
        if (fileName == nullptr || std::strcmp (fileName, originalFileName) != 0)
            continue;

        EmbeddedResource resource;
        resource.data = ZellBinaryData::getNamedResource (resourceName, resource.size);
        return resource;
    }
    return {};
}
} // namespace zell
