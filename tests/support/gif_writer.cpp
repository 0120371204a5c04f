/*
 * Turns a 32-bit bitmap into a single-image GIF, in memory or on disk. The pixels are first
 * reduced to a palette and one index per pixel, which giflib then compresses, handing its output
 * through a callback to a byte vector. Writing to disk goes through the same encoder and starts
 * only once the whole GIF exists, so a picture that cannot be encoded leaves the target file
 * alone. Failures come back as an empty or false result, with a message if the caller gave a place
 * for one.
 */
#include "support/gif_writer.h"
#include "platform/file_replace.h"

#include <gif_lib.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

constexpr int kMaxColours = 256;
constexpr int kMaxSide = 0xFFFF;
constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr uint32_t kRgbMask = 0x00FFFFFF;

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// GIF colour tables hold a power of two colours, at least 2.
int TableSize(int colours) {
    // Doubles from 2, so 1 colour gives 2, 5 give 8 and 256 stay 256.
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}

// giflib's write callback: `UserData` is the vector given to EGifOpen, and returning the full
// count reports that nothing was cut short.
int AppendOutput(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// `indices` holds one entry per pixel in the bitmap's own order, each pointing into `colours`.
struct Palette {
    std::vector<uint32_t> colours; // RGB; index 0 is the transparent colour when used
    std::vector<GifByteType> indices;
    bool transparent = false;
};

std::optional<Palette> IndexColours(const Bitmap32& bitmap, std::string* error) {
    Palette palette;
    const auto& pixels = bitmap.Pixels();
    // Only alpha 0 counts as transparent; any other alpha is dropped and the pixel is stored
    // opaque.
    palette.transparent =
        std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & kAlphaMask) == 0; });
    if (palette.transparent) palette.colours.push_back(0);
    std::map<uint32_t, int> indexOf;
    palette.indices.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        if ((pixels[i] & kAlphaMask) == 0) continue; // index 0
        const uint32_t rgb = pixels[i] & kRgbMask;
        // The size before insertion is the index a new colour will get; a colour seen before keeps
        // its first one.
        auto [it, added] = indexOf.emplace(rgb, static_cast<int>(palette.colours.size()));
        if (added) {
            // Checked before the colour is added, so indices end at 255 and fit a byte. A
            // transparent entry uses one place, leaving 255 for opaque colours.
            if (static_cast<int>(palette.colours.size()) == kMaxColours) {
                SetError(error, "The picture has more than 256 colours.");
                return std::nullopt;
            }
            palette.colours.push_back(rgb);
        }
        palette.indices[i] = static_cast<GifByteType>(it->second);
    }
    return palette;
}

bool PutImage(GifFileType* gif, const Bitmap32& bitmap, const Palette& palette) {
    // The entries beyond the used colours stay zero, as GifMakeMapObject accepts only power-of-two
    // sizes.
    std::vector<GifColorType> table(static_cast<size_t>(TableSize(static_cast<int>(palette.colours.size()))));
    for (size_t i = 0; i < palette.colours.size(); ++i) {
        table[i].Red = static_cast<GifByteType>(palette.colours[i] >> 16);
        table[i].Green = static_cast<GifByteType>(palette.colours[i] >> 8);
        table[i].Blue = static_cast<GifByteType>(palette.colours[i]);
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
    if (!map) return false;
    // Must come before the screen descriptor, which writes the file header with the version; the
    // transparency extension belongs to GIF89a.
    EGifSetGifVersion(gif, true);
    const int screen = EGifPutScreenDesc(gif, bitmap.Width(), bitmap.Height(),
                                         GifBitSize(static_cast<int>(table.size())), 0, map);
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    if (screen == GIF_ERROR) return false;

    // The control block applies to the image after it, so it goes out before the image descriptor.
    if (palette.transparent) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = 0;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR)
            return false;
    }
    if (EGifPutImageDesc(gif, 0, 0, bitmap.Width(), bitmap.Height(), false, nullptr) == GIF_ERROR)
        return false;
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row =
            const_cast<GifByteType*>(palette.indices.data() + static_cast<size_t>(y) * bitmap.Width());
        if (EGifPutLine(gif, row, bitmap.Width()) == GIF_ERROR) return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> EncodeGif(const Bitmap32& bitmap, std::string* error) {
    if (bitmap.Empty()) {
        SetError(error, "The picture is empty.");
        return std::nullopt;
    }
    // GIF stores each side in 16 bits.
    if (bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide) {
        SetError(error, "The picture is too large for a GIF file.");
        return std::nullopt;
    }
    const auto palette = IndexColours(bitmap, error);
    if (!palette) return std::nullopt;

    std::vector<uint8_t> out;
    int code = 0;
    GifFileType* gif = EGifOpen(&out, AppendOutput, &code);
    if (!gif) {
        SetError(error, std::string("Cannot start the GIF encoder: ") + GifErrorString(code));
        return std::nullopt;
    }
    const bool put = PutImage(gif, bitmap, *palette);
    // Closing comes first in the test so that it runs, and releases the encoder, even after a
    // failed `PutImage`. It also writes the end of the stream, so `out` is complete only after it.
    if (EGifCloseFile(gif, &code) == GIF_ERROR || !put) {
        SetError(error, "The GIF encoder failed.");
        return std::nullopt;
    }
    return out;
}

bool WriteGif(const std::filesystem::path& file, const Bitmap32& bitmap, std::string* error) {
    const auto bytes = EncodeGif(bitmap, error);
    if (!bytes) return false;
    const WriteStatus written = ReplaceOrCreateFile(file.string(), *bytes);
    if (!written.ok) SetError(error, written.message);
    return written.ok;
}
