#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Palette files: a header that depends on the form, then 3-byte records red, green, blue
// (8-bit channels), colour 0 first; nothing else. The colour count is not stored.
//   TPL  "TPL" 00            4 header bytes, extension ".tpl"
//   FPL  06 "FTP1" ".0"      7 header bytes, extension ".fpl"
//   PAL  (none)              extension ".pal"
// A reader never checks the header bytes, it only skips their length.

enum class PaletteFileForm {
    None, // export with no header and no extension (no form chosen)
    Tpl,
    Fpl,
    Pal,
};

struct PaletteRgb {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const PaletteRgb&) const = default;
};

inline constexpr int kPaletteFileMaxRecords = 256;
// Bytes of one colour record after the header: red, green, blue.
inline constexpr size_t kPaletteRecordBytes = 3;

std::span<const uint8_t> PaletteFileHeader(PaletteFileForm form);
std::string PaletteFileExtension(PaletteFileForm form); // ".tpl", ".fpl", ".pal" or ""

// The export form of the first checked item of the palette type menu (0 TPL, 1 FPL, 2 PAL);
// -1 (none checked) or any other index: None.
PaletteFileForm PaletteFormOfMenuItem(int firstCheckedIndex);
// The import form from the file name's upper-cased extension: ".TPL", ".FPL", anything else is
// read as headerless.
PaletteFileForm PaletteFormOfPath(const std::filesystem::path& path);

// The file's bytes: header, then one record per colour.
std::vector<uint8_t> EncodePaletteFile(PaletteFileForm form, std::span<const PaletteRgb> colours);
// Writes the file anew (an existing file is replaced). False with the reason in *error.
[[nodiscard]] bool WritePaletteFile(const std::filesystem::path& path, PaletteFileForm form,
                                    std::span<const PaletteRgb> colours, std::string* error = nullptr);

struct PaletteFileRead {
    std::vector<PaletteRgb> Colours;
    std::string Error; // set when refused; Colours is then empty
    bool Ok() const { return Error.empty(); }
};

// Reads the records after the header that the path's extension names. With fixedCount the file
// must hold that many records (a shorter file is refused; bytes past them are ignored); without
// it, (length - header) / 3 records, at most 256, at least one.
PaletteFileRead ReadPaletteFile(const std::filesystem::path& path, std::optional<int> fixedCount);
// The same over bytes already read, the form given.
PaletteFileRead DecodePaletteFile(std::span<const uint8_t> bytes, PaletteFileForm form,
                                  std::optional<int> fixedCount);
