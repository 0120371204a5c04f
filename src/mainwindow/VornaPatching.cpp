// "IPS / ASM Patch" of the ROM menu: creating and applying IPS patches, the dated backups before
// each patch, and reapplying the last one.
#include <QAction>
#include <QMenu>
#include <filesystem>

#include "core/app_paths.h"
#include "core/file_services.h"
#include "core/message_presenter.h"
#include "core/outside_programs.h"
#include "core/program_arguments.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "mainwindow/AssemblerWaitBox.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/OpenSave.h"

namespace {

constexpr const char* kUnchangedRomTitle = "Choose *unchanged* ROM.";
constexpr const char* kUnchangedRomFilter = "SNES ROMS|*.SFC;*.SMC;*.SWC;*.BIN;*.BAK";
constexpr const char* kIpsTitle = "Choose IPS patch.";
constexpr const char* kIpsFilter = "IPS Patches|*.IPS";
constexpr const char* kAssemblerTitle = "Choose your assembler.";
constexpr const char* kAsmTitle = "Choose asm file to apply.";
constexpr const char* kAsmFilter = "ASM|*.asm";
// The assembler looked for when none was chosen, under Files/.
constexpr const char* kDefaultAssembler = "xkas";
// How long a caller that must wait gives the assembler.
constexpr int kAssemblerWaitMs = 60000;

// The message of an assembler run that did not end well.
std::string AssemblerFailure(const ProcessOutcome& outcome, const std::string& backup) {
    // Tests the outcomes in this order because an exit code says something only about a run that
    // started and did not crash. A run that ended by itself with code 2 gives "The assembler ended
    // with exit code 2."
    std::string text;
    if (!outcome.started)
        text = "The assembler could not be started: " + outcome.failure;
    else if (outcome.crashed)
        text = "The assembler ended abnormally.";
    else
        text = "The assembler ended with exit code " + std::to_string(outcome.exitCode) + ".";
    // The error tail and the backup sentence are each left out when empty; ApplyLastPatch passes
    // no backup name, so its message never speaks of one.
    if (!outcome.errorTail.empty()) text += "\n\n" + outcome.errorTail;
    if (!backup.empty()) text += "\n\nThe ROM as it was before is kept as " + backup + ".";
    return text;
}

// The file chosen in an open-file dialog, cut at its first NUL; empty on Cancel.
std::string ChooseFile(Vorna& owner, FileDialogRunner* runner, const char* title, const char* filter) {
    OpenSave dialog(owner, runner);
    dialog.SetDialogTitle(title);
    dialog.SetFilter(filter);
    // Cancel and an empty file name look the same to the callers, which test for an empty result
    // and stop there without a message.
    if (!dialog.ShowOpen()) return {};
    return dialog.FileName().toStdString();
}

} // namespace

// The callback captures this window, so the scope that holds it is kept as a member and must not
// outlive the window.
void Vorna::InstallRomWriteGate() {
    romWriteGate_ = std::make_unique<RomWriteGateScope>(
        [this](const std::string& romPath) { return AwaitAssemblerBeforeRomWrite(romPath); });
}

