// The palette editor driven through the real program: the sample ROM opened through the menu,
// the window shown from the Windows menu, suits, conditions, presets and the user palette chosen,
// colours edited with the bars, drops, copy and paste, the animation stepped by hand, and "Save
// ROM" checked against the whole ROM file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <map>
#include <thread>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "graphics/suit_palettes.h"
#include "mainwindow/WindowRegistry.h"
#include "support/held_drags.h"
#include "support/kept_image.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_palettes.h"
#include "support/typing.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kPaletteEditorItem = 5;
constexpr int kDefault = 0;
constexpr int kCharge = 1;
constexpr int kChargeRelease = 2;
constexpr int kHeat = 3;
constexpr int kThermal = 1;
// The preset list: the user entry, then the sample's four presets.
constexpr int kCommaDefault = 1;
constexpr int kBlankDefault = 2;
constexpr int kHeatThermal = 3;
constexpr int kChargeFours = 4;

class PaletteEditorWindowTest : public SampleProgramTest {
  protected:
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample({.romFileName = "hack.smc", .change = change});
        Pe().AnimateTimer.Stop();
        ASSERT_FALSE(Pe().isVisible());
        Drive(Main()).Find<QAction>("mnuWindows", kPaletteEditorItem)->trigger();
    }
    PaletteEditor& Pe() { return Windows().PaletteEditorWindow(); }
    void Choose(int list, int index) {
        SetListIndex(*Pe().PaletteCombo[static_cast<size_t>(list)], index,
                     [&] { Pe().PaletteCombo_Click(list); });
    }
    void ChooseSuit(int suit, int condition) {
        Choose(0, suit);
        Choose(1, condition);
    }
    // The user palette, chosen as a user does: the Home key takes the preset list's first item.
    void ChooseUserPalette() {
        QTest::keyClick(Pe().PaletteCombo[2], Qt::Key_Home);
        ASSERT_EQ(Pe().PaletteCombo[2]->currentIndex(), 0);
    }
    // The user palette of 48 colours in 16-colour lines: three lines for the animation.
    void OpenThreeLineUserPalette() {
        Open();
        ChooseUserPalette();
        TypeInto(Pe().PalSetAddText1, "0D9820");
        TypeInto(Pe().MaxColText1, "2F");
    }
    int ShownSwatches() {
        int shown = 0;
        for (int k = 0; k < PaletteEditor::kSwatchCount; ++k)
            shown += Pe().SwatchShown(k) ? 1 : 0;
        return shown;
    }
    int ShownLineButtons() {
        int shown = 0;
        for (QRadioButton* option : Pe().PalLineOption)
            shown += option->isHidden() ? 0 : 1;
        return shown;
    }
    uint32_t RomColour(int64_t pc) const { return ShownColourOfWord(rom_->Word(pc)); }
    static void PutWord(std::vector<uint8_t>& file, int64_t pc, uint16_t word) {
        file[static_cast<size_t>(pc)] = static_cast<uint8_t>(word & 0xFF);
        file[static_cast<size_t>(pc + 1)] = static_cast<uint8_t>(word >> 8);
    }
    void ClickLine(int line) {
        QTest::mouseClick(Pe().PalLineOption[static_cast<size_t>(line)], Qt::LeftButton);
    }
    void ClickSwatch(int k) { QTest::mousePress(Pe().ColorLabel1[static_cast<size_t>(k)], Qt::LeftButton); }

    void CheckChargeRelease(bool opcode) {
        ChooseSuit(0, kChargeRelease);
        PaletteEditor& pe = Pe();
        EXPECT_EQ(ShownSwatches(), 1);
        EXPECT_EQ(ShownLineButtons(), 1);
        EXPECT_EQ(pe.SwatchColour(0), RomColour(kChargeReleasePc));
        // A click in the preview picks nothing with one colour.
        ClickSwatch(0);
        pe.ColorScroll[1]->setValue(0);
        pe.ColorScroll[0]->setValue(3);
        QTest::mousePress(pe.PalettePreview, Qt::LeftButton, {}, QPoint(60, 60));
        EXPECT_EQ(pe.SelectedColour(), 0);
        std::vector<uint8_t> expected = ReadFile(romPath_);
        const uint16_t old = rom_->Word(kChargeReleasePc);
        if (opcode) PutWord(expected, kChargeReleasePc, static_cast<uint16_t>((old & 0xFC00) | 3));
        pe.SavePalette->click();
        EXPECT_EQ(ReadFile(romPath_), expected);
        // A written save says so until the next edit.
        EXPECT_EQ(pe.windowTitle(), opcode ? " Palette Editor   Saved." : " Palette Editor");
    }
};

