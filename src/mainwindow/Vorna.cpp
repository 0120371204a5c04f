#include "mainwindow/Vorna.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "areamap/MapEditor1.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/RomToolSection.h"
#include "mainwindow/VantorelToolSection.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/settings_apply.h"
#include "room/level_data_file.h"
#include "room/save_room.h"
#include "widgets/WindowServices.h"

namespace {
QString Hex2(int value) {
    return QString::fromStdString(HexPad(value, 2));
}
} // namespace

Vorna::Vorna(AppState& state, WindowRegistry& windows)
    : state_(state), windows_(windows),
      services_(std::make_unique<WindowServices>(state.WindowServices, state.Keys, *this)) {
    setObjectName("Vorna");
    setWindowTitle(" Vorna Ko");
    BuildRomMenu();
    BuildToolsMenu();
    BuildPreferencesMenu();
    BuildWindowsMenu();
    BuildHelpMenu();
    BuildPages();
    BuildRoomTools();
    BuildClipboardSection();
    ArrangePageSections();
    InstallRoomSizeMeasurer();
    InstallRomWriteGate();
    BuildRoomToolSections();
    BuildDebugToolSections();
    BuildRomDataTools();
    BuildVantorelToolSection(*this, state_);
    FitRomToolBodies(*PageFrame[2]);
    FitSectionsToContent();
    BindRoomPanel();
    BuildTimers();
    BindViewOptions();
}

Vorna::~Vorna() = default;

void Vorna::Form_Load() {
    state_.ReopenAtStart = true;
    mnuOpenLast_Click();
    if (!state_.Rom.IsOpen()) WaitForRom();
}

void Vorna::LevelEditorMade(LevelEditor& editor) {
    // One marker per possible entry: the enemy population holds at most 32 enemies and the
    // PLM list at most 40 PLMs; element 0 of each array exists in the level editor's design.
    for (int i = 1; i < LevelEditor::kEnemyMarkerCount; ++i)
        editor.AddEnemyMarker("Enemy Index $" + Hex2(i), "$" + Hex2(i));
    for (int i = 1; i < LevelEditor::kPlmMarkerCount; ++i)
        editor.AddPlmMarker("PLM Index $" + Hex2(i), "$" + Hex2(i));
    editor.Target[1]->raise();
    ConnectTestRoom(editor);
    ShowViewOptionsOn(editor);
}

void Vorna::closeEvent(QCloseEvent* event) {
    if (Form_Unload())
        event->ignore();
    else
        event->accept();
}

bool Vorna::Form_Unload() {
    if (!AskAboutUnsavedWork()) return true;
    state_.IsLoading = true; // the housekeeping tick stops working
    SaveSettings();
    // The temporary level-data file lies beside the ROM. With no ROM open there is no such
    // file, and a bare ".bin" would name an unrelated file in the working folder. One left behind
    // is no fault: the next save writes it anew.
    if (state_.Rom.IsOpen()) (void)DeleteFileIfAny(LevelDataFilePath(state_.Rom));
    for (QWidget* window : LoadedForms())
        window->hide();
    emit ProgramEnding();
    return false;
}

void Vorna::SaveSettings() {
    ++state_.Settings.SavesRequested;
    for (const std::string& line : ::SaveSettings(state_, windows_).LogLines)
        state_.Log.AddTaskLogLine(line);
}

int Vorna::ShowAlert(int index, AlertMode mode, const AlertDetails& details) {
    return ::ShowAlert(index, mode, state_.Alerts, windows_.Alerts(), details);
}

bool Vorna::AlwaysOnTopChecked() const {
    return state_.Options.AlwaysOnTop;
}
bool Vorna::AutoFocusChecked() const {
    return state_.Options.AutoFocus;
}
bool Vorna::ShowRoomSizeChecked() const {
    return state_.Options.ShowRoomSize;
}
QPixmap Vorna::BtsDragIcon() const {
    return BlockBrush && BlockBrush->BTS_Image1 ? BlockBrush->BTS_Image1->pixmap() : QPixmap();
}
bool Vorna::RomIsOpen() const {
    return state_.Rom.IsOpen();
}
int16_t Vorna::SaveGraceTicks() const {
    return state_.Housekeeping.SaveGraceTicks;
}

void Vorna::ClickLayersItem(int index) {
    if (index >= 0 && index < static_cast<int>(mnuLayers.size())) mnuLayers[index]->trigger();
}

void Vorna::ArmIgnoreNextClick(int16_t delayTicks) {
    state_.Housekeeping.IgnoreNextClick = true;
    state_.Housekeeping.DialogClickDelay = delayTicks;
}
