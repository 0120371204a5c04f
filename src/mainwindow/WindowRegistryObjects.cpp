// The object editors the level editor opens from its markers.
#include <QAction>
#include <QLabel>

#include "core/control_habits.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/AppState.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/SpeciesForm.h"

void WindowRegistry::ConnectObjectEditors(LevelEditor& level) {
    level.ShowSpeciesForm = [this, &level] {
        SpeciesFormHost host;
        Vorna& main = MainWindow();
        host.AlwaysOnTop = main.mnuAlwaysOnTop && main.mnuAlwaysOnTop->isChecked();
        host.Icon = main.windowIcon();
        if (main.BlockBrush && main.BlockBrush->BTS_Image1)
            host.DragIcon = main.BlockBrush->BTS_Image1->pixmap();
        host.PaletteTypeIndex = -1;
        for (size_t i = 0; i < main.mnuPaletteType.size(); ++i)
            if (main.mnuPaletteType[i]->isChecked()) {
                host.PaletteTypeIndex = static_cast<int>(i);
                break;
            }
        host.Link = &main;
        host.FileDialogs = FileDialogs();
        host.EnemyIndex = [&level] { return level.EnemyBox.empty() ? 0 : Tag(*level.EnemyBox[0]).toInt(); };
        SpeciesForm form(state_, std::move(host), &level);
        form.exec();
    };
}