TEST_F(PaletteEditorWindowTest, OpeningTheRomMakesTheWindowHiddenAndTheMenuShowsTheFirstPreset) {
    Open();
    PaletteEditor& pe = Pe();
    EXPECT_TRUE(pe.isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", kPaletteEditorItem)->isChecked());
    EXPECT_EQ(pe.windowTitle(), " Palette Editor");
    ASSERT_EQ(pe.PaletteCombo[2]->count(), 5);
    EXPECT_EQ(pe.PaletteCombo[2]->itemText(0), "I'm A Genius");
    EXPECT_EQ(pe.PaletteCombo[2]->itemText(kChargeFours), "Charge Fours");
    EXPECT_EQ(pe.PaletteCombo[2]->currentIndex(), kCommaDefault);
    EXPECT_EQ(pe.PalSetAddText1->text(), "0D9400");
    EXPECT_EQ(pe.MaxColText1->text(), "0F");
    EXPECT_EQ(ShownSwatches(), 16);
    EXPECT_EQ(pe.SwatchColour(15), RomColour(0x0D9400 + 30));
    // The user palette keeps its own texts.
    ChooseUserPalette();
    EXPECT_EQ(pe.PalSetAddText1->text(), "000000");
    EXPECT_EQ(pe.MaxColText1->text(), "00");
    EXPECT_TRUE(pe.PaletteLine->isEnabled());
    EXPECT_EQ(ShownSwatches(), 1);
    EXPECT_EQ(pe.SwatchColour(0), RomColour(0));
    // Closing hides it and unchecks the item.
    pe.close();
    EXPECT_FALSE(pe.isVisible());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", kPaletteEditorItem)->isChecked());
}

// The palette shown at the open: the first preset whose colours all lie in the ROM.
struct FirstPaletteCase {
    const char* Name;
    std::vector<std::string> Lines; // palette_entries.txt
    int Shown;                      // the list index shown
    const char* Address;
    int Swatches;
};

class PaletteEditorFirstPalette : public PaletteEditorWindowTest,
                                  public ::testing::WithParamInterface<FirstPaletteCase> {};

TEST_P(PaletteEditorFirstPalette, TheMenuShowsThePaletteThatLiesInTheRom) {
    const FirstPaletteCase& c = GetParam();
    Open([&](SampleRom& rom) {
        rom.Files().Set(kSamplePaletteEntriesTable, "");
        for (const std::string& line : c.Lines)
            rom.Files().AddLine(kSamplePaletteEntriesTable, line);
    });
    PaletteEditor& pe = Pe();
    EXPECT_EQ(pe.PaletteCombo[2]->currentIndex(), c.Shown);
    EXPECT_EQ(pe.PalSetAddText1->text().toStdString(), c.Address);
    EXPECT_EQ(ShownSwatches(), c.Swatches);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PaletteEditorFirstPalette,
    ::testing::Values(
        FirstPaletteCase{"FirstPreset", {"'A',0D9400,0F,00,00", "'B',06E692,FF,11,02"}, 1, "0D9400", 16},
        // A preset past the image's end, whole or with its last colour only, is passed over.
        FirstPaletteCase{"PastTheEnd", {"'Far',FF8000,0F,00,00", "'B',06E692,FF,11,02"}, 2, "06E692", 256},
        FirstPaletteCase{
            "LastColourPastTheEnd", {"'Edge',2FFFF0,0F,00,00", "'A',0D9400,03,00,00"}, 2, "0D9400", 4},
        // With no preset that lies in the ROM, the user palette.
        FirstPaletteCase{"NoneInTheRom", {"'Far',FF8000,0F,00,00"}, 0, "000000", 1},
        FirstPaletteCase{"EmptyList", {}, 0, "000000", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PaletteEditorWindowTest, DefaultOfTavraIsOneRowAndDoesNotAnimate) {
    Open();
    ChooseSuit(0, kDefault);
    PaletteEditor& pe = Pe();
    EXPECT_EQ(ShownSwatches(), 16);
    EXPECT_EQ(ShownLineButtons(), 1);
    EXPECT_FALSE(pe.PaletteLine->isEnabled());
    EXPECT_EQ(pe.PaletteLineVal->text(), "10");
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(pe.SwatchColour(k), RomColour(0x0D9400 + 2 * k)) << k;
    EXPECT_EQ(pe.ColorLabel1[15]->y(), pe.ColorLabel1[0]->y());
    pe.AnimatedCheck->setChecked(true);
    pe.AnimateTimer.Advance(30);
    EXPECT_EQ(pe.ChosenLine(), 0);
}

TEST_F(PaletteEditorWindowTest, HeatIsSixteenRowsAndItsSaveKeepsGapBytesAndBit15) {
    Open();
    ChooseSuit(kThermal, kHeat);
    PaletteEditor& pe = Pe();
    EXPECT_EQ(ShownSwatches(), 256);
    EXPECT_EQ(ShownLineButtons(), 16);
    for (const int k : {0, 17, 255})
        EXPECT_EQ(pe.SwatchColour(k), RomColour(0x06E692 + 34 * (k / 16) + 2 * (k % 16))) << k;
    std::vector<uint8_t> expected = ReadFile(romPath_);
    // Colour 18 (bit 15 set in the sample) and colour 17 (clear) take red 31.
    for (const int k : {17, 18}) {
        ClickSwatch(k);
        pe.ColorScroll[0]->setValue(31);
        const int64_t pc = 0x06E692 + 34 + 2 * (k - 16);
        const uint16_t old = rom_->Word(pc);
        PutWord(expected, pc, static_cast<uint16_t>((old & 0xFFE0) | 0x1F));
    }
    EXPECT_EQ(pe.SwatchColour(17) & 0xFF, 248u);
    EXPECT_EQ(pe.ColorLabel2[0]->text(), "1F");
    // The save reads the ROM file once, into the kept image's own buffer.
    ExpectSaveKeepsTheImage(
        State().Rom, romPath_, [] {}, [&] { QTest::mouseClick(pe.SavePalette, Qt::LeftButton); },
        [&] { return pe.windowTitle().toStdString(); });
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_EQ(pe.windowTitle(), " Palette Editor   Saved.") << "a written save says so until the next edit";
}

TEST_F(PaletteEditorWindowTest, SavesWithoutAnEditLeaveTheFileAsItWas) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    for (const auto& [suit, condition] : {std::pair{0, kDefault}, {kThermal, kHeat}, {2, kCharge}, {0, 8}}) {
        ChooseSuit(suit, condition);
        Pe().SavePalette->click();
    }
    for (const int preset : {0, kHeatThermal, kChargeFours}) {
        Choose(2, preset);
        Pe().SavePalette->click();
    }
    EXPECT_EQ(ReadFile(romPath_), before);
}

// "Charge Release": one swatch, written only while the byte before it is the opcode $A9.
TEST_F(PaletteEditorWindowTest, ChargeReleaseIsWrittenAfterItsOpcode) {
    Open();
    CheckChargeRelease(true);
}

TEST_F(PaletteEditorWindowTest, ChargeReleaseIsNotWrittenWithoutItsOpcode) {
    Open(RemoveSampleChargeOpcode);
    CheckChargeRelease(false);
}

TEST_F(PaletteEditorWindowTest, PresetsTakeTheirLayoutFromTheList) {
    Open();
    PaletteEditor& pe = Pe();
    Choose(2, kCommaDefault);
    std::vector<uint32_t> comma;
    for (int k = 0; k < 16; ++k)
        comma.push_back(pe.SwatchColour(k));
    EXPECT_EQ(ShownSwatches(), 16);
    EXPECT_EQ(pe.LineSize(), 16);
    EXPECT_EQ(pe.PalSetAddText1->text(), "0D9400");
    EXPECT_FALSE(pe.PalSetAddText1->isEnabled());
    Choose(2, kBlankDefault);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(pe.SwatchColour(k), comma[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(comma[3], RomColour(0x0D9406));

    // Line size text 11 reads as 16; the gap of 2 follows each line.
    Choose(2, kHeatThermal);
    EXPECT_EQ(pe.LineSize(), 16);
    EXPECT_EQ(pe.PaletteLineVal->text(), "10");
    EXPECT_EQ(ShownSwatches(), 256);
    EXPECT_EQ(pe.SwatchColour(255), RomColour(0x06E692 + 34 * 15 + 30));

    // A console address, 64 colours in 16 lines of 4.
    Choose(2, kChargeFours);
    EXPECT_EQ(pe.PaletteAddress, 0x0D9820);
    EXPECT_EQ(pe.LineSize(), 4);
    EXPECT_EQ(ShownSwatches(), 64);
    EXPECT_EQ(ShownLineButtons(), 16);
    EXPECT_EQ(pe.ColorLabel1[4]->x(), pe.ColorLabel1[0]->x());
    EXPECT_GT(pe.ColorLabel1[4]->y(), pe.ColorLabel1[0]->y());
    EXPECT_EQ(pe.SwatchColour(63), RomColour(0x0D9820 + 126));
}

TEST_F(PaletteEditorWindowTest, TheUserPaletteFollowsItsBoxesAndBars) {
    Open();
    PaletteEditor& pe = Pe();
    ChooseUserPalette();
    TypeInto(pe.PalSetAddText1, "9B9820");
    EXPECT_EQ(pe.PaletteAddress, 0x0D9820);
    TypeInto(pe.PalSetAddText1, "D9820");
    EXPECT_EQ(pe.PaletteAddress, 0x0D9820); // fewer digits: a PC offset
    TypeInto(pe.MaxColText1, "FF");
    EXPECT_EQ(ShownSwatches(), 256);
    pe.PaletteLine->setValue(4);
    EXPECT_EQ(pe.PaletteLineVal->text(), "04");
    EXPECT_EQ(ShownSwatches(), 64);
    EXPECT_EQ(ShownLineButtons(), 16);

    // Save writes all 256 colours, also those without a swatch on screen.
    std::vector<uint8_t> expected = ReadFile(romPath_);
    ClickSwatch(1);
    pe.ColorScroll[2]->setValue(0);
    pe.SetSwatchColour(200, 0xF8F8F8);
    PutWord(expected, 0x0D9820 + 2, static_cast<uint16_t>(rom_->Word(0x0D9820 + 2) & 0x83FF));
    PutWord(expected, 0x0D9820 + 400, static_cast<uint16_t>(rom_->Word(0x0D9820 + 400) | 0x7FFF));
    pe.SavePalette->click();
    EXPECT_EQ(ReadFile(romPath_), expected);

    // A new line size asks about the colours edited first; No reads them all again, colour 0
    // too, and writes nothing.
    const uint32_t fifth = pe.SwatchColour(5);
    ClickSwatch(0);
    pe.ColorScroll[0]->setValue(1);
    EXPECT_NE(pe.SwatchColour(0), RomColour(0x0D9820));
    ClickSwatch(5);
    pe.ColorScroll[0]->setValue(2);
    EXPECT_NE(pe.SwatchColour(5), fifth);
    alerts_->Asked.clear();
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    pe.PaletteLine->setValue(8);
    EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1);
    EXPECT_EQ(pe.LineSize(), 8);
    EXPECT_EQ(pe.SwatchColour(0), RomColour(0x0D9820));
    EXPECT_EQ(pe.SwatchColour(5), fifth);
    EXPECT_EQ(ReadFile(romPath_), expected);

    // The gap bar reloads with the gap.
    pe.PaletteSkip->setValue(2);
    EXPECT_EQ(pe.LineGap, 2);
    EXPECT_EQ(pe.SwatchColour(8), RomColour(0x0D9820 + 18));
    EXPECT_EQ(pe.PaletteSkipVal->text(), "02");
}

// The running animation timer rests while "Animated Palette" is off; ticking the box wakes it
// and the lines step on the real timer, unticking it lets the timer rest again.
TEST_F(PaletteEditorWindowTest, TheAnimationTimerRestsWhileTheBoxIsOff) {
    OpenThreeLineUserPalette();
    PaletteEditor& pe = Pe();
    pe.AnimateTimer.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pe.AnimateTimer.IsResting(); }, 2000));
    const long long restingTicks = pe.AnimateTimer.TicksRun();
    QTest::qWait(100);
    EXPECT_EQ(pe.AnimateTimer.TicksRun(), restingTicks);
    QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
    ASSERT_TRUE(pe.AnimatedCheck->isChecked());
    EXPECT_FALSE(pe.AnimateTimer.IsResting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pe.ChosenLine() != 0; }, 5000));
    QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pe.AnimateTimer.IsResting(); }, 2000));
    pe.AnimateTimer.Stop();
}

