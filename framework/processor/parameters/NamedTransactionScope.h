#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace zell
{
// While one of these lives, parameter gestures on its undo manager join the named transaction
// that its owner began (a preset load, an A/B switch) instead of starting their own, so the whole
// load or switch stays one undo step. Message thread only, like the undo manager itself.
class NamedTransactionScope
{
public:
    NamedTransactionScope (juce::UndoManager& undoManager, const juce::String& transactionName);
    ~NamedTransactionScope();

    static bool isActive (const juce::UndoManager& undoManager) noexcept;

    NamedTransactionScope (const NamedTransactionScope&) = delete;
    NamedTransactionScope& operator= (const NamedTransactionScope&) = delete;

private:
    juce::UndoManager& undoManager;
};
} // namespace zell
