#include "framework/editor/common/FrameClock.h"

#include <algorithm>

namespace zell
{
FrameClock* FrameClock::of (juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* owner = dynamic_cast<FrameClockOwner*> (c))
            return &owner->frameClock;
    return nullptr;
}

FrameClock::FrameClock()
{
    // An editor's animated components, so registering while it is built does not reallocate.
    clients.reserve (32);
}

FrameClock::~FrameClock()
{
    if (deletedDuringTick != nullptr)
        *deletedDuringTick = true;
    for (auto* client : clients)
        if (client != nullptr)
            client->clockDeleted();
}

void FrameClock::add (Client& client)
{
    if (!contains (client))
        clients.push_back (&client);
}

void FrameClock::remove (Client& client) noexcept
{
    const auto found = std::find (clients.begin(), clients.end(), &client);
    if (found == clients.end())
        return;
    if (deletedDuringTick != nullptr)
    {
        // The running frame walks the list by index: the slot empties now and goes after the frame.
        *found = nullptr;
        removedDuringTick = true;
        return;
    }
    clients.erase (found);
}

bool FrameClock::contains (const Client& client) const noexcept
{
    return std::find (clients.begin(), clients.end(), &client) != clients.end();
}

int FrameClock::numClients() const noexcept
{
    return (int) std::count_if (clients.begin(), clients.end(), [] (const Client* c) { return c != nullptr; });
}

void FrameClock::tick (double timestampSeconds)
{
    // Not inside a frame of its own (a client running a nested message loop).
    if (deletedDuringTick != nullptr)
        return;

    bool deleted = false;
    deletedDuringTick = &deleted;
    // Clients added by this frame's callbacks lie past the end and wait for the next frame.
    const auto count = clients.size();
    for (size_t i = 0; i < count && running; ++i)
    {
        if (auto* client = clients[i])
        {
            client->onFrame (timestampSeconds);
            if (deleted)
                return;
        }
    }
    deletedDuringTick = nullptr;
    dropRemoved();
}

void FrameClock::dropRemoved() noexcept
{
    if (!removedDuringTick)
        return;
    removedDuringTick = false;
    clients.erase (std::remove (clients.begin(), clients.end(), nullptr), clients.end());
}
} // namespace zell