// Index 1 applies an IPS patch to the open ROM; any other index creates one from the difference
// between an unchanged ROM and the open one.
void Vorna::mnuIPSPatcher_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    MessagePresenter& messages = windows_.Messages();
    const std::string rom = state_.Rom.RomPath;
    if (index != 1) {
        const std::string unchanged =
            ChooseFile(*this, windows_.FileDialogs(), kUnchangedRomTitle, kUnchangedRomFilter);
        if (unchanged.empty()) return;
        const std::string ips = IpsPathOfRom(rom);
        // The chosen unchanged ROM is the base and the open ROM the target. Swapping the two would
        // give a patch that undoes the changes.
        const WriteStatus created = CreateIpsPatch(unchanged, rom, ips);
        if (created.ok)
            messages.Show({"IPS saved!", "IPS saved as " + ips, MessageIcon::Information});
        else
            messages.Show(
                {"IPS not saved", "No IPS patch was made.\n\n" + created.message, MessageIcon::Critical});
        if (!created.ok) state_.Log.AddTaskLogLine(NotWrittenLogLine(ips, created.message));
        return;
    }
    const std::string patch = ChooseFile(*this, windows_.FileDialogs(), kIpsTitle, kIpsFilter);
    if (patch.empty()) return;
    // The lambda captures the local paths and the message presenter by reference, so it has to run
    // before this method returns.
    RunRomCommand([&] {
        std::string notWritten; // a backup that could not be written
        // The backup is passed as a callback, so ApplyIpsPatch decides when it is made.
        // WriteStatus carries only the result and its message, so the log line for an unwritable
        // backup leaves the callback through notWritten.
        const WriteStatus applied = ApplyIpsPatch(rom, patch, [&]() -> WriteStatus {
            const BackupResult backup = MakePatchBackup(rom, BackupNameForm::IpsApply, PatchClock());
            notWritten = backup.notWritten;
            return {backup.ok, backup.message};
        });
        if (!applied.ok) {
            messages.Show({"Patch not applied",
                           "The ROM was not patched with " + patch + ".\n\n" + applied.message,
                           MessageIcon::Critical});
            if (!notWritten.empty()) state_.Log.AddTaskLogLine(notWritten);
            return;
        }
        state_.Log.AddTaskLogLine("Patched ROM with " + ShortenText(patch, kShortenLongPath));
        // Reached only after success, so a refused patch does not replace the one offered for
        // reapplying.
        RememberLastPatch(patch, PatchKind::Ips);
    });
}

// Starts the run and returns without waiting for it; the result goes to onEnd. ApplyLastPatch
// passes an empty onEnd and waits on assemblerRun_ itself.
void Vorna::StartAssembler(const std::string& asmPath, const std::string& romPath,
                           std::function<void(const ProcessOutcome&)> onEnd) {
    const std::string assembler = state_.Preferences.Stored.AssemblerPath.value_or("");
    // The argument template is read again at each start, so a change to it counts from the next
    // run on. %ASM% becomes asmPath and %ROM% becomes romPath.
    const std::vector<std::string> arguments =
        ExpandArguments(ReadProgramArguments(kAssemblerArgumentsKey, kDefaultAssemblerArguments),
                        {{"%ASM%", asmPath}, {"%ROM%", romPath}});
    // One assembler at a time: a run still going is waited for before the next starts.
    if (assemblerRun_ && assemblerRun_->Running()) assemblerRun_->Wait(kAssemblerWaitMs);
    // Both paths are set after the wait above and before Start: AwaitAssemblerBeforeRomWrite reads
    // them while a run is going, so they have to describe that run and not the next one.
    assemblerSource_ = asmPath;
    assemblerRom_ = romPath;
    assemblerRun_ = std::make_unique<ProcessRun>();
    assemblerRun_->Start(assembler, arguments, std::move(onEnd));
}

// Called through the gate before a ROM write. An empty status lets the write go on, a failed one
// stops it with a message. Without a run, or with one working on another file, it returns at once.
// The paths are compared as files, so two spellings of one file match; if the comparison fails,
// equivalent returns false instead of throwing and the write goes on.
WriteStatus Vorna::AwaitAssemblerBeforeRomWrite(const std::string& romPath) {
    std::error_code ec;
    if (!assemblerRun_ || !assemblerRun_->Running() ||
        !std::filesystem::equivalent(assemblerRom_, romPath, ec))
        return {};
    // The assembler writes into the file it opened: a ROM replaced under it would lose its patch,
    // and a save written before it ends would be overwritten by it.
    const std::string patch = FileNameFromPath(assemblerSource_, true);
    AssemblerWaitBox box(
        this, *assemblerRun_,
        QString::fromStdString("Waiting for the assembler to finish patching the ROM with " + patch) +
            QString::fromUtf8("\u2026"));
    // The run is tested again because it may have ended while the box was being dismissed; the
    // write is then free to go on even without Accepted.
    if (box.exec() == QDialog::Accepted || !assemblerRun_->Running()) return {};
    return {false,
            "The assembler run of " + patch +
                " (IPS / ASM Patch) is still patching the ROM; nothing was written. Save again when it "
                "has finished."};
}

