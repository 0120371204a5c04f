// "SRM Settings", "Emulator Path" and "Save RAM Path" through the real main window on the sample
// ROM: the settings window opened from its menu item, typed into and clicked, and the settings
// file checked whole afterwards.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/program_arguments.h"
#include "core/settings_files.h"
#include "document/AppState.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_testroom.h"
#include "support/scripted_messages.h"
#include "testroom/QuickLox1.h"

namespace fs = std::filesystem;

namespace {

// 26 words (fields 0-9 within 0-9999 so that they read back as typed), then the events.
std::vector<uint8_t> SettingsFile(std::vector<uint16_t> events, uint16_t word19 = 0x0005) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint16_t value) {
        // Low byte first: 0x1004 is stored as 04 10.
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    // Word 0 appears in the window as decimal 0150, word 15 as hex 1004. The filler words differ
    // from each other, so a word lost or moved by a save shows up in the comparison.
    const uint16_t words[26] = {150,    299,    10,     20,     3,      4,      5,      6,      7,
                                100,    0xA1A1, 0xA2A2, 0xA3A3, 0xA4A4, 0xA5A5, 0x1004, 0x3004, 0x1001,
                                0x100F, word19, 0xB0B0, 0xB1B1, 0xB2B2, 1,      0,      0xB5B5};
    for (const uint16_t word : words)
        put(word);
    // A zero word stands between the 52 bytes of settings and the events, so a file without events
    // has 54 bytes.
    put(0);
    for (const uint16_t event : events)
        put(event);
    return bytes;
}

// Runs the tests on the sample ROM's main window with scripted message boxes. A test calls Open
// first, as ini_ is empty until then, and puts the settings file in place before WithWindow,
// because the window takes its values from the file when it opens.
class QuickLoxWindowTest : public SampleProgramTest {
  protected:
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample({.change = change, .scriptMessages = true});
        ini_ = folder_->FilePath("testroom/QuickLox.ini");
    }
    // Opens the settings window from its menu item and runs `act` on it; the window is
    // cancelled afterwards unless `act` closed it.
    void WithWindow(const std::function<void(QuickLox1&)>& act) {
        // A failed ASSERT_NE leaves only the lambda, not the test. `ran` is then still false, as
        // it is when the timer never fired, and the check at the end reports it.
        bool ran = false;
        // trigger() does not return while the modal window is open, so the work is queued
        // beforehand and runs inside the window's own event loop. The captured references stay
        // valid for the same reason.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<QuickLox1*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            ran = true;
            act(*window);
            // A window left open would keep trigger() from returning and hang the test. After a
            // click on Save it is already hidden and is left alone.
            if (window->isVisible()) window->CancelSRM->click();
        });
        Drive(Main()).Find<QAction>("mnuTestRoomProperties")->trigger();
        EXPECT_TRUE(ran);
    }
    static void Type(QLineEdit& box, const QString& text) {
        // The first key typed replaces the selected text, so no separate deletion is needed.
        box.selectAll();
        QTest::keyClicks(&box, text);
    }
    static QStringList Items(const QComboBox& list) {
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        return items;
    }

    fs::path ini_;
};

// Saves without an edit: the file must come back byte for byte, filler words and both events
// included.
TEST_F(QuickLoxWindowTest, OpenAndSaveKeepsTheFileWhole) {
    Open();
    const std::vector<uint8_t> file = SettingsFile({0x0805, 0x0012});
    WriteFileBytes(ini_, file);
    WithWindow([](QuickLox1& w) {
        EXPECT_EQ(w.SRMVariable[0]->text(), "0150");
        EXPECT_EQ(w.SRMVariable[15]->text(), "1004");
        EXPECT_EQ(w.SRMVariable[19]->text(), "0005");
        EXPECT_TRUE(w.ItemPage[5]->isVisibleTo(&w));
        EXPECT_EQ(Items(*w.EventList), (QStringList{"$0805", "$0012"}));
        EXPECT_TRUE(w.SRMVariableCheck[0]->isChecked());
        w.SaveSRM->click();
    });
    EXPECT_EQ(ReadFile(ini_), file);
}

