/*
 * Starts outside programs through Qt and reports a failed start as false. OpenInEditor only
 * chooses between the other two functions. Both of those ask the installed fault injection first,
 * and a hook set there decides the result in place of the real start.
 */
#include "platform/process_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "platform/fault_injection.h"

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

} // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string* error) {
    if (const FaultInjection* faults = InstalledFaultInjection(); faults && faults->startDetached)
        return faults->startDetached(program, arguments);
    if (program.empty()) {
        SetError(error, "no program given");
        return false;
    }
    QStringList args;
    for (const std::string& argument : arguments)
        args << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(args);
    // The member call, unlike the static one, leaves a reason in errorString; the started program
    // does not depend on this local object.
    if (process.startDetached()) return true;
    SetError(error, "could not start " + program + ": " + process.errorString().toStdString());
    return false;
}

bool OpenWithDesktop(const std::string& path, std::string* error) {
    if (const FaultInjection* faults = InstalledFaultInjection(); faults && faults->openWithDesktop)
        return faults->openWithDesktop(path);
    // A relative path is resolved against the current directory, since a file URL has to name the
    // whole path.
    const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return true;
    SetError(error, "no application opens " + path);
    return false;
}

bool OpenInEditor(const std::string& editorProgram, const std::string& filePath, std::string* error) {
    if (editorProgram.empty()) return OpenWithDesktop(filePath, error);
    return StartDetached(editorProgram, {filePath}, error);
}
