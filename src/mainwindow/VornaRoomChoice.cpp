// The commands by which the other windows' hosts change the room choice; they read the choice
// from the room document (ChosenRoom).
#include <QComboBox>

#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "widgets/control_habits.h"

void Vorna::ChooseRoom(const std::string& key) {
    SetListText(*MDBCombo, QString::fromStdString(key), [this] { MDBCombo_Click(); });
}

bool Vorna::ChooseTileset(int index) {
    if (!TilesetChangeAllowed()) return false;
    SetListIndex(*StateGraphicSetCombo1, index, [this] { StateGraphicSetCombo1_Click(); });
    return true;
}

void Vorna::ChooseCreSet(int index) {
    if (!TilesetChangeAllowed(false)) return;
    SetListIndex(*StateCRESetCombo1, index, [this] { StateCRESetCombo1_Click(); });
}
