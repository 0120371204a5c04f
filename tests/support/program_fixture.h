#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <gtest/gtest.h>

#include "core/alerts.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "room/level_data.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/OpenSave.h"

class LevelEditor;

// Answers each alert with the button scripted for its number (the close box when none is) and
// records the alerts asked, in order.
struct ScriptedAlerts : AlertPresenter {
    std::map<int, AlertButton> Buttons;
    std::vector<int> Asked;
    std::vector<std::string> Texts;   // the first line of each, in the same order
    std::vector<std::string> Details; // the second line of each, in the same order
    // Runs while an alert is open, with its number: what the user or another program does then.
    std::function<void(int index)> WhileAsked;
    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override;
    int Count(int index) const;
};

// Chooses the scripted file (or cancels) and records the requests.
struct ScriptedDialogs : FileDialogRunner {
    std::optional<FileDialogChoice> Answer;
    std::vector<FileDialogRequest> Requests;
    std::optional<FileDialogChoice> Run(const FileDialogRequest& request) override;
};

struct ScriptedMessages;

// How a test opens the sample: what is built and under which name, how the program starts, and
// what is arranged on the started program before the ROM opens.
struct SampleOpening {
    SampleRomOptions options{};
    std::string romFileName = "Sample_v1.sfc";
    std::function<void(SampleRom&)> change{}; // runs on the sample before its tables are written
    bool scriptMessages = false;              // plain messages answered by `messages_`, not shown
    std::function<Vorna&(Program&)> start{};  // the program's start; empty: StartProgram
    std::function<void()> beforeOpen{};       // alerts to script, timers to stop
};

// The real program on the sample ROM: a temporary program folder with the sample's tables, the
// alerts and file dialogs scripted, the housekeeping tick stopped (tests advance it by hand).
class SampleProgramTest : public WindowTest {
  protected:
    // Builds the sample (changed by `change` before its tables are written) and writes it as
    // `romFileName`; the program is made but not started.
    void Prepare(const SampleRomOptions& options = {}, const std::string& romFileName = "Sample_v1.sfc",
                 const std::function<void(SampleRom&)>& change = {});
    // Makes the program anew (the one before, if any, goes first) with scripted alerts and dialogs;
    // it is not started.
    void MakeProgram();
    void Start();
    // Chooses `path` in the Open ROM dialog.
    void OpenThroughMenu(const std::filesystem::path& path);
    // Prepares the sample as `opening` says, starts the program and opens the sample through the
    // menu.
    void OpenSample(const SampleOpening& opening = {});
    // The same for the sample as `Sample_v1.sfc`, changed by `change`.
    void OpenSample(const std::function<void(SampleRom&)>& change);
    // Chooses the room `key` (its header's PC offset) from the main window's room list.
    void ChooseListedRoom(int64_t key);
    // Triggers the menu item `item`, which must be enabled, and returns the special editor
    // `name` that it opened (null when none of that type is open).
    template <typename Editor> Editor* OpenSpecialEditorFrom(QAction& item, const char* name) {
        EXPECT_TRUE(item.isEnabled()) << name;
        item.trigger();
        return dynamic_cast<Editor*>(Windows().OpenSpecialEditor(name));
    }
    void TearDown() override;

    AppState& State() { return program_->State; }
    WindowRegistry& Windows() { return program_->Windows; }
    Vorna& Main() { return *main_; }
    LevelEditor& Editor();
    // The open state's level data as the ROM file holds it.
    LevelData SavedLevel() const;

    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    std::filesystem::path romPath_;
    std::unique_ptr<Program> program_;
    ScriptedAlerts* alerts_ = nullptr;
    ScriptedDialogs* dialogs_ = nullptr;
    ScriptedMessages* messages_ = nullptr; // set when the opening scripts the messages
    Vorna* main_ = nullptr;
};
