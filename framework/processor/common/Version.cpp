/*
 * Returns the build's version text, made once on first call.
 */
#include "framework/processor/common/Version.h"

namespace zell
{
const juce::String& versionString()
{
    static const juce::String version{ ZELL_VERSION_STRING };
    return version;
}
} // namespace zell
