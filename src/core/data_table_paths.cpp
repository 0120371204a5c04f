/*
 * Works out where the data files and folders for the current ROM are read from and stores the
 * paths in DataTablePaths. The ROM's file name gives a base name, the base name gives a folder
 * under Custom, and a copy found there wins over the shared one in Files/. ResolveFile and
 * ResolveFolder refresh the base name themselves, so the Resolve functions can be called singly
 * and in whatever order. A path is chosen at the moment of the call, so it must be resolved again
 * after the ROM or the custom files change.
 */
#include "core/data_table_paths.h"

#include <filesystem>
#include <optional>

#include "core/app_paths.h"
#include "core/file_services.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCustomFolder = "Custom";

std::string GenericPath(const fs::path& path) {
    return path.generic_string();
}

// The final slash lets a file name be appended directly. The test for empty comes first because
// back() on an empty string is undefined.
std::string AsFolder(const fs::path& path) {
    std::string text = GenericPath(path);
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// The per-ROM folder, when the base name can name one and it exists.
std::optional<fs::path> RomCustomFolder(const std::string& baseName) {
    // An empty name or "." would resolve to Custom itself and ".." to its parent, and files found
    // there would pass for this ROM's own.
    if (baseName.empty() || baseName == "." || baseName == "..") return std::nullopt;
    const fs::path folder = ResolveCaseInsensitive(FilesPath(kCustomFolder), baseName);
    if (!FolderExists(folder)) return std::nullopt;
    return folder;
}

// `relative` ("Data/mdb.txt") from the per-ROM folder when it holds a non-empty copy, else
// from Files/.
std::string ResolveFile(const RomProfile& profile, DataTablePaths& paths, std::string_view relative) {
    GetRomBaseName(profile, paths);
    if (const std::optional<fs::path> custom = RomCustomFolder(paths.RomBaseName)) {
        const fs::path candidate = ResolveCaseInsensitive(*custom, relative);
        if (NonEmptyFileExists(candidate)) return GenericPath(candidate);
    }
    // The shared path is returned without a check that the file exists, so a caller must be ready
    // for the open to fail.
    return GenericPath(FilesPath(relative));
}

// `relative` ("Enemies") from the per-ROM folder when it exists there, else from Files/.
std::string ResolveFolder(const RomProfile& profile, DataTablePaths& paths, std::string_view relative) {
    GetRomBaseName(profile, paths);
    if (const std::optional<fs::path> custom = RomCustomFolder(paths.RomBaseName)) {
        const fs::path candidate = ResolveCaseInsensitive(*custom, relative);
        // The choice is made for the folder as a whole: a custom folder holding a single file
        // replaces the shared folder entirely, with no fallback file by file.
        if (FolderExists(candidate)) return AsFolder(candidate);
    }
    return AsFolder(FilesPath(relative));
}

} // namespace

std::string RomBaseNameOf(std::string_view romPath) {
    std::string name = FileNameFromPath(romPath, false);
    const size_t underscore = name.find('_');
    // "Game_v2" becomes "Game", so ROMs whose names differ after the first underscore share one
    // custom folder. Cutting at a leading underscore would leave nothing, so "_Game" is kept
    // whole.
    if (underscore != std::string::npos && underscore > 0) name.resize(underscore);
    return name;
}

void GetRomBaseName(const RomProfile& profile, DataTablePaths& paths) {
    paths.RomBaseName = RomBaseNameOf(profile.RomPath);
}

void GetRomFolder(const RomProfile& profile, DataTablePaths& paths) {
    const std::string& rom = profile.RomPath;
    const size_t separator = rom.find_last_of("\\/");
    // The separator is kept, so "/roms/a.bin" gives "/roms/" and both branches end in one. A bare
    // file name is taken to lie in the program folder.
    paths.RomFolder = separator == std::string::npos ? AsFolder(AppFolder()) : rom.substr(0, separator + 1);
}

void ResolveMDBPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.MDBPath = ResolveFile(profile, paths, "Data/mdb.txt");
}

void ResolveMDBStatePath(const RomProfile& profile, DataTablePaths& paths) {
    paths.MDBStatePath = ResolveFile(profile, paths, "Data/mdb_state.txt");
}

void ResolveLevelEntriesPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.LevelEntriesPath = ResolveFile(profile, paths, "Data/level_entries.txt");
}

void ResolveTilesetEntriesPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.TilesetEntriesPath = ResolveFile(profile, paths, "Data/tileset_entries.txt");
}

void ResolveSpecialGFXPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.SpecialGfxPath = ResolveFile(profile, paths, "Data/special_gfx.txt");
}

void ResolvePaletteEntriesPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.PaletteEntriesPath = ResolveFile(profile, paths, "Data/palette_entries.txt");
}

void ResolveFX1EntriesPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.FX1EntriesPath = ResolveFile(profile, paths, "Data/fx1_entries.txt");
}

void ResolveMusicNamesPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.MusicNamesPath = ResolveFile(profile, paths, "Data/music_names.txt");
}

void ResolveQuickLoxBinPath(const RomProfile& profile, DataTablePaths& paths) {
    // The testroom files are looked up one by one, so a ROM can bring its own copy of one and keep
    // the shared others.
    paths.QuickLoxBinPath = ResolveFile(profile, paths, "testroom/QuickLox.bin");
}

void ResolveQuickLoxSrmPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.QuickLoxSrmPath = ResolveFile(profile, paths, "testroom/QuickLox.srm");
}

void ResolveQuickLoxIniPath(const RomProfile& profile, DataTablePaths& paths) {
    paths.QuickLoxIniPath = ResolveFile(profile, paths, "testroom/QuickLox.ini");
}

void ResolveEnemiesFolder(const RomProfile& profile, DataTablePaths& paths) {
    paths.EnemiesFolder = ResolveFolder(profile, paths, "Enemies");
}

void ResolvePLMFolder(const RomProfile& profile, DataTablePaths& paths) {
    paths.PLMFolder = ResolveFolder(profile, paths, "PLM");
}

void ResolveMenusFolder(const RomProfile& profile, DataTablePaths& paths) {
    paths.MenusFolder = ResolveFolder(profile, paths, "Menus");
}

// MDBPath and MDBStatePath are not set here; they need their own Resolve calls.
void ResolveRomDataPaths(const RomProfile& profile, DataTablePaths& paths) {
    GetRomFolder(profile, paths);
    ResolveLevelEntriesPath(profile, paths);
    ResolveTilesetEntriesPath(profile, paths);
    ResolveEnemiesFolder(profile, paths);
    ResolvePLMFolder(profile, paths);
    ResolveMenusFolder(profile, paths);
    ResolveSpecialGFXPath(profile, paths);
    ResolveQuickLoxBinPath(profile, paths);
    ResolveQuickLoxSrmPath(profile, paths);
    ResolveQuickLoxIniPath(profile, paths);
    ResolveMusicNamesPath(profile, paths);
    ResolvePaletteEntriesPath(profile, paths);
    ResolveFX1EntriesPath(profile, paths);
}

TableFolderPaths DataTableFolders(const std::string& romBaseName) {
    std::error_code ec;
    // Made absolute so that the result still names the same folders if the current directory
    // changes later.
    const std::filesystem::path files = std::filesystem::absolute(FilesFolder(), ec);
    // Both folders are joined as written, without the case matching or existence checks of
    // ResolveFile, so the per-ROM one may name a folder that is not there.
    return {(files / "Data").generic_string() + "/",
            (files / "Custom" / romBaseName / "Data").generic_string() + "/"};
}
