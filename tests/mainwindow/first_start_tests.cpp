// The first minutes of a new user, through the start routine as the executable runs it: a ROM
// named on the command line that opens, or that cannot be opened, the loading window giving way
// to questions, and the main window's place kept from one start to the next.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenuBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "app/start_routine.h"
#include "core/settings_files.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/AppState.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "support/program_fixture.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"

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
        Main(*program_);
        Vorna& main = program_->Windows.MainWindow();
        main.SystemTimer1.Stop();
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
    ASSERT_TRUE(program_->State.Room.HasRoom);
    LevelEditor& editor = program_->Windows.LevelEditorWindow();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(main.mnuWindows[0]->isChecked());
    EXPECT_GE(editor.frameGeometry().left(), main.frameGeometry().right()) << "beside, not over it";
    EXPECT_EQ(editor.frameGeometry().top(), main.frameGeometry().top());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == "IntroLoading" && window->isVisible());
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
        EXPECT_FALSE(main.MDBCombo->isEnabled()) << c.Name;
        EXPECT_FALSE(main.RFContainer->isEnabled()) << c.Name;
        EXPECT_FALSE(main.mnuSaveRoom->isEnabled()) << c.Name;
        EXPECT_FALSE(program_->Windows.LevelEditorWindow().isVisible()) << c.Name;
        EXPECT_EQ(fs::exists(file), c.Bytes.has_value()) << c.Name << ": the file stays as it was";
        if (c.Bytes) {
            EXPECT_EQ(fs::file_size(file), c.Bytes->size()) << c.Name;
        }
    }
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

TEST_F(FirstStartTest, TheMainWindowFitsItsControls) {
    Vorna& main = Start(romPath_);
    ASSERT_TRUE(main.RFContainer->isEnabled());
    for (int page = 0; page < 3; ++page) {
        main.PageOption[static_cast<size_t>(page)]->click();
        QWidget& shown = *main.PageFrame[static_cast<size_t>(page)];
        EXPECT_GE(main.RFContainer->height(), shown.minimumHeight()) << "page " << page;
    }
    // Every menu of the bar is shown whole, none pushed into an overflow.
    QMenuBar& bar = *main.menuBar();
    for (QAction* menu : bar.actions())
        EXPECT_TRUE(bar.rect().contains(bar.actionGeometry(menu))) << menu->text().toStdString();
}

} // namespace