void Vorna::mnuASMPatcher_Click() {
    if (!state_.Rom.IsOpen()) return;
    MessagePresenter& messages = windows_.Messages();
    // StartAssembler would block the window until the earlier run ends, so a second patch is
    // turned away here with a message.
    if (assemblerRun_ && assemblerRun_->Running()) {
        messages.Show({"Assembler running", "The assembler is still working on the last patch.",
                       MessageIcon::Information});
        return;
    }
    // This is a reference into the stored preferences, so the default path filled in below stays
    // there even if the user cancels a later step.
    std::optional<std::string>& assembler = state_.Preferences.Stored.AssemblerPath;
    if (!assembler || assembler->empty()) assembler = FilesPath(kDefaultAssembler).string();
    if (!NonEmptyFileExists(*assembler)) {
        const std::optional<std::string> chosen = ChooseProgram(kAssemblerTitle, assembler);
        if (!chosen) return;
        const std::optional<std::string> arguments =
            AskProgramArguments(kAssemblerArgumentsKey, kDefaultAssemblerArguments, "Assembler");
        if (!arguments) return;
        std::string error;
        // The arguments are stored before the new program path is taken over. A cancel or a failed
        // write therefore leaves the previous path in place, and the next click asks again.
        if (!WriteProgramArguments(kAssemblerArgumentsKey, *arguments, &error)) {
            messages.Show({"Assembler not set", "The arguments could not be stored in Files/Ko_Programs.ini.",
                           MessageIcon::Warning});
            state_.Log.AddTaskLogLine(NotWrittenLogLine(OutsideProgramsPath().string(), error));
            return;
        }
        assembler = *chosen;
    }
    const std::string source = ChooseFile(*this, windows_.FileDialogs(), kAsmTitle, kAsmFilter);
    if (source.empty()) return;
    // Asked only once a source file is chosen, so cancelling the file dialog costs the user no
    // question.
    if (!AskBeforeRomCommand()) return;
    const std::string rom = state_.Rom.RomPath;
    // The assembler writes into the ROM itself and can leave it half patched, so the backup must
    // be complete before the start; without one there is no run.
    const BackupResult backup = MakePatchBackup(rom, BackupNameForm::AsmApply, PatchClock());
    if (!backup.ok) {
        messages.Show({"Patch not applied",
                       "No backup of the ROM could be made, so it was not patched.\n\n" + backup.message,
                       MessageIcon::Critical});
        if (!backup.notWritten.empty()) state_.Log.AddTaskLogLine(backup.notWritten);
        return;
    }
    const std::string backupName = backup.path.filename().string();
    // The run ends after this method has returned, so the source path and backup name are captured
    // by value. References to them would dangle.
    StartAssembler(source, rom, [this, source, backupName](const ProcessOutcome& outcome) {
        // The reload comes before the success test because a failed run may already have changed
        // the file.
        ReloadAfterAssemblerRun();
        if (!outcome.Succeeded()) {
            windows_.Messages().Show(
                {"Patch not applied", AssemblerFailure(outcome, backupName), MessageIcon::Critical});
            return;
        }
        state_.Log.AddTaskLogLine("Patched ROM with " + ShortenText(source, kShortenLongPath));
        RememberLastPatch(source, PatchKind::Asm);
    });
}

void Vorna::ReloadAfterAssemblerRun() {
    // Whatever the run wrote, the open room is shown as the file holds it now, unless the user
    // edited it while the assembler ran: Save Room then asks before it writes over changed bytes.
    if (RoomHoldsEdits(state_) || state_.Document.LevelDataResizePending()) {
        state_.Log.AddTaskLogLine("The open room was edited while the assembler ran; it was not read again");
        return;
    }
    ReloadAfterRomCommand();
}

// Takes the patch over as the one to reapply and puts its file name into both menu texts. Showing
// the items again also brings back those that mnuApplyLastPatch_Click hid when an earlier patch
// file was gone.
void Vorna::RememberLastPatch(const std::string& patchPath, PatchKind kind) {
    LastPatch = {patchPath, kind};
    const QString name = QString::fromStdString(FileNameFromPath(patchPath, true));
    mnuPatchSpace->setVisible(true);
    mnuApplyLastPatch->setVisible(true);
    mnuApplyLastPatch->setText("Reapply " + name);
    mnuAutoApplyLastPatch->setVisible(true);
    mnuAutoApplyLastPatch->setText("QuickLox Auto Reapply " + name);
}

