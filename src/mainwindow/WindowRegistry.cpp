/*
 * Creates the main and the managed windows on first request, owns them and hands out references,
 * so one window reaches another without building it twice. Each managed window has a slot in
 * managed_; its accessor fills the slot through Adopt, which also hooks the window up to the main
 * window if there is one, while MainWindow hooks up those made earlier. The Made functions read
 * the same slots without creating anything. Special editors are tracked through pointers that turn
 * null when the editor is deleted. The alert and message presenters are built at first use unless
 * one was set before.
 */
#include "mainwindow/WindowRegistry.h"

#include "areamap/MapEditor1.h"
#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "leveleditor/level_editor_host.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/registry_editor_hosts.h"
#include "mainwindow/registry_level_editor_host.h"
#include "objects/FX1Editor1.h"
#include "widgets/ManagedWindow.h"
#include "widgets/MsgboxForm.h"
#include "widgets/OpenSave.h"
#include "widgets/QtMessagePresenter.h"
#include "widgets/VornaLogEdit1.h"
#include "widgets/WindowServices.h"

WindowRegistry::WindowRegistry(AppState& state) : state_(state), documents_(state) {}

WindowRegistry::~WindowRegistry() {
    CloseSpecialEditors();
    // The managed windows go first: the main window may still be told about them meanwhile.
    for (auto& window : managed_)
        window.reset();
    // Reset here rather than left to the members' own destruction, which would take managed_ apart
    // before main_: while the main window goes, the slots can still be read, and they are all
    // null.
    main_.reset();
}

Vorna& WindowRegistry::MainWindow() {
    if (!main_) {
        main_ = std::make_unique<Vorna>(state_, *this);
        for (int i = 0; i < kManagedWindowCount; ++i)
            if (managed_[i]) main_->WatchManagedWindow(*managed_[i]);
        if (LevelEditor* editor = MadeLevelEditor()) main_->LevelEditorMade(*editor);
        // The load runs once main_ is set, so a window it opens finds the main window and is
        // watched through Adopt, and a call back to MainWindow does not make a second one.
        main_->Form_Load();
    }
    return *main_;
}

// Takes ownership of the window. The index is not checked and must be below kManagedWindowCount.
void WindowRegistry::Adopt(int index, QWidget* window) {
    managed_[index].reset(window);
    if (main_) main_->WatchManagedWindow(*window);
}

// The cast is unchecked: it holds because each slot is filled by its own accessor with that one
// type. The slot must not be empty.
template <typename Window> static Window& Get(std::unique_ptr<QWidget>& slot) {
    return static_cast<Window&>(*slot);
}

LevelEditor& WindowRegistry::LevelEditorWindow() {
    if (!managed_[kManagedLevelEditor]) {
        Adopt(kManagedLevelEditor, new LevelEditor(state_, *this, MakeLevelEditorHost(*this, state_)));
        // The editor is in its slot before anything is connected or told, so code called from here
        // that asks for the level editor gets this one instead of making another. Without a main
        // window yet, MainWindow makes the LevelEditorMade call later.
        LevelEditor& editor = Get<LevelEditor>(managed_[kManagedLevelEditor]);
        ConnectObjectEditors(editor);
        if (main_) main_->LevelEditorMade(editor);
    }
    return Get<LevelEditor>(managed_[kManagedLevelEditor]);
}

TileTable& WindowRegistry::TileTableWindow() {
    if (!managed_[kManagedTileTable]) {
        auto* table = new TileTable(state_, *this, MakeLevelEditorHost(*this, state_));
        Adopt(kManagedTileTable, table);
        // Made after the tileset was loaded: it shows the loaded sheet.
        if (state_.Rom.IsOpen() && !state_.TilePictures.MenuPicture1.Empty()) table->ShowSheet();
    }
    return Get<TileTable>(managed_[kManagedTileTable]);
}

MapEditor1& WindowRegistry::MapEditorWindow() {
    if (!managed_[kManagedMapEditor])
        Adopt(kManagedMapEditor,
              new MapEditor1(state_, *this, documents_.AreaMap, MakeMapEditorHost(*this, state_)));
    return Get<MapEditor1>(managed_[kManagedMapEditor]);
}

FX1Editor1& WindowRegistry::FXEditorWindow() {
    if (!managed_[kManagedFXEditor])
        Adopt(kManagedFXEditor,
              new FX1Editor1(state_, *this, MakeFXEditorHost(*this, state_), documents_.Objects.FX));
    return Get<FX1Editor1>(managed_[kManagedFXEditor]);
}

TilesetEditor& WindowRegistry::TilesetEditorWindow() {
    if (!managed_[kManagedTilesetEditor])
        Adopt(kManagedTilesetEditor,
              new TilesetEditor(state_, *this, documents_.Tileset, MakeTilesetEditorHost(*this, state_)));
    return Get<TilesetEditor>(managed_[kManagedTilesetEditor]);
}

