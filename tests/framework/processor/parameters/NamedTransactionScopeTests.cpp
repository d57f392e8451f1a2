/*
 * Checks that a NamedTransactionScope marks only the UndoManager it was given as active, that a
 * nested scope on the same manager leaves it active when the inner scope ends, and that the mark
 * clears once the outermost scope ends.
 */
#include <gtest/gtest.h>

#include "framework/processor/parameters/NamedTransactionScope.h"

TEST (NamedTransactionScope, MarksOnlyItsOwnUndoManagerWhileAlive)
{
    juce::UndoManager first, second;
    EXPECT_FALSE (zell::NamedTransactionScope::isActive (first));
    {
        zell::NamedTransactionScope outer (first, "Load preset");
        EXPECT_TRUE (zell::NamedTransactionScope::isActive (first));
        EXPECT_FALSE (zell::NamedTransactionScope::isActive (second));
        {
            zell::NamedTransactionScope inner (first, "A/B switch");
            EXPECT_TRUE (zell::NamedTransactionScope::isActive (first));
        }
        EXPECT_TRUE (zell::NamedTransactionScope::isActive (first));
    }
    EXPECT_FALSE (zell::NamedTransactionScope::isActive (first));
}
