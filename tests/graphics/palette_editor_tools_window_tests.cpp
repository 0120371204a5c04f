// The palette editor's suit preview, fades and palette files, driven through the real program
// on the sample ROM: lines chosen, bars moved, tools and Import / Export clicked, and the
// files beside the ROM read back whole.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "document/AppState.h"
#include "document/palette_file.h"
#include "graphics/PaletteEditor.h"
#include "graphics/palette_exports.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/planar_tile.h"
#include "platform/snes_colour.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_palettes.h"
#include "support/typing.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPaletteEditorItem = 5;
// Row numbers for Choose: kDefault and kHeat belong to list 1, kChargeFours to list 2, where row 0
// is the user entry.
constexpr int kDefault = 0;
constexpr int kHeat = 3;
constexpr int kChargeFours = 4;

class PaletteToolsWindowTest : public SampleProgramTest {
  protected:
    // The change edits the sample ROM for one test. The timer is stopped before the window is
    // shown, so no tick comes between two checks of the chosen line or the redraw count.
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample({.romFileName = "hack.smc", .change = change});
        Pe().AnimateTimer.Stop();
        Drive(Main()).Find<QAction>("mnuWindows", kPaletteEditorItem)->trigger();
    }
    PaletteEditor& Pe() { return Windows().PaletteEditorWindow(); }
    // The same number picks the combo box and goes to PaletteCombo_Click, so the handler is told
    // of the list that was really changed.
    void Choose(int list, int index) {
        SetListIndex(*Pe().PaletteCombo[static_cast<size_t>(list)], index,
                     [&] { Pe().PaletteCombo_Click(list); });
    }
    void ChooseSuit(int suit, int condition) {
        Choose(0, suit);
        Choose(1, condition);
    }
    // Checks the entry whose index equals item and unchecks the others. An item of -1 equals no
    // index, so no file type is left checked.
    void CheckFormat(int item) {
        for (size_t i = 0; i < Drive(Main()).FindAll<QAction>("mnuPaletteType").size(); ++i)
            Drive(Main()).Find<QAction>("mnuPaletteType", i)->setChecked(static_cast<int>(i) == item);
    }
    fs::path Beside(const std::string& name) const { return romPath_.parent_path() / name; }
    // The answer has to be in place before the click, because the click is what asks for the file.
    void Import(const fs::path& path) {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(path.string()), 0};
        Pe().ImportExportPalette[0]->click();
    }
    QString SavedCaption(const fs::path& path) const {
        return QString::fromStdString(" Palette Editor         Palette saved to \"" + path.string() + "\"");
    }
};

TEST_F(PaletteToolsWindowTest, ThePreviewUsesTheChosenLineAndAClickPicksItsColour) {
    Open();
    PaletteEditor& pe = Pe();
    Choose(2, kChargeFours); // line size 4: line 2 still takes swatches 32-47
    QTest::mouseClick(pe.PalLineOption[2], Qt::LeftButton);
    ASSERT_EQ(pe.ChosenLine(), 2);
    const Bitmap32& scratch = pe.PreviewScratch();
    // The second figure's first tile, $0F3180 at (32, 16).
    int picked = -1;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const uint8_t v = SamplePreviewPixel(0x0F3180, r, c);
            const uint32_t expected = v == 0 ? 0 : LibraryRgbFromWindowsColour(pe.SwatchColour(32 + v));
            EXPECT_EQ(scratch.Pixel(32 + c, 16 + r) & 0xFFFFFF, expected) << r << "," << c;
            if (v == 5) picked = v;
        }
    // The steps below look for swatch 37 in the enlarged picture, which makes sense only if the
    // tile really uses value 5.
    ASSERT_EQ(picked, 5);
    // A press on that colour in the enlarged picture selects swatch 32 + 5.
    const Bitmap32& preview = pe.PreviewPicture();
    QPoint at(-1, -1);
    // Both loops stop once a match has set at, so the press lands on the first matching pixel, row
    // by row from the top.
    for (int y = 0; y < preview.Height() && at.x() < 0; ++y)
        for (int x = 0; x < preview.Width() && at.x() < 0; ++x)
            if ((preview.Pixel(x, y) & 0xFFFFFF) == LibraryRgbFromWindowsColour(pe.SwatchColour(37)))
                at = QPoint(x, y);
    ASSERT_GE(at.x(), 0);
    QTest::mousePress(pe.PalettePreview, Qt::LeftButton, {}, at);
    EXPECT_EQ(pe.SelectedColour(), 37);
    // A bar move redraws the preview in the new colour.
    const int redraws = pe.PreviewRedraws();
    // A scroll bar signals only a changed value, so a bar already at 31 goes to 0 and any other
    // goes to 31.
    pe.ColorScroll[0]->setValue(pe.ColorScroll[0]->value() == 31 ? 0 : 31);
    EXPECT_GT(pe.PreviewRedraws(), redraws);
    EXPECT_EQ(preview.Pixel(at.x(), at.y()) & 0xFFFFFF, LibraryRgbFromWindowsColour(pe.SwatchColour(37)));
}

