#pragma once
#include <string>
#include <string_view>

#include "core/rom_profile.h"

// Where the tables, test-room files and picture folders of the open ROM come from.
//
// Each item has a default under AppFolder()/Files and may be overridden, item by item, by a
// copy in Files/Custom/<RomBaseName>/ (the per-ROM folder): a file when it exists and is not
// empty (an empty one is deleted as it is tested), a folder when it exists, even empty.
// Paths use '/' separators; folder fields end in '/'. Names are found ignoring case.
struct DataTablePaths {
    std::string RomBaseName;
    std::string RomFolder;
    std::string MDBPath;
    std::string MDBStatePath;
    std::string LevelEntriesPath;
    std::string TilesetEntriesPath;
    std::string SpecialGfxPath;
    std::string PaletteEntriesPath;
    std::string FX1EntriesPath;
    std::string MusicNamesPath;
    std::string QuickLoxBinPath;
    std::string QuickLoxSrmPath;
    std::string QuickLoxIniPath;
    std::string EnemiesFolder;
    std::string PLMFolder;
    std::string MenusFolder;
};

// The base name of a ROM path: the file name less folder and its last 4 characters, cut before
// its first "_" unless that is the first character (Redux_hack_v2.smc gives Redux, _beta_2.smc
// stays _beta_2).
std::string RomBaseNameOf(std::string_view romPath);

// The two folders a data table is looked for in, as full paths ending in '/': Files/Data/ and the
// per-ROM Files/Custom/<romBaseName>/Data/. Messages name them whole: the program folder the run
// command reads is not the one a newcomer may have filled.
struct TableFolderPaths {
    std::string Default;
    std::string Custom;
};
TableFolderPaths DataTableFolders(const std::string& romBaseName);

// Each procedure reads the profile's RomPath and sets its field. The path and folder
// resolvers set RomBaseName first, so any of them may be called alone.
void GetRomBaseName(const RomProfile& profile, DataTablePaths& paths);
// The ROM path up to and including its last separator; the program folder when it has none.
void GetRomFolder(const RomProfile& profile, DataTablePaths& paths);
void ResolveMDBPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveMDBStatePath(const RomProfile& profile, DataTablePaths& paths);
void ResolveLevelEntriesPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveTilesetEntriesPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveSpecialGFXPath(const RomProfile& profile, DataTablePaths& paths);
void ResolvePaletteEntriesPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveFX1EntriesPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveMusicNamesPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveQuickLoxBinPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveQuickLoxSrmPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveQuickLoxIniPath(const RomProfile& profile, DataTablePaths& paths);
void ResolveEnemiesFolder(const RomProfile& profile, DataTablePaths& paths);
void ResolvePLMFolder(const RomProfile& profile, DataTablePaths& paths);
void ResolveMenusFolder(const RomProfile& profile, DataTablePaths& paths);

// Every field but the room list and the state codes, in the order opening a ROM resolves them
// (ROM folder, entries lists, picture folders, special graphics, test room, music, palettes, FX).
void ResolveRomDataPaths(const RomProfile& profile, DataTablePaths& paths);
