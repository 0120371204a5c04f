// "IPS / ASM Patch" through the real main window on the sample ROM: the items clicked, the
// dialogs and message boxes scripted, and the ROM, the patch, the backups, the task log and the
// reapply items checked afterwards.
#include <sys/stat.h>

#include <QAction>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "core/file_services.h"
#include "core/program_arguments.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/ips.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/scripted_messages.h"

namespace fs = std::filesystem;

namespace {

// Triggers the patch menu items of the real main window on a temporary copy of the sample ROM and
// checks the files and program state that result. Setup derives a changed ROM from the original
// and stores the difference as an IPS patch, so a test can compare the ROM with either byte image.
// File dialogs and message boxes are answered by scripted objects, which must be prepared before
// an item is triggered. The derived fixture swaps the dialog runner for a queue and steers a stub
// assembler through environment variables; its runs end later, so those tests wait before checking
// the result.
class PatchingWindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.scriptMessages = true});
        // A fixed clock makes backup names predictable: 5 March 2026, 14:03:22 becomes
        // 20260305_140322.
        Main().SetPatchClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 3, 22)); });
        original_ = ReadFile(romPath_);
        changed_ = original_;
        // Rewrites 128 bytes with a pattern cut to eight bits: offset 0x100 gives 0x700, stored as
        // 0x00, and 0x101 gives 0x07.
        for (size_t i = 0x100; i < 0x180; ++i)
            changed_[i] = static_cast<uint8_t>(i * 7);
        // The changed ROM is also 32 KiB longer, so the patch has to extend the file as well as
        // overwrite bytes.
        changed_.resize(changed_.size() + 0x8000, 0xFF);
        fix_ = folder_->Path() / "fix.ips";
        WriteFileBytes(fix_, CreateIps(original_, changed_).bytes);
    }

    // Must run before the menu item is triggered, since the dialog is answered while the action
    // runs.
    void Choose(const fs::path& path) {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(path.string()), 0};
    }
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list. The extension match is case-sensitive, and the Temp folder must exist or the iterator
    // throws.
    std::vector<fs::path> TempFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder_->FilePath("Temp")))
            if (entry.path().extension() == ".SFC") files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Index 1 of the menu array applies a patch and index 0 creates one. The trigger runs the
    // whole command before it returns, so callers can check the ROM at once.
    void ApplyFix() {
        Choose(fix_);
        Drive(Main()).Find<QAction>("mnuIPSPatcher", 1)->trigger();
    }

    std::vector<uint8_t> original_;
    std::vector<uint8_t> changed_;
    fs::path fix_;
};

TEST_F(PatchingWindowTest, CreateWritesThePatchBesideTheRom) {
    const fs::path unchanged = folder_->Path() / "Unchanged.sfc";
    WriteFileBytes(unchanged, original_);
    // The open ROM becomes the changed one on disk while the chosen file holds the original, so
    // the patch must lead from the chosen file to the open ROM.
    WriteFileBytes(romPath_, changed_);
    const size_t logLines = State().Log.Lines().size();
    Choose(unchanged);
    Drive(Main()).Find<QAction>("mnuIPSPatcher", 0)->trigger();

    EXPECT_EQ(dialogs_->Requests.back().title, "Choose *unchanged* ROM.");
    const fs::path ips = folder_->Path() / "Sample_v1.IPS";
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_EQ(messages_->Shown[0].title, "IPS saved!");
    EXPECT_EQ(messages_->Shown[0].text, "IPS saved as " + ips.string());
    // Applies the patch instead of comparing its bytes, so how the records are split does not
    // matter.
    const IpsResult applied = ApplyIps(original_, ReadFile(ips));
    ASSERT_TRUE(applied.ok) << applied.error;
    EXPECT_EQ(applied.bytes, changed_);
    // Creating a patch is not patching: no log line, no reapply item and no backup come from it.
    EXPECT_EQ(State().Log.Lines().size(), logLines);
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->isVisible());
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PatchingWindowTest, CreateRefusesRomsWhoseCopierHeadersDiffer) {
    const fs::path unchanged = folder_->Path() / "Unchanged.smc";
    // Puts a 512-byte copier header before the same ROM data, so only the chosen file has one and
    // its data lies 512 bytes further on than in the open ROM.
    std::vector<uint8_t> headed(512, 0);
    headed.insert(headed.end(), original_.begin(), original_.end());
    WriteFileBytes(unchanged, headed);
    Choose(unchanged);
    Drive(Main()).Find<QAction>("mnuIPSPatcher", 0)->trigger();
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_EQ(messages_->Shown[0].title, "IPS not saved");
    EXPECT_FALSE(fs::exists(folder_->Path() / "Sample_v1.IPS"));
}