TEST_F(PaletteEditorWindowTest, TheAnimationStepsThroughTheShownLines) {
    OpenThreeLineUserPalette();
    PaletteEditor& pe = Pe();
    EXPECT_EQ(ShownLineButtons(), 3);
    pe.AnimatedCheck->setChecked(true);
    EXPECT_EQ(pe.AnimateSpeed->value(), -5);
    std::vector<int> lines;
    for (int tick = 0; tick < 24; ++tick) {
        pe.AnimateTimer.Advance(1);
        lines.push_back(pe.ChosenLine());
    }
    const std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2,
                                       2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(lines, expected);
    pe.AnimateSpeed->setValue(0);
    lines.clear();
    for (int tick = 0; tick < 4; ++tick) {
        pe.AnimateTimer.Advance(1);
        lines.push_back(pe.ChosenLine());
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 0, 1, 2}));
}

// Counts the paints each widget of the application receives.
class PaintCounter : public QObject {
  public:
    PaintCounter() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints[watched];
        return false;
    }
    std::map<QObject*, int> Paints;
};

// A step of the animation shows the moving line in the preview alone: the preview's marks down
// its right edge light the line, only the preview is repainted, and the line buttons stay as
// they were until the palette stands still, when the button of the line it stopped at is
// chosen and the marks go.
TEST_F(PaletteEditorWindowTest, AStepRepaintsThePreviewAloneAndMarksItsLine) {
    OpenThreeLineUserPalette();
    PaletteEditor& pe = Pe();
    ASSERT_EQ(ShownLineButtons(), 3);
    QApplication::processEvents();
    const Bitmap32 still = pe.PreviewPicture();
    const auto markOf = [&](int line) {
        return pe.PreviewPicture().Pixel(kSuitPreviewMarkLeft,
                                         kSuitPreviewMarkTop + line * kSuitPreviewMarkPitch);
    };
    pe.AnimatedCheck->setChecked(true);
    pe.AnimateSpeed->setValue(0);  // a step at every tick
    pe.FocusTaker->setFocus();     // no text box's cursor blinks meanwhile
    QApplication::processEvents(); // the box's and the bar's own repaints
    std::vector<int> lines;
    for (int step = 0; step < 4; ++step) {
        PaintCounter counter;
        pe.AnimateTimer.Advance(1);
        QApplication::processEvents();
        lines.push_back(pe.ChosenLine());
        EXPECT_TRUE(pe.PalLineOption[0]->isChecked()) << "the buttons are left alone while it moves";
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(markOf(line), line == pe.ChosenLine() ? kSuitPreviewMarkLit : kSuitPreviewMarkUnlit)
                << "step " << step << ", line " << line;
        EXPECT_EQ(markOf(3),
                  still.Pixel(kSuitPreviewMarkLeft, kSuitPreviewMarkTop + 3 * kSuitPreviewMarkPitch))
            << "no mark for a line not shown";
        EXPECT_EQ(counter.Paints.size(), 1u) << "step " << step;
        EXPECT_EQ(counter.Paints.count(pe.PalettePreview), 1u) << "step " << step;
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 0, 1}));

    QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
    ASSERT_FALSE(pe.AnimatedCheck->isChecked());
    EXPECT_TRUE(pe.PalLineOption[1]->isChecked()) << "the line it stopped at";
    EXPECT_EQ(pe.ChosenLine(), 1);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(markOf(line),
                  still.Pixel(kSuitPreviewMarkLeft, kSuitPreviewMarkTop + line * kSuitPreviewMarkPitch))
            << "the marks went, line " << line;
}

