// The first minutes of a new user, through the start routine as the executable runs it: a ROM
// named on the command line that opens, or that cannot be opened, the loading window giving way
// to questions, and the main window's place kept from one start to the next.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "app/start_routine.h"
#include "core/settings_files.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/readable_text.h"
#include "widgets/window_placement.h"
#include <QMenu>

namespace fs = std::filesystem;

namespace {

constexpr int kBadRomSize = 3, kCorruptedRom = 7;

class FirstStartTest : public WindowTest {
  protected:
    void SetUp() override {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        romPath_ = folder_->WriteRom(*rom_, "Sample.sfc");
    }
    void TearDown() override {
        program_.reset();
        folder_.reset();
    }

    // Starts the program as the executable does, with `romPath` on the command line.
    Vorna& Start(const fs::path& romPath) {
        program_.reset();
        program_ = std::make_unique<Program>();
        auto alerts = std::make_unique<ScriptedAlerts>();
        alerts_ = alerts.get();
        alerts_->Buttons[kBadRomSize] = AlertButton::No;
        program_->Windows.SetAlertPresenter(std::move(alerts));
        program_->State.Start.RomPath = romPath.string();
        (void)Main(*program_);
        Vorna& main = program_->Windows.MainWindow();
        main.HousekeepingTick().Stop();
        return main;
    }
    void WriteBytes(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::out | std::ios::trunc) << bytes;
    }

    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    fs::path romPath_;
    std::unique_ptr<Program> program_;
    ScriptedAlerts* alerts_ = nullptr;
};

TEST_F(FirstStartTest, WithNoSettingsTheLevelEditorOpensBesideTheMainWindow) {
    Vorna& main = Start(romPath_);
    ASSERT_TRUE(program_->State.Document.Room().HasRoom);
    LevelEditor& editor = program_->Windows.LevelEditorWindow();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(Drive(main).Find<QAction>("mnuWindows", 0)->isChecked());
    EXPECT_GE(editor.frameGeometry().left(), main.frameGeometry().right()) << "beside, not over it";
    EXPECT_EQ(editor.frameGeometry().top(), main.frameGeometry().top());
    // Both title bars on the screen; the main window was placed before any frame was drawn,
    // with room for the frame assumed.
    const QRect area = main.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(main.frameGeometry()));
    EXPECT_TRUE(area.contains(editor.frameGeometry()));
    EXPECT_GE(main.geometry().left(), area.left() + kAssumedFrameMargins.left());
    EXPECT_GE(main.geometry().top(), area.top() + kAssumedFrameMargins.top());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == "IntroLoading" && window->isVisible());
}

// A start refused for want of the room list closes and writes its settings; once the list is
// there, the next start is still the first one on a ROM and shows the level editor.
TEST_F(FirstStartTest, AStartThatOpenedNoRomIsNotTheFirstStart) {
    const fs::path list = folder_->FilePath("Data/mdb.txt");
    const fs::path aside = folder_->Path() / "mdb.txt.aside";
    fs::rename(list, aside);
    Vorna& refused = Start(romPath_);
    EXPECT_FALSE(program_->State.Rom.IsOpen());
    refused.close();
    program_.reset();
    ASSERT_TRUE(fs::exists(ConfigFilePath()) || fs::exists(SettingsFilePath())) << "the close wrote settings";
    fs::rename(aside, list);
    Start(romPath_);
    ASSERT_TRUE(program_->State.Document.Room().HasRoom);
    EXPECT_TRUE(program_->Windows.LevelEditorWindow().isVisible());
    // A start that opened the ROM counts: the editor closed, it stays closed at the next start.
    Vorna& main = program_->Windows.MainWindow();
    ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainWindow")},
                    Drive(main).Find<QAction>("mnuWindows", 0));
    ASSERT_FALSE(program_->Windows.LevelEditorWindow().isVisible());
    main.close();
    program_.reset();
    Start(romPath_);
    ASSERT_TRUE(program_->State.Document.Room().HasRoom);
    EXPECT_FALSE(program_->Windows.LevelEditorWindow().isVisible());
}

