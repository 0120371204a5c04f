#pragma once
#include "platform/bitmap32.h"

// The off-screen 32-bit bitmap that the tileset is rendered into and copied from.
//
// The pixel memory is bottom-up, like a device-independent bitmap with a positive height: its
// first row is the bottom row of the picture. A renderer that writes memory row y therefore
// draws upside down at picture row Height() - 1 - y; VFlip afterwards turns the picture
// upright. Pixels are library RGB (red in bits 16-23). Render and the flip work in picture
// coordinates (top-left origin).
class cDIBSection {
  public:
    // Larger bitmaps are refused: nothing in the program comes near them.
    static constexpr int kMaxSide = 16384;

    // Replaces the old bitmap with an all-black width x height bitmap (in the old one's storage
    // when it is large enough). False (and no bitmap) when a side is 0 or less or above
    // kMaxSide. The size is kept either way.
    bool Create(int width, int height);
    // Frees the bitmap; Width and Height keep their values.
    void CleanUp();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasBitmap() const { return hasBitmap_; }

    // The pixel memory, bottom row first; nullptr without a bitmap.
    Bitmap32* DIBSectionBitsPtr() { return hasBitmap_ ? &bits_ : nullptr; }
    const Bitmap32* DIBSectionBitsPtr() const { return hasBitmap_ ? &bits_ : nullptr; }

    // Copies destWidth x destHeight pixels of the picture from (srcLeft, srcTop) into dest at
    // (destLeft, destTop); a negative width or height means the bitmap's own. Pixels falling
    // outside dest or outside the picture are skipped.
    void Render(Bitmap32& dest, int destLeft, int destTop, int destWidth = -1, int destHeight = -1,
                int srcLeft = 0, int srcTop = 0) const;

    // Turns the picture upside down.
    void VFlip();

  private:
    int width_ = 0;
    int height_ = 0;
    bool hasBitmap_ = false;
    Bitmap32 bits_;
};
