// The open room and the open editors against commands that write ROM bytes other than the
// editors' own saves (patches, .BIN imports, the ROM built from bank parts, expansion, the copier
// header, the debug and Vantorel tools): before such a command runs, the pending edits are asked
// about as a room change asks; after it, what is open is read again from the file. Save Room's
// commit checks that the bytes the open room was read from still hold what was read.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "areamap/MapEditor1.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "room/room_loader.h"
#include "room/save_room.h"
#include "widgets/control_habits.h"
#include "widgets/rom_changed_question.h"

bool Vorna::AskBeforeRomCommand() {
    if (!state_.Rom.IsOpen()) return true;
    if (!AskAboutUnsavedWork()) return false;
    // Edits answered No are given up: the room shows the file before the command changes it, so
    // that what differs from the file afterwards was edited while the command ran.
    if (state_.Options.SaveWarning && RoomHoldsEdits(state_)) ReloadOpenRoom();
    return true;
}

void Vorna::ReloadAfterRomCommand() {
    if (!state_.Rom.IsOpen()) return;
    // A special editor holds data the command may have rewritten: it goes, as when another ROM
    // opens, and shows the new bytes when it is opened again.
    windows_.CloseSpecialEditors();
    ReloadOpenRoom();
    // The area map is read again whole.
    windows_.MapEditorWindow().LoadMapData->click();
    // The other windows show the file as the command left it.
    ReadWindowsAgain(&windows_.MapEditorWindow());
}

void Vorna::ReloadOpenRoom() {
    if (!state_.Rom.IsOpen() || !state_.Document.Room().HasRoom) return;
    // The edits were saved or given up at the question; the room shown is the file's.
    state_.Document.SetLevelDataResizePending(false);
    state_.Geometry.ScrollPLMEditMode = false;
    const StateChoice choice = state_.Document.Room().Room.Choice;
    // The view stays where it is, as for a choice of another state.
    const LevelEditor& editor = windows_.LevelEditorWindow();
    state_.Geometry.LevelScrollX = editor.MapHScroll1->value();
    state_.Geometry.LevelScrollY = editor.MapVScroll1->value();
    SetTag(*TestCodeList1, "2");
    LoadRoomState(choice, true);
    SetTag(*TestCodeList1, "0");
}

bool Vorna::RunRomCommand(const std::function<void()>& command) {
    if (!AskBeforeRomCommand()) return false;
    command();
    ReloadAfterRomCommand();
    return true;
}