TEST_F(FirstStartTest, AFileThatIsNoRomGetsAMessageAndLeavesTheControlsOff) {
    std::string random(0x10000, '\0');
    std::mt19937 numbers(66);
    std::ranges::generate(random, [&] { return static_cast<char>(numbers() & 0xFF); });
    random[0x7FD9] = 0; // an NTSC region byte: no PAL question before the rooms are tried
    const struct {
        const char* Name;
        std::optional<std::string> Bytes; // nullopt: no file at all
        int Alert;                        // the numbered alert expected, 0: a message of its own
    } cases[] = {
        {"missing", std::nullopt, 0},
        {"empty", std::string(), 0},
        {"too small for a ROM", std::string(0x1000, '\x5A'), 0},
        {"random bytes in which no room loads", random, kCorruptedRom},
    };
    for (const auto& c : cases) {
        const fs::path file = folder_->Path() / "candidate.sfc";
        fs::remove(file);
        if (c.Bytes) WriteBytes(file, *c.Bytes);
        Vorna& main = Start(file);
        EXPECT_FALSE(program_->State.Rom.IsOpen()) << c.Name;
        EXPECT_EQ(alerts_->Count(c.Alert), 1) << c.Name;
        if (c.Alert == 0) {
            ASSERT_FALSE(alerts_->Texts.empty()) << c.Name;
            EXPECT_NE(alerts_->Texts.back().find("could not be opened"), std::string::npos) << c.Name;
        }
        EXPECT_FALSE(Drive(main).Find<QComboBox>("MDBCombo")->isEnabled()) << c.Name;
        EXPECT_FALSE(Drive(main).Find<QStackedWidget>("RFContainer")->isEnabled()) << c.Name;
        EXPECT_FALSE(Drive(main).Find<QAction>("mnuSaveRoom")->isEnabled()) << c.Name;
        EXPECT_FALSE(program_->Windows.LevelEditorWindow().isVisible()) << c.Name;
        EXPECT_EQ(fs::exists(file), c.Bytes.has_value()) << c.Name << ": the file stays as it was";
        if (c.Bytes) {
            EXPECT_EQ(fs::file_size(file), c.Bytes->size()) << c.Name;
        }
    }
}

// An image cut short, opened from the command line and through File > Open: a message names the
// rooms whose data lie past its end, by their keys as the room list shows them, and the file
// stays as it was.
TEST_F(FirstStartTest, AnImageCutShortNamesTheRoomsPastItsEnd) {
    const std::vector<uint8_t> whole = rom_->FileBytes();
    const PlacedBlock first = rom_->BlocksOfKind(BlockKind::Level).front(); // the 1x1 room's
    const struct {
        const char* Name;
        int64_t ImageBytes;
        bool NamesFirstRoom;
        bool ARoomLoads; // a room whose level data are missing loads empty
    } cases[] = {
        {"cut after the first room's level data", first.pc + first.compressedSize, false, true},
        {"cut in the second room's header", kSampleRoom3x2Pc + 4, true, true},
        {"cut in the first room's header", kSampleRoom1x1Pc + 2, true, false},
    };
    const fs::path file = folder_->Path() / "cut.sfc";
    for (const auto& c : cases) {
        const std::string bytes(whole.begin(), whole.begin() + rom_->RomBase() - 1 + c.ImageBytes);
        for (const bool throughMenu : {false, true}) {
            const std::string name = std::string(c.Name) + (throughMenu ? ", File > Open" : ", command line");
            WriteBytes(file, bytes);
            Vorna& main = Start(throughMenu ? romPath_ : file);
            if (throughMenu) {
                auto dialogs = std::make_unique<ScriptedDialogs>();
                dialogs->Answer = FileDialogChoice{QString::fromStdString(file.string()), 0};
                program_->Windows.SetFileDialogRunner(std::move(dialogs));
                alerts_->Texts.clear();
                alerts_->Asked.clear();
                Drive(main).Find<QAction>("mnuOpen")->trigger();
            }
            const auto message = std::ranges::find_if(alerts_->Texts, [](const std::string& text) {
                return text.find("ends at $") != std::string::npos;
            });
            ASSERT_NE(message, alerts_->Texts.end()) << name;
            EXPECT_NE(message->find("78040"), std::string::npos) << name << ": " << *message;
            EXPECT_EQ(message->find("78000") != std::string::npos, c.NamesFirstRoom)
                << name << ": " << *message;
            EXPECT_EQ(Drive(main).Find<QComboBox>("MDBCombo")->isEnabled(), c.ARoomLoads) << name;
            EXPECT_EQ(alerts_->Count(kCorruptedRom), c.ARoomLoads ? 0 : 1) << name;
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes)
                << name << ": the file is as it was";
        }
    }
}

TEST_F(FirstStartTest, WithNoRomTheRoomControlsAndPagesWaitForOne) {
    Vorna& main = Start(fs::path());
    ASSERT_FALSE(program_->State.Rom.IsOpen());
    const auto waiting = [&main] {
        return std::vector<bool>{Drive(main).Find<QComboBox>("MDBCombo")->isEnabled(),
                                 Drive(main).Find<QListWidget>("TestCodeList1")->isEnabled(),
                                 Drive(main).Find<QStackedWidget>("RFContainer")->isEnabled(),
                                 Drive(main).Find<QAction>("mnuSaveRoom")->isEnabled()};
    };
    EXPECT_EQ(waiting(), std::vector<bool>(4, false));
    EXPECT_TRUE(Drive(main).Find<QRadioButton>("PageOption", 1)->isEnabled())
        << "the pages can still be looked at";
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->Answer = FileDialogChoice{QString::fromStdString(romPath_.string()), 0};
    program_->Windows.SetFileDialogRunner(std::move(dialogs));
    Drive(main).Find<QAction>("mnuOpen")->trigger();
    ASSERT_TRUE(program_->State.Rom.IsOpen());
    EXPECT_EQ(waiting(), std::vector<bool>(4, true));
}