// What a step paints on screen is the preview a redraw of its line paints, with the marks down
// the right edge: after N steps the preview is grabbed, then the box is unticked (the palette
// stands still on that line, redrawn whole) and grabbed again. Over a 16-line palette, wrapping.
TEST_F(PaletteEditorWindowTest, AStepPaintsWhatARedrawOfItsLinePaintsBesideTheMarks) {
    Open();
    ChooseSuit(kThermal, kHeat);
    PaletteEditor& pe = Pe();
    ASSERT_EQ(ShownLineButtons(), 16);
    pe.AnimateSpeed->setValue(0); // a step at every tick
    const auto grabbed = [&] {
        return pe.PalettePreview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (const int steps : {1, 2, 7, 15, 16, 19}) {
        SCOPED_TRACE(steps);
        const int line = (pe.ChosenLine() + steps) % 16;
        QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
        ASSERT_TRUE(pe.AnimatedCheck->isChecked());
        for (int step = 0; step < steps; ++step)
            pe.AnimateTimer.Advance(1);
        ASSERT_EQ(pe.ChosenLine(), line);
        const QImage moving = grabbed();
        QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
        ASSERT_TRUE(pe.PalLineOption[static_cast<size_t>(line)]->isChecked());
        const QImage still = grabbed();
        ASSERT_EQ(moving.size(), still.size());
        int differing = 0;
        for (int y = 0; y < still.height(); ++y)
            for (int x = 0; x < still.width(); ++x) {
                const int mark = (y - kSuitPreviewMarkTop) / kSuitPreviewMarkPitch;
                const bool onMark =
                    x >= kSuitPreviewMarkLeft && x < kSuitPreviewMarkLeft + kSuitPreviewMarkWidth &&
                    y >= kSuitPreviewMarkTop && mark < 16 &&
                    (y - kSuitPreviewMarkTop) % kSuitPreviewMarkPitch < kSuitPreviewMarkHeight;
                const QRgb expected = !onMark        ? still.pixel(x, y)
                                      : mark == line ? kSuitPreviewMarkLit
                                                     : kSuitPreviewMarkUnlit;
                differing += moving.pixel(x, y) == expected ? 0 : 1;
            }
        EXPECT_EQ(differing, 0);
    }
}

// On the real timer the animation wakes only at its steps, a whole step (six ticks at the middle
// speed) apart; a new speed chosen between two steps wakes it to count against the new step.
TEST_F(PaletteEditorWindowTest, TheRunningAnimationWakesOnlyAtItsSteps) {
    OpenThreeLineUserPalette();
    PaletteEditor& pe = Pe();
    ASSERT_EQ(ShownLineButtons(), 3);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<int, qint64>> steps; // the line stepped to, and when
    QObject::connect(&pe, &PaletteEditor::AnimatedLineShown, &pe,
                     [&steps, &clock](int line) { steps.emplace_back(line, clock.elapsed()); });
    pe.AnimateTimer.Start();
    const long long ticksBefore = pe.AnimateTimer.TicksRun();
    QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
    ASSERT_TRUE(pe.AnimatedCheck->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 4; }, 10000));
    const long long ticks = pe.AnimateTimer.TicksRun() - ticksBefore;
    const size_t stepCount = steps.size();
    EXPECT_LE(ticks, static_cast<long long>(stepCount) + 2) << "one tick a step, not six";
    std::vector<int> lines;
    for (size_t i = 0; i < stepCount; ++i) {
        lines.push_back(steps[i].first);
        if (i == 0) continue;
        EXPECT_GE(steps[i].second - steps[i - 1].second, 5 * TickSource::kTickIntervalMs) << i;
    }
    EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + 4), (std::vector<int>{1, 2, 0, 1}));

    // Between two steps the timer sleeps until the next; the fastest speed wakes it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pe.AnimateTimer.IsResting(); }, 2000));
    EXPECT_TRUE(pe.AnimateTimer.IsArmed());
    QTest::keyClick(pe.AnimateSpeed, Qt::Key_End);
    ASSERT_EQ(pe.AnimateSpeed->value(), 0);
    EXPECT_FALSE(pe.AnimateTimer.IsResting());
    const size_t before = steps.size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps.size() >= before + 3; }, 5000));
    pe.AnimateTimer.Stop();
}

