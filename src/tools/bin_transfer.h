#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/rom_profile.h"

// Raw and compressed data moved between the open ROM and .bin files. Addresses are typed as
// hex text (a PC offset, or a 6-digit console address); sizes as up to 4 hex digits. Nothing
// checks what lies at the address, but no command writes past the ROM image's end.

struct BinTransferResult {
    bool Ok = false;
    std::string LogLine;        // the task-log line of the command, done or refused
    std::filesystem::path File; // the .bin written, for an export or a decompression
    std::string NotWritten;     // the task-log line of a .bin that could not be written
};

// Where the files go: the ROM's folder (with its separator) and base name (see data_table_paths.h).
struct BinFilePlace {
    std::string RomFolder;
    std::string RomBaseName;
};

std::filesystem::path BinExportPath(const BinFilePlace& place, std::string_view addressText,
                                    std::string_view sizeText);
std::filesystem::path BinDecompressPath(const BinFilePlace& place, std::string_view addressText);

// The size box's bytes (1 for 0) from the address; bytes past the ROM's end read as 0.
[[nodiscard]] BinTransferResult ExportBin(const RomProfile& profile, const BinFilePlace& place,
                                          std::string_view addressText, std::string_view sizeText);
// The whole file written at the address in one transaction.
[[nodiscard]] BinTransferResult ImportBin(const RomProfile& profile, std::string_view addressText,
                                          const std::filesystem::path& file);
// The compressed block at the address, decompressed into a file.
[[nodiscard]] BinTransferResult DecompressToBin(const RomProfile& profile, const BinFilePlace& place,
                                                std::string_view addressText);
// The file compressed and written at the address.
[[nodiscard]] BinTransferResult RecompressBin(const RomProfile& profile, std::string_view addressText,
                                              const std::filesystem::path& file);