// A folder, a pipe or /dev/zero chosen as the patch to apply or as the unchanged ROM of a new
// patch: a message naming the file, at once (never a wait on the pipe or an endless read), and
// every file as it was.
TEST_F(PatchingWindowTest, AFolderPipeOrDeviceChosenGivesAMessageNamingItAndChangesNothing) {
    struct Command {
        const char* Name;
        int Item; // mnuIPSPatcher's index
        const char* Title;
    };
    const Command kCommands[] = {{"Create IPS", 0, "IPS not saved"}, {"Apply IPS", 1, "Patch not applied"}};
    const char* const kKinds[] = {"a folder", "a pipe", "/dev/zero"};
    const fs::path ips = folder_->Path() / "Sample_v1.IPS";
    for (const Command& command : kCommands) {
        for (const char* kind : kKinds) {
            SCOPED_TRACE(std::string(command.Name) + " / " + kind);
            const fs::path chosen = folder_->Path() / "chosen.bin";
            // All kinds use the same path, so the previous one has to go first. For the symbolic
            // link this removes the link and not the device behind it.
            fs::remove_all(chosen);
            // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero
            // never reaches an end, so the command has to notice the kind of file before it reads.
            if (std::string_view(kind) == "a folder")
                fs::create_directory(chosen);
            else if (std::string_view(kind) == "a pipe")
                ASSERT_EQ(::mkfifo(chosen.c_str(), 0600), 0);
            else
                fs::create_symlink("/dev/zero", chosen);
            // Shown messages pile up across the loop, so they are cleared for the count of one to
            // concern this command alone.
            messages_->Shown.clear();
            Choose(chosen);
            // A read that waited on the pipe or never ended would hold the window here.
            Drive(Main()).Find<QAction>("mnuIPSPatcher", command.Item)->trigger();
            ASSERT_EQ(messages_->Shown.size(), 1u);
            EXPECT_EQ(messages_->Shown[0].title, command.Title);
            EXPECT_NE(messages_->Shown[0].text.find(chosen.string()), std::string::npos)
                << messages_->Shown[0].text;
            EXPECT_EQ(ReadFile(romPath_), original_);
            EXPECT_FALSE(fs::exists(ips));
            EXPECT_TRUE(TempFiles().empty());
            EXPECT_EQ(Main().RememberedPatch().Kind, PatchKind::None);
        }
    }
}

TEST_F(PatchingWindowTest, ApplyBacksUpPatchesLogsAndOffersReapply) {
    ApplyFix();
    EXPECT_EQ(dialogs_->Requests.back().title, "Choose IPS patch.");
    EXPECT_TRUE(messages_->Shown.empty());
    EXPECT_EQ(ReadFile(romPath_), changed_);
    ASSERT_EQ(TempFiles(), std::vector<fs::path>{"Sample_Backup_20260305_140322.SFC"});
    // The backup holds the bytes from before the patch.
    EXPECT_EQ(ReadFile(folder_->FilePath("Temp/Sample_Backup_20260305_140322.SFC")), original_);
    EXPECT_EQ(State().Log.Lines().back(), "Patched ROM with " + ShortenText(fix_.string(), kShortenLongPath));
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuPatchSpace")->isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->isVisible());
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->text(), "Reapply fix.ips");
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->isVisible());
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->text(), "QuickLox Auto Reapply fix.ips");
    EXPECT_EQ(Main().RememberedPatch().Kind, PatchKind::Ips);
    EXPECT_EQ(Main().RememberedPatch().Path, fix_.string());

    // Within the same second the next backup takes a free name.
    ApplyFix();
    EXPECT_EQ(TempFiles(), (std::vector<fs::path>{"Sample_Backup_20260305_140322.SFC",
                                                  "Sample_Backup_20260305_140322_2.SFC"}));
    // The ROM was already patched when the second run began, so this backup holds the changed
    // bytes, and the first one must not be overwritten.
    EXPECT_EQ(ReadFile(folder_->FilePath("Temp/Sample_Backup_20260305_140322_2.SFC")), changed_);

    // Reapply: its own name form, the log line again.
    WriteFileBytes(romPath_, original_);
    // With an empty log, the count of one below shows that the reapply logs exactly once.
    State().Log.ClearLog();
    Drive(Main()).Find<QAction>("mnuApplyLastPatch")->trigger();
    EXPECT_EQ(ReadFile(romPath_), changed_);
    EXPECT_TRUE(fs::exists(folder_->FilePath("Temp/Sample_20260305_140322.SFC")));
    ASSERT_EQ(State().Log.Lines().size(), 1u);
}