// The link between a hex field and its check boxes is tested both ways: typing sets the boxes, and
// clicking a box rewrites the field.
TEST_F(QuickLoxWindowTest, FieldsAndBoxesFollowEachOther) {
    Open();
    WriteFileBytes(ini_, SettingsFile({}));
    WithWindow([](QuickLox1& w) {
        w.ItemPage[1]->click();
        ASSERT_TRUE(w.SettingsFrame[1]->isVisibleTo(&w));
        QLineEdit& items = *w.SRMVariable[15];
        // Box 2 stands for $1000 and box 0 for $0004, so this value checks the first and leaves
        // the other unchecked.
        Type(items, "1000");
        EXPECT_TRUE(w.ItemsCheck[2]->isChecked()) << "Bombs";
        EXPECT_FALSE(w.ItemsCheck[0]->isChecked());
        Type(items, "1x2"); // the filter drops the x
        EXPECT_EQ(items.text(), "12");
        EXPECT_FALSE(w.ItemsCheck[2]->isChecked()) << "a short field unchecks every box";
        // The click works on the short value too: $12 | $04 = $16. The field is rewritten with
        // four digits, so the boxes follow it again.
        w.ItemsCheck[0]->click(); // Coil Form, bit 4
        EXPECT_EQ(items.text(), "0016");
        EXPECT_TRUE(w.ItemsCheck[0]->isChecked());
        EXPECT_FALSE(w.ItemsCheck[3]->isChecked()) << "$16 has no bit 8";
        // Field 0 is decimal, so a and b are dropped although they are hex digits.
        Type(*w.SRMVariable[0], "12ab3");
        EXPECT_EQ(w.SRMVariable[0]->text(), "123");
        // Page 5 then page 2: only page 2 shows.
        w.ItemPage[5]->click();
        w.ItemPage[2]->click();
        for (int i = 0; i < QuickLox1::kItemPages; ++i)
            EXPECT_EQ(w.SettingsFrame[static_cast<size_t>(i)]->isVisibleTo(&w), i == 2) << i;
    });
}

// Removes events from the end, from the start and down to none, and checks the file after each of
// the two saves.
TEST_F(QuickLoxWindowTest, AddingAndRemovingEvents) {
    Open();
    WriteFileBytes(ini_, SettingsFile({}));
    ASSERT_EQ(ReadFile(ini_).size(), 54u);
    WithWindow([](QuickLox1& w) {
        EXPECT_EQ(w.EventList->count(), 0);
        EXPECT_FALSE(w.EventList->isEnabled());
        w.MainPage[1]->click();
        // 805 is padded to $0805, so the 0805 typed next is a duplicate and is not added; 7ff is
        // put in upper case. Four entries typed give three in the list.
        for (const char* typed : {"805", "0805", "7ff", "12"}) {
            Type(*w.EventValue, typed);
            w.EventSetting[0]->click();
        }
        EXPECT_EQ(Items(*w.EventList), (QStringList{"$0805", "$07FF", "$0012"}));
        EXPECT_TRUE(w.EventList->isEnabled());
        // The event added last is the selected one.
        EXPECT_EQ(w.EventList->currentIndex(), 2);
        // Position 2 no longer exists after the removal, so the selection moves back to 1.
        w.EventSetting[1]->click(); // the last one: the new last is selected
        EXPECT_EQ(Items(*w.EventList), (QStringList{"$0805", "$07FF"}));
        EXPECT_EQ(w.EventList->currentIndex(), 1);
        w.EventList->setCurrentIndex(0);
        // $07FF moves up into position 0, which stays selected.
        w.EventSetting[1]->click(); // the first: the same position
        EXPECT_EQ(Items(*w.EventList), QStringList{"$07FF"});
        EXPECT_EQ(w.EventList->currentIndex(), 0);
        w.SaveSRM->click();
    });
    // The removed events leave nothing behind: the one left directly follows the zero word, 56
    // bytes in all.
    std::vector<uint8_t> want = SettingsFile({0x07FF});
    EXPECT_EQ(ReadFile(ini_), want);

    WithWindow([](QuickLox1& w) {
        w.MainPage[1]->click();
        // Nothing is selected by hand before this click, so the window must open with the event
        // from the file already selected.
        w.EventSetting[1]->click(); // the only one: the list is empty and disabled
        EXPECT_EQ(w.EventList->count(), 0);
        EXPECT_FALSE(w.EventList->isEnabled());
        w.SaveSRM->click();
    });
    EXPECT_EQ(ReadFile(ini_).size(), 54u);
}

// The file holds 7 in word 19, but without the mark the window shows 0, and saving replaces the 7
// with 0. The other words must stay as they were.
TEST_F(QuickLoxWindowTest, WithoutTheMarkPage5IsHiddenAndWord19Saved0) {
    Open([](SampleRom& rom) { RemoveSampleTestRoomMark(rom); });
    WriteFileBytes(ini_, SettingsFile({}, 0x0007));
    WithWindow([](QuickLox1& w) {
        EXPECT_FALSE(w.ItemPage[5]->isVisibleTo(&w));
        EXPECT_EQ(w.SRMVariable[19]->text(), "0000");
        w.SaveSRM->click();
    });
    EXPECT_EQ(ReadFile(ini_), SettingsFile({}, 0x0000));
}