PaletteEditor& WindowRegistry::PaletteEditorWindow() {
    if (!managed_[kManagedPaletteEditor]) {
        auto* editor = new PaletteEditor(state_, *this, documents_.Palette, MakePaletteEditorHost(*this));
        Adopt(kManagedPaletteEditor, editor);
        // Made after the ROM was opened: its presets come from the ROM's palette list.
        if (state_.Rom.IsOpen()) editor->MakeCustomPaletteList();
    }
    return Get<PaletteEditor>(managed_[kManagedPaletteEditor]);
}

VornaLogEdit1& WindowRegistry::TaskLogWindow() {
    if (!managed_[kManagedTaskLog]) Adopt(kManagedTaskLog, new VornaLogEdit1(state_.Log));
    return Get<VornaLogEdit1>(managed_[kManagedTaskLog]);
}

// Goes through the accessors so that a window made here gets the same set-up as one asked for by
// name. A new managed window needs its own case: OpenWindows checks the index against
// kManagedWindowCount and then uses the result without a null test.
QWidget* WindowRegistry::ManagedWindowAt(int index) {
    switch (index) {
    case kManagedLevelEditor:
        return &LevelEditorWindow();
    case kManagedTileTable:
        return &TileTableWindow();
    case kManagedMapEditor:
        return &MapEditorWindow();
    case kManagedFXEditor:
        return &FXEditorWindow();
    case kManagedTilesetEditor:
        return &TilesetEditorWindow();
    case kManagedPaletteEditor:
        return &PaletteEditorWindow();
    case kManagedTaskLog:
        return &TaskLogWindow();
    default:
        return nullptr;
    }
}

LevelEditor* WindowRegistry::MadeLevelEditor() const {
    return static_cast<LevelEditor*>(managed_[kManagedLevelEditor].get());
}

TileTable* WindowRegistry::MadeTileTable() const {
    return static_cast<TileTable*>(managed_[kManagedTileTable].get());
}

TilesetEditor* WindowRegistry::MadeTilesetEditor() const {
    return static_cast<TilesetEditor*>(managed_[kManagedTilesetEditor].get());
}

PaletteEditor* WindowRegistry::MadePaletteEditor() const {
    return static_cast<PaletteEditor*>(managed_[kManagedPaletteEditor].get());
}

QWidget* WindowRegistry::LoadedManagedWindowAt(int index) const {
    if (index < 0 || index >= kManagedWindowCount) return nullptr;
    return managed_[index].get();
}

MainWindowLink& WindowRegistry::DialogLink() {
    return MainWindow();
}

AlertPresenter& WindowRegistry::Alerts() {
    if (!alerts_) {
        // The alert window follows "Always On Top" of the main window, once there is one.
        alerts_ = std::make_unique<AlertWindowPresenter>(
            main_.get(), [this] { return main_ && main_->AlwaysOnTopChecked(); });
    }
    return *alerts_;
}

// Destroys the presenter in use, so a reference taken from Alerts() earlier must not be kept
// across this call. After a nullptr the next Alerts() builds the default one again.
void WindowRegistry::SetAlertPresenter(std::unique_ptr<AlertPresenter> presenter) {
    alerts_ = std::move(presenter);
}

void WindowRegistry::SetFileDialogRunner(std::unique_ptr<FileDialogRunner> runner) {
    fileDialogs_ = std::move(runner);
}

void WindowRegistry::RegisterSpecialEditor(QWidget* window) {
    // Editors closed since the last call have left null pointers behind; they are dropped here so
    // the list does not grow with each opening.
    std::erase_if(specialEditors_, [](const QPointer<QWidget>& open) { return open.isNull(); });
    if (window) specialEditors_.emplace_back(window);
}

QWidget* WindowRegistry::OpenSpecialEditor(const QString& objectName) const {
    for (const QPointer<QWidget>& window : specialEditors_)
        if (window && window->objectName() == objectName) return window.data();
    return nullptr;
}

std::vector<QWidget*> WindowRegistry::OpenSpecialEditors() const {
    std::vector<QWidget*> open;
    for (const QPointer<QWidget>& window : specialEditors_)
        if (window) open.push_back(window.data());
    return open;
}

void WindowRegistry::CloseSpecialEditors() {
    // Deleted at once rather than closed: an editor must not ask about, or write, the data of
    // a ROM that is going away.
    std::vector<QPointer<QWidget>> open;
    // The list is emptied before the first delete, so code run by an editor's destructor finds no
    // open editors and cannot disturb the loop. If one editor takes another with it, that pointer
    // turns null and its delete does nothing.
    open.swap(specialEditors_);
    for (QPointer<QWidget>& window : open)
        delete window.data();
}

MessagePresenter& WindowRegistry::Messages() {
    // The parent is given as a function, not a pointer: it answers null before the main window
    // exists and the window afterwards, even for a presenter made early.
    if (!messages_)
        messages_ = std::make_unique<QtMessagePresenter>([this]() -> QWidget* { return main_.get(); });
    return *messages_;
}

void WindowRegistry::SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter) {
    messages_ = std::move(presenter);
}

void WindowRegistry::RequestAutoFocus(const QString& formName, const QString& controlName) {
    // Without a main window the request is dropped; it does not create one.
    if (main_) main_->Services().RequestAutoFocus(formName, controlName);
}
