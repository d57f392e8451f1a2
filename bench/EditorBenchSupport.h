#pragma once

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/SibilantSignal.h"

namespace juce
{
// JUCE's own one-message step of the Linux run loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// What the editor benchmarks share: JUCE started once, the host's message loop, the message thread's
// CPU time and an audio thread that plays a voice (or silence) through a processor in real time.
namespace zell::bench
{
constexpr double editorSampleRate = 48000.0;
constexpr int editorBlockSize = 512;

inline void initialiseJuce()
{
    // Never destroyed: the benchmark library ends the process after JUCE's own statics are gone.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}

// The message loop as a host runs it: blocked in the system's wait until a message, a timer or an X
// event is due (the tests' pump polls, which would be measured instead of the editor).
inline void runHostLoop (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

enum class Audio
{
    stopped,
    silence,
    voice
};

// The share-of-a-core cases: each scale with the voice, silence and the transport stopped.
inline void cpuCases (benchmark::internal::Benchmark* b)
{
    for (const int scale : { 100, 200 })
        for (const auto audio : { Audio::voice, Audio::silence, Audio::stopped })
            b->Args ({ scale, (int) audio });
    b->Iterations (1)->Unit (benchmark::kMillisecond);
}

// Blocks of the voice (or silence) through a processor at their real pace, from a thread of its own;
// with the transport stopped no thread runs.
class AudioThread
{
public:
    AudioThread (juce::AudioProcessor& processorToPlay, Audio audioToPlay)
        : processor (processorToPlay)
        , signal (makeSibilantPattern (editorSampleRate, 2))
        , playSibilance (audioToPlay == Audio::voice)
    {
        if (audioToPlay != Audio::stopped)
            thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> block (std::max (2, processor.getTotalNumInputChannels()), editorBlockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> (editorBlockSize / editorSampleRate);
        auto next = std::chrono::steady_clock::now();
        int position = 0;
        while (!stop)
        {
            block.clear();
            if (playSibilance)
            {
                if (position + editorBlockSize > signal.getNumSamples())
                    position = 0;
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, signal, ch, position, editorBlockSize);
                position += editorBlockSize;
            }
            processor.processBlock (block, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> signal;
    const bool playSibilance;
    std::atomic<bool> stop{ false };
    std::thread thread;
};
} // namespace zell::bench

// Last: Xlib's macros clash with JUCE's headers, so files include this header after all others.
#include <X11/Xlib.h>

namespace zell::bench
{
inline int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Windows closed while the server still sends events for them raise X errors; the handler goes in
// before JUCE's GUI starts.
[[maybe_unused]] inline const bool xErrorHandlerInstalled = (XSetErrorHandler (ignoreXError), true);
} // namespace zell::bench
