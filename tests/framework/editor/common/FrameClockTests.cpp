#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/editor/common/FrameClock.h"
#include "framework/editor/common/VBlankAttachment.h"
#include "tests/support/AllocationGuard.h"

namespace zell::test
{
namespace
{
// A client that records the frames it was called with and may act during one.
struct Recorder : FrameClock::Client
{
    void onFrame (double t) override
    {
        frames.push_back (t);
        if (during)
            during();
    }

    void clockDeleted() noexcept override { ++clockGone; }

    std::vector<double> frames;
    std::function<void()> during;
    int clockGone = 0;
};

TEST (FrameClock, CallsEachRegisteredClientOncePerFrameWithTheFramesTime)
{
    // Clients that do not leave the clock themselves go after it.
    Recorder a, b;
    FrameClock clock;
    clock.add (a);
    clock.add (b);
    clock.add (a); // twice is once
    EXPECT_EQ (clock.numClients(), 2);

    clock.tick (1.0);
    clock.tick (1.25);
    EXPECT_EQ (a.frames, (std::vector<double>{ 1.0, 1.25 }));
    EXPECT_EQ (b.frames, (std::vector<double>{ 1.0, 1.25 }));

    clock.remove (a);
    clock.tick (1.5);
    EXPECT_EQ (a.frames.size(), 2u) << "a removed client is not called";
    EXPECT_EQ (b.frames.back(), 1.5);
    EXPECT_FALSE (clock.contains (a));
}

TEST (FrameClock, ClientsRemovedDuringAFrameAreNotCalledAgainAndAddedOnesStartOnTheNext)
{
    Recorder first, second, third, added;
    FrameClock clock;
    clock.add (first);
    clock.add (second);
    clock.add (third);

    // The first takes the second out (not yet called this frame), removes itself, and brings a new one in.
    first.during = [&]
    {
        clock.remove (second);
        clock.remove (first);
        clock.add (added);
    };
    clock.tick (1.0);
    EXPECT_EQ (first.frames.size(), 1u);
    EXPECT_TRUE (second.frames.empty()) << "removed before its turn in the same frame";
    EXPECT_EQ (third.frames.size(), 1u) << "the clients after a removed one still run";
    EXPECT_TRUE (added.frames.empty()) << "a client added during a frame starts with the next";

    first.during = nullptr;
    clock.tick (2.0);
    EXPECT_EQ (first.frames.size(), 1u);
    EXPECT_TRUE (second.frames.empty());
    EXPECT_EQ (third.frames.back(), 2.0);
    EXPECT_EQ (added.frames, (std::vector<double>{ 2.0 }));
    EXPECT_EQ (clock.numClients(), 2);
}

TEST (FrameClock, AStoppedClockCallsNobodyUntilStartedAgain)
{
    Recorder a, b;
    FrameClock clock;
    clock.add (a);
    clock.add (b);
    clock.stop();
    clock.tick (1.0);
    EXPECT_TRUE (a.frames.empty());
    EXPECT_TRUE (b.frames.empty());

    // Stopped by a client in the middle of a frame: the rest of it is not called either.
    clock.start();
    a.during = [&] { clock.stop(); };
    clock.tick (2.0);
    EXPECT_EQ (a.frames.size(), 1u);
    EXPECT_TRUE (b.frames.empty());

    a.during = nullptr;
    clock.start();
    clock.tick (3.0);
    EXPECT_EQ (b.frames, (std::vector<double>{ 3.0 }));
}

TEST (FrameClock, AClockDeletedByItsClientCallsNoFurther)
{
    Recorder a, b;
    auto clock = std::make_unique<FrameClock>();
    clock->add (a);
    clock->add (b);
    a.during = [&] { clock.reset(); };
    clock->tick (1.0);
    EXPECT_EQ (a.frames.size(), 1u);
    EXPECT_TRUE (b.frames.empty());
    EXPECT_EQ (a.clockGone + b.clockGone, 2) << "the clients still on it are told, so none keeps a pointer";

    Recorder left;
    {
        FrameClock other;
        other.add (left);
        other.remove (left);
    }
    EXPECT_EQ (left.clockGone, 0) << "a client that left is not";
}

TEST (FrameClock, AFrameAllocatesNothing)
{
    std::vector<Recorder> clients (40);
    FrameClock clock;
    for (auto& c : clients)
    {
        c.frames.reserve (8);
        clock.add (c);
    }
    // A removal inside a frame is swept up without allocating as well.
    clients[3].during = [&] { clock.remove (clients[5]); };

    ScopedAllocationCounter counter;
    for (int i = 0; i < 4; ++i)
        clock.tick (i);
    EXPECT_EQ (counter.allocations(), 0u);
}

// A component that gives its descendants one clock, as the editor shell does.
struct ClockOwner : juce::Component, FrameClockOwner
{
};

// A child with a frame callback, counting the frames it was given.
struct Animated : juce::Component
{
    std::vector<double> frames;
    VBlankAttachment attachment{ this, [this] (double t) { frames.push_back (t); } };
};

TEST (FrameClockAttachment, AComponentTakesItsFramesFromTheClockOfTheEditorItSitsIn)
{
    ClockOwner editor, other;
    juce::Component panel;
    Animated widget;
    EXPECT_FALSE (widget.attachment.onSharedClock()) << "in no editor: the window's own frames";

    // Deeper down, as the controls sit in the editor's content area.
    panel.addChildComponent (widget);
    editor.addChildComponent (panel);
    EXPECT_TRUE (widget.attachment.onSharedClock());
    EXPECT_EQ (editor.frameClock.numClients(), 1);
    editor.frameClock.tick (4.0);
    EXPECT_EQ (widget.frames, (std::vector<double>{ 4.0 }));

    // Moved to another editor: only that one's clock calls it.
    other.addChildComponent (panel);
    EXPECT_EQ (editor.frameClock.numClients(), 0);
    editor.frameClock.tick (5.0);
    other.frameClock.tick (6.0);
    EXPECT_EQ (widget.frames, (std::vector<double>{ 4.0, 6.0 }));

    // Taken out of every editor: back on its window's frames, and no clock calls it.
    other.removeChildComponent (&panel);
    EXPECT_FALSE (widget.attachment.onSharedClock());
    EXPECT_EQ (other.frameClock.numClients(), 0);
}

TEST (FrameClockAttachment, TheEditorItselfAndGoneComponentsAreHandled)
{
    ClockOwner editor;
    std::vector<double> own;
    const VBlankAttachment onEditor (&editor, [&own] (double t) { own.push_back (t); });
    EXPECT_TRUE (onEditor.onSharedClock()) << "the owner's own callback runs from its clock too";

    {
        auto widget = std::make_unique<Animated>();
        editor.addChildComponent (*widget);
        EXPECT_EQ (editor.frameClock.numClients(), 2);
    }
    EXPECT_EQ (editor.frameClock.numClients(), 1) << "a destroyed component leaves the clock";

    // An attachment that outlives its component lets go of it when the component goes.
    auto component = std::make_unique<juce::Component>();
    editor.addChildComponent (*component);
    std::vector<double> orphan;
    const VBlankAttachment outliving (component.get(), [&orphan] (double t) { orphan.push_back (t); });
    component.reset();
    editor.frameClock.tick (7.0);
    EXPECT_TRUE (orphan.empty());
    EXPECT_EQ (own, (std::vector<double>{ 7.0 }));
}

TEST (FrameClockAttachment, AComponentThatOutlivesItsEditorLetsGoOfTheClock)
{
    Animated widget;
    {
        ClockOwner editor;
        editor.addChildComponent (widget);
        ASSERT_TRUE (widget.attachment.onSharedClock());
    }
    EXPECT_FALSE (widget.attachment.onSharedClock()) << "no pointer into the gone editor's clock";
    EXPECT_EQ (widget.getParentComponent(), nullptr);
}
} // namespace
} // namespace zell::test
