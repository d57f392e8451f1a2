#pragma once

#include <cstring>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// The still part of a component's picture (plates, wells, scales, labels), drawn once into an image at
// the window's own pixels and from then on copied pixel for pixel, never resampled. The image keeps
// the area's offset from the device pixel grid, so everything in it lands where direct drawing would
// have put it. Drawn again when the area, the scale, that offset or the owner's key changes.
class CachedLayer
{
public:
    // The pixels a layer is drawn at.
    enum class Pixels
    {
        // imageCacheScale's, never below one per unit and held still during a live resize: for large
        // still pictures, which are costly to draw again.
        cache,
        // The context's own: for small pictures in front of moving ones, which must never be
        // resampled and are cheap to draw again. Below one pixel per unit they are drawn in place.
        device
    };

    explicit CachedLayer (Pixels pixelsToUse = Pixels::cache) noexcept
        : pixels (pixelsToUse)
    {
    }

    // Paints area (in the component's coordinates) from the layer; draw paints it with the
    // component's coordinates when the layer is stale. key stands for everything else the picture
    // depends on (a finish, a text). Leaves the context's opacity at 1.
    void paint (juce::Graphics& g, const juce::Component& component, juce::Rectangle<int> area, juce::int64 key,
                const std::function<void (juce::Graphics&)>& draw);

    // Forgets the picture: the next paint draws it again.
    void invalidate() noexcept { image = {}; }

    // How many times the layer has been drawn, for tests.
    int renders() const noexcept { return renderCount; }

private:
    Pixels pixels;
    juce::Image image;
    juce::Rectangle<int> drawnArea;
    float drawnScale = 0.0f;
    juce::Point<float> drawnPhase;
    juce::int64 drawnKey = 0;
    int renderCount = 0;
};

// What a layer's picture shows, folded into its key: numbers bit for bit, texts by their hash.
struct LayerKey
{
    juce::uint64 hash = 0xcbf29ce484222325ull;

    LayerKey& operator<< (juce::uint64 v) noexcept
    {
        hash = (hash ^ v) * 0x100000001b3ull;
        return *this;
    }
    LayerKey& operator<< (float v) noexcept
    {
        juce::uint32 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return *this << (juce::uint64) bits;
    }
    LayerKey& operator<< (bool v) noexcept { return *this << (juce::uint64) (v ? 1 : 0); }
    LayerKey& operator<< (const juce::String& v) noexcept { return *this << (juce::uint64) v.hashCode64(); }

    juce::int64 value() const noexcept { return (juce::int64) hash; }
};
} // namespace zell
