/*
 * Keeps a process-wide list of undo managers whose named transaction is open. The constructor
 * begins the transaction and appends its manager, the destructor removes one matching entry, and
 * isActive searches the list.
 */
#include "framework/processor/parameters/NamedTransactionScope.h"

#include <vector>

namespace zell
{
namespace
{
// Undo managers with a named transaction being applied; nested scopes appear more than once.
std::vector<const juce::UndoManager*>& activeManagers()
{
    static std::vector<const juce::UndoManager*> managers;
    return managers;
}
} // namespace

NamedTransactionScope::NamedTransactionScope (juce::UndoManager& um, const juce::String& transactionName)
    : undoManager (um)
{
    undoManager.beginNewTransaction (transactionName);
    activeManagers().push_back (&undoManager);
}

NamedTransactionScope::~NamedTransactionScope()
{
    auto& managers = activeManagers();
    // Searching from the back removes the innermost scope's entry; std::next (it).base() is the
    // forward iterator to that same element.
    for (auto it = managers.rbegin(); it != managers.rend(); ++it)
    {
        if (*it == &undoManager)
        {
            managers.erase (std::next (it).base());
            break;
        }
    }
}

bool NamedTransactionScope::isActive (const juce::UndoManager& um) noexcept
{
    for (auto* m : activeManagers())
        if (m == &um)
            return true;
    return false;
}
} // namespace zell