TEST_F(PatchingWindowTest, ADamagedPatchChangesNothing) {
    std::vector<uint8_t> damaged = ReadFile(fix_);
    // An IPS file closes with a three-byte end marker, so cutting four bytes removes the marker
    // and the last byte before it.
    damaged.resize(damaged.size() - 4);
    const fs::path bad = folder_->Path() / "bad.ips";
    WriteFileBytes(bad, damaged);
    const size_t logLines = State().Log.Lines().size();
    Choose(bad);
    Drive(Main()).Find<QAction>("mnuIPSPatcher", 1)->trigger();
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_EQ(messages_->Shown[0].title, "Patch not applied");
    EXPECT_NE(messages_->Shown[0].text.find("$"), std::string::npos) << messages_->Shown[0].text;
    EXPECT_EQ(ReadFile(romPath_), original_);
    // A patch that cannot be read must leave no backup behind, besides leaving the ROM alone.
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(State().Log.Lines().size(), logLines);
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->isVisible());
    EXPECT_EQ(Main().RememberedPatch().Kind, PatchKind::None);
}

TEST_F(PatchingWindowTest, ReapplyOfADeletedPatchHidesTheItem) {
    ApplyFix();
    // Switched on before the patch is deleted, to show below that the check mark outlives the
    // forgotten patch.
    Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->trigger();
    fs::remove(fix_);
    // Taken after the first apply, so the list already has one backup; the failed reapply must not
    // add another.
    const auto backups = TempFiles();
    const size_t logLines = State().Log.Lines().size();
    Drive(Main()).Find<QAction>("mnuApplyLastPatch")->trigger();
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuPatchSpace")->isVisible());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->isChecked());
    EXPECT_EQ(Main().RememberedPatch().Kind, PatchKind::None);
    EXPECT_EQ(TempFiles(), backups);
    EXPECT_EQ(State().Log.Lines().size(), logLines);
}

TEST_F(PatchingWindowTest, AutoReapplyChosenTwiceEndsUnchecked) {
    ApplyFix();
    // Applying a patch makes the item visible but does not switch it on.
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->isChecked());
    Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->trigger();
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->isChecked());
    Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->trigger();
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->isChecked());
}

TEST_F(PatchingWindowTest, CancelDoesNothing) {
    // An empty answer stands for a cancelled dialog, here for both the create and the apply
    // command.
    dialogs_->Answer.reset();
    Drive(Main()).Find<QAction>("mnuIPSPatcher", 0)->trigger();
    Drive(Main()).Find<QAction>("mnuIPSPatcher", 1)->trigger();
    EXPECT_TRUE(messages_->Shown.empty());
    EXPECT_EQ(ReadFile(romPath_), original_);
    EXPECT_TRUE(TempFiles().empty());
}

// --- assembly patches with the stand-in assembler

const fs::path kStubs = VORNA_TEST_STUBS_DIR;

