#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// One display-frame clock for a whole editor. The window system calls the editor once a frame and
// the clock calls every component that registered, instead of each component listening to the
// window on its own. A client that has nothing to move does its cheap check and returns.
// Message thread only. Clients may add or remove clients (themselves too) from inside a frame: a
// removed one is not called again, an added one from the next frame on.
class FrameClock
{
public:
    class Client
    {
    public:
        virtual void onFrame (double timestampSeconds) = 0;
        // The clock is being destroyed with the client still on it.
        virtual void clockDeleted() noexcept {}

    protected:
        ~Client() = default;
    };

    // The clock of the nearest owner at or above the component; null when it sits in none.
    static FrameClock* of (juce::Component& component);

    FrameClock();
    ~FrameClock();

    void add (Client& client);
    void remove (Client& client) noexcept;
    bool contains (const Client& client) const noexcept;
    int numClients() const noexcept;

    // One frame: every client registered when it began is called once, unless the clock is stopped.
    void tick (double timestampSeconds);

    // A stopped clock calls nobody (an editor going away).
    void stop() noexcept { running = false; }
    void start() noexcept { running = true; }
    bool isRunning() const noexcept { return running; }

private:
    void dropRemoved() noexcept;

    std::vector<Client*> clients;
    bool running = true;
    bool removedDuringTick = false;
    // Set while a frame runs, so that a clock deleted by one of its clients stops calling at once.
    bool* deletedDuringTick = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FrameClock)
};

// A component whose descendants share its clock (the editor shell). As a base it outlives the members
// of the classes derived from it, which are the clients.
class FrameClockOwner
{
public:
    virtual ~FrameClockOwner() = default;

    FrameClock frameClock;
};
} // namespace zell
