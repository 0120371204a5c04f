// Names and contents of the palette exports, and the tileset editor's import of 128 colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "graphics/palette_exports.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each forbidden character becomes one underscore, so the length is kept: "c:\x" gives "c__x".
// Dots stay inside a longer name, but a bare ".." is replaced whole, since it would mean the
// parent folder.
TEST(PaletteExports, NamesFromDataFilesBecomeOneFileNameComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/../b", "a_.._b"},    {"..", "__"},
        {"c:\\x", "c__x"},       {"Tavra Heat", "Tavra Heat"},
        {"q?*|<>\"", "q______"}, {"tab\there", "tab_here"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SafeFileNameComponent(in), out) << in;
}

TEST(PaletteExports, EditorExportNamesFollowTheListUsedLast) {
    RomProfile profile;
    profile.RomPath = "/work/hack.smc";
    // With SuitLists true the suit and condition names form the file name, and the preset is
    // ignored although its index is 3.
    PaletteEditorExportName name{true, "Tavra", "Charge Release", 3, "x/y", "8EE000", "7F"};
    EXPECT_EQ(PaletteEditorExportPath(profile, name, PaletteFileForm::Tpl),
              "/work/hack_Tavra_Charge Release.tpl");
    name.SuitLists = false;
    EXPECT_EQ(PaletteEditorExportPath(profile, name, PaletteFileForm::Pal), "/work/hack_x_y.pal");
    // With index 0 the preset name "x/y" is not used; the texts 8EE000 and 7F take its place, each
    // behind a "$".
    name.PresetIndex = 0;
    EXPECT_EQ(PaletteEditorExportPath(profile, name, PaletteFileForm::Fpl), "/work/hack_$8EE000_$7F.fpl");
    EXPECT_EQ(PaletteEditorExportPath(profile, name, PaletteFileForm::None), "/work/hack_$8EE000_$7F");
    EXPECT_EQ(TilesetPaletteExportPath(profile, 0x1A, PaletteFileForm::Tpl), "/work/hack_$1A.tpl");
}

TEST(PaletteExports, TheTilesetPaletteRoundTripsByteForByte) {
    TempFolder folder;
    RomProfile profile;
    profile.RomPath = (folder / "hack.smc").string();
    std::vector<uint32_t> colours(128);
    // Three different byte factors make swapped channels visible. The product outgrows 24 bits
    // from i = 85, hence the mask.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint32_t>(0x030507 * i) & 0xFFFFFF;
    const std::string caption = ExportTilesetPalette(profile, 5, PaletteFileForm::Tpl, colours);
    const fs::path path = folder / "hack_$05.tpl";
    EXPECT_EQ(caption, " Tileset Editor         Palette saved to \"" + path.string() + "\"");
    const std::vector<uint8_t> bytes = ReadFile(path);
    // 772 is a 4-byte header plus 256 records of 3 bytes, though 128 colours are passed; the rest
    // is filled with zeros.
    ASSERT_EQ(bytes.size(), 772u);
    // Colour 9 is 0x1B2D3F: its record starts at byte 31 with the high byte 0x1B and ends with
    // 0x3F.
    EXPECT_EQ(bytes[4 + 3 * 9], static_cast<uint8_t>(colours[9] >> 16));
    EXPECT_EQ(bytes[4 + 3 * 9 + 2], static_cast<uint8_t>(colours[9]));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4 + 384, bytes.end()), std::vector<uint8_t>(384, 0));
    const TilesetPaletteImport import = ImportTilesetPalette(path.string());
    EXPECT_TRUE(import.Caption.empty());
    EXPECT_EQ(import.Colours, colours);

    // Fewer than 128 records is refused; a folder in place of the file is reported.
    std::ofstream(folder / "short.pal", std::ios::binary) << std::string(127 * 3 + 2, '\x10');
    // The file holds 383 bytes, one short of 128 full records.
    const TilesetPaletteImport refused = ImportTilesetPalette((folder / "short.pal").string());
    EXPECT_TRUE(refused.Colours.empty());
    EXPECT_NE(refused.Caption.find("Palette not imported"), std::string::npos);
    // A folder with the target's name makes opening it for writing fail, whatever the file
    // permissions are.
    fs::create_directory(folder / "hack_$06.pal");
    EXPECT_NE(ExportTilesetPalette(profile, 6, PaletteFileForm::Pal, colours).find("Palette not saved"),
              std::string::npos);
}

} // namespace