// Answers the file dialogs in turn from a queue (Cancel once it is empty).
struct QueuedDialogs : FileDialogRunner {
    // An entry without a value cancels one dialog: with {nullopt, "a.ips"} the first dialog is
    // cancelled and the second chooses a.ips.
    std::deque<std::optional<std::string>> Answers;
    std::vector<FileDialogRequest> Requests;
    std::optional<FileDialogChoice> Run(const FileDialogRequest& request) override {
        // Recorded before the answer is looked up, so cancelled dialogs are in the list too.
        Requests.push_back(request);
        if (Answers.empty() || !Answers.front()) {
            // The cancelling entry is used up, or it would cancel every later dialog as well.
            if (!Answers.empty()) Answers.pop_front();
            return std::nullopt;
        }
        FileDialogChoice choice{QString::fromStdString(*Answers.front()), 0};
        Answers.pop_front();
        return choice;
    }
};

class AsmPatchWindowTest : public PatchingWindowTest {
  protected:
    void SetUp() override {
        PatchingWindowTest::SetUp();
        auto queued = std::make_unique<QueuedDialogs>();
        // The registry takes ownership of the runner below; this plain pointer lets the tests fill
        // the queue and read the requests for as long as that runner stays installed.
        queued_ = queued.get();
        Windows().SetFileDialogRunner(std::move(queued));
        // The base fixture's Choose and ApplyFix write through this pointer, so tests of this
        // class must use the queue instead.
        dialogs_ = nullptr; // replaced by the queue
        source_ = folder_->Path() / "hud.asm";
        // The temporary stream closes at the end of the statement, so the source is complete on
        // disk before the assembler starts.
        std::ofstream(source_) << "; the stand-in writes these bytes\norg $80A000\ndb $12, $34, $56\n";
        log_ = folder_->Path() / "assembler.log";
        ::setenv("FAKE_ASSEMBLER_LOG", log_.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a forced exit code or delay would carry
        // over into later tests. Removing a variable that was never set does no harm.
        for (const char* name :
             {"FAKE_ASSEMBLER_LOG", "FAKE_ASSEMBLER_EXIT", "FAKE_ASSEMBLER_ERROR", "FAKE_ASSEMBLER_SLEEP"})
            ::unsetenv(name);
        PatchingWindowTest::TearDown();
    }
    void UseStubAssembler() {
        State().Preferences.Stored.AssemblerPath = (kStubs / "fake_assembler").string();
    }
    // False when no run was started; otherwise waits at most 30 seconds for the current one, so a
    // hanging assembler fails the test instead of blocking it.
    bool WaitForAssembler() {
        if (!Main().AssemblerRun()) return false;
        return Main().AssemblerRun()->Wait(30000);
    }
    std::vector<uint8_t> Patched() const {
        std::vector<uint8_t> patched = original_;
        // In the LoROM layout $80A000 is bank 0 once the top bit is dropped, and 0xA000 - 0x8000
        // gives file offset 0x2000. The three bytes are those of the db line in the source.
        patched[0x2000] = 0x12;
        patched[0x2001] = 0x34;
        patched[0x2002] = 0x56;
        return patched;
    }

    QueuedDialogs* queued_ = nullptr;
    fs::path source_;
    fs::path log_;
};

TEST_F(AsmPatchWindowTest, TheAssemblerGetsTheFilesAndTheLogLineWaitsForItsEnd) {
    UseStubAssembler();
    ::setenv("FAKE_ASSEMBLER_SLEEP", "0.5", 1);
    queued_->Answers = {source_.string()};
    const size_t logLines = State().Log.Lines().size();
    Drive(Main()).Find<QAction>("mnuASMPatcher")->trigger();
    EXPECT_EQ(queued_->Requests.back().title, "Choose asm file to apply.");
    // The backup is there while the assembler still runs in its half-second delay. Its name is the
    // bare time, without the ROM's name that the IPS backups carry.
    EXPECT_EQ(TempFiles(), std::vector<fs::path>{"20260305_140322.SFC"});
    EXPECT_EQ(State().Log.Lines().size(), logLines) << "nothing is logged while the assembler runs";
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->isVisible());

