// The tileset editor's Palette menu commands run against a stand-in of the editor: the export
// beside the ROM with its caption, the import of 128 colours and the refusals.
#include <filesystem>
#include <fstream>

#include "graphics/TilesetPaletteMenu.h"
#include "support/main_window_link_stand_in.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs the Palette menu's export and import commands through RunTilesetPaletteMenu on a host whose
// callbacks read and write the fixture's own palette, caption and press counter. SetUp fills that
// host and puts a ROM file into a temporary folder, since the export takes its folder and name
// from the ROM's path. Command 0 exports and command 1 imports. Import sets the dialog's answer
// before it runs the command, and the tests then compare palette_, caption_ and colourZeroPresses_
// with their earlier state.
class TilesetPaletteMenu : public WindowTest {
  protected:
    void SetUp() override {
        rom_.RomPath = (folder_ / "hack.smc").string();
        std::ofstream(rom_.RomPath, std::ios::binary) << std::string(0x8000, '\0');
        // Entries run from 0x010305 to 0x818280, all different and mostly not multiples of eight,
        // so a round trip that rounded or reordered colours would not compare equal.
        for (size_t i = 0; i < palette_.size(); ++i)
            palette_[i] = static_cast<uint32_t>(0x010305 * (i + 1)) & 0xFFFFFF;
        host_.Rom = &rom_;
        host_.Link = &link_;
        host_.Dialogs = &dialogs_;
        host_.TilesetIndex = 5;
        host_.PaletteTypeIndex = 0;
        host_.TruePalette = [this] { return palette_; };
        host_.SetTruePalette = [this](const std::vector<uint32_t>& colours) { palette_ = colours; };
        host_.SetCaption = [this](const std::string& caption) { caption_ = caption; };
        host_.ShowRefusal = [this](const std::string& caption) { caption_ = "refused: " + caption; };
        host_.SelectColourZero = [this] { ++colourZeroPresses_; };
    }
    void Import(const fs::path& path) {
        dialogs_.Answer = FileDialogChoice{QString::fromStdString(path.string()), 0};
        RunTilesetPaletteMenu(1, host_);
    }

    TempFolder folder_;
    RomProfile rom_;
    MainWindowLinkStandIn link_;
    ScriptedDialogs dialogs_;
    std::vector<uint32_t> palette_ = std::vector<uint32_t>(128);
    TilesetPaletteMenuHost host_;
    std::string caption_;
    int colourZeroPresses_ = 0;
};

TEST_F(TilesetPaletteMenu, ExportThenImportGivesTheSameColours) {
    RunTilesetPaletteMenu(0, host_);
    const fs::path file = folder_ / "hack_$05.tpl";
    // The file holds 256 three-byte records although the palette has 128 colours, plus four bytes
    // of header: 256 * 3 + 4 = 772.
    EXPECT_EQ(fs::file_size(file), 772u);
    EXPECT_EQ(caption_, " Tileset Editor         Palette saved to \"" + file.string() + "\"");
    const std::vector<uint32_t> exported = palette_;
    std::fill(palette_.begin(), palette_.end(), 0);
    Import(file);
    EXPECT_EQ(palette_, exported);
    EXPECT_EQ(colourZeroPresses_, 1);
    // Only the import opened a dialog; the export picks its path without asking.
    ASSERT_EQ(dialogs_.Requests.size(), 1u);
}

TEST_F(TilesetPaletteMenu, AShortFileOrACancelChangesNothing) {
    const std::vector<uint32_t> before = palette_;
    // 127 * 3 = 381 bytes, one colour short of the 128 an import needs.
    std::ofstream(folder_ / "short.pal", std::ios::binary) << std::string(127 * 3, '\x20');
    Import(folder_ / "short.pal");
    EXPECT_EQ(palette_, before);
    EXPECT_EQ(colourZeroPresses_, 0);
    EXPECT_NE(caption_.find("Palette not imported"), std::string::npos);
    EXPECT_EQ(caption_.rfind("refused: ", 0), 0u) << "shown as a refusal, logged";
    // An empty answer is a cancelled dialog, which must leave the caption alone too.
    dialogs_.Answer.reset();
    caption_.clear();
    RunTilesetPaletteMenu(1, host_);
    EXPECT_EQ(palette_, before);
    EXPECT_TRUE(caption_.empty());
    // No format checked: no header and no extension.
    host_.PaletteTypeIndex = -1;
    RunTilesetPaletteMenu(0, host_);
    EXPECT_EQ(fs::file_size(folder_ / "hack_$05"), 768u);
}

} // namespace
