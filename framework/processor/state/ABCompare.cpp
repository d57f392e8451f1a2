#include "framework/processor/state/ABCompare.h"

#include <optional>

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/parameters/NamedTransactionScope.h"
#include "framework/processor/state/StateSnapshot.h"
#include "framework/processor/state/StateValues.h"

namespace zell
{
ABCompare::ABCompare (juce::AudioProcessorValueTreeState& stateToUse, juce::UndoManager* um)
    : apvts (stateToUse)
    , undoManager (um)
{
}

juce::ValueTree ABCompare::createStateRecord() const
{
    juce::ValueTree record{ ids::abCompare };

    const juce::ScopedLock sl (lock);
    const auto live = active.load();
    record.setProperty (ids::active, live, nullptr);

    if (const auto& other = slots[1 - live]; other.isValid())
        record.appendChild (other.createCopy(), nullptr);

    return record;
}

bool ABCompare::holdsSnapshot (int slot) const
{
    const juce::ScopedLock sl (lock);
    return slots[juce::jlimit (0, 1, slot)].isValid();
}

void ABCompare::setActive (int slot)
{
    slot = juce::jlimit (0, 1, slot);

    if (slot == active.load())
        return;

    juce::ValueTree target;
    std::uint64_t restoresBefore = 0;

    {
        const juce::ScopedLock sl (lock);
        const auto live = active.load();
        slots[live] = StateSnapshot::capture (apvts);

        if (!slots[slot].isValid())
            slots[slot] = slots[live].createCopy();

        // A copy, not a reference: a host thread may replace the slots while the values are applied.
        target = slots[slot].createCopy();
        restoresBefore = restoreCount;
    }

    {
        // Every gesture of the apply joins this one transaction, so the switch is one undo step.
        std::optional<NamedTransactionScope> transaction;
        if (undoManager != nullptr)
            transaction.emplace (*undoManager, "A/B switch");

        StateSnapshot::apply (apvts, target);
    }

    {
        const juce::ScopedLock sl (lock);

        // A state restored meanwhile decides which slot is live.
        if (restoreCount == restoresBefore)
            active.store (slot);
    }

    sendChangeMessage();
}

void ABCompare::copyToOther()
{
    auto snapshot = StateSnapshot::capture (apvts);

    {
        const juce::ScopedLock sl (lock);
        slots[1 - active.load()] = std::move (snapshot);
    }

    sendChangeMessage();
}

void ABCompare::restoreFromState (const juce::ValueTree& record)
{
    {
        const juce::ScopedLock sl (lock);
        ++restoreCount;
        slots[0] = {};
        slots[1] = {};
        active.store (0);

        if (record.hasType (ids::abCompare))
        {
            // Anything but a number (the chunk is outside input) counts as absent: A.
            const auto stored = finiteNumberIn (record.getProperty (ids::active)).value_or (0.0);
            const auto restoredActive = stored >= 1.0 ? 1 : 0;
            active.store (restoredActive);

            if (record.getNumChildren() > 0)
                slots[1 - restoredActive] = record.getChild (0).createCopy();
        }
    }

    sendChangeMessage();
}
} // namespace zell