// On a busy machine a step comes late: the next one still waits a whole step after it (it is
// not run early to make up for the delay), and no ticks wait queued behind it. Here every third
// step holds the program for a tick and a half; at the fastest speed (a step a tick) and at the
// middle speed (six ticks) no two steps come closer than a step.
TEST_F(PaletteEditorWindowTest, AStepThatComesLateIsNotMadeUpFor) {
    OpenThreeLineUserPalette();
    PaletteEditor& pe = Pe();
    ASSERT_EQ(ShownLineButtons(), 3);
    for (const int speed : {0, -5}) {
        SCOPED_TRACE(speed);
        pe.AnimateSpeed->setValue(speed);
        const int ticksPerStep = 1 - speed;
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> steps; // when each step came
        const QMetaObject::Connection watch =
            QObject::connect(&pe, &PaletteEditor::AnimatedLineShown, &pe, [&steps, &clock](int) {
                steps.push_back(clock.elapsed());
                if (steps.size() % 3 == 1)
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(3 * TickSource::kTickIntervalMs / 2));
            });
        pe.AnimateTimer.Start();
        QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
        ASSERT_TRUE(pe.AnimatedCheck->isChecked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 9; }, 20000));
        QObject::disconnect(watch);
        QTest::mouseClick(pe.AnimatedCheck, Qt::LeftButton, {}, QPoint(6, pe.AnimatedCheck->height() / 2));
        pe.AnimateTimer.Stop();
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_GE(steps[i] - steps[i - 1], ticksPerStep * TickSource::kTickIntervalMs - 1)
                << "step " << i;
    }
}

