#include "platform/bitmap_image.h"

#include "platform/bitmap32.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColourBits = 0x00FFFFFFu;

QImage RawView(const Bitmap32& bitmap, QImage::Format format) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.Pixels().data()), bitmap.Width(), bitmap.Height(),
                  static_cast<qsizetype>(bitmap.Width()) * 4, format);
}

} // namespace

QImage ImageOf(const Bitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* from = bitmap.Row(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x)
            to[x] = kOpaque | (from[x] & kColourBits);
    }
    return image;
}

QImage ImageViewOf(const Bitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    return RawView(bitmap, QImage::Format_RGB32);
}

QImage ZeroTransparentImageOf(const Bitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* from = bitmap.Row(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x)
            to[x] = from[x] == 0 ? 0u : (kOpaque | from[x]);
    }
    return image;
}

QPixmap PixmapOf(const Bitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    return QPixmap::fromImage(RawView(bitmap, QImage::Format_ARGB32).copy());
}
