// The per-ROM data-table paths: base names, the override rule and the defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_paths.h"
#include "core/data_table_paths.h"
#include "support/profile_reads.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the program folder

TEST(AppFolder, HomeVariableWinsWhenSet) {
    // While this object lives, the home variable points at its folder, which is what the first
    // three checks rely on.
    TempAppFolder app;
    EXPECT_EQ(AppFolder(), app.Path());
    EXPECT_EQ(FilesFolder(), app.FilesFolder());
    EXPECT_EQ(FilesPath("Data\\mdb.txt"), app.FilePath("Data/mdb.txt"));

    // Copied into a string before the variable changes, because setenv may invalidate the pointer
    // that getenv returned.
    const std::string home = std::getenv(kAppHomeVariable);
    setenv(kAppHomeVariable, "", 1); // an empty value means "not set"
    EXPECT_NE(AppFolder(), fs::path(""));
    EXPECT_NE(AppFolder(), app.Path());
    // Put back before app is destroyed, so that later code in this process does not run with the
    // emptied value.
    setenv(kAppHomeVariable, home.c_str(), 1);
}

TEST(ResolveCaseInsensitive, FindsExistingNamesAndKeepsMissingOnesAsWritten) {
    TempFolder dir;
    // Data and data have to be two separate folders, so this test needs a file system that tells
    // case apart.
    fs::create_directories(dir / "Files/Temp");
    fs::create_directories(dir / "Files/Data");
    fs::create_directories(dir / "Files/data"); // an exact match wins over a case-insensitive one
    // Each path part is matched on its own: parts that exist take their spelling from the disk,
    // and from the first missing part on the text stays as given. Both slash styles separate
    // parts, while empty parts and "." are dropped. For "Files/DATA" neither folder matches
    // exactly, and "Data" sorts before "data" because capitals come first.
    const std::pair<const char*, fs::path> cases[] = {
        {"files\\temp\\", dir / "Files/Temp"},
        {"FILES/TEMP/Kolog.txt", dir / "Files/Temp/Kolog.txt"},
        {"Files/data", dir / "Files/data"},
        {"Files/DATA", dir / "Files/Data"}, // of several matches, the first by name
        {"files//./temp", dir / "Files/Temp"},
        {"Files/New/Sub/x.txt", dir / "Files/New/Sub/x.txt"},
        {"", dir.Path()},
    };
    for (const auto& [relative, expected] : cases)
        EXPECT_EQ(ResolveCaseInsensitive(dir.Path(), relative), expected) << relative;
}

// ---------------------------------------------------------------- base name and folder

TEST(RomBaseName, CutsBeforeTheFirstUnderscoreUnlessItLeads) {
    // The folder is removed before the underscore is looked for, so "under_score" in a folder name
    // has no effect. Redux_v2_final is cut at its first underscore, not its last. A leading
    // underscore turns cutting off altogether, which is why _beta_2 stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Games\\Redux_hack_v2.smc", "Redux"},
        {"/roms/Redux.smc", "Redux"},
        {"/roms/Redux_v1.smc", "Redux"},
        {"/roms/Redux_v2_final.sfc", "Redux"},
        {"/roms/_test.smc", "_test"},
        {"/roms/_beta_2.smc", "_beta_2"},
        {"/roms/a_b.smc", "a"},
        {"/roms/under_score/Plain.smc", "Plain"},
        {"", ""},
    };
    for (const auto& [path, base] : cases)
        EXPECT_EQ(RomBaseNameOf(path), base) << path;
}

TEST(RomFolder, IsTheRomPathUpToItsLastSeparator) {
    TempAppFolder app;
    const std::pair<const char*, std::string> cases[] = {
        {"/roms/x/Redux.smc", "/roms/x/"},
        {"C:\\roms\\a.smc", "C:\\roms\\"},
        {"Redux.smc", app.Path().generic_string() + "/"},
    };
    // The result keeps its final separator, in the style the path used, so a file name can be
    // appended directly. A bare file name has no folder of its own and gets the program folder.
    for (const auto& [path, folder] : cases) {
        RomProfile profile;
        profile.RomPath = path;
        DataTablePaths paths;
        GetRomFolder(profile, paths);
        EXPECT_EQ(paths.RomFolder, folder) << path;
    }
}

