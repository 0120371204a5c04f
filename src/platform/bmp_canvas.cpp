#include "platform/bmp_canvas.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

#include "platform/file_replace.h"

namespace fs = std::filesystem;

namespace {

constexpr int kInfoHeaderBytes = 40;
constexpr int kBitsPerPixel = 24;
constexpr int kPixelsPerMetre = 2835; // 72 dpi

void PutLe(std::array<char, BmpCanvas::kHeaderBytes>& header, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        header[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::array<char, BmpCanvas::kHeaderBytes> HeaderOf(int width, int height) {
    std::array<char, BmpCanvas::kHeaderBytes> header{};
    const uint64_t imageBytes =
        static_cast<uint64_t>(BmpCanvas::RowBytes(width)) * static_cast<uint64_t>(height);
    header[0] = 'B';
    header[1] = 'M';
    PutLe(header, 2, static_cast<uint32_t>(BmpCanvas::kHeaderBytes + imageBytes), 4);
    PutLe(header, 10, BmpCanvas::kHeaderBytes, 4);
    PutLe(header, 14, kInfoHeaderBytes, 4);
    PutLe(header, 18, static_cast<uint32_t>(width), 4);
    PutLe(header, 22, static_cast<uint32_t>(height), 4);
    PutLe(header, 26, 1, 2);
    PutLe(header, 28, kBitsPerPixel, 2);
    PutLe(header, 34, static_cast<uint32_t>(imageBytes), 4);
    PutLe(header, 38, kPixelsPerMetre, 4);
    PutLe(header, 42, kPixelsPerMetre, 4);
    return header;
}

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

fs::path BuildingPathOf(const fs::path& target) {
    fs::path building = target;
    building += ".building";
    return building;
}

} // namespace

BmpCanvas::BmpCanvas(fs::path target, fs::path building, mode_t mode, int width, int height)
    : target_(std::move(target)), building_(std::move(building)), mode_(mode), width_(width),
      height_(height) {}

BmpCanvas::BmpCanvas(BmpCanvas&& other) noexcept
    : target_(std::move(other.target_)), building_(std::move(other.building_)), mode_(other.mode_),
      width_(other.width_), height_(other.height_), file_(std::move(other.file_)), open_(other.open_) {
    other.open_ = false;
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
    const fs::path building = BuildingPathOf(resolved.Path);
    {
        std::ofstream out(building, std::ios::binary | std::ios::trunc);
        const std::array<char, kHeaderBytes> header = HeaderOf(width, height);
        out.write(header.data(), header.size());
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(building, ignored);
            SetError(error, "Cannot write " + building.string());
            return std::nullopt;
        }
    }
    std::error_code ec;
    fs::resize_file(building, static_cast<uintmax_t>(kHeaderBytes + RowBytes(width) * height), ec);
    if (ec) {
        fs::remove(building, ec);
        SetError(error, "Cannot size " + building.string() + ": " + ec.message());
        return std::nullopt;
    }
    BmpCanvas canvas(resolved.Path, building, resolved.Mode, width, height);
    canvas.file_.open(building, std::ios::binary | std::ios::in | std::ios::out);
    if (!canvas.file_) {
        fs::remove(building, ec);
        SetError(error, "Cannot open " + building.string());
        return std::nullopt;
    }
    canvas.open_ = true;
    return canvas;
}

bool BmpCanvas::OrPicture(int x, int y, const Bitmap32& picture, std::string* error) {
    if (!open_) {
        SetError(error, "The picture is closed");
        return false;
    }
    const int left = std::max(x, 0);
    const int right = std::min(x + picture.Width(), width_);
    const int top = std::max(y, 0);
    const int bottom = std::min(y + picture.Height(), height_);
    if (left >= right || top >= bottom) return true;
    std::vector<char> row(static_cast<size_t>(right - left) * 3);
    for (int canvasY = top; canvasY < bottom; ++canvasY) {
        const int64_t fileRow = height_ - 1 - canvasY;
        const auto at = static_cast<std::streamoff>(kHeaderBytes + fileRow * RowBytes(width_) + left * 3LL);
        file_.seekg(at);
        file_.read(row.data(), static_cast<std::streamsize>(row.size()));
        const uint32_t* source = picture.Row(canvasY - y) + (left - x);
        for (int i = 0; i < right - left; ++i) {
            const uint32_t rgb = source[i];
            row[static_cast<size_t>(i) * 3] |= static_cast<char>(rgb & 0xFF);
            row[static_cast<size_t>(i) * 3 + 1] |= static_cast<char>((rgb >> 8) & 0xFF);
            row[static_cast<size_t>(i) * 3 + 2] |= static_cast<char>((rgb >> 16) & 0xFF);
        }
        file_.seekp(at);
        file_.write(row.data(), static_cast<std::streamsize>(row.size()));
        if (!file_) {
            SetError(error, "Cannot write " + building_.string());
            return false;
        }
    }
    return true;
}

bool BmpCanvas::Finish(std::string* error) {
    if (!open_) {
        SetError(error, "The picture is closed");
        return false;
    }
    file_.close();
    open_ = false;
    if (file_.fail()) {
        std::error_code ignored;
        fs::remove(building_, ignored);
        SetError(error, "Cannot write " + building_.string());
        return false;
    }
    // Flushed to disk before the rename, so the target is replaced only by a whole picture.
    const WriteStatus renamed = SyncAndRename(building_, target_, mode_, "picture");
    if (!renamed.ok) SetError(error, renamed.message);
    return renamed.ok;
}

void BmpCanvas::Abandon() {
    if (!open_) return;
    file_.close();
    open_ = false;
    std::error_code ignored;
    fs::remove(building_, ignored);
}

bool WriteBmp24(const fs::path& target, const Bitmap32& picture, std::string* error) {
    std::optional<BmpCanvas> canvas = BmpCanvas::Create(target, picture.Width(), picture.Height(), error);
    if (!canvas) return false;
    if (!canvas->OrPicture(0, 0, picture, error)) return false;
    return canvas->Finish(error);
}
