/*
 * Checks that productKind maps a known line name to its kind word, and returns any other name
 * unchanged, including a differently cased one and the empty one.
 */
#include <gtest/gtest.h>

#include "framework/editor/header/ProductKind.h"

namespace zell
{
namespace
{
TEST (ProductKind, NamesTheKindOfALinePlugInAndPassesOtherNamesThrough)
{
    EXPECT_EQ (productKind ("Quell"), "De-Esser");
    EXPECT_EQ (productKind ("ZellTestPlugin"), "ZellTestPlugin");
    EXPECT_EQ (productKind ("quell"), "quell") << "the table is exact about case";
    EXPECT_EQ (productKind (""), "");
}
} // namespace
} // namespace zell
