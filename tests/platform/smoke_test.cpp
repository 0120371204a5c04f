/*
 * Reads outside a Bitmap32 must give 0, and a write outside must leave an inner pixel as it was.
 */
#include <gtest/gtest.h>
#include "platform/bitmap32.h"
TEST(Bitmap32, OutOfRangeIsSafe) {
    Bitmap32 b(2, 2, 7);
    EXPECT_EQ(b.Pixel(5, 5), 0u);
    b.SetPixel(-1, 0, 1);
    EXPECT_EQ(b.Pixel(1, 1), 7u);
}