TEST_F(FirstStartTest, TheMainWindowComesBackWhereItWasLeft) {
    Vorna& first = Start(romPath_);
    first.move(first.pos() + QPoint(120, 90));
    const QPoint place = first.pos();
    ASSERT_TRUE(first.close());
    for (int start = 0; start < 2; ++start) {
        Vorna& again = Start(romPath_);
        EXPECT_EQ(again.pos(), place) << "start " << start;
        ASSERT_TRUE(again.close());
    }
}

TEST_F(FirstStartTest, TheLoadingWindowGivesWayToAQuestion) {
    IntroLoading intro(7);
    intro.show();
    {
        const IntroYieldsToDialogs yielding(intro);
        QWidget child(&intro);
        child.show();
        EXPECT_TRUE(intro.isVisible()) << "its own parts do not count";
        QDialog question;
        question.show();
        EXPECT_FALSE(intro.isVisible());
    }
    intro.show();
    QDialog later;
    later.show();
    EXPECT_TRUE(intro.isVisible()) << "once the start is over the window is left alone";
}

// The start sets the program's look (the form font, greyed text that reads) before it makes any
// window, as StartProgram does: an application font or palette set later would not reach the
// windows already made, which would keep the desktop's font the layouts were not drawn for.
TEST_F(FirstStartTest, TheWindowsMadeAtTheStartAreInTheProgramsLook) {
    Vorna& main = Start(romPath_);
    const QFont form = QApplication::font();
    ASSERT_EQ(form, FormFont(form)) << "the application's font is the form font";
    const QPalette readable = QApplication::palette();
    ASSERT_EQ(readable, WithReadableDisabledText(readable)) << "the application's greyed text reads";
    const QWidget* const windows[] = {&main, &program_->Windows.LevelEditorWindow()};
    for (const QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(window->font(), form);
        for (const QPalette::ColorRole text : {QPalette::Text, QPalette::ButtonText})
            EXPECT_EQ(window->palette().color(QPalette::Disabled, text),
                      readable.color(QPalette::Disabled, text));
    }
    // A section of a page not shown yet, in its own smaller size of the form font.
    const QFont section = Drive(main).Find<QFrame>("RoomMDBFrame", 1)->font();
    EXPECT_EQ(section.family(), form.family());
    EXPECT_EQ(section.stretch(), form.stretch());
}

TEST_F(FirstStartTest, TheMainWindowFitsItsControls) {
    Vorna& main = Start(romPath_);
    ASSERT_TRUE(Drive(main).Find<QStackedWidget>("RFContainer")->isEnabled());
    for (int page = 0; page < 3; ++page) {
        Drive(main).Find<QRadioButton>("PageOption", page)->click();
        QWidget& shown = *Drive(main).Find<QFrame>("PageFrame", page);
        EXPECT_GE(Drive(main).Find<QStackedWidget>("RFContainer")->height(), shown.minimumHeight())
            << "page " << page;
    }
    // The sections of the first two pages hold their content whole at their open heights:
    // nothing laid out below the bottom edge. "Room State Pointers" opens higher than drawn for
    // that, with the state-condition panel inside it.
    const std::vector<QFrame*> tileFrames = Drive(main).FindAll<QFrame>("TileFrame");
    const std::vector<QFrame*> roomFrames = Drive(main).FindAll<QFrame>("RoomMDBFrame");
    std::vector<const QFrame*> sections(tileFrames.begin(), tileFrames.end());
    sections.insert(sections.end(), roomFrames.begin(), roomFrames.end());
    EXPECT_GT(Tag(*Drive(main).Find<QFrame>("RoomMDBFrame", 1)).toInt(), 4815);
    const QWidget* panel =
        Drive(main).Find<QFrame>("RoomMDBFrame", 1)->findChild<QWidget*>("StateConditionPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->mapTo(Drive(main).Find<QFrame>("RoomMDBFrame", 1), QPoint(0, panel->height())).y(),
              Drive(main).Find<QFrame>("RoomMDBFrame", 1)->height());
    for (const QFrame* section : sections) {
        ASSERT_EQ(section->height(), TwipsToPixels(Tag(*section).toInt())) << "open";
        for (const QWidget* content : section->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!content->layout()) continue;
            EXPECT_LE(content->y() + content->layout()->minimumSize().height(), section->height())
                << section->objectName().toStdString() << " " << content->objectName().toStdString();
        }
    }
    // Every menu of the bar is shown whole, none pushed into an overflow.
    QMenuBar& bar = *main.menuBar();
    for (QAction* menu : bar.actions())
        EXPECT_TRUE(bar.rect().contains(bar.actionGeometry(menu))) << menu->text().toStdString();
}

} // namespace
