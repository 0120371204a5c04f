#pragma once
#include <QImage>
#include <QPixmap>

class Bitmap32;

// A bitmap as the toolkit's pictures.

// A copy, every pixel opaque: the alpha byte is ignored. A null image for an empty bitmap.
QImage ImageOf(const Bitmap32& bitmap);
// The same into `image`, reusing its storage when it already has the bitmap's size (a picture
// shown anew at each refresh then takes no fresh memory).
void ImageOfInto(QImage& image, const Bitmap32& bitmap);
// The bitmap's own pixels, not copied and opaque: valid while the bitmap lives unchanged. For
// drawing at once in a paint event.
QImage ImageViewOf(const Bitmap32& bitmap);
// A copy in which pixel 0 is transparent and every other pixel opaque.
QImage ZeroTransparentImageOf(const Bitmap32& bitmap);
// A copy that keeps the alpha byte. A null pixmap for an empty bitmap.
QPixmap PixmapOf(const Bitmap32& bitmap);
