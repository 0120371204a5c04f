#pragma once
#include <QObject>
#include <functional>

#include "document/editor_keys.h"

class LevelEditor;
class TileTable;
struct AppState;
class LevelEditorHost;

// What the editor keys start in other windows. The main window sets each hook as it loads; a
// test may put its own. An unset hook does nothing.
struct EditorKeyHooks {
    // Ctrl+E on a tile that is no door: tests the open room in the emulator from the cursor tile.
    std::function<void()> TestRoom;
};

// The window side of the editor keys: reads what the keys need from the level editor and the
// main window, runs the key model, and carries out what it asks (menu commands, undo steps,
// redraws, the caption, the room to open through the main window's room list). One instance
// lives on the level editor for the program's run and keeps the key state.
class EditorKeyDispatch : public QObject {
    Q_OBJECT
  public:
    EditorKeyDispatch(LevelEditor& editor, AppState& state, LevelEditorHost& host);

    // A window's key-down and key-up (virtual-key code, shift mask 1 Shift + 2 Ctrl + 4 Alt).
    // keyCode comes back as the keys leave it (a keypad digit becomes the digit).
    void KeyDown(EditorKeyWindow window, int& keyCode, int shift);
    void KeyUp(EditorKeyWindow window, int keyCode, int shift);

    EditorKeyState& Keys; // the program's one key state (AppState::EditorKeys)
    EditorKeyHooks Hooks;

  protected:
    // Every key event of the level editor, whichever of its controls has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    EditorKeyView ViewNow() const;
    // What the key model reads and changes, over the program's state as it is now and the room's
    // cells as the document hands them to its edit.
    EditorKeyContext ContextNow(LevelData& level);
    // Runs a key of the model as one edit of the room document: the cells it wrote are announced
    // (a flip's as flipped), and the level view redraws them on the change.
    EditorKeyActions RunKey(const std::function<EditorKeyActions(EditorKeyContext&)>& key);
    void Apply(const EditorKeyActions& actions);
    void ClickClipSlot(int slot);
    void ShowTileInfo();
    void GatherWindows();
    // The Mode 7 canvas takes the keys while the Mode 7 view is shown.
    EditorKeyWindow FocusedCanvas() const;

    LevelEditor& editor_;
    AppState& state_;
    LevelEditorHost& host_;
};

// Gives the level editor its keys: every key event of the window and of its controls goes to
// a dispatcher made here (the window's child). Called once, from the window's constructor.
EditorKeyDispatch& InstallEditorKeys(LevelEditor& editor, AppState& state, LevelEditorHost& host);
// Hands the tile table's Page Up, Page Down, End and Home to the level editor's dispatcher.
void InstallEditorKeys(TileTable& table, LevelEditorHost& host);
// A key pressed in the tile table (or the tileset editor's sheet) that the level editor's keys
// take: its dispatcher handles it as coming from the tile table.
void PressTileTableKey(LevelEditor& editor, int virtualKey);
// The level editor's dispatcher; nullptr before InstallEditorKeys.
EditorKeyDispatch* EditorKeysOf(const LevelEditor& editor);
