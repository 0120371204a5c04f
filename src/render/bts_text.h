#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/bitmap32.h"

// The BTS byte printed over a tile as two upper-case hex digits: bold, s \ 2 - 1 points
// (3, 7, 11, 15, 23 at tile sizes 8-48), a black copy at (x + 3, y + 2) and the red one at
// (x + 2, y + 1), so that a shadow shows below and right of the digits. Positions name the
// top-left of the text; the text has no background.

inline constexpr const char* kBtsTextFace = "Verdana";
inline constexpr uint32_t kBtsTextShadow = 0xFF000000;
inline constexpr uint32_t kBtsTextColour = 0xFFFF0000;

int BtsTextPointSize(int tileSize);

class BtsTextPainter {
  public:
    enum class Face { Installed, BuiltInDigits };

    // Face::Installed prints with "Verdana" where it is installed, else with the system's
    // sans-serif face; with no GUI application running, or no usable font, it falls back to the
    // built-in digits (3 x 5 pixel hex digits, scaled with the point size). The choice is made
    // once, here.
    explicit BtsTextPainter(Face face = Face::Installed);

    bool UsesBuiltInDigits() const { return builtIn_; }
    // The face the text is printed with; empty for the built-in digits.
    const std::string& FaceName() const { return faceName_; }

    // The same text in several places and colours, in order, through one painter.
    struct TextRun {
        int X = 0;
        int Y = 0;
        uint32_t Colour = 0;
    };
    void PrintRuns(Bitmap32& canvas, int pointSize, std::string_view text,
                   std::span<const TextRun> runs) const;

    // The BTS byte of the tile whose top-left pixel is (x, y): shadow first, then the red digits.
    // Each byte is printed once per point size, when first drawn, into a small stamp that is then
    // copied: the same pixels as printing it in place. Safe to call from several threads.
    void DrawBtsText(Bitmap32& canvas, int x, int y, int tileSize, uint8_t bts) const;
    // Whether DrawBtsText copies a stamp for this byte at this tile size; false where the face
    // prints the byte with blended pixels or a size has no stamps, and it prints in place.
    bool DrawsBtsTextFromStamp(int tileSize, uint8_t bts) const;
    // The stamps made so far at this tile size: one for each byte drawn at it.
    int StampsMade(int tileSize) const;

  private:
    struct Stamp;
    struct StampTable;
    struct StampCache;
    StampTable* Stamps(int pointSize, bool builtIn) const;
    // The byte's stamp at this tile size, made on first use; null where it prints in place.
    const Stamp* StampOf(int tileSize, uint8_t bts) const;
    Stamp BuildStamp(int pointSize, bool builtIn, uint8_t bts) const;

    bool builtIn_ = true;
    std::string faceName_;
    // Shared by copies of the painter, which print with the same face.
    std::shared_ptr<StampCache> stamps_;
};
