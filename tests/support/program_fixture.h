#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// One line of each alert recorded (the first or the second), read from the record of the alerts
// itself: clearing or cutting the lines cuts the record.
class AlertLines {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;
        Iterator() = default;
        Iterator(std::vector<AlertContent>::const_iterator at, std::string AlertContent::*line)
            : at_(at), line_(line) {}
        reference operator*() const { return (*at_).*line_; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        std::vector<AlertContent>::const_iterator at_;
        std::string AlertContent::*line_ = nullptr;
    };

    AlertLines(std::vector<AlertContent>& contents, std::string AlertContent::*line)
        : contents_(contents), line_(line) {}
    AlertLines(const AlertLines&) = delete;
    AlertLines& operator=(const AlertLines&) = delete;

    size_t size() const { return contents_.size(); }
    bool empty() const { return contents_.empty(); }
    const std::string& operator[](size_t i) const { return contents_[i].*line_; }
    const std::string& front() const { return contents_.front().*line_; }
    const std::string& back() const { return contents_.back().*line_; }
    Iterator begin() const { return {contents_.cbegin(), line_}; }
    Iterator end() const { return {contents_.cend(), line_}; }
    void clear() { contents_.clear(); }
    void resize(size_t count) { contents_.resize(count); }

  private:
    std::vector<AlertContent>& contents_;
    std::string AlertContent::*line_;
};

// Answers each alert with the button scripted for its number (the close box when none is) and
// records the alerts asked, in order.
struct ScriptedAlerts : AlertPresenter {
    std::map<int, AlertButton> Buttons;
    std::vector<int> Asked;
    std::vector<AlertContent> Contents;                 // each whole, in the same order
    AlertLines Texts{Contents, &AlertContent::Line1};   // the first line of each
    AlertLines Details{Contents, &AlertContent::Line2}; // the second line of each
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
    // The same for the sample as `Sample_v1.sfc`, changed by `change`. A template, so that a
    // braced list of options never tries to make a function of it.
    template <class Change>
    requires std::invocable<Change&, SampleRom&>
    void OpenSample(Change&& change) { OpenSample(SampleOpening{.change = std::forward<Change>(change)}); }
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