TEST_F(PaletteEditorWindowTest, LinesAreCopiedAndPastedByTheLineSize) {
    Open();
    PaletteEditor& pe = Pe();
    // Each paste is given up when another palette is chosen.
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    ChooseSuit(0, kCharge);
    // Paste before any Copy gives black.
    ClickLine(1);
    pe.CopyPastePalette[1]->click();
    for (int k = 16; k < 32; ++k)
        EXPECT_EQ(pe.SwatchColour(k), 0u) << k;
    ClickLine(2);
    pe.CopyPastePalette[0]->click();
    ClickLine(5);
    pe.CopyPastePalette[1]->click();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pe.SwatchColour(80 + i), pe.SwatchColour(32 + i)) << i;
    EXPECT_NE(pe.SwatchColour(96), pe.SwatchColour(48));

    Choose(2, kChargeFours);
    const uint32_t before24 = pe.SwatchColour(24);
    ClickLine(2);
    pe.CopyPastePalette[0]->click();
    ClickLine(5);
    pe.CopyPastePalette[1]->click();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pe.SwatchColour(20 + i), pe.SwatchColour(8 + i)) << i;
    EXPECT_EQ(pe.SwatchColour(24), before24);

    // The chosen line stays across suit loads.
    ChooseSuit(0, kCharge);
    ClickLine(7);
    Choose(1, kDefault);
    EXPECT_EQ(pe.ChosenLine(), 7);
    EXPECT_TRUE(pe.PalLineOption[7]->isHidden());
}

