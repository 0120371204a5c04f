// The "Room Header" section of the "Room MDB" page: the open room's header field by field and
// "Save Room Header", which writes it back, resizes the tile arrays when the size changed and
// reloads the state so the editor shows the room as the new header lays it out.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "areamap/MapEditor1.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/RestoredRoomShown.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "room/room_backup.h"
#include "room/room_header_save.h"
#include "room/room_load_observer.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"

namespace {

constexpr int kRoomDimensionsAlert = 2;
constexpr int kHeaderSection = 0;
constexpr const char* kHeaderReloadTag = "1";

} // namespace

void Vorna::BuildRoomHeaderSection() {
    auto* filter = new HexKeyPressFilter(this);
    auto* frame = new QFrame(PageFrame[1]);
    NameControl(*frame, "RoomMDBFrame", kHeaderSection);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    // Rows close together: the section's open height holds seven of them.
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    grid->addWidget(NewLabel(frame, "Room Header"), 0, 0, 1, 6);

    XText1 = NewHexBox(frame, "XText1", -1, 2, filter, false);
    YText1 = NewHexBox(frame, "YText1", -1, 2, filter, false);
    WidthText1 = NewHexBox(frame, "WidthText1", -1, 1, filter, false);
    HeightText1 = NewHexBox(frame, "HeightText1", -1, 1, filter, false);
    UpScrollerText1 = NewHexBox(frame, "UpScrollerText1", -1, 2, filter, false);
    DownScrollerText1 = NewHexBox(frame, "DownScrollerText1", -1, 2, filter, false);
    Unknown4Text1 = NewHexBox(frame, "Unknown4Text1", -1, 2, filter, false);
    RoomIndexText1->setParent(frame);

    // Two columns of "caption $ box".
    struct Field {
        const char* Caption;
        QLineEdit* Box;
    };
    const Field fields[] = {{"Room Index", RoomIndexText1},  {"Map X", XText1},
                            {"Width", WidthText1},           {"Map Y", YText1},
                            {"Height", HeightText1},         {"Up Scroll", UpScrollerText1},
                            {"CRE GFX Flag", Unknown4Text1}, {"Dn Scroll", DownScrollerText1}};
    for (size_t i = 0; i < std::size(fields); ++i) {
        const int row = 1 + static_cast<int>(i / 2);
        const int column = static_cast<int>(i % 2) * 3;
        grid->addWidget(NewLabel(frame, fields[i].Caption), row, column);
        grid->addWidget(NewLabel(frame, "$"), row, column + 1);
        grid->addWidget(fields[i].Box, row, column + 2);
    }
    if (auto* page = qobject_cast<QGridLayout*>(PageFrame[1]->layout())) page->removeWidget(RegionCombo1);
    RegionCombo1->setParent(frame);
    grid->addWidget(NewLabel(frame, "Area  Index"), 5, 0);
    grid->addWidget(RegionCombo1, 5, 1, 1, 5);
    CmdSaveHeaderCheck = NewButton(frame, "CmdSaveHeaderCheck", -1, "Save Room Header");
    SetTag(*CmdSaveHeaderCheck, "0");
    connect(CmdSaveHeaderCheck, &QPushButton::clicked, this, [this] { CmdSaveHeaderCheck_Click(); });
    grid->addWidget(CmdSaveHeaderCheck, 6, 0, 1, 6);

    if (auto* page = qobject_cast<QGridLayout*>(PageFrame[1]->layout()))
        page->addWidget(frame, page->rowCount(), 0, 1, 2);
}

void Vorna::FillRoomHeaderPanel(const RoomPanelView& view) {
    // The area list decides the short tile table of area 6, which the tileset choice next draws.
    {
        // An area the list does not hold shows as "Unknown Area", never as the last room's.
        const QSignalBlocker quiet(RegionCombo1);
        RegionCombo1->setPlaceholderText(kUnknownAreaText);
        const bool listed = view.AreaIndex && *view.AreaIndex < RegionCombo1->count();
        RegionCombo1->setCurrentIndex(listed ? *view.AreaIndex : -1);
    }
    const auto none = [] {};
    SetText(*WidthText1, QString::fromStdString(view.WidthText), none);
    SetText(*HeightText1, QString::fromStdString(view.HeightText), none);
    SetText(*XText1, QString::fromStdString(view.XText), none);
    SetText(*YText1, QString::fromStdString(view.YText), none);
    SetText(*UpScrollerText1, QString::fromStdString(view.UpScrollerText), none);
    SetText(*DownScrollerText1, QString::fromStdString(view.DownScrollerText), none);
    SetText(*RoomIndexText1, QString::fromStdString(view.RoomIndexText), [this] { RoomIndexText1_Change(); });
    SetText(*Unknown4Text1, QString::fromStdString(view.Unknown4Text), none);
    // The load has read the header, the state record and its condition: the document takes them
    // now, before the tileset, the area map and the FX editor ask for them further on.
    state_.Document.TakeLoadedValues(state_.Rom);
}

