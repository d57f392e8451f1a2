/*
 * Builds the header bar's icons as open stroke paths on a 24 x 24 grid. Most icons are several
 * polylines, chained by passing the path built so far back into polyline, which adds to it.
 */
#include "framework/editor/look/Icons.h"

namespace zell::icons
{
namespace
{
// The first point starts a new sub-path, so each call adds an unconnected stroke. An empty list
// returns the path unchanged.
juce::Path polyline (std::initializer_list<juce::Point<float>> points, juce::Path path = {})
{
    auto first = true;
    for (auto p : points)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
    return path;
}
} // namespace

juce::Path previous()
{
    return polyline ({ { 15, 5 }, { 8, 12 }, { 15, 19 } });
}

juce::Path next()
{
    return polyline ({ { 9, 5 }, { 16, 12 }, { 9, 19 } });
}

juce::Path save()
{
    auto path = polyline ({ { 12, 4 }, { 12, 15 } });
    path = polyline ({ { 7.5f, 10.5f }, { 12, 15 }, { 16.5f, 10.5f } }, path);
    return polyline ({ { 4.5f, 15.5f }, { 4.5f, 19.5f }, { 19.5f, 19.5f }, { 19.5f, 15.5f } }, path);
}

juce::Path undo()
{
    auto path = polyline ({ { 9, 5 }, { 4, 10 }, { 9, 15 } });
    // A second sub-path, starting at the arrow's tip, draws the tail that curves round below it.
    path.startNewSubPath (4, 10);
    path.lineTo (14, 10);
    path.cubicTo (18, 10, 20.5f, 12.5f, 20.5f, 15);
    path.cubicTo (20.5f, 17.5f, 18, 20, 14, 20);
    path.lineTo (11, 20);
    return path;
}

juce::Path redo()
{
    auto path = undo();
    // Mirrors undo about the grid's vertical centre: x becomes 24 - x, so the arrow tip at 4 lands
    // on 20.
    path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
    return path;
}

juce::Path copy()
{
    auto path = polyline ({ { 4, 12 }, { 19, 12 } });
    return polyline ({ { 14, 7 }, { 19, 12 }, { 14, 17 } }, path);
}

juce::Path settings()
{
    auto path = polyline ({ { 4, 7 }, { 20, 7 } });
    path = polyline ({ { 4, 12 }, { 20, 12 } }, path);
    path = polyline ({ { 4, 17 }, { 20, 17 } }, path);
    // Each 4-unit knob is centred on its line: the one at (13, 5) centres on (15, 7).
    path.addEllipse (13, 5, 4, 4);
    path.addEllipse (6, 10, 4, 4);
    path.addEllipse (11, 15, 4, 4);
    return path;
}

juce::Path settingsCompact()
{
    auto path = polyline ({ { 4, 7 }, { 20, 7 } });
    path = polyline ({ { 4, 17 }, { 20, 17 } }, path);
    path.addEllipse (12, 5, 4, 4);
    path.addEllipse (6, 15, 4, 4);
    return path;
}

juce::Path chevron()
{
    return polyline ({ { 6, 9 }, { 12, 15 }, { 18, 9 } });
}
} // namespace zell::icons