TEST_F(PaletteEditorWindowTest, AChannelLabelDroppedOnASwatchGivesItTheBarsColour) {
    Open();
    PaletteEditor& pe = Pe();
    ChooseSuit(0, kDefault);
    HeldDrag drag;
    SetProgramDragRunner(&drag);
    ClickSwatch(2);
    pe.ColorScroll[0]->setValue(4);
    pe.ColorScroll[1]->setValue(5);
    pe.ColorScroll[2]->setValue(6);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), pe.ColorLabel2[1]->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pe.ColorLabel2[1], &move);
    QTest::mousePress(pe.ColorLabel2[1], Qt::LeftButton);
    ASSERT_TRUE(drag.Holding());
    EXPECT_TRUE(drag.DropOn(*pe.ColorLabel1[9]));
    SetProgramDragRunner(nullptr);
    EXPECT_EQ(pe.SwatchColour(9), 0x302820u);
    EXPECT_EQ(pe.SelectedColour(), 2);
    EXPECT_EQ(State().LevelView.DragSource, 0);
}

TEST_F(PaletteEditorWindowTest, ASecondRomOpenResetsTheUserEntryAndAPaletteOffTheEndIsRefused) {
    Open();
    PaletteEditor& pe = Pe();
    ChooseUserPalette();
    const int64_t end = rom_->Size();
    TypeInto(pe.PalSetAddText1, QString::fromStdString(HexPad(end - 4, 6)));
    TypeInto(pe.MaxColText1, "03");
    EXPECT_EQ(ShownSwatches(), 4);
    EXPECT_EQ(pe.SwatchColour(3), 0u);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    pe.SavePalette->click();
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_TRUE(pe.windowTitle().startsWith(" Palette Editor         Palette not saved:"));
    ChooseSuit(kThermal, kHeat);

    OpenThroughMenu(romPath_);
    EXPECT_EQ(pe.PaletteCombo[2]->currentIndex(), kCommaDefault);
    ChooseUserPalette();
    EXPECT_EQ(pe.PalSetAddText1->text(), "000000");
    EXPECT_EQ(pe.MaxColText1->text(), "00");
    EXPECT_EQ(ShownSwatches(), 1);
    EXPECT_EQ(pe.PaletteCombo[0]->currentIndex(), kThermal); // the suit lists keep their choice
}

class PaletteEditorWithoutRom : public SampleProgramTest {};

TEST_F(PaletteEditorWithoutRom, TheGridIsEmptyAndSaveDoesNothing) {
    Prepare({}, "hack.smc");
    Start();
    ASSERT_FALSE(State().Rom.IsOpen());
    PaletteEditor& pe = Windows().PaletteEditorWindow();
    pe.AnimateTimer.Stop();
    for (int k = 0; k < PaletteEditor::kSwatchCount; ++k)
        EXPECT_FALSE(pe.SwatchShown(k)) << k;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    pe.SavePalette->click();
    SetListIndex(*pe.PaletteCombo[1], kHeat, [&] { pe.PaletteCombo_Click(1); });
    EXPECT_FALSE(pe.SwatchShown(0));
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_EQ(pe.windowTitle(), " Palette Editor");
}

} // namespace
