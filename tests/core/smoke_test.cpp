/*
 * Checks that file offsets count the ROM's header, with a one-based RomBase: 513 puts offset 0 at
 * 512.
 */
#include <gtest/gtest.h>
#include "core/rom_profile.h"
TEST(RomProfile, FileOffsetCountsTheHeader) {
    RomProfile p;
    p.RomBase = 513;
    EXPECT_EQ(p.FileOffset(0), 512);
}
