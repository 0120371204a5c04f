// The room choice that the other windows' hosts read and the commands by which they change it.
// Code sets the room controls with their signals held (the control habits), so the choice is
// read from the controls when asked rather than copied at each of their changes.
#include <QComboBox>
#include <QLineEdit>

#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "widgets/control_habits.h"

RoomChoice Vorna::ShownRoomChoice() const {
    RoomChoice choice;
    choice.PickedRoomKey = MDBCombo->currentText().toStdString();
    choice.LoadedRoomKey = state_.Document.Choice().LoadedKey;
    choice.RoomIndexText = RoomIndexText1->text().toStdString();
    choice.Region = RegionCombo1->currentIndex();
    choice.AreaNames.reserve(static_cast<size_t>(RegionCombo1->count()));
    for (int i = 0; i < RegionCombo1->count(); ++i)
        choice.AreaNames.push_back(RegionCombo1->itemText(i).toStdString());
    choice.Tileset = StateGraphicSetCombo1->currentIndex();
    // The list's own switch, not its page's, which waits for a ROM while one opens.
    choice.CreSetsOn = StateCRESetCombo1->isEnabledTo(StateCRESetCombo1->parentWidget());
    choice.CreSet = StateCRESetCombo1->currentIndex();
    choice.PointerTexts.reserve(PointerText1.size());
    for (const QLineEdit* box : PointerText1)
        choice.PointerTexts.push_back(box ? box->text().toStdString() : std::string());
    return choice;
}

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
