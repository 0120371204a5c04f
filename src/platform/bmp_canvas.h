#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/bitmap32.h"
#include "platform/replacement_file.h"

// A 24-bit BMP picture built in its file rather than in memory, for pictures too large to hold
// (an area screenshot is up to 16384 x 8192 pixels, 384 MiB). The file is created beside the
// target (the checked writer's own new file, never a file or link already there) at its final
// length and black (one resize, so the file system may keep it sparse);
// pictures are ORed into rectangles of it by reading and rewriting those rows in place, and the
// finished file is renamed over the target. A canvas that is not finished removes its file, so
// a cancelled or failed job leaves no half picture.
//
// Layout: 14-byte file header, 40-byte info header, then rows bottom-up, 3 bytes a pixel (blue,
// green, red), each row padded to a multiple of 4 bytes.
class BmpCanvas {
  public:
    static constexpr int64_t kHeaderBytes = 54;

    // nullopt and a message in *error when the file cannot be made.
    static std::optional<BmpCanvas> Create(const std::filesystem::path& target, int width, int height,
                                           std::string* error = nullptr);
    BmpCanvas(BmpCanvas&& other) noexcept;
    BmpCanvas& operator=(BmpCanvas&&) = delete;
    BmpCanvas(const BmpCanvas&) = delete;
    ~BmpCanvas();

    int Width() const { return width_; }
    int Height() const { return height_; }
    static int64_t RowBytes(int width) { return (static_cast<int64_t>(width) * 3 + 3) / 4 * 4; }
    // ORs the picture's RGB (alpha ignored) into the canvas with its top-left at (x, y); the
    // part outside the canvas is dropped. False (and a message) when the file fails.
    bool OrPicture(int x, int y, const Bitmap32& picture, std::string* error = nullptr);
    // Flushes the file to disk and renames it over the target; false (and the file removed) when
    // that fails. A read-only target is refused by Create.
    bool Finish(std::string* error = nullptr);
    // Removes the file; the target is left as it was.
    void Abandon();

  private:
    BmpCanvas(ReplacementFile file, int width, int height);

    std::optional<ReplacementFile> file_; // empty once finished or abandoned
    int width_ = 0;
    int height_ = 0;
};

// Writes a whole picture as a 24-bit BMP (beside the target, then renamed over it).
[[nodiscard]] bool WriteBmp24(const std::filesystem::path& target, const Bitmap32& picture,
                              std::string* error = nullptr);
