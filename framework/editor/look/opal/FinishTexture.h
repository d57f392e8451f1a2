#pragma once

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/look/opal/PlateRandom.h"

namespace zell::opal
{
// Fills target (an RGB image of about width x height plate units at unit device pixels each) with
// the finish's brushed and grained texture, drawing from the plate generator state.
void renderFinishTexture (juce::Image& target, float width, float height, float unit, int finish,
                          PlateRandomState& state);
} // namespace zell::opal
