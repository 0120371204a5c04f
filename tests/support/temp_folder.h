#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class SampleRom;

// A fresh, uniquely named folder under the system's temporary folder; removed with everything
// in it when the object goes away.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  private:
    std::filesystem::path path_;
};

// A temporary program folder: an empty Files/ tree (Data, Images, Menus, Clipboard, Temp,
// Custom, Enemies, PLM, testroom) that the program takes as its AppFolder while the object
// lives, through the environment variable VORNA_KO_HOME; its previous value (or its absence)
// comes back at destruction. Nest them only in last-in, first-out order.
class TempAppFolder {
  public:
    TempAppFolder();
    // The same, with the tables of `rom` (and its entries files) written into Files/.
    explicit TempAppFolder(const SampleRom& rom);
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); } // the AppFolder
    std::filesystem::path FilesFolder() const { return Path() / "Files"; }
    // A path under Files/ ("Data/mdb.txt").
    std::filesystem::path FilePath(std::string_view relative) const { return FilesFolder() / relative; }

    // Writes the rom's Files/ tree (tables and entries files) over the current one.
    bool WriteTables(const SampleRom& rom) const;
    // Writes the rom's image into the program folder, beside Files/; returns its path
    // (empty when it could not be written).
    std::filesystem::path WriteRom(const SampleRom& rom, std::string_view fileName = "sample.sfc") const;

  private:
    TempFolder folder_;
    std::optional<std::string> previousHome_;
};

inline constexpr const char* kAppHomeVariable = "VORNA_KO_HOME";
