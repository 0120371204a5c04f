#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;
class MainWindowLink;

// One question put to a file dialog.
struct FileDialogRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    QWidget* owner = nullptr;
    QString title;    // the Open and Save dialogs' title, the folder browser's prompt
    QString folder;   // where the dialog starts
    QString fileName; // the name it offers
    QStringList nameFilters;
    int filterIndex = 0;    // 0-based entry of nameFilters chosen first
    QString defaultSuffix;  // added by the Save dialog when the user types no extension
    bool stayOnTop = false; // the program's windows stay on top: the dialog goes above them
};

struct FileDialogChoice {
    QString path;
    int filterIndex = 0; // 0-based
};

// Runs a file dialog. The program's runner shows the system's dialogs; tests put their own.
class FileDialogRunner {
  public:
    virtual ~FileDialogRunner() = default;
    // nullopt when the user cancelled.
    virtual std::optional<FileDialogChoice> Run(const FileDialogRequest& request) = 0;
};

// Makes the dialog one that only chooses: the program's own dialog, read-only (no rename, delete
// or new folder, nothing dropped on a folder), no drag out of its lists, and file types told by
// name alone, with one icon of each kind of entry made for the dialog.
void MakeChooserOnly(QFileDialog& dialog);
// The icons of kinds of entries the dialogs have made (each dialog makes its own, once).
int FileIconPicturesMade();

// Runs the questions in a modal QFileDialog.
class QtFileDialogRunner : public FileDialogRunner {
  public:
    std::optional<FileDialogChoice> Run(const FileDialogRequest& request) override;
};

// The file dialogs through which every window asks for a file or a folder. A caller makes one
// for each question, sets Filter and the dialog title (sometimes InitDir), calls ShowOpen, ShowSave
// or ShowFolder and reads FileName (a chosen name or folder ends at its first NUL). Around each dialog every
// program window is switched off, so nothing else reacts meanwhile, and switched on again after. While
// "Always On Top" holds, the dialog itself stays on top, so it is never hidden behind the program's
// windows; theirs are left as they are (a change of that flag gives a window a new frame). An Open or Save
// dialog also arms IgnoreNextClick, so the click that closed it does not fall through onto a canvas. Asks for
// a palette file to import (the "Usable Palettes": .TPL, .PAL, .FPL) in a dialog owned by `owner` (the main
// window when null). The chosen path; empty on Cancel.
std::string ChoosePaletteToImport(MainWindowLink& mainWindow, FileDialogRunner* runner, QWidget* owner);

class OpenSave {
  public:
    // Ticks of the housekeeping timer during which the closing click is swallowed.
    static constexpr int16_t kDialogClickDelay = 15;
    static constexpr char kDefaultFilter[] = "SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*";
    static constexpr int kCancelErrorNumber = 32755;

    // `runner`: the dialogs to use; the system's when null.
    explicit OpenSave(MainWindowLink& mainWindow, FileDialogRunner* runner = nullptr);

    // Returns whether a file was chosen; on Cancel the properties stay as they were.
    bool ShowOpen();
    bool ShowSave();
    // The chosen folder, or the empty text on Cancel.
    QString ShowFolder();

    // After a successful dialog: the offset of the extension within FileName (0: none).
    int FileExt() const { return fileExt_; }
    // The owner of the dialogs; the main window by default.
    QWidget* hwnd() const { return owner_; }
    void SetHwnd(QWidget* owner) { owner_ = owner; }
    QString InitDir() const { return initDir_; }
    void SetInitDir(const QString& folder) { initDir_ = folder; }
    // Description and pattern pairs separated by "|"; kept as the system's dialogs take them.
    QString Filter() const;
    void SetFilter(const QString& filter);
    // 1-based entry of Filter chosen first; after a successful dialog, the one the user chose.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    QString FileTitle() const { return fileTitle_; }
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    void SetDialogTitle(const QString& title) { dialogTitle_ = title; }
    void SetDefaultExt(const QString& extension) { defaultExt_ = extension; }
    // When set, a cancelled Open or Save is reported as error 32755 "Cancel was selected"
    // through CancelErrorRaised, once the windows are back to normal.
    void SetCancelError(bool raise) { cancelError_ = raise; }
    bool CancelErrorRaised() const { return cancelErrorRaised_; }

  private:
    bool ShowFileDialog(FileDialogRequest::Kind kind);
    FileDialogRequest Request(FileDialogRequest::Kind kind) const;
    void BeforeDialog();
    void AfterDialog();

    MainWindowLink& mainWindow_;
    FileDialogRunner* runner_;
    QtFileDialogRunner systemDialogs_;

    int fileExt_ = 0;
    QWidget* owner_ = nullptr;
    QString initDir_;
    std::string storedFilter_;
    int filterIndex_ = 1;
    QString fileTitle_;
    QString fileName_;
    QString dialogTitle_;
    QString defaultExt_;
    bool cancelError_ = false;
    bool cancelErrorRaised_ = false;
};
