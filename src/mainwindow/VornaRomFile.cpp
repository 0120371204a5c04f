// The ROM menu's commands on the ROM file as a whole: adding and removing the copier header,
// resetting the checksum and comparing the ROM with another file.
#include <QCoreApplication>

#include "core/file_services.h"
#include "core/message_presenter.h"
#include "document/AppState.h"
#include "document/rom_file_commands.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/OpenSave.h"
#include "widgets/WindowServices.h"
#include "widgets/refusal_caption.h"

namespace {

constexpr const char* kMainCaption = " Vorna Ko";
constexpr const char* kCompareCaption = " Vorna Ko        File Compare ";

} // namespace

// The command's line in the task log; a failure is also shown, as a failed save is: the task log
// may be closed.
void Vorna::ShowRomFileCommandLine(const std::string& line) {
    state_.Log.AddTaskLogLine(line);
    if (!RomFileCommandFailed(line)) return;
    const size_t lead = line.find(" - ");
    windows_.Messages().Show({line.substr(0, lead),
                              "The ROM file was not changed.\n\n" + line.substr(lead + 3),
                              MessageIcon::Critical});
}

namespace {} // namespace

void Vorna::mnuAddRemoveHeader_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    RunRomCommand([this, index] {
        ShowRomFileCommandLine(index == 0 ? AddCopierHeader(state_.Rom) : RemoveCopierHeader(state_.Rom));
    });
}

// A reset that was written gives the sign of every save, "Saved." in the caption, with its line.
void Vorna::mnuCheckSum_Click() {
    if (!state_.Rom.IsOpen()) return;
    const std::string line = ResetChecksum(state_.Rom);
    if (RomFileCommandFailed(line))
        ShowRomFileCommandLine(line);
    else
        ::ShowSaved(*this, line, state_.Log);
}

void Vorna::mnuFileCompare_Click() {
    if (!state_.Rom.IsOpen()) return;
    OpenSave dialog(*this, windows_.FileDialogs());
    dialog.SetFilter(kCompareFilter);
    if (!dialog.ShowOpen()) return;
    std::string other = dialog.FileName().toStdString();
    if (other.empty()) return;

    // The caption shows how far the compare is; the windows stay switched off meanwhile while
    // events run so that it is painted.
    DisableForms();
    CompareProgress progress;
    progress.onStep = [this](int64_t percent) {
        setWindowTitle(QString(kCompareCaption) + QString::number(percent) + "%");
        QCoreApplication::processEvents();
    };
    const CompareResult result = CompareRomFiles(state_.Rom.RomPath, other,
                                                 RomSiblingPath(state_.Rom, kCompareReportSuffix), progress);
    EnableForms();
    setWindowTitle(kMainCaption);
    if (!result.logLine.empty()) state_.Log.AddTaskLogLine(result.logLine);
    if (!result.notWritten.empty()) state_.Log.AddTaskLogLine(result.notWritten);
}