// A program folder with an empty Files/ tree and a ROM named Redux_v1.smc beside it.
class DataTablePathsTest : public ::testing::Test {
  protected:
    // Only the path is set and no ROM is written here, since the resolvers work from the name
    // alone.
    DataTablePathsTest() { profile_.RomPath = (app_.Path() / "Redux_v1.smc").string(); }

    // Resolved paths are compared as text, so the expected ones are built with forward slashes
    // too.
    std::string Files(const std::string& relative) const { return app_.FilePath(relative).generic_string(); }
    fs::path Custom(const std::string& relative) const { return app_.FilePath("Custom/Redux/" + relative); }
    // Creates missing parent folders first, as ofstream does not. The stream is a temporary that
    // closes at the end of its statement, so the content is on disk before anything is resolved.
    void Put(const fs::path& path, const std::string& content) const {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    DataTablePaths Resolved() const {
        DataTablePaths paths;
        ResolveAllDataTablePaths(profile_, paths);
        return paths;
    }

    TempAppFolder app_;
    RomProfile profile_;
};

// None of these default files exist in the empty tree, so a default is returned without checking
// for it. Folder results end in a slash and file results do not.
TEST_F(DataTablePathsTest, WithoutAPerRomFolderEverythingIsADefault) {
    const DataTablePaths paths = Resolved();
    EXPECT_EQ(paths.RomBaseName, "Redux");
    EXPECT_EQ(paths.RomFolder, app_.Path().generic_string() + "/");
    EXPECT_EQ(paths.MDBPath, Files("Data/mdb.txt"));
    EXPECT_EQ(paths.MDBStatePath, Files("Data/mdb_state.txt"));
    EXPECT_EQ(paths.LevelEntriesPath, Files("Data/level_entries.txt"));
    EXPECT_EQ(paths.TilesetEntriesPath, Files("Data/tileset_entries.txt"));
    EXPECT_EQ(paths.SpecialGfxPath, Files("Data/special_gfx.txt"));
    EXPECT_EQ(paths.PaletteEntriesPath, Files("Data/palette_entries.txt"));
    EXPECT_EQ(paths.FX1EntriesPath, Files("Data/fx1_entries.txt"));
    EXPECT_EQ(paths.MusicNamesPath, Files("Data/music_names.txt"));
    EXPECT_EQ(paths.QuickLoxBinPath, Files("testroom/QuickLox.bin"));
    EXPECT_EQ(paths.QuickLoxSrmPath, Files("testroom/QuickLox.srm"));
    EXPECT_EQ(paths.QuickLoxIniPath, Files("testroom/QuickLox.ini"));
    EXPECT_EQ(paths.EnemiesFolder, Files("Enemies") + "/");
    EXPECT_EQ(paths.PLMFolder, Files("PLM") + "/");
    EXPECT_EQ(paths.MenusFolder, Files("Menus") + "/");
}

TEST_F(DataTablePathsTest, NonEmptyOverrideFileWinsItemByItem) {
    Put(Custom("Data/mdb.txt"), "79804\r\n");
    // A single byte is enough to count as non-empty. The neighbours of both overridden files,
    // mdb_state.txt and QuickLox.bin, must still come from the defaults, because each item is
    // decided separately.
    Put(Custom("testroom/QuickLox.srm"), "s");
    const DataTablePaths paths = Resolved();
    EXPECT_EQ(paths.MDBPath, Custom("Data/mdb.txt").generic_string());
    EXPECT_EQ(paths.QuickLoxSrmPath, Custom("testroom/QuickLox.srm").generic_string());
    EXPECT_EQ(paths.MDBStatePath, Files("Data/mdb_state.txt"));
    EXPECT_EQ(paths.QuickLoxBinPath, Files("testroom/QuickLox.bin"));
    EXPECT_EQ(paths.EnemiesFolder, Files("Enemies") + "/");
}

// Resolving changes the disk here: the empty override is removed, but the folder that held it
// stays.
TEST_F(DataTablePathsTest, EmptyOverrideFileIsDeletedAndTheDefaultUsed) {
    Put(Custom("Data/mdb.txt"), "");
    DataTablePaths paths;
    ResolveMDBPath(profile_, paths); // alone: it finds the base name itself
    EXPECT_EQ(paths.RomBaseName, "Redux");
    EXPECT_EQ(paths.MDBPath, Files("Data/mdb.txt"));
    EXPECT_FALSE(fs::exists(Custom("Data/mdb.txt")));
    EXPECT_TRUE(fs::is_directory(Custom("Data")));
}

// For the picture folders, existing is enough, even when empty, whereas a table needs a file with
// content. The missing PLM folder falls back on its own.
TEST_F(DataTablePathsTest, PerRomFolderWithoutDataStillSuppliesPictureFolders) {
    fs::create_directories(Custom("Enemies"));
    fs::create_directories(Custom("Menus"));
    const DataTablePaths paths = Resolved();
    EXPECT_EQ(paths.EnemiesFolder, Custom("Enemies").generic_string() + "/");
    EXPECT_EQ(paths.MenusFolder, Custom("Menus").generic_string() + "/");
    EXPECT_EQ(paths.PLMFolder, Files("PLM") + "/");
    EXPECT_EQ(paths.MDBPath, Files("Data/mdb.txt"));
    EXPECT_EQ(paths.FX1EntriesPath, Files("Data/fx1_entries.txt"));
}

TEST_F(DataTablePathsTest, EveryRomOfTheBaseNameSharesTheFolder) {
    Put(Custom("Data/level_entries.txt"), "200000\r\n");
    for (const char* rom : {"Redux.smc", "Redux_v1.smc", "Redux_v2_final.sfc"}) {
        RomProfile profile;
        // The ROMs sit in a roms subfolder while the override stays under the program folder, so
        // the lookup cannot depend on where the ROM is.
        profile.RomPath = (app_.Path() / "roms" / rom).string();
        DataTablePaths paths;
        ResolveLevelEntriesPath(profile, paths);
        EXPECT_EQ(paths.LevelEntriesPath, Custom("Data/level_entries.txt").generic_string()) << rom;
    }
    RomProfile other;
    // Reduxx merely begins with Redux. The whole base name has to match, so this ROM gets the
    // default.
    other.RomPath = (app_.Path() / "Reduxx.smc").string();
    DataTablePaths paths;
    ResolveLevelEntriesPath(other, paths);
    EXPECT_EQ(paths.LevelEntriesPath, Files("Data/level_entries.txt"));
}

TEST_F(DataTablePathsTest, NamesAreFoundIgnoringCase) {
    // Differs in case from the expected name in the ROM folder, the data folder and the file. The
    // returned path must carry the spelling found on disk, or it would not open where case
    // matters.
    const fs::path table = app_.FilePath("Custom/REDUX/data/MDB.TXT");
    Put(table, "79804\r\n");
    fs::create_directories(app_.FilePath("Custom/REDUX/plm"));
    const DataTablePaths paths = Resolved();
    EXPECT_EQ(paths.MDBPath, table.generic_string());
    EXPECT_EQ(paths.PLMFolder, app_.FilePath("Custom/REDUX/plm").generic_string() + "/");
}

TEST_F(DataTablePathsTest, NoRomOpenNeverUsesTheCustomFolderItself) {
    // With an empty base name, Custom/<name>/Data/mdb.txt collapses to this very path. The file is
    // planted so that a resolver that skipped the empty-name check would pick it up.
    Put(app_.FilePath("Custom/Data/mdb.txt"), "79804\r\n");
    const DataTablePaths paths = [] {
        DataTablePaths p;
        ResolveAllDataTablePaths(RomProfile{}, p);
        return p;
    }();
    EXPECT_EQ(paths.RomBaseName, "");
    EXPECT_EQ(paths.MDBPath, Files("Data/mdb.txt"));
}

} // namespace
