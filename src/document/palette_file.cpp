/*
 * Converts colour lists to and from palette files in several forms that differ in their header.
 * PaletteFileHeader serves both directions: the encoder writes its bytes, and the decoder uses its
 * length to find the first colour. Writing takes the form from the caller, while reading from disk
 * takes it from the file name. Failures come back as text and not as exceptions raised here.
 */
#include "document/palette_file.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array<uint8_t, 4> kTplHeader = {0x54, 0x50, 0x4C, 0x00};
constexpr std::array<uint8_t, 7> kFplHeader = {0x06, 0x46, 0x54, 0x50, 0x31, 0x2E, 0x30};

} // namespace

// The span points at constants that live as long as the program, so callers may keep it. Pal and
// None both give an empty one.
std::span<const uint8_t> PaletteFileHeader(PaletteFileForm form) {
    switch (form) {
    case PaletteFileForm::Tpl:
        return kTplHeader;
    case PaletteFileForm::Fpl:
        return kFplHeader;
    default:
        return {};
    }
}

std::string PaletteFileExtension(PaletteFileForm form) {
    switch (form) {
    case PaletteFileForm::Tpl:
        return ".tpl";
    case PaletteFileForm::Fpl:
        return ".fpl";
    case PaletteFileForm::Pal:
        return ".pal";
    default:
        return "";
    }
}

PaletteFileForm PaletteFormOfMenuItem(int firstCheckedIndex) {
    switch (firstCheckedIndex) {
    case 0:
        return PaletteFileForm::Tpl;
    case 1:
        return PaletteFileForm::Fpl;
    case 2:
        return PaletteFileForm::Pal;
    default:
        return PaletteFileForm::None;
    }
}

PaletteFileForm PaletteFormOfPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a non-ASCII character can have as a plain char.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == ".TPL") return PaletteFileForm::Tpl;
    if (extension == ".FPL") return PaletteFileForm::Fpl;
    // Never None. The name alone decides how many bytes are skipped: a 52-byte TPL file named
    // ".pal" reads as 17 colours instead of 16, the first taken from its header.
    return PaletteFileForm::Pal;
}

std::vector<uint8_t> EncodePaletteFile(PaletteFileForm form, std::span<const PaletteRgb> colours) {
    const std::span<const uint8_t> header = PaletteFileHeader(form);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    // Sixteen colours in the TPL form make 4 + 3 x 16 = 52 bytes.
    bytes.reserve(header.size() + kPaletteRecordBytes * colours.size());
    for (const PaletteRgb& colour : colours) {
        bytes.push_back(colour.Red);
        bytes.push_back(colour.Green);
        bytes.push_back(colour.Blue);
    }
    return bytes;
}

bool WritePaletteFile(const std::filesystem::path& path, PaletteFileForm form,
                      std::span<const PaletteRgb> colours, std::string* error) {
    const WriteStatus written = ReplaceOrCreateFile(path.string(), EncodePaletteFile(form, colours));
    if (written.ok) return true;
    // Set on failure only; after a success the caller's string keeps what it held.
    if (error) *error = written.message;
    return false;
}

PaletteFileRead DecodePaletteFile(std::span<const uint8_t> bytes, PaletteFileForm form,
                                  std::optional<int> fixedCount) {
    PaletteFileRead read;
    const size_t header = PaletteFileHeader(form).size();
    // The comparison comes first because the sizes are unsigned: a file shorter than its header
    // would otherwise wrap to a huge count. One or two bytes left over at the end are dropped by
    // the division.
    const size_t available = bytes.size() > header ? (bytes.size() - header) / kPaletteRecordBytes : 0;
    size_t count = std::min<size_t>(available, kPaletteFileMaxRecords);
    if (fixedCount) {
        // A negative count is taken as 0, and a count of 0 succeeds with no colours and no error,
        // unlike a file without colours when no count is given.
        const auto wanted = static_cast<size_t>(std::max(0, *fixedCount));
        if (available < wanted) {
            read.Error =
                "holds " + std::to_string(available) + " colours, " + std::to_string(wanted) + " needed";
            return read;
        }
        // The limit of 256 does not apply to a fixed count; the test above has already made sure
        // that the file holds that many.
        count = wanted;
    } else if (count == 0) {
        read.Error = "holds no colours";
        return read;
    }
    read.Colours.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = header + kPaletteRecordBytes * i;
        read.Colours.push_back({bytes[at], bytes[at + 1], bytes[at + 2]});
    }
    return read;
}

PaletteFileRead ReadPaletteFile(const std::filesystem::path& path, std::optional<int> fixedCount) {
    // Opened through the door: a folder or a pipe at the chosen name is a message, never a throw
    // or a wait.
    const DoorRead read = ReadThroughDoor(path, FileOwner::User);
    if (!read.Ok())
        return {.Colours = {},
                .Error = read.Missing ? "can't read " + path.string() + ": no such file" : read.Message};
    // The errors from decoding, such as "holds 12 colours, 16 needed", do not name the file, so a
    // caller that shows them has to add the name.
    return DecodePaletteFile(*read.Bytes, PaletteFormOfPath(path), fixedCount);
}