TEST_F(QuickLoxWindowTest, AMissingFileShowsTheDefaultsAndIsWrittenOnlyOnSave) {
    Open();
    // Removing a file that does not exist is no error, so the test starts alike whether or not
    // opening the program made one.
    fs::remove(ini_);
    // The lambda does not close the window, so WithWindow cancels it.
    WithWindow([](QuickLox1& w) {
        EXPECT_EQ(w.SRMVariable[0]->text(), "0099");
        EXPECT_EQ(w.SRMVariable[1]->text(), "0099");
        EXPECT_EQ(w.SRMVariable[2]->text(), "0000");
    });
    EXPECT_FALSE(fs::exists(ini_)) << "Cancel writes nothing";
    // Saving the untouched defaults writes the 26 words and the zero word, with no events: 54
    // bytes.
    WithWindow([](QuickLox1& w) { w.SaveSRM->click(); });
    EXPECT_EQ(ReadFile(ini_).size(), 54u);
}

TEST_F(QuickLoxWindowTest, AShortFileCountsAsMissingWithALogLine) {
    Open();
    // 40 bytes are 12 short of the 26 words. Were they used all the same, field 0 would hold
    // 0x0101 and show 0257, not 0099.
    WriteFileBytes(ini_, std::vector<uint8_t>(40, 1));
    WithWindow([](QuickLox1& w) { EXPECT_EQ(w.SRMVariable[0]->text(), "0099"); });
    EXPECT_TRUE(State().Log.Lines().back().starts_with("QuickLox.ini is shorter than 52 bytes"));
    // The window was cancelled, so the short file is neither completed nor replaced.
    EXPECT_EQ(ReadFile(ini_).size(), 40u);
}

// Takes the choices through success, cancel and refusal in one run, so each later step also checks
// that the earlier choices are still there.
TEST_F(QuickLoxWindowTest, SaveRamFolderAndEmulatorChoicesSurviveARestart) {
    Open();
    const fs::path emulator = folder_->Path() / "my emulator";
    WriteFileBytes(emulator, {'#', '!'});
    // The execute permission is given here and not to notes.txt, which is refused as an emulator
    // further down.
    fs::permissions(emulator, fs::perms::owner_exec, fs::perm_options::add);
    const fs::path notProgram = folder_->Path() / "notes.txt";
    WriteFileBytes(notProgram, {'x'});

    dialogs_->Answer = FileDialogChoice{QString::fromStdString(folder_->Path().string()), 0};
    Drive(Main()).Find<QAction>("mnuSRMFolder")->trigger();
    EXPECT_EQ(State().Preferences.Stored.SaveRamFolder, folder_->Path().string());
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(emulator.string()), 0};
    // Only one reply is scripted. The first arguments prompt uses it up, and the prompt for the
    // other emulator finds none, which counts as Cancel.
    messages_->Texts = {std::string("--fast \"%ROM%\"")};
    Drive(Main()).Find<QAction>("mnuEmulator")->trigger();
    EXPECT_EQ(State().Preferences.Stored.EmulatorPath, emulator.string());
    ASSERT_EQ(messages_->Asked.size(), 1u);
    EXPECT_EQ(messages_->Asked[0].text, "%ROM%") << "prefilled with the default";
    EXPECT_EQ(ReadProgramArguments(kEmulatorArgumentsKey, ""), "--fast \"%ROM%\"");

    // Cancel at the arguments keeps the old program and arguments.
    const fs::path other = folder_->Path() / "other emulator";
    WriteFileBytes(other, {'#', '!'});
    fs::permissions(other, fs::perms::owner_exec, fs::perm_options::add);
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(other.string()), 0};
    Drive(Main()).Find<QAction>("mnuEmulator")->trigger();
    // The prompt now starts from the stored arguments, no longer from the default.
    EXPECT_EQ(messages_->Asked.back().text, "--fast \"%ROM%\"");
    // The new program was picked before the prompt was cancelled, so it may be stored only once
    // the arguments are accepted.
    EXPECT_EQ(State().Preferences.Stored.EmulatorPath, emulator.string());
    EXPECT_EQ(ReadProgramArguments(kEmulatorArgumentsKey, ""), "--fast \"%ROM%\"");

    // Cancel and a file that is not a program keep the choices.
    dialogs_->Answer.reset();
    Drive(Main()).Find<QAction>("mnuSRMFolder")->trigger();
    Drive(Main()).Find<QAction>("mnuEmulator")->trigger();
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(notProgram.string()), 0};
    Drive(Main()).Find<QAction>("mnuEmulator")->trigger();
    // The two cancelled dialogs are silent; the one message is for notes.txt.
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_EQ(State().Preferences.Stored.EmulatorPath, emulator.string());
    EXPECT_EQ(State().Preferences.Stored.SaveRamFolder, folder_->Path().string());

    // What the next start reads.
    Main().SaveSettings();
    // A fresh object, so the two values compared below can only come from the settings files.
    ProgramSettings stored;
    (void)LoadSettingsFiles(stored);
    EXPECT_EQ(stored.EmulatorPath, emulator.string());
    EXPECT_EQ(stored.SaveRamFolder, folder_->Path().string());
}

} // namespace
