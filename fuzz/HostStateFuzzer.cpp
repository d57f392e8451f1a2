// Host state chunks from outside: reading one never crashes, never leaves a value that is not a
// finite number, and whatever was accepted is written and read back again unchanged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "framework/processor/state/ABCompare.h"
#include "framework/processor/state/HostState.h"
#include "framework/processor/base/Identifiers.h"
#include "tests/support/TestProcessor.h"

namespace
{
// Undo per gesture, as the framework's processors have it.
class FuzzProcessor : public zell::test::TestProcessor
{
public:
    FuzzProcessor()
        : TestProcessor ("Fuzz", createLayout(), Undo::perGesture)
    {
    }

    // One float from -24 to 24, one two-entry choice and the bypass bool, so every check below
    // covers a parameter of each kind.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "mode", 1 }, "Mode",
                                                                  juce::StringArray{ "One", "Two" }, 0));
        layout.add (
            std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ zell::ids::bypass, 1 }, "Bypass", false));
        return layout;
    }

    // Members are built after the base class, so the apvts and undo manager it is handed already
    // exist; HostState reads and writes its A/B state together with the parameters.
    zell::ABCompare abCompare{ apvts, &undoManager };
};

// Held as a function-local static, so JUCE is initialised once and the same processor reads every
// input of the run.
struct Harness
{
    // Declared first, so JUCE is set up before the processor is built and torn down only after it,
    // since members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI juce;
    FuzzProcessor processor;
    // Written from the freshly built processor at its defaults, and read again before any input
    // that follows an accepted one.
    juce::MemoryBlock baseline;
    // Reset at the start of each read, so it counts the upgrade callbacks of that read alone.
    int upgradeCalls = 0;

    Harness() { zell::HostState::write (processor.apvts, processor.abCompare, baseline); }

    // Returns what HostState::read returns; the size is cast to int, which LLVMFuzzerTestOneInput
    // checks fits before it passes an input.
    bool read (const void* data, std::size_t size)
    {
        upgradeCalls = 0;
        return zell::HostState::read (data, (int) size, processor.apvts, processor.abCompare, &processor.undoManager,
                                      [this] (juce::ValueTree&, int) { ++upgradeCalls; });
    }
};

// Aborts so libFuzzer records the input as a crash, after naming the broken rule on stderr.
void check (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "host state fuzz check failed: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Harness harness;

    // A size beyond int cannot be passed to HostState::read, so such an input is skipped.
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    // Every input starts from the same state: the baseline, read again after an input that was
    // accepted (a refused one changes nothing, which is checked below).
    static bool changed = true;
    // Each parameter's normalised value after the baseline is read, in getParameters() order, to
    // compare with the values after a refused input.
    static std::vector<float> baselineValues;
    if (changed)
    {
        check (harness.read (harness.baseline.getData(), harness.baseline.getSize()), "the baseline chunk is read");
        baselineValues.clear();
        for (auto* parameter : harness.processor.getParameters())
            baselineValues.push_back (parameter->getValue());
    }

    const auto accepted = harness.read (data, size);
    // A refused input leaves the baseline in place, so the next call need not read it again.
    changed = accepted;

    if (!accepted)
        for (int i = 0; i < harness.processor.getParameters().size(); ++i)
            check (harness.processor.getParameters()[i]->getValue() == baselineValues[(size_t) i],
                   "a refused chunk changes no parameter");
    // At most one upgrade per version step from the oldest upgradable version to the current one;
    // e.g. versions 1 to 4 allow three calls.
    check (harness.upgradeCalls <= zell::HostState::currentVersion - zell::HostState::oldestUpgradableVersion,
           "upgrades are bounded");

    auto& apvts = harness.processor.apvts;
    for (auto* parameter : harness.processor.getParameters())
        check (std::isfinite (parameter->getValue()), "parameter values are finite");
    // Whatever a chunk held, only slot 0 or 1 may end up live.
    const auto live = harness.processor.abCompare.active.load();
    check (live == 0 || live == 1, "A or B is live");

    if (accepted)
    {
        // Write, read, write again: the two chunks must match byte for byte, so nothing taken from
        // a chunk drifts when it is written once more.
        juce::MemoryBlock written, rewritten;
        zell::HostState::write (apvts, harness.processor.abCompare, written);
        check (harness.read (written.getData(), written.getSize()), "a written chunk is read back");
        zell::HostState::write (apvts, harness.processor.abCompare, rewritten);
        check (written == rewritten, "a chunk read back is written again unchanged");
    }

    return 0;
}
