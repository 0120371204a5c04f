// The room lists at the top of the main window, the lists of the room panel that opening a ROM
// fills, and the switch of the ROM-dependent controls. The panels that own the other boxes of
// the "Room MDB" page add them around these.
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/alert_table.h"
#include "document/AppState.h"
#include "graphics/TilesetEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

// The bank labels of the state pointer boxes as designed; 7 and 8 are set when a ROM opens.
const char* const kPointerBankLabels[kPointerBoxCount] = {"$",   "$8F", "$8F", "$8F", "$8F", "$83",
                                                          "$8F", "$8F", "$8F", "$A1", "$B4"};
const char* const kCreSetItems[] = {"$00", "$01", "$02", "$03"};
// The back colour of the room and state lists of a closed ROM.
const QColor kClosedListBackground(224, 224, 224);

QComboBox* NewList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

void Refill(QComboBox& list, const std::vector<std::string>& items) {
    const QSignalBlocker quiet(list);
    list.clear();
    for (const std::string& item : items)
        list.addItem(QString::fromStdString(item));
}

void SetBackground(QWidget& control, const QColor& colour) {
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control.setPalette(palette);
}

// Shows a list with no item chosen, without running its handler.
void ClearSelection(QComboBox& list) {
    const QSignalBlocker quiet(list);
    list.setCurrentIndex(-1);
}

} // namespace

void Vorna::BuildRoomControls() {
    auto* lists = new QWidget(KoContainer);
    lists->setObjectName("RoomListBar");
    auto* row = new QGridLayout(lists);
    row->setContentsMargins(0, 0, 0, 0);
    MDBCombo = NewList(lists, "MDBCombo");
    SetTag(*MDBCombo, "0");
    MDBName = NewList(lists, "MDBName");
    MDBName->hide();
    MDBStates = new QListWidget(lists);
    MDBStates->setObjectName("MDBStates");
    MDBStates->hide();
    TestCodeList1 = new QListWidget(lists);
    TestCodeList1->setObjectName("TestCodeList1");
    SetTag(*TestCodeList1, "0");
    TestCodeList1->setMaximumHeight(TestCodeList1->fontMetrics().height() * 4);
    row->addWidget(MDBCombo, 0, 0);
    row->addWidget(TestCodeList1, 0, 1);
    connect(MDBCombo, &QComboBox::activated, this, [this] { MDBCombo_Click(); });
    static_cast<QVBoxLayout*>(KoContainer->layout())->insertWidget(0, lists);

    QFrame* roomPage = PageFrame[1];
    auto* grid = new QGridLayout(roomPage);
    RegionCombo1 = NewList(roomPage, "RegionCombo1");
    StateGraphicSetCombo1 = NewList(roomPage, "StateGraphicSetCombo1");
    StateCRESetCombo1 = NewList(roomPage, "StateCRESetCombo1");
    for (const char* item : kCreSetItems)
        StateCRESetCombo1->addItem(item);
    StateCRESetCombo1->setEnabled(false);
    MusicTrack1 = NewList(roomPage, "MusicTrack1");
    MusicControl1 = NewList(roomPage, "MusicControl1");
    grid->addWidget(RegionCombo1, 0, 0, 1, 2);
    grid->addWidget(StateGraphicSetCombo1, 1, 0);
    grid->addWidget(StateCRESetCombo1, 1, 1);
    grid->addWidget(MusicTrack1, 2, 0);
    grid->addWidget(MusicControl1, 2, 1);
    for (int i = 0; i < kPointerBoxCount; ++i) {
        auto* label = NewLabel(roomPage, "PointerTextLabel", i, kPointerBankLabels[i]);
        grid->addWidget(label, 3 + i / 2, i % 2);
        PointerTextLabel.push_back(label);
    }
    grid->setRowStretch(3 + kPointerBoxCount / 2 + 1, 1);
}

void Vorna::EnableRomControls(bool enabled, bool reset) {
    MDBCombo->setEnabled(enabled);
    TestCodeList1->setEnabled(enabled);
    for (QAction* item : {mnuSaveRoom, mnuExpandRom, mnuCheckSum, mnuFileCompare})
        item->setEnabled(enabled);
    for (QMenu* menu : {mnuROMHeader, mnuIPSPatch, mnuMainTools, mnuMainPreferences, mnuMainWindow})
        menu->setEnabled(enabled);
    for (QRadioButton* option : PageOption)
        option->setEnabled(enabled);
    RFContainer->setEnabled(enabled);
    // The special editors hold the closing ROM's data.
    if (!enabled || reset) windows_.CloseSpecialEditors();
    if (!reset) return;

    SetListIndex(*MDBCombo, -1, [this] { MDBCombo_Click(); });
    {
        const QSignalBlocker quiet(TestCodeList1);
        TestCodeList1->setCurrentRow(-1);
    }
    SetBackground(*MDBCombo, kClosedListBackground);
    SetBackground(*TestCodeList1, kClosedListBackground);
    ClearSelection(*StateGraphicSetCombo1);
    ClearSelection(*StateCRESetCombo1);
    // The list shows no tileset now, as the document says.
    state_.Document.SetShownTileset(-1);
    StateGraphicSetCombo1->setEnabled(true);
    StateCRESetCombo1->setEnabled(true);
    state_.Rom.RomPath.clear();
}

void Vorna::WaitForRom() {
    MDBCombo->setEnabled(false);
    TestCodeList1->setEnabled(false);
    RFContainer->setEnabled(false);
    for (QAction* item : {mnuSaveRoom, mnuExpandRom, mnuCheckSum, mnuFileCompare})
        item->setEnabled(false);
}

void Vorna::FillRoomLists() {
    const MdbList& rooms = state_.Tables.Rooms;
    SetTag(*MDBCombo, "1");
    Refill(*MDBCombo, rooms.Keys);
    Refill(*MDBName, rooms.Names);
    SetTag(*MDBCombo, "0");
    MDBStates->clear();
    for (const StateCodeItem& item : state_.Tables.StateCodes.Items)
        MDBStates->addItem(QString::fromStdString(item.Text));
}

void Vorna::FillAreaAndMusicLists() {
    Refill(*RegionCombo1, state_.Tables.Areas.Items);
    // The list shows its first item; its own handler belongs to the header panel.
    if (RegionCombo1->count() > 0) {
        const QSignalBlocker quiet(RegionCombo1);
        RegionCombo1->setCurrentIndex(0);
    }
    Refill(*MusicTrack1, state_.Tables.Music.SongSets);
    Refill(*MusicControl1, state_.Tables.Music.PlayIndexes);
}

void Vorna::FillTilesetLists() {
    Refill(*StateGraphicSetCombo1, TilesetListItems(state_.Tables.LastTileset));
    const bool creLists = CreSetListsOn(state_.Rom.RomFlagBits);
    StateCRESetCombo1->setEnabled(creLists);
    if (!creLists) ClearSelection(*StateCRESetCombo1);
    if (TilesetEditor* editor = windows_.MadeTilesetEditor()) editor->FillTilesetLists();
}
