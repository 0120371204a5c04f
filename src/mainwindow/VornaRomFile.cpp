// The ROM menu's commands on the ROM file as a whole: adding and removing the copier header,
// resetting the checksum and comparing the ROM with another file.
#include <QCoreApplication>

#include "core/file_services.h"
#include "document/AppState.h"
#include "document/rom_file_commands.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/OpenSave.h"
#include "widgets/WindowServices.h"

namespace {

constexpr const char* kMainCaption = " Vorna Ko";
constexpr const char* kCompareCaption = " Vorna Ko        File Compare ";

} // namespace

void Vorna::mnuAddRemoveHeader_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    RunRomCommand([this, index] {
        const std::string line = index == 0 ? AddCopierHeader(state_.Rom) : RemoveCopierHeader(state_.Rom);
        state_.Log.AddTaskLogLine(line);
    });
}

void Vorna::mnuCheckSum_Click() {
    if (!state_.Rom.IsOpen()) return;
    state_.Log.AddTaskLogLine(ResetChecksum(state_.Rom));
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
