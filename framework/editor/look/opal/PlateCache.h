#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::opal
{
// The rendered plate of one owner (a control plate, an output strip). The owner only constructs
// it; paintPlate fills it and renders again only when the size, the pixel scale (by more than
// 0.01), the finish or the seed changed.
struct PlateCache
{
    juce::Image image;
    int width = 0;
    int height = 0;
    float scale = 0.0f;
    int finish = 0;
    int seed = 0;
};

// Paints a plate whose face fills plate, in the owner's coordinates, from the owner's cache.
void paintPlate (PlateCache& cache, juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> plate,
                 int finish, int seed);

// Plates narrower than this get the smaller corner cut.
constexpr int widePlateWidth = 120;

// The chamfer of a plate this wide, in plate units.
inline float plateChamfer (int width)
{
    return width >= widePlateWidth ? 18.0f : 12.0f;
}

// Whether a cache rendered for these inputs can be drawn as it is.
bool plateCacheMatches (const PlateCache& cache, int width, int height, float scale, int finish, int seed);
} // namespace zell::opal