TEST_F(PaletteToolsWindowTest, FadeOutRunsFromTheBarsAndOneLineIsLeftAlone) {
    Open();
    PaletteEditor& pe = Pe();
    for (int i = 0; i < 3; ++i)
        pe.RGBFadeScroll1[static_cast<size_t>(i)]->setValue(31);
    EXPECT_EQ(pe.FadeLabel1[0]->text(), "1F");
    pe.RGBFadeScroll1[1]->setValue(0);
    EXPECT_EQ(pe.FadeLabel1[1]->text(), "00");
    // The label shows the low byte of a negative value: -31 is 256 - 31 = 225, or E1. The three
    // bars stay at -31 for the tools clicked below.
    for (int i = 0; i < 3; ++i)
        pe.RGBFadeScroll1[static_cast<size_t>(i)]->setValue(-31);
    EXPECT_EQ(pe.FadeLabel1[2]->text(), "E1");

    ChooseSuit(0, kDefault);
    std::vector<uint32_t> before;
    for (int k = 0; k < 256; ++k)
        before.push_back(pe.SwatchColour(k));
    const int redraws = pe.PreviewRedraws();
    // This palette has a single line of 16 colours, so there is no second line to fade towards,
    // and each tool must leave all 256 swatches and the preview as they were.
    for (QPushButton* tool : pe.PaletteTools)
        tool->click();
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(pe.SwatchColour(k), before[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(pe.PreviewRedraws(), redraws);

    ChooseSuit(1, kHeat);
    pe.PaletteTools[0]->click();
    // Heat has 16 lines of 16, so the last begins at swatch 15 * 16 = 240. A five-bit channel is
    // at most 31, so bars at -31 leave nothing of it there.
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(pe.SwatchColour(240 + j), 0u) << j;
    EXPECT_GT(pe.PreviewRedraws(), redraws);
    // The ROM changes only with Save ROM.
    EXPECT_EQ(ReadFile(romPath_), rom_->FileBytes());
}

TEST_F(PaletteToolsWindowTest, ExportsAreNamedAfterTheListUsedLastAndHoldTheShownColours) {
    Open();
    PaletteEditor& pe = Pe();
    ChooseSuit(0, kDefault);
    CheckFormat(2);
    pe.ImportExportPalette[1]->click();
    const fs::path pal = Beside("hack_Tavra_Default.pal");
    std::vector<uint8_t> bytes = ReadFile(pal);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(pe.windowTitle(), SavedCaption(pal));
    // A swatch keeps red in its low byte and blue in bits 16 to 23, while the file puts red first.
    // For swatch 3, red is byte 9 and blue is byte 11.
    for (int k = 0; k < 16; ++k) {
        const uint32_t c = pe.SwatchColour(k);
        EXPECT_EQ(bytes[static_cast<size_t>(3 * k)], c & 0xF8) << k;
        EXPECT_EQ(bytes[static_cast<size_t>(3 * k + 2)], (c >> 16) & 0xF8) << k;
    }
    CheckFormat(1);
    pe.ImportExportPalette[1]->click();
    // The same 16 records take 48 bytes, and this form adds 7 to them, just as 256 records make
    // 775 bytes.
    EXPECT_EQ(ReadFile(Beside("hack_Tavra_Default.fpl")).size(), 55u);
    // With no type checked the name gets no extension, and the content equals the .pal file's
    // bytes.
    CheckFormat(-1);
    pe.ImportExportPalette[1]->click();
    EXPECT_EQ(ReadFile(Beside("hack_Tavra_Default")), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    // The user entry: 17 shown colours give 17 records; a smaller export replaces the file.
    CheckFormat(2);
    Choose(2, 0);
    TypeInto(pe.PalSetAddText1, "0D9400");
    // The box holds the number of the last colour, not a count: FF means 256 colours, hence 768
    // bytes.
    TypeInto(pe.MaxColText1, "FF");
    pe.ImportExportPalette[1]->click();
    const fs::path user = Beside("hack_$0D9400_$FF.pal");
    EXPECT_EQ(ReadFile(user).size(), 768u);
    // At most 16 lines are shown, so a line size of 4 leaves 16 * 4 = 64 colours. The name is
    // unchanged, and 192 bytes also proves that no tail of the 768 remains.
    pe.PaletteLine->setValue(4);
    pe.ImportExportPalette[1]->click();
    EXPECT_EQ(ReadFile(user).size(), 64u * 3);
    pe.PaletteLine->setValue(16);
    // Hex 10 is colour 16, so 17 colours are shown and 17 * 3 = 51 bytes are written, under a name
    // that now ends in $10.
    TypeInto(pe.MaxColText1, "10");
    pe.ImportExportPalette[1]->click();
    EXPECT_EQ(ReadFile(Beside("hack_$0D9400_$10.pal")).size(), 51u);
    EXPECT_EQ(ReadFile(romPath_), rom_->FileBytes());
}

TEST_F(PaletteToolsWindowTest, APresetNameStaysOneFileBesideTheRomAndAFailedWriteIsReported) {
    // The name would lead through another folder if it were used as a path. The list still shows
    // it unchanged; only the file name gets underscores for the slashes.
    Open([](SampleRom& rom) { rom.Files().Set(kSamplePaletteEntriesTable, "'a/../b',0D9400,0F,10,00\r\n"); });
    PaletteEditor& pe = Pe();
    CheckFormat(2);
    Choose(2, 1);
    ASSERT_EQ(pe.PaletteCombo[2]->currentText(), "a/../b");
    pe.ImportExportPalette[1]->click();
    const fs::path safe = Beside("hack_a_.._b.pal");
    EXPECT_EQ(ReadFile(safe).size(), 48u);
    EXPECT_FALSE(fs::exists(romPath_.parent_path().parent_path() / "b.pal"));
    EXPECT_FALSE(fs::exists(Beside("hack_a")));

    // A folder where the file should go: the caption says so and nothing is written.
    ChooseSuit(0, kDefault);
    fs::create_directory(Beside("hack_Tavra_Default.pal"));
    pe.ImportExportPalette[1]->click();
    EXPECT_TRUE(pe.windowTitle().startsWith(" Palette Editor         Palette not saved:"))
        << pe.windowTitle().toStdString();
    EXPECT_TRUE(fs::is_directory(Beside("hack_Tavra_Default.pal")));
}

TEST_F(PaletteToolsWindowTest, ImportsFillTheSwatchesFromTheFileLength) {
    Open();
    PaletteEditor& pe = Pe();
    ChooseSuit(0, kDefault);
    // Selecting swatch 3 first lets the test see that an import keeps the selection and moves the
    // bars to the new colour.
    QTest::mousePress(pe.ColorLabel1[3], Qt::LeftButton);

    // A tileset export: 128 colours byte for byte, then black; named after tileset $05.
    std::vector<uint32_t> tileset(128);
    for (size_t i = 0; i < tileset.size(); ++i)
        tileset[i] = static_cast<uint32_t>(0x010203 * (i + 1));
    const std::string tpl = TilesetPaletteExportPath(State().Rom, 5, PaletteFileForm::Tpl);
    EXPECT_EQ(fs::path(tpl), Beside("hack_$05.tpl"));
    ASSERT_TRUE(WritePaletteFile(tpl, PaletteFileForm::Tpl, TilesetPaletteExportRecords(tileset)));
    // The 128 colours are filled up to 256 records: 256 * 3 = 768 bytes, plus 4 that are not
    // colours.
    EXPECT_EQ(ReadFile(tpl).size(), 772u);
    const int redraws = pe.PreviewRedraws();
    Import(tpl);
    EXPECT_EQ(pe.SwatchColour(3), 0x0C0804u); // $00RRGGBB 04080C: red 04, green 08, blue 0C
    EXPECT_EQ(pe.SwatchColour(127) & 0xFF, 0x81u);
    for (const int k : {128, 200, 255})
        EXPECT_EQ(pe.SwatchColour(k), 0u) << k;
    // The import stores colours for all 256 swatches but does not change how many the chosen
    // palette shows, here 16.
    EXPECT_FALSE(pe.SwatchShown(200));
    EXPECT_EQ(pe.SelectedColour(), 3);
    EXPECT_EQ(pe.ColorScroll[0]->value(), 0); // 4 / 8
    EXPECT_EQ(pe.ColorScroll[2]->value(), 1); // $0C / 8
    EXPECT_GT(pe.PreviewRedraws(), redraws);

    // FPL of 775 and PAL of 768 bytes give 256 colours.
    for (const auto& [name, form] :
         {std::pair{"full.fpl", PaletteFileForm::Fpl}, {"full.pal", PaletteFileForm::Pal}}) {
        std::vector<PaletteRgb> records(256, PaletteRgb{0x11, 0x22, 0x33});
        // A last record unlike the others shows that swatch 255 comes from the end of the file.
        records[255] = {0x44, 0x55, 0x66};
        ASSERT_TRUE(WritePaletteFile(Beside(name), form, records));
        Import(Beside(name));
        EXPECT_EQ(pe.SwatchColour(255), 0x665544u) << name;
        EXPECT_EQ(pe.SwatchColour(0), 0x332211u) << name;
    }

    // Past 256 records: ignored, and the caption says so.
    WriteFileBytes(Beside("long.pal"), std::vector<uint8_t>(300 * 3 + 2, 0x70));
    Import(Beside("long.pal"));
    EXPECT_EQ(pe.SwatchColour(255), 0x707070u);
    EXPECT_TRUE(pe.windowTitle().contains("44 colours past the 256th were ignored"));

    // Less than one whole record: no colour changes.
    WriteFileBytes(Beside("short.pal"), {0x01, 0x02});
    Import(Beside("short.pal"));
    // The colour expected here, and after the cancelled dialog, is the one long.pal left, so the
    // order of these imports matters.
    EXPECT_EQ(pe.SwatchColour(0), 0x707070u);
    // A cancelled dialog changes nothing.
    dialogs_->Answer.reset();
    pe.ImportExportPalette[0]->click();
    EXPECT_EQ(pe.SwatchColour(0), 0x707070u);
    EXPECT_EQ(ReadFile(romPath_), rom_->FileBytes());
}

} // namespace
