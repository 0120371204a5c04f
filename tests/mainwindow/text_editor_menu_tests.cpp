// Preferences "Text Editor...": the chosen program is kept in Files/Ko_Programs.ini and opens
// mdb.txt from the room-name label; with none chosen the desktop's default application does.
#include <QAction>
#include <QLabel>

#include "core/outside_programs.h"
#include "document/AppState.h"
#include "platform/process_launcher.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/test_faults.h"

namespace {

// Clears the desktop hook after each test, even one stopped by a failed assertion: the lambda set
// there refers to a local string of the test.
class TextEditorMenuTest : public SampleProgramTest {
  protected:
    void TearDown() override {
        TestFaults().openWithDesktop = nullptr;
        SampleProgramTest::TearDown();
    }
};

TEST_F(TextEditorMenuTest, ChosenProgramIsKeptAndCancelKeepsIt) {
    Prepare();
    Start();
    OpenThroughMenu(romPath_);
    std::string opened;
    TestFaults().openWithDesktop = [&](const std::string& path) {
        opened = path;
        return true;
    };
    // Runs before any program is chosen, so the path must reach the desktop hook and not a
    // configured editor.
    Main().RoomNameLabelCover_Click();
    EXPECT_EQ(opened, State().Tables.Paths.MDBPath) << "no editor chosen: the desktop's default";

    // The file dialog is answered in advance; the menu action then stores this path as the
    // setting.
    dialogs_->Answer = FileDialogChoice{"/usr/bin/some-editor", 0};
    Drive(Main()).Find<QAction>("mnuChooseTextEditor")->trigger();
    EXPECT_EQ(ReadTextEditorSetting(), "/usr/bin/some-editor");
    // An empty answer stands for a cancelled dialog, which must leave the stored path alone.
    dialogs_->Answer.reset();
    Drive(Main()).Find<QAction>("mnuChooseTextEditor")->trigger();
    EXPECT_EQ(ReadTextEditorSetting(), "/usr/bin/some-editor");
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuChooseTextEditor")->text(), "Text Editor...");
}

} // namespace