    ASSERT_TRUE(WaitForAssembler());
    const std::vector<uint8_t> log = ReadFile(log_);
    // Comparing the whole log shows that the assembler ran once, with the source first and the ROM
    // second as separate arguments.
    EXPECT_EQ(std::string(log.begin(), log.end()),
              "{\"args\": [\"" + source_.string() + "\", \"" + romPath_.string() + "\"]}\n");
    EXPECT_EQ(ReadFile(romPath_), Patched());
    EXPECT_EQ(State().Log.Lines().back(),
              "Patched ROM with " + ShortenText(source_.string(), kShortenLongPath));
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->text(), "Reapply hud.asm");
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->text(), "QuickLox Auto Reapply hud.asm");
    EXPECT_EQ(Main().RememberedPatch().Kind, PatchKind::Asm);

    // Reapply runs it again on the open ROM, with its own backup name.
    WriteFileBytes(romPath_, original_);
    Drive(Main()).Find<QAction>("mnuApplyLastPatch")->trigger();
    ASSERT_TRUE(WaitForAssembler());
    EXPECT_EQ(ReadFile(romPath_), Patched());
    EXPECT_TRUE(fs::exists(folder_->FilePath("Temp/Sample_20260305_140322.SFC")));

    // The test run's reapply on a copy waits for the assembler.
    const fs::path copy = folder_->Path() / "Copy.sfc";
    WriteFileBytes(copy, original_);
    EXPECT_TRUE(Main().ApplyLastPatch(copy.string()).ok);
    EXPECT_EQ(ReadFile(copy), Patched());
}

TEST_F(AsmPatchWindowTest, AFailingAssemblerGivesAMessageAndNoLogLine) {
    UseStubAssembler();
    ::setenv("FAKE_ASSEMBLER_EXIT", "1", 1);
    ::setenv("FAKE_ASSEMBLER_ERROR", "hud.asm:2: unknown opcode", 1);
    queued_->Answers = {source_.string()};
    const size_t logLines = State().Log.Lines().size();
    Drive(Main()).Find<QAction>("mnuASMPatcher")->trigger();
    ASSERT_TRUE(WaitForAssembler());
    ASSERT_EQ(messages_->Shown.size(), 1u);
    // One message has to carry the exit code, the assembler's own error text and the name of the
    // backup.
    const std::string& text = messages_->Shown[0].text;
    EXPECT_NE(text.find("exit code 1"), std::string::npos) << text;
    EXPECT_NE(text.find("hud.asm:2: unknown opcode"), std::string::npos) << text;
    EXPECT_NE(text.find("20260305_140322.SFC"), std::string::npos) << text;
    EXPECT_EQ(State().Log.Lines().size(), logLines);
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->isVisible());
    EXPECT_EQ(Main().RememberedPatch().Kind, PatchKind::None);
    EXPECT_EQ(ReadFile(romPath_), original_);
}

TEST_F(AsmPatchWindowTest, AMissingAssemblerIsChosenWithItsArguments) {
    State().Preferences.Stored.AssemblerPath.reset();
    const std::string stub = (kStubs / "fake_assembler").string();
    // Cancel at the arguments keeps everything as it was.
    queued_->Answers = {stub};
    Drive(Main()).Find<QAction>("mnuASMPatcher")->trigger();
    EXPECT_EQ(queued_->Requests.back().title, "Choose your assembler.");
    // The chosen program is not kept when the arguments are cancelled: the path is the default and
    // not the stub.
    EXPECT_EQ(State().Preferences.Stored.AssemblerPath, folder_->FilePath("xkas").string()) << "the default";
    EXPECT_TRUE(TempFiles().empty());

    // The order matters: the assembler is asked for first, then the source file.
    queued_->Answers = {stub, source_.string()};
    messages_->Texts = {std::string("\"%ASM%\" \"%ROM%\"")};
    Drive(Main()).Find<QAction>("mnuASMPatcher")->trigger();
    // Counts both attempts: one prompt from the cancelled try and one from this try.
    ASSERT_EQ(messages_->Asked.size(), 2u);
    EXPECT_EQ(messages_->Asked.back().text, "%ASM% %ROM%") << "prefilled with the default";
    EXPECT_EQ(State().Preferences.Stored.AssemblerPath, stub);
    // The arguments are stored as typed, with the quotes and placeholders still in them.
    EXPECT_EQ(ReadProgramArguments(kAssemblerArgumentsKey, ""), "\"%ASM%\" \"%ROM%\"");
    ASSERT_TRUE(WaitForAssembler());
    EXPECT_EQ(ReadFile(romPath_), Patched());
}

} // namespace
