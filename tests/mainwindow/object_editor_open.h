#pragma once
#include <QApplication>
#include <QDialog>
#include <functional>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "modal_guard.h"
#include "objects/DoorForm1.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "support/system_input.h"

// The modal editors the level editor opens on the room's objects.
enum class ObjectEditor { Enemy, PLM, Door };

// Opens the editor from the shown level editor as the user does (a right click on the marker of
// entry 0, Ctrl+D over the room's door tile of BTS 1) and runs `drive` while it is shown; closes
// it unasked after, if `drive` left it open.
inline void InObjectEditor(Vorna& main, LevelEditor& level, const AppState& state, ObjectEditor editor,
                           const std::function<void(QDialog&)>& drive) {
    bool opened = false;
    const auto run = [&](QDialog& dialog) {
        opened = true;
        drive(dialog);
        if (dialog.isVisible()) dialog.done(QDialog::Rejected);
    };
    const ModalGuard guard; // a failure inside a modal editor must not hang the test
    switch (editor) {
    case ObjectEditor::Enemy:
        SpeciesForm::ShownHook() = [&](SpeciesForm& form) { run(form); };
        EXPECT_TRUE(system_input::Click(*level.EnemyBox[0], system_input::kMiddle, Qt::RightButton));
        SpeciesForm::ShownHook() = nullptr;
        break;
    case ObjectEditor::PLM:
        PLMForm::ShownHook() = [&](PLMForm& form) { run(form); };
        EXPECT_TRUE(system_input::Click(*level.PLMBox[0], system_input::kMiddle, Qt::RightButton));
        PLMForm::ShownHook() = nullptr;
        break;
    case ObjectEditor::Door: {
        main.SetDoorEditorHook([&](DoorForm1& form) {
            form.show();
            run(form);
        });
        const LevelData& tiles = state.Document.Room().Room.Level;
        size_t cell = 0;
        while (cell < tiles.Layer1.size() &&
               !(tiles.Layer1[cell].Type() == BlockType::Door && tiles.BTS[cell] == 1))
            ++cell;
        ASSERT_LT(cell, tiles.Layer1.size()) << "no door tile";
        const int size = state.Geometry.TileSize;
        const int width = state.Geometry.RoomWidthTiles;
        const int at = static_cast<int>(cell);
        // The view scrolled to the room's bottom right, where the door tile lies.
        level.MapVScroll1->setValue(level.MapVScroll1->maximum());
        level.MapHScroll1->setValue(0);
        QApplication::processEvents();
        const QPoint over(at % width * size + size / 2, at / width * size + size / 2);
        // From the next tile: a pointer that does not move makes no move event.
        system_input::MovePointer(*level.RoomLevel, over + QPoint(size, 0));
        EXPECT_TRUE(system_input::MovePointer(*level.RoomLevel, over));
        ASSERT_EQ(state.Document.CursorTile(), at);
        level.RoomLevel->setFocus(Qt::OtherFocusReason);
        system_input::PressKey(level, Qt::Key_D, Qt::ControlModifier);
        main.SetDoorEditorHook({});
        break;
    }
    }
    EXPECT_TRUE(opened) << "the editor did not open";
}
