#include "framework/editor/analyzer/CurveStroke.h"

namespace zell
{
void strokeCurve (const juce::Image::BitmapData&, juce::Rectangle<int>, const juce::Point<float>*, int, float,
                  const juce::PixelARGB*)
{
}
} // namespace zell
