#pragma once
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "core/managed_windows.h"
#include "mainwindow/editor_documents.h"
#include "widgets/editor_services.h"

class QWidget;
struct AppState;
class Vorna;
class LevelEditor;
class TileTable;
class MapEditor1;
class FX1Editor1;
class TilesetEditor;
class PaletteEditor;
class ManagedWindow;
class VornaLogEdit1;
class AlertPresenter;
class FileDialogRunner;
class MessagePresenter;

// The windows of the program, reached through one registry that the application owns: a
// window calls another's public procedure through it (windows.MapEditorWindow().SaveMap...).
// A window is created at its first use and lives until the registry goes; the seven managed
// windows of the Windows menu are only hidden and shown.
class WindowRegistry : public EditorServices {
  public:
    explicit WindowRegistry(AppState& state);
    ~WindowRegistry() override;
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // The main window; its first use creates it and runs its load.
    Vorna& MainWindow();
    bool MainWindowLoaded() const { return main_ != nullptr; }
    // The program's state the windows are made over: the hosts answer from its room document.
    const AppState& State() const { return state_; }
    // The editor documents the windows show.
    EditorDocuments& Documents() { return documents_; }
    MainWindowLink& DialogLink() override;

    LevelEditor& LevelEditorWindow();
    TileTable& TileTableWindow();
    MapEditor1& MapEditorWindow();
    FX1Editor1& FXEditorWindow();
    TilesetEditor& TilesetEditorWindow();
    PaletteEditor& PaletteEditorWindow();
    VornaLogEdit1& TaskLogWindow();
    // The windows made at their first use, without making them: nullptr until then.
    LevelEditor* MadeLevelEditor() const;
    TileTable* MadeTileTable() const;
    TilesetEditor* MadeTilesetEditor() const;
    PaletteEditor* MadePaletteEditor() const;

    // Managed window `index` (its row of kManagedWindows), created when it does not exist yet;
    // nullptr for any other index.
    QWidget* ManagedWindowAt(int index);
    // The same without creating it: nullptr while it is not loaded.
    QWidget* LoadedManagedWindowAt(int index) const;

    // The special editors: created by their menu items, kept here while open, deleted when
    // closed (WA_DeleteOnClose). Opening another ROM and closing the ROM close them all.
    void RegisterSpecialEditor(QWidget* window) override;
    // The open special editor of that object name; nullptr when none is open.
    QWidget* OpenSpecialEditor(const QString& objectName) const override;
    std::vector<QWidget*> OpenSpecialEditors() const override;
    // Closes and deletes every open special editor, asking nothing.
    void CloseSpecialEditors();

    // What shows the numbered alerts; tests put a scripted one in its place.
    AlertPresenter& Alerts() override;
    void SetAlertPresenter(std::unique_ptr<AlertPresenter> presenter);
    // What answers the file dialogs: nullptr for the system's dialogs; tests put their own.
    FileDialogRunner* FileDialogs() const override { return fileDialogs_.get(); }
    void SetFileDialogRunner(std::unique_ptr<FileDialogRunner> runner);
    // What shows the plain message boxes and asks for a line of text; tests put a scripted one.
    MessagePresenter& Messages() override;
    void SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter);
    void RequestAutoFocus(const QString& formName, const QString& controlName) override;

  private:
    void Adopt(int index, QWidget* window);
    // The level editor's marker right-click opens the enemy editor through this.
    void ConnectObjectEditors(LevelEditor& level);

    AppState& state_;
    EditorDocuments documents_; // made before the windows and gone after them
    std::unique_ptr<AlertPresenter> alerts_;
    std::unique_ptr<FileDialogRunner> fileDialogs_;
    std::unique_ptr<MessagePresenter> messages_;
    std::unique_ptr<Vorna> main_;
    std::array<std::unique_ptr<QWidget>, kManagedWindowCount> managed_;
    std::vector<QPointer<QWidget>> specialEditors_;
};
