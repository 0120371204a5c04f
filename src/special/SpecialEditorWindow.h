#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "document/rom_document.h"
#include "special/special_space_guard.h"
#include "widgets/unsaved_edits.h"

class QCloseEvent;
class TaskLog;
class EditorServices;
class SpecialDocument;
struct RomProfile;

// The base of every special editor window (intro text, credits, backgrounds, Mode 7 scenes,
// demos, load stations, message boxes). Such a window is created by its menu item, kept in the
// editors' services while it is open, and deleted when closed; opening another ROM or closing
// the ROM closes it, so no editor writes one ROM's data into another.
//
// It carries the shared rules of loading and saving: a failed load (a block that does not
// decompress, or to fewer bytes than the window edits) shows in the caption and disables the
// save control until a good load; a save the space guard declines or that fails says so in
// the caption. Each such refusal or failure also writes one task-log line, since a caption may be
// cut short by the window manager. The window is a view of its editor's document (special/
// special_documents.h), owned outside it: its edits are the document's, held until its save
// control writes them, and its close asks about them.
class SpecialEditorWindow : public QWidget, public UnsavedEdits {
  public:
    SpecialEditorWindow(const QString& objectName, const QString& caption, TaskLog& log,
                        QWidget* parent = nullptr);

    const QString& BaseCaption() const { return baseCaption_; }
    // The services whose alert window shows this window's refused saves; ShowSpecialEditor
    // attaches them. Without them a refused save shows in the caption and the log only.
    void AttachServices(EditorServices& services) {
        services_ = &services;
        AskThrough(services);
    }
    // The answer Yes to "Save ... changes?": clicks the save control. True when it wrote.
    bool SaveEdits() override;

    // The button (or menu item's widget) that saves; disabled while the load has failed.
    void SetSaveControl(QWidget* save);
    // Shows the failure in the caption and disables the save control.
    void ShowLoadFailure(const std::string& failure);
    // A good load: the caption as built, the save control enabled.
    void ShowGoodLoad();
    bool LoadFailed() const { return loadFailed_; }
    // The caption after a save that wrote nothing, and the alert with the reason.
    void ShowNotSaved(const std::string& why);
    // A refusal or failure: the caption after the window's name, and the same text as a line of
    // the task log.
    void ShowProblem(const std::string& problem);
    // A file that could not be written: ShowProblem, then the task log's "Not written" line.
    void ShowNotWritten(const std::string& problem, const std::string& path, const std::string& why);
    // Shows a save's result: ShowSaved for Saved, the caption for Declined, and for Failed the
    // caption and the alert. True when the save was written.
    bool ShowSaveResult(const GuardedSaveResult& result);
    // The three-way save of `document`, the data this window shows, into the file of `profile`:
    // it writes the fields the user edited, asks where the file changed one of them, and shows
    // what came of it (a save with nothing edited writes nothing and says so). The document reads
    // the file again after it, and the window shows that. What came of it.
    DocumentSaveOutcome SaveDocument(SpecialDocument& document, const RomProfile& profile);
    // A written save: "Saved." in the caption until the next edit, and one task-log line naming
    // what was written and where (`written`: the places, their PC ranges and the ROM file). A save
    // with nothing edited logs "nothing changed, nothing written" instead (SaveDocument).
    void ShowSaved(const std::string& written);

    // Asks the space guard's question in the alert window (" Longer Data", Yes or No, No the
    // default). Tests put their own answer here.
    SpaceQuestion AskLongerData;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QString baseCaption_;
    TaskLog& log_;
    EditorServices* services_ = nullptr;
    QPointer<QWidget> saveControl_;
    bool loadFailed_ = false;
};

// The open special editor of that object name, brought to the front; when none is open,
// `make` creates it, the services keep it, and it is shown. Returns the window.
QWidget* ShowSpecialEditor(EditorServices& services, const QString& objectName,
                           const std::function<QWidget*()>& make);
