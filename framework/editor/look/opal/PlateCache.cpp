/*
 * Keeps one rendered plate per owner and renders again only when its inputs change. paintPlate
 * checks the cache with plateCacheMatches, and on a miss stores the new inputs and calls
 * renderPlate. It then draws the image shifted so that its shadow margin lies outside the plate.
 */
#include "framework/editor/look/opal/PlateCache.h"

#include <cmath>

#include "framework/editor/look/ImageCacheScale.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/opal/PlateRenderer.h"

namespace zell::opal
{
namespace
{
// Scales closer than this render the same plate: a context's scale wobbles in its last digits.
constexpr float scaleTolerance = 0.01f;
} // namespace

bool plateCacheMatches (const PlateCache& cache, int width, int height, float scale, int finish, int seed)
{
    // An invalid image never matches, so the first paint always renders; scales of 2.0 and 2.005
    // count as one.
    return cache.image.isValid() && cache.width == width && cache.height == height &&
           std::abs (scale - cache.scale) <= scaleTolerance && cache.finish == finish && cache.seed == seed;
}

void paintPlate (PlateCache& cache, juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> plate,
                 int finish, int seed)
{
    const auto s = imageCacheScale (g, owner, 2.0f, 4.0f);
    const auto w = plate.getWidth();
    const auto h = plate.getHeight();

    if (!plateCacheMatches (cache, w, h, s, finish, seed))
    {
        cache.width = w;
        cache.height = h;
        cache.scale = s;
        cache.finish = finish;
        cache.seed = seed;
        cache.image = renderPlate (w, h, s, finish, seed, { 0.3f * (float) w, 6.4f }, plateChamfer (w));
    }

    // The image begins plateShadowMargin pixels up and left of the face, which is where
    // renderPlate places the face's corner.
    drawCachedImage (g, owner, cache.image,
                     { (float) (plate.getX() - plateShadowMargin), (float) (plate.getY() - plateShadowMargin) }, s);
}
} // namespace zell::opal
