#include <gtest/gtest.h>

#include <QImage>

#include "platform/bitmap32.h"
#include "platform/bitmap_image.h"

namespace {

// One row of pixels whose alpha bytes differ: 0 (black, no alpha), a colour without alpha, one
// half transparent and one opaque.
Bitmap32 Row() {
    Bitmap32 bitmap(4, 1);
    bitmap.SetPixel(0, 0, 0x00000000);
    bitmap.SetPixel(1, 0, 0x00123456);
    bitmap.SetPixel(2, 0, 0x80ABCDEF);
    bitmap.SetPixel(3, 0, 0xFF010203);
    return bitmap;
}

TEST(BitmapImage, ConversionsKeepTheColoursAndTreatAlphaAsTheySay) {
    const Bitmap32 bitmap = Row();
    struct Case {
        const char* name;
        QImage image;
        QRgb pixels[4];
    };
    const Case cases[] = {
        {"copy, opaque", ImageOf(bitmap), {0xFF000000, 0xFF123456, 0xFFABCDEF, 0xFF010203}},
        {"view, opaque", ImageViewOf(bitmap), {0xFF000000, 0xFF123456, 0xFFABCDEF, 0xFF010203}},
        {"zero transparent",
         ZeroTransparentImageOf(bitmap),
         {0x00000000, 0xFF123456, 0xFFABCDEF, 0xFF010203}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.image.size(), QSize(4, 1));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.image.pixel(x, 0), c.pixels[x]) << "pixel " << x;
    }
}

// ImageOfInto gives what ImageOf gives, in the image's own storage while the size stays; a copy
// of the image taken before keeps its pixels.
TEST(BitmapImage, ImageOfIntoReusesTheImageOfTheSameSize) {
    const Bitmap32 row = Row();
    QImage image;
    ImageOfInto(image, row);
    EXPECT_EQ(image, ImageOf(row));
    const QImage held = image;
    Bitmap32 changed = Row();
    changed.SetPixel(1, 0, 0x00FEDCBA);
    ImageOfInto(image, changed);
    EXPECT_EQ(image, ImageOf(changed));
    EXPECT_EQ(held, ImageOf(row)) << "the held copy was drawn over";
    const uchar* own = image.constBits();
    ImageOfInto(image, row);
    EXPECT_EQ(image.constBits(), own) << "the same size took new storage";
    ImageOfInto(image, Bitmap32(2, 3, 0x00112233));
    EXPECT_EQ(image, ImageOf(Bitmap32(2, 3, 0x00112233)));
    ImageOfInto(image, Bitmap32());
    EXPECT_TRUE(image.isNull());
}

TEST(BitmapImage, EmptyBitmapGivesNullImages) {
    const Bitmap32 empty;
    EXPECT_TRUE(ImageOf(empty).isNull());
    EXPECT_TRUE(ImageViewOf(empty).isNull());
    EXPECT_TRUE(ZeroTransparentImageOf(empty).isNull());
}

} // namespace
