// What the controls cost the message thread: painting one knob (the control plate's 68 x 118 size) at
// rest and while it turns, and the de-esser's output strip (76 x 440 with its two knobs and a signal
// on the meter) at 100 % and 200 %, with the plate and shadow caches warm; and a resting knob's
// display frame, which must schedule no repaint at all; and one display frame of the strip with
// signal (the meter's region only). Needs an X display for the resting knob: run under xvfb-run.
//   paintsPerFrame  paints a resting knob causes per display frame (0 is the goal)
#include <benchmark/benchmark.h>

#include "framework/editor/controls/Knob.h"
#include "framework/editor/opal/OutputStrip.h"
#include "tests/support/EditorTestProcessor.h"

// Last: Xlib defines macros (None, Bool) that clash with the headers above.
#include <X11/Xlib.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

void initialiseGui()
{
    static const auto handlerInstalled = XSetErrorHandler (ignoreXError);
    juce::ignoreUnused (handlerInstalled);
    // Never destroyed: the benchmark library ends the process after JUCE's own statics are gone.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}

void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

struct Rig
{
    Rig()
    {
        initialiseGui();
        processor = std::make_unique<zell::test::EditorTestProcessor>();
        knob = std::make_unique<zell::Knob> (processor->parameter ("gain"), &processor->undoManager, "Threshold");
        knob->setBounds (0, 0, 68, 118);
        output = std::make_unique<zell::Knob> (processor->parameter ("gain"), &processor->undoManager, "Output");
        mix = std::make_unique<zell::Knob> (processor->parameter ("mix"), &processor->undoManager, "Mix");
        strip = std::make_unique<zell::opal::OutputStrip> (meter, std::vector<zell::Knob*>{ output.get(), mix.get() },
                                                           "Peak");
        strip->setBounds (0, 0, 76, 440);

        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        block.setSample (0, 5, 0.6f);
        block.setSample (1, 9, 0.4f);
        meter.push (block);
        strip->updateFrame (1.0);
    }

    zell::LevelMeterSource meter;
    std::unique_ptr<zell::test::EditorTestProcessor> processor;
    std::unique_ptr<zell::Knob> knob, output, mix;
    std::unique_ptr<zell::opal::OutputStrip> strip;
};

Rig& rig()
{
    static Rig instance;
    return instance;
}

void paintInto (benchmark::State& state, juce::Component& c)
{
    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false); // warms the plate and shadow caches
    for (auto _ : state)
    {
        c.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}

void BM_KnobPaint (benchmark::State& state)
{
    paintInto (state, *rig().knob);
}

// A knob being turned: every frame another value, so its pointer, face and value box are drawn again.
void BM_TurningKnobPaint (benchmark::State& state)
{
    auto& knob = *rig().knob;
    auto& parameter = rig().processor->parameter ("gain");
    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) knob.getWidth() * scale),
                       juce::roundToInt ((float) knob.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const auto resting = parameter.getValue();
    double now = 100.0;
    float value = 0.2f;
    for (auto _ : state)
    {
        value = value > 0.8f ? 0.2f : value + 0.01f;
        parameter.setValueNotifyingHost (value);
        knob.updateFrame (now += 1.0 / 60.0);
        knob.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
    parameter.setValueNotifyingHost (resting);
}

void BM_OutputStripPaint (benchmark::State& state)
{
    paintInto (state, *rig().strip);
}

// What one display frame with signal costs the strip: the meter takes a block, then only the meter
// and readout region is repainted (the knobs below it are outside the clip).
void BM_OutputStripFrame (benchmark::State& state)
{
    auto& strip = *rig().strip;
    auto& meter = rig().meter;
    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (76.0f * scale), juce::roundToInt (440.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const auto region = strip.getMeterArea().getUnion (strip.getReadoutArea()).expanded (4.0f).withTop (0.0f);
    g.reduceClipRegion (region.getSmallestIntegerContainer());
    strip.paintEntireComponent (g, false);

    juce::AudioBuffer<float> block (2, 800);
    block.clear();
    double t = 10.0;
    float level = 0.3f;
    for (auto _ : state)
    {
        level = level > 0.9f ? 0.3f : level * 1.01f;
        block.setSample (0, 17, level);
        block.setSample (1, 301, level * 0.8f);
        meter.push (block);
        strip.updateFrame (t += 1.0 / 60.0);
        strip.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}

// A knob on the desktop that nothing moves: its display frame advances the smoothers, finds nothing
// to move and asks for no repaint.
void BM_RestingKnobFrame (benchmark::State& state)
{
    struct CountingKnob : zell::Knob
    {
        using zell::Knob::Knob;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            zell::Knob::paint (g);
        }
        int paints = 0;
    };

    auto& r = rig();
    CountingKnob knob (r.processor->parameter ("release"), &r.processor->undoManager, "Release");
    knob.setBounds (100, 100, 68, 118);
    knob.addToDesktop (0);
    knob.setVisible (true);
    for (int i = 0; i < 50; ++i)
    {
        drainMessages();
        juce::Thread::sleep (2);
    }

    knob.paints = 0;
    double t = 1000.0;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        knob.updateFrame (t += 1.0 / 60.0);
        drainMessages();
        ++frames;
    }
    state.counters["paintsPerFrame"] = (double) knob.paints / (double) juce::jmax<std::int64_t> (frames, 1);
    knob.removeFromDesktop();
}
} // namespace

BENCHMARK (BM_KnobPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TurningKnobPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OutputStripPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OutputStripFrame)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RestingKnobFrame)->Unit (benchmark::kMicrosecond);
