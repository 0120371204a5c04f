// The object editors the level editor opens from its markers.
#include <QAction>
#include <QLabel>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/registry_special_editor_host.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "special/SaveEditor.h"
#include "widgets/control_habits.h"

namespace {
// The "Level Tile Size" item of the 8-pixel scroll view.
constexpr int kScrollViewMenuIndex = 5;
} // namespace

// Stores two callbacks in the level editor, one per object form. Nothing is built here: each call
// fills a new host from the main window's current options, so changed settings show the next time
// a form opens. Host, form and the lambdas inside them last only until exec() returns. The
// callbacks keep `this` and a reference to `level`, so both must still exist whenever one is
// called.
void WindowRegistry::ConnectObjectEditors(LevelEditor& level) {
    level.ShowSpeciesForm = [this, &level] {
        SpeciesFormHost host;
        Vorna& main = MainWindow();
        host.AlwaysOnTop = main.Options().AlwaysOnTop;
        host.Icon = main.windowIcon();
        host.DragIcon = main.BtsDragIcon();
        host.PaletteTypeIndex = main.Options().PaletteFormatItem;
        host.Link = &main;
        host.FileDialogs = FileDialogs();
        host.Services = this;
        // Evaluated when the form asks, not when the host is filled. With no enemy boxes the
        // answer is 0, the same as for a first box tagged 0.
        host.EnemyIndex = [&level] { return level.EnemyBox.empty() ? 0 : Tag(*level.EnemyBox[0]).toInt(); };
        host.Species = &Documents().Objects.Species;
        // The host is moved into the form, so every field has to be set before this line.
        SpeciesForm form(state_, std::move(host), &level);
        form.exec();
    };
    level.ShowPLMForm = [this, &level] {
        PLMFormHost host;
        Vorna& main = MainWindow();
        host.AlwaysOnTop = main.Options().AlwaysOnTop;
        host.Icon = main.windowIcon();
        host.PLMIndex = [&level] { return level.PLMBox.empty() ? 0 : Tag(*level.PLMBox[0]).toInt(); };
        host.Services = this;
        host.ShowAlert = [&main](int index) { main.ShowAlert(index, AlertMode::MayBeSuppressed); };
        // `main` is itself a reference, so capturing it by reference reaches the window and not a
        // local of this callback.
        host.StartScrollPLMEdit = [this, &main, &level] {
            level.setWindowTitle(QString::fromStdString(state_.WindowServices.LevelEditorTitle +
                                                        state_.WindowServices.RoomSizeText));
            main.SetLevelTileSize(kScrollViewMenuIndex, true);
        };
        // Shown modally, preselecting the station when it is below the current area's count.
        host.ShowSaveStationEditor = [this](int station) {
            // A local is enough here because the host is only lent to the modal call below.
            RegistrySpecialEditorHost specialHost(*this);
            RunSaveEditorModal(state_, Documents().Special.Station, *this, specialHost, station);
        };
        host.Instructions = &Documents().Objects.PLMInstructions;
        PLMForm form(state_, std::move(host), &level);
        form.exec();
    };
}
