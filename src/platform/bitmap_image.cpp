/*
 * Turns a Bitmap32 into Qt images and pixmaps, either by converting each pixel into an image's own
 * storage or by wrapping the bitmap's memory. The functions differ in how they treat the alpha
 * byte and in who owns the pixels. A wrapped image must not outlast the bitmap's storage, so
 * PixmapOf copies it before handing it on.
 */
#include "platform/bitmap_image.h"

#include "platform/bitmap32.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColourBits = 0x00FFFFFFu;

// The image borrows the vector's memory, so resizing or destroying the bitmap leaves it dangling.
// The row stride is passed as width * 4 because the bitmap has no padding.
QImage RawView(const Bitmap32& bitmap, QImage::Format format) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.Pixels().data()), bitmap.Width(), bitmap.Height(),
                  static_cast<qsizetype>(bitmap.Width()) * 4, format);
}

// Fills `image` with pixelOf(the bitmap's pixel), in its own storage when it already has the
// bitmap's size and format.
template <class PixelOf>
void ConvertInto(QImage& image, const Bitmap32& bitmap, QImage::Format format, PixelOf pixelOf) {
    if (bitmap.Empty()) {
        image = QImage();
        return;
    }
    if (image.width() != bitmap.Width() || image.height() != bitmap.Height() || image.format() != format)
        image = QImage(bitmap.Width(), bitmap.Height(), format);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* from = bitmap.Row(y);
        // scanLine detaches an image whose data is shared, so a copy held elsewhere keeps its old
        // pixels.
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x)
            to[x] = pixelOf(from[x]);
    }
}

// A copy whose pixels are pixelOf(the bitmap's pixel).
template <class PixelOf> QImage Converted(const Bitmap32& bitmap, QImage::Format format, PixelOf pixelOf) {
    QImage image;
    ConvertInto(image, bitmap, format, pixelOf);
    return image;
}

uint32_t OpaquePixel(uint32_t pixel) {
    return kOpaque | (pixel & kColourBits);
}

} // namespace

QImage ImageOf(const Bitmap32& bitmap) {
    return Converted(bitmap, QImage::Format_RGB32, OpaquePixel);
}

void ImageOfInto(QImage& image, const Bitmap32& bitmap) {
    ConvertInto(image, bitmap, QImage::Format_RGB32, OpaquePixel);
}

QImage ImageViewOf(const Bitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    return RawView(bitmap, QImage::Format_RGB32);
}

QImage ZeroTransparentImageOf(const Bitmap32& bitmap) {
    // The whole word is compared, alpha included: 0x00000000 stays transparent, while 0xFF000000
    // is opaque black and 0x00000001 becomes 0xFF000001.
    return Converted(bitmap, QImage::Format_ARGB32,
                     [](uint32_t pixel) { return pixel == 0 ? 0u : (kOpaque | pixel); });
}

QPixmap PixmapOf(const Bitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    // The copy gives the pixmap pixels of its own, since fromImage may keep using the storage of
    // the image it is given.
    return QPixmap::fromImage(RawView(bitmap, QImage::Format_ARGB32).copy());
}
