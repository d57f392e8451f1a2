#pragma once

#include <unordered_map>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::opal
{
// Rendered drop shadows, shared by every editor of the process and kept until JUCE shuts down.
// Shadows of equal size, quarter-pixel phase, colour, radius and offset are blurred once and then
// only copied at whole-pixel positions. At a whole device scale of 2 or more each is also kept scaled
// up to the device's pixels, so a paint copies it instead of scaling it again.
class ShadowCache : public juce::DeletedAtShutdown
{
public:
    ~ShadowCache() override;

    // Created on first use.
    static ShadowCache& get();
    // Null before the first shadow and after shutdown.
    static ShadowCache* existing() noexcept;

    // Past this many images a miss drops them all before storing the new one.
    static constexpr size_t maximumImages = 256;

    // name ":" size in quarter pixels ":" phase ":" colour ":" radius ":" offset.
    static juce::String keyFor (const char* name, juce::Rectangle<float> bounds, juce::Colour colour, int radius,
                                juce::Point<int> offset);

    size_t size() const noexcept { return images.size(); }
    void clear() { images.clear(); }

private:
    friend void drawCachedShadow (juce::Graphics&, const juce::Path&, juce::Colour, int, juce::Point<int>, const char*);

    ShadowCache() = default;

    // Stores image under key, first dropping every image past maximumImages.
    const juce::Image& store (const juce::String& key, juce::Image image);

    std::unordered_map<juce::String, juce::Image> images;
};

// A juce::DropShadow of the path, drawn from the cache; leaves the context's opacity at 1.
void drawCachedShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                       juce::Point<int> offset, const char* name);
} // namespace zell::opal