// Applies the remembered patch to the given ROM, makes no backup and shows no message: the caller
// gets the failure as a status. With no patch remembered it does nothing and returns the same
// empty status as a success.
WriteStatus Vorna::ApplyLastPatch(const std::string& romPath, std::function<bool(ProcessRun&)> waitFor) {
    switch (LastPatch.Kind) {
    case PatchKind::Ips:
        return ApplyIpsPatch(romPath, LastPatch.Path);
    case PatchKind::Asm: {
        // The caller goes on with the patched file, so it waits for the assembler.
        StartAssembler(LastPatch.Path, romPath, {});
        // waitFor lets the caller wait in its own way and cancel by returning false. Wait follows
        // in either case, so the outcome is read only after the run has ended; its limit of 60000
        // ms appears in the message as 60 s.
        if (waitFor && !waitFor(*assemblerRun_)) return {false, "The assembler was cancelled."};
        if (!assemblerRun_->Wait(kAssemblerWaitMs))
            return {false,
                    "The assembler did not end within " + std::to_string(kAssemblerWaitMs / 1000) + " s."};
        const ProcessOutcome& outcome = assemblerRun_->Outcome();
        if (!outcome.Succeeded()) return {false, AssemblerFailure(outcome, {})};
        return {};
    }
    case PatchKind::None:
        break;
    }
    return {};
}

void Vorna::mnuApplyLastPatch_Click() {
    if (LastPatch.Kind == PatchKind::None || !state_.Rom.IsOpen()) return;
    if (!NonEmptyFileExists(LastPatch.Path)) {
        // The remembered patch is gone: nothing to reapply until the next patch.
        mnuPatchSpace->setVisible(false);
        mnuApplyLastPatch->setVisible(false);
        // The kind alone marks the patch as gone; the path keeps its old text, and ApplyLastPatch
        // then takes its None case.
        LastPatch.Kind = PatchKind::None;
        return;
    }
    const std::string rom = state_.Rom.RomPath;
    const std::string patch = LastPatch.Path;
    // An ASM patch finishes later in its callback, so it asks and makes its backup here instead of
    // going through RunRomCommand as the IPS patch below does.
    if (LastPatch.Kind == PatchKind::Asm) {
        if (assemblerRun_ && assemblerRun_->Running()) return;
        if (!AskBeforeRomCommand()) return;
        const BackupResult made = MakePatchBackup(rom, BackupNameForm::Reapply, PatchClock());
        if (!made.ok) {
            windows_.Messages().Show(
                {"Patch not applied",
                 "No backup of the ROM could be made, so it was not patched.\n\n" + made.message,
                 MessageIcon::Critical});
            if (!made.notWritten.empty()) state_.Log.AddTaskLogLine(made.notWritten);
            return;
        }
        const std::string backupName = made.path.filename().string();
        // Captures by value for the same reason as in mnuASMPatcher_Click. The patch is not
        // remembered again, since it already is the last one.
        StartAssembler(patch, rom, [this, patch, backupName](const ProcessOutcome& outcome) {
            ReloadAfterAssemblerRun();
            if (!outcome.Succeeded()) {
                windows_.Messages().Show(
                    {"Patch not applied", AssemblerFailure(outcome, backupName), MessageIcon::Critical});
                return;
            }
            state_.Log.AddTaskLogLine("Patched ROM with " + ShortenText(patch, kShortenLongPath));
        });
        return;
    }
    RunRomCommand([&] {
        std::string notWritten; // a backup that could not be written
        auto backup = [&]() -> WriteStatus {
            const BackupResult made = MakePatchBackup(rom, BackupNameForm::Reapply, PatchClock());
            notWritten = made.notWritten;
            return {made.ok, made.message};
        };
        // An IPS patch is checked before the backup; a refused one changes nothing.
        WriteStatus applied = ApplyIpsPatch(rom, patch, backup);
        if (!applied.ok) {
            windows_.Messages().Show({"Patch not applied",
                                      "The ROM was not patched with " + patch + ".\n\n" + applied.message,
                                      MessageIcon::Critical});
            if (!notWritten.empty()) state_.Log.AddTaskLogLine(notWritten);
            return;
        }
        state_.Log.AddTaskLogLine("Patched ROM with " + ShortenText(patch, kShortenLongPath));
    });
}

// Changes only the state of the menu item; no patch is applied here.
void Vorna::mnuAutoApplyLastPatch_Click() {
    Toggle(mnuAutoApplyLastPatch);
}
