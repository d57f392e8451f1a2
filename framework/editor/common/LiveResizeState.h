#pragma once

namespace zell
{
// What an editor keeps for the cached images inside it while its window is being resized: the
// renderer switch of a live resize is in force, and the pixel scale the caches were rendered at,
// which stays fixed meanwhile (0 until something has painted through imageCacheScale).
struct LiveResizeState
{
    virtual ~LiveResizeState() = default;

    bool liveResize = false;
    float frozenPixelScale = 0.0f;
};
} // namespace zell