void Vorna::CmdSaveHeaderCheck_Click() {
    const OpenRoom& open = state_.Document.Room();
    if (!state_.Rom.IsOpen() || !open.HasRoom) return;
    AlertService alerts(state_.Alerts, windows_.Alerts());
    const std::filesystem::path entries = state_.Tables.Paths.LevelEntriesPath;
    RoomHeaderSaveContext context{
        .Profile = state_.Rom,
        .OldSize = {state_.Geometry.RoomWidthTiles / kTilesPerScreenSide,
                    state_.Geometry.RoomHeightTiles / kTilesPerScreenSide},
        .LevelEntriesPath = entries,
        .LevelSave = state_.RoomSaving.LevelSave,
        .ConfirmGrowth =
            [this, &alerts](const std::string& sizeText) {
                state_.Alerts.AlertSubKind = kGrowthTooLargeVariant;
                AlertDetails details;
                details.SizeText = sizeText;
                return alerts.ShowAlert(kRoomDimensionsAlert, AlertMode::AlwaysShown, details) == kAlertOK;
            },
        .Ask =
            [this](const RomChangedSinceRead& changed) {
                return AskRomChangedSinceRead(changed, windows_.Alerts());
            },
    };
    // The header's values as the document holds them: the area and size count where they differ
    // from the room's.
    const RoomHeaderSaveResult result = state_.Document.SaveHeader(context);

    switch (result.Outcome) {
    case RoomHeaderSaveOutcome::InvalidDimensions:
    case RoomHeaderSaveOutcome::TooManyScreens: {
        const bool invalid = result.Outcome == RoomHeaderSaveOutcome::InvalidDimensions;
        state_.Alerts.AlertSubKind = invalid ? kInvalidDimensionsVariant : kTooManyScreensVariant;
        alerts.ShowAlert(kRoomDimensionsAlert, AlertMode::MayBeSuppressed);
        ShowLevelEditorStatus(invalid ? kInvalidDimensionsStatus : kTooManyScreensStatus);
        return;
    }
    case RoomHeaderSaveOutcome::GrowthDeclined:
    case RoomHeaderSaveOutcome::Cancelled:
        return;
    case RoomHeaderSaveOutcome::ReadAgain:
        ReloadOpenRoom();
        return;
    case RoomHeaderSaveOutcome::WriteFailed:
        ShowLevelEditorStatus(std::string(kHeaderNotSavedStatus) + " - " + result.Message);
        state_.Log.AddTaskLogLine("Room Header $" + HexPad(open.Room.Choice.Room, 6) +
                                  " Not Saved: " + result.Message);
        ShowRefusedSaveAlert(windows_, "Room Header $" + HexPad(open.Room.Choice.Room, 6) +
                                           " Not Saved: " + result.Message);
        return;
    case RoomHeaderSaveOutcome::Saved:
        break;
    }

    state_.Log.AddTaskLogLine("Saved Room Header $" + HexPad(open.Room.Choice.Room, 6));
    if (state_.Document.LevelDataResizePending()) ReloadResizedRoom();
    windows_.MapEditorWindow().RefreshMapHighlight();
    windows_.MapEditorWindow().HeaderPlaceSaved();
    if (result.AreaSixCrossed()) StateGraphicSetCombo1_Click();
    // The sign on screen every save gives: the level editor's caption says it, as for Save Room
    // (last, after the redraws that set the caption of their own).
    ShowLevelEditorStatus(kHeaderSavedStatus);
}

void Vorna::ReloadResizedRoom() {
    // A fresh copy: edits made since the size changed are kept too.
    bool checkUnsaved = state_.Options.SaveWarning;
    RoomBackupTargets targets = OpenRoomBackupTargets(state_, checkUnsaved);
    RestoredRoomShown shown(*this, state_.Document);
    BackupRestoreRoom(state_.Backup, RoomBackupStep::Backup, targets, &shown);
    // The Tag lets the state list's handler skip the question about the resized room, for this
    // reload only.
    SetTag(*CmdSaveHeaderCheck, kHeaderReloadTag);
    TestCodeList1_Click();
    SetTag(*CmdSaveHeaderCheck, "0");
    BackupRestoreRoom(state_.Backup, RoomBackupStep::Restore, targets, &shown);
}
