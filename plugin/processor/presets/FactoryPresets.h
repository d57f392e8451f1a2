#pragma once

#include <vector>

#include "framework/processor/presets/FactoryPreset.h"

namespace quell
{
// The de-esser's 13 factory presets, in the browser's order.
std::vector<zell::FactoryPreset> factoryPresets();
} // namespace quell
