#include "plugin/editor/screen/ScreenOverlays.h"

#include "framework/editor/look/Palette.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/ScreenLabels.h"

namespace quell
{
namespace
{
constexpr float beadSize = 9.0f;
// How far the caption's letters keep from a bead's centre: the hovered bead's 11.8 and a gap.
constexpr float beadClearance = 14.0f;
constexpr float captionWidth = 120.0f;
// The rows of the caption's box its letters reach.
constexpr float captionInkTop = 2.0f, captionInkBottom = 14.0f;

using Key = zell::LayerKey;

float edgeX (const OverlayScene& s, bool to) noexcept
{
    return to ? s.toX : s.fromX;
}

bool edgeHot (const OverlayScene& s, bool to) noexcept
{
    return to ? s.toHot : s.fromHot;
}

// The edge's line runs from 28 px below the plot's top to 24 px above its bottom.
juce::Rectangle<float> edgeLineRect (const OverlayScene& s, bool to) noexcept
{
    const float v = edgeHot (s, to) ? 1.0f : 0.75f;
    const float top = s.beadY + 10.0f;
    return { edgeX (s, to) - v, top, 2.0f * v, s.plotArea.getBottom() - 24.0f - top };
}

void paintEdgeLine (juce::Graphics& g, const OverlayScene& s, bool to)
{
    g.setColour (zell::palette::pearl.withAlpha (edgeHot (s, to) ? 1.0f : 0.92f));
    g.fillRect (edgeLineRect (s, to));
}

void paintBead (juce::Graphics& g, const OverlayScene& s, bool to)
{
    // The S bead names the lower edge; the upper one shows the silver dot.
    zell::drawBead (g, { edgeX (s, to), s.beadY }, beadSize, edgeHot (s, to), to ? juce::String() : juce::String ("S"),
                    0.0f);
}

juce::Line<float> thresholdLine (const OverlayScene& s) noexcept
{
    return { s.fromX + 2.0f, s.thresholdY, s.toX - 2.0f, s.thresholdY };
}

void paintThresholdLine (juce::Graphics& g, const OverlayScene& s)
{
    zell::drawDashedLine (g, thresholdLine (s), s.thresholdHot ? 0.95f : 0.7f, 4.0f, 3.0f);
}

void paintCaption (juce::Graphics& g, const OverlayScene& s)
{
    zell::drawScreenText (g, s.caption, captionArea (s), s.thresholdHot ? 0.95f : 0.6f, 11.5f,
                          juce::Justification::centredRight, s.thresholdHot ? 3 : 2);
}

void paintReadout (juce::Graphics& g, const OverlayScene& s)
{
    zell::drawReadoutBox (g, readoutBox (s.plotArea), "GR", s.reduction.isEmpty() ? juce::String ("0.0") : s.reduction,
                          "dB");
}

// Every pixel an overlay may touch, its anti-aliased edge included: where its layer lies.
juce::Rectangle<int> edgeLineBounds (const OverlayScene& s, bool to)
{
    return edgeLineRect (s, to).getSmallestIntegerContainer().expanded (1);
}

juce::Rectangle<int> beadBounds (const OverlayScene& s, bool to)
{
    // The circles reach 11.8 from the centre when hot; the label's box 18 to the sides and 14 down.
    const auto x = edgeX (s, to);
    return juce::Rectangle<float> (x - 19.0f, s.beadY - 14.0f, 38.0f, 29.0f).getSmallestIntegerContainer().expanded (1);
}

juce::Rectangle<int> lineBounds (const OverlayScene& s)
{
    const auto line = thresholdLine (s);
    return juce::Rectangle<float>::leftTopRightBottom (line.getStartX(), line.getStartY() - 0.6f, line.getEndX(),
                                                       line.getStartY() + 0.6f)
        .getSmallestIntegerContainer()
        .expanded (2);
}

juce::Rectangle<int> captionBounds (const OverlayScene& s)
{
    return captionArea (s).getSmallestIntegerContainer().expanded (3);
}
} // namespace

juce::Rectangle<float> readoutBox (juce::Rectangle<float> plotArea) noexcept
{
    return { plotArea.getX() + 60.0f, plotArea.getY() + 12.0f, 132.0f, 46.0f };
}

juce::Rectangle<int> readoutBounds (juce::Rectangle<float> plotArea) noexcept
{
    return readoutBox (plotArea).getSmallestIntegerContainer().expanded (2);
}

juce::Rectangle<float> captionArea (const OverlayScene& s) noexcept
{
    // A line at the very top would lose its caption above the screen: it goes under the line.
    const float y = s.thresholdY - 18.0f >= 0.0f ? s.thresholdY - 18.0f : s.thresholdY + 2.0f;
    // The letters fill the box's middle rows only; a bead they are level with is kept at a distance
    // horizontally, clear of its hovered size.
    const bool levelWithBeads =
        y + captionInkTop < s.beadY + beadClearance && y + captionInkBottom > s.beadY - beadClearance;
    const float besideTo = levelWithBeads ? beadClearance : 4.0f;
    const float besideFrom = levelWithBeads ? beadClearance : 6.0f;

    // Right-aligned at the band's right end, or left of the band when it has no room there.
    float right = std::min (s.plotArea.getRight(), s.toX) - besideTo;
    if (right - captionWidth < s.fromX + besideFrom)
        right = s.fromX - besideFrom;
    return { right - captionWidth, y, captionWidth, 16.0f };
}

juce::Rectangle<int> overlayBounds (const OverlayScene& s)
{
    auto area = readoutBounds (s.plotArea).getUnion (lineBounds (s)).getUnion (captionBounds (s));
    for (const auto to : { false, true })
        area = area.getUnion (edgeLineBounds (s, to)).getUnion (beadBounds (s, to));
    return area;
}

void paintOverlays (juce::Graphics& g, const OverlayScene& scene)
{
    for (const auto to : { false, true })
    {
        paintEdgeLine (g, scene, to);
        paintBead (g, scene, to);
    }
    paintThresholdLine (g, scene);
    paintCaption (g, scene);
    paintReadout (g, scene);
}

void ScreenOverlays::paint (juce::Graphics& g, const juce::Component& screen, const OverlayScene& s)
{
    // Each lambda holds a pointer and a flag at most, so handing it over allocates nothing.
    const auto* scene = &s;
    const auto edge = [&] (Layer& line, Layer& bead, bool to)
    {
        const auto x = edgeX (s, to);
        const auto hot = edgeHot (s, to);
        line.paint (g, screen, edgeLineBounds (s, to), (Key() << x << hot << s.beadY << s.plotArea.getBottom()).value(),
                    [scene, to] (juce::Graphics& l) { paintEdgeLine (l, *scene, to); });
        bead.paint (g, screen, beadBounds (s, to), (Key() << x << hot << s.beadY).value(),
                    [scene, to] (juce::Graphics& l) { paintBead (l, *scene, to); });
    };
    edge (fromLine, fromBead, false);
    edge (toLine, toBead, true);

    thresholdLine.paint (g, screen, lineBounds (s),
                         (Key() << s.fromX << s.toX << s.thresholdY << s.thresholdHot).value(),
                         [scene] (juce::Graphics& l) { paintThresholdLine (l, *scene); });

    const auto area = captionArea (s);
    caption.paint (g, screen, captionBounds (s),
                   (Key() << area.getX() << area.getY() << s.caption << s.thresholdHot).value(),
                   [scene] (juce::Graphics& l) { paintCaption (l, *scene); });

    readout.paint (g, screen, readoutBounds (s.plotArea),
                   (Key() << s.plotArea.getX() << s.plotArea.getY() << s.reduction).value(),
                   [scene] (juce::Graphics& l) { paintReadout (l, *scene); });
}

int ScreenOverlays::renders() const noexcept
{
    return fromLine.renders() + fromBead.renders() + toLine.renders() + toBead.renders() + thresholdLine.renders() +
           caption.renders() + readout.renders();
}
} // namespace quell
