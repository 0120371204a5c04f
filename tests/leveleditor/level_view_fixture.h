#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "core/alerts.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"

// Answers alerts from a script (the close box when it runs out) and records them.
struct ScriptedAlertButtons : AlertPresenter {
    std::deque<AlertButton> Script;
    std::vector<int> Asked;
    AlertResponse Present(const AlertContent& content, bool) override {
        Asked.push_back(content.Index);
        if (Script.empty()) return {};
        const AlertButton button = Script.front();
        Script.pop_front();
        return {button, false};
    }
};

// A started program on a temporary program folder with the sample image written into it. A
// room is shown the way opening a ROM and choosing a room show it: the ROM's profile, the room
// loaded, its tileset loaded and shown, the view sized to the room and the room drawn.
class LevelViewTest : public WindowTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a sample room and shows it at `tileSize`; tileset -1 takes the state's own.
    void ShowRoom(int64_t roomPc, int tileSize = 16, int tileset = -1);
    // Opens the ROM's profile and switches the ROM controls on, without choosing a room.
    void OpenRomProfile();

    AppState& State() { return program_->State; }
    WindowRegistry& Windows() { return program_->Windows; }
    Vorna& Main() { return *main_; }
    LevelEditor& Editor() { return program_->Windows.LevelEditorWindow(); }
    const SampleRom& Rom() const { return *rom_; }

    ScriptedAlertButtons* alerts_ = nullptr;

  private:
    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    std::unique_ptr<Program> program_;
    Vorna* main_ = nullptr;
    std::filesystem::path romPath_;
};
