/*
 * Builds a program on a sample ROM in a temporary folder and drives it with scripted answers in
 * place of dialogs. Prepare has to come first, since it creates the folder and the program; Start
 * then sets main_, which the menu and room helpers need. OpenSample runs the whole sequence. The
 * program owns the presenters, and the fixture keeps raw pointers to them, valid only as long as
 * that program lives.
 */
#include "support/program_fixture.h"

#include <QAction>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "core/hex_address.h"
#include "leveleditor/LevelEditor.h"
#include "platform/codec.h"
#include "support/main_window_driver.h"
#include "support/scripted_messages.h"
#include "widgets/control_habits.h"
#include <QComboBox>

AlertResponse ScriptedAlerts::Present(const AlertContent& content, bool) {
    Asked.push_back(content.Index);
    Contents.push_back(content);
    // Runs after the alert is recorded and before its button is looked up, so the callback can
    // still script the answer to this very alert.
    if (WhileAsked) WhileAsked(content.Index);
    AlertResponse response;
    if (const auto found = Buttons.find(content.Index); found != Buttons.end())
        response.Button = found->second;
    return response;
}

int ScriptedAlerts::Count(int index) const {
    return static_cast<int>(std::count(Asked.begin(), Asked.end(), index));
}

std::optional<FileDialogChoice> ScriptedDialogs::Run(const FileDialogRequest& request) {
    Requests.push_back(request);
    return Answer;
}

void SampleProgramTest::Prepare(const SampleRomOptions& options, const std::string& romFileName,
                                const std::function<void(SampleRom&)>& change) {
    rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom(options));
    if (change) change(*rom_);
    folder_ = std::make_unique<TempAppFolder>(*rom_);
    romPath_ = folder_->WriteRom(*rom_, romFileName);
    MakeProgram();
}

void SampleProgramTest::MakeProgram() {
    // Destroys the old program before the new one is constructed; assigning alone would have both
    // alive for a moment.
    program_.reset();
    program_ = std::make_unique<Program>();
    auto alerts = std::make_unique<ScriptedAlerts>();
    alerts_ = alerts.get();
    program_->Windows.SetAlertPresenter(std::move(alerts));
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs_ = dialogs.get();
    program_->Windows.SetFileDialogRunner(std::move(dialogs));
}

void SampleProgramTest::Start() {
    main_ = &StartProgram(*program_);
    main_->HousekeepingTick().Stop();
}

void SampleProgramTest::OpenThroughMenu(const std::filesystem::path& path) {
    // The answer stays set, so later file dialogs get the same file until a test changes it.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(path.string()), 0};
    Drive(Main()).Find<QAction>("mnuOpen")->trigger();
}

void SampleProgramTest::OpenSample(const SampleOpening& opening) {
    Prepare(opening.options, opening.romFileName, opening.change);
    if (opening.scriptMessages) {
        auto messages = std::make_unique<ScriptedMessages>();
        messages_ = messages.get();
        Windows().SetMessagePresenter(std::move(messages));
    }
    if (opening.start) {
        main_ = &opening.start(*program_);
        main_->HousekeepingTick().Stop();
    } else {
        Start();
    }
    if (opening.beforeOpen) opening.beforeOpen();
    OpenThroughMenu(romPath_);
    ASSERT_TRUE(State().Rom.IsOpen());
}

void SampleProgramTest::ChooseListedRoom(int64_t key) {
    const std::vector<std::string>& keys = State().Tables.Rooms.Keys;
    // Keys are read as hexadecimal: "791F8" matches 496120. Without a match nothing is chosen, and
    // the check below passes only if that room is already open.
    for (size_t i = 0; i < keys.size(); ++i)
        if (std::strtoll(keys[i].c_str(), nullptr, 16) == key)
            SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), static_cast<int>(i),
                         [this] { Main().MDBCombo_Click(); });
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, key);
}

void SampleProgramTest::TearDown() {
    // The program goes first, so nothing it does while closing runs after its folder object is
    // gone.
    program_.reset();
    folder_.reset();
}

LevelEditor& SampleProgramTest::Editor() {
    return program_->Windows.LevelEditorWindow();
}

LevelData SampleProgramTest::SavedLevel() const {
    const std::vector<uint8_t> file = ReadFile(romPath_);
    // RomBase counts from 1: a base of 1 keeps the whole file, 513 skips 512 bytes. The offset pc
    // is taken from that start.
    const auto image =
        std::span<const uint8_t>(file).subspan(static_cast<size_t>(program_->State.Rom.RomBase - 1));
    const int64_t pc = SnesLongToPc(program_->State.Document.Room().Room.StateData.LevelDataPointer, false);
    const auto decoded = DecodeLevelData(DecompressToVector(image, static_cast<size_t>(pc)));
    EXPECT_TRUE(decoded.Data.has_value());
    return decoded.Data.value_or(LevelData{});
}
