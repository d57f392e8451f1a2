#include <gtest/gtest.h>

#include "framework/processor/Identifiers.h"

// The texts are a file and state format: a changed one would orphan every saved project.
TEST (Identifiers, TextsAreTheStoredFormat)
{
    EXPECT_EQ (zell::ids::bypass, "bypass");
    EXPECT_EQ (zell::ids::abCompare.toString(), "AB_COMPARE");
    EXPECT_EQ (zell::ids::snapshot.toString(), "SNAPSHOT");
    EXPECT_EQ (zell::ids::param.toString(), "PARAM");
    EXPECT_EQ (zell::ids::id.toString(), "id");
    EXPECT_EQ (zell::ids::value.toString(), "value");
    EXPECT_EQ (zell::ids::presetName.toString(), "presetName");
    EXPECT_EQ (zell::ids::uiScale.toString(), "uiScale");
    EXPECT_EQ (zell::ids::stateVersion.toString(), "stateVersion");
    EXPECT_EQ (zell::ids::savedBy.toString(), "savedBy");
}
