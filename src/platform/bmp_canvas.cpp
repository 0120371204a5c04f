/*
 * Builds a 24-bit BMP on disk without holding the canvas in memory, merging pictures into it row
 * by row with OR. Create writes the header and a black canvas to a replacement file, OrPicture may
 * then be called repeatedly, and Finish puts the result in the target's place. The open file is
 * the shared state: once Finish or Abandon has dropped it, OrPicture and Finish fail. A canvas
 * destroyed before Finish is abandoned.
 */
#include "platform/bmp_canvas.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kInfoHeaderBytes = 40;
constexpr int kBitsPerPixel = 24;
// 72 / 0.0254 is 2834.6 pixels per metre, rounded up.
constexpr int kPixelsPerMetre = 2835; // 72 dpi

// Stores the low bytes of the value, lowest first, whatever the machine's byte order: 2835 ($0B13)
// in 4 bytes becomes 13 0B 00 00.
void PutLe(std::array<char, BmpCanvas::kHeaderBytes>& header, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        header[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::array<char, BmpCanvas::kHeaderBytes> HeaderOf(int width, int height) {
    // Fields not set below stay zero, among them the compression field, where zero means
    // uncompressed.
    std::array<char, BmpCanvas::kHeaderBytes> header{};
    const uint64_t imageBytes =
        static_cast<uint64_t>(BmpCanvas::RowBytes(width)) * static_cast<uint64_t>(height);
    header[0] = 'B';
    header[1] = 'M';
    PutLe(header, 2, static_cast<uint32_t>(BmpCanvas::kHeaderBytes + imageBytes), 4);
    PutLe(header, 10, BmpCanvas::kHeaderBytes, 4);
    PutLe(header, 14, kInfoHeaderBytes, 4);
    PutLe(header, 18, static_cast<uint32_t>(width), 4);
    // A positive height says the rows are stored bottom up, and OrPicture places its rows to
    // match.
    PutLe(header, 22, static_cast<uint32_t>(height), 4);
    PutLe(header, 26, 1, 2);
    PutLe(header, 28, kBitsPerPixel, 2);
    PutLe(header, 34, static_cast<uint32_t>(imageBytes), 4);
    PutLe(header, 38, kPixelsPerMetre, 4);
    PutLe(header, 42, kPixelsPerMetre, 4);
    return header;
}

void SetError(std::string* error, std::string message) {
    // Callers may pass null when they do not want the text.
    if (error) *error = std::move(message);
}

// Reads or writes the whole row at `at`; false with errno set when the file fails.
bool ReadWhole(int fd, std::vector<char>& row, off_t at) {
    size_t done = 0;
    while (done < row.size()) {
        // One call may return fewer bytes than asked for, so the loop continues from what is done.
        const ssize_t n = ::pread(fd, row.data() + done, row.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // End of file does not set errno, so a code is given here for the caller's error text.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteWhole(int fd, const std::vector<char>& row, off_t at) {
    size_t done = 0;
    while (done < row.size()) {
        const ssize_t n = ::pwrite(fd, row.data() + done, row.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // As in ReadWhole, a count of zero sets no errno of its own.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

BmpCanvas::BmpCanvas(ReplacementFile file, int width, int height)
    : file_(std::move(file)), width_(width), height_(height) {}

BmpCanvas::BmpCanvas(BmpCanvas&& other) noexcept
    : file_(std::move(other.file_)), width_(other.width_), height_(other.height_) {
    // A moved-from optional still counts as holding a value. Without the reset, the old canvas's
    // destructor would call Abandon on a file that has been moved away.
    other.file_.reset();
}

BmpCanvas::~BmpCanvas() {
    Abandon();
}

std::optional<BmpCanvas> BmpCanvas::Create(const fs::path& target, int width, int height,
                                           std::string* error) {
    if (width <= 0 || height <= 0) {
        SetError(error, "A picture needs a width and a height");
        return std::nullopt;
    }
    // A read-only target is refused before anything is built; a replaced one keeps its permissions.
    ReplaceTarget resolved;
    if (const WriteStatus status = ResolveReplaceTarget(target.string(), resolved); !status.ok) {
        SetError(error, status.message);
        return std::nullopt;
    }
    WriteStatus opened;
    std::optional<ReplacementFile> file =
        ReplacementFile::Open(resolved.Path, resolved.Mode, "picture", &opened);
    if (!file) {
        SetError(error, opened.message);
        return std::nullopt;
    }
    const std::array<char, kHeaderBytes> header = HeaderOf(width, height);
    if (const WriteStatus written = file->Write(header.data(), header.size()); !written.ok) {
        SetError(error, written.message);
        return std::nullopt;
    }
    const auto length = static_cast<off_t>(kHeaderBytes + RowBytes(width) * height);
    // Extending the file fills it with zero bytes, which gives the black canvas that the OR in
    // OrPicture starts from.
    if (::ftruncate(file->Descriptor(), length) != 0) {
        SetError(error, file->FailureText(errno));
        return std::nullopt;
    }
    return BmpCanvas(std::move(*file), width, height);
}

bool BmpCanvas::OrPicture(int x, int y, const Bitmap32& picture, std::string* error) {
    if (!file_) {
        SetError(error, "The picture is closed");
        return false;
    }
    // The picture is clipped to the canvas. With x = -2 and a picture 5 wide, left is 0 and right
    // is 3, and the source starts at its column 2.
    const int left = std::max(x, 0);
    const int right = std::min(x + picture.Width(), width_);
    const int top = std::max(y, 0);
    const int bottom = std::min(y + picture.Height(), height_);
    // A picture wholly off the canvas counts as success and leaves the file alone.
    if (left >= right || top >= bottom) return true;
    std::vector<char> row(static_cast<size_t>(right - left) * 3);
    const int fd = file_->Descriptor();
    for (int canvasY = top; canvasY < bottom; ++canvasY) {
        // Canvas rows run top down and file rows bottom up: on a canvas 10 high, row 0 is file row
        // 9.
        const int64_t fileRow = height_ - 1 - canvasY;
        const auto at = static_cast<off_t>(kHeaderBytes + fileRow * RowBytes(width_) + left * 3LL);
        // Just the covered span of the row is read and written back, so pixels to its left and
        // right are not touched. A failure part way leaves the rows already merged in the
        // replacement file, not in the target.
        if (!ReadWhole(fd, row, at)) {
            SetError(error, file_->FailureText(errno));
            return false;
        }
        const uint32_t* source = picture.Row(canvasY - y) + (left - x);
        for (int i = 0; i < right - left; ++i) {
            const uint32_t rgb = source[i];
            // BMP stores blue, green, red, and the alpha byte is dropped. Where pictures overlap
            // their bits combine, $12 and $21 giving $33, so the order in which they are added
            // does not matter.
            row[static_cast<size_t>(i) * 3] |= static_cast<char>(rgb & 0xFF);
            row[static_cast<size_t>(i) * 3 + 1] |= static_cast<char>((rgb >> 8) & 0xFF);
            row[static_cast<size_t>(i) * 3 + 2] |= static_cast<char>((rgb >> 16) & 0xFF);
        }
        if (!WriteWhole(fd, row, at)) {
            SetError(error, file_->FailureText(errno));
            return false;
        }
    }
    return true;
}

bool BmpCanvas::Finish(std::string* error) {
    if (!file_) {
        SetError(error, "The picture is closed");
        return false;
    }
    // Flushed to disk before the rename, so the target is replaced only by a whole picture.
    const WriteStatus renamed = file_->Finish();
    // Dropped whether or not the rename worked, so a failed Finish cannot be tried again on this
    // canvas.
    file_.reset();
    if (!renamed.ok) SetError(error, renamed.message);
    return renamed.ok;
}

void BmpCanvas::Abandon() {
    // Makes a second call harmless, including the destructor's call after Finish.
    if (!file_) return;
    file_->Abandon();
    file_.reset();
}

// OR onto a canvas of zeros amounts to a plain copy. An empty picture is refused by Create, and a
// failed merge returns early, leaving the canvas's destructor to abandon the file.
bool WriteBmp24(const fs::path& target, const Bitmap32& picture, std::string* error) {
    std::optional<BmpCanvas> canvas = BmpCanvas::Create(target, picture.Width(), picture.Height(), error);
    if (!canvas) return false;
    if (!canvas->OrPicture(0, 0, picture, error)) return false;
    return canvas->Finish(error);
}
