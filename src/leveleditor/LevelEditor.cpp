#include "leveleditor/LevelEditor.h"

#include <QLabel>

#include "core/control_habits.h"

namespace {
constexpr int kViewWidth = 512; // a 2x1-screen view until the level size menu lays it out
constexpr int kViewHeight = 256;
constexpr int kTileSize = 16;
} // namespace

LevelEditor::LevelEditor(AppState& state, WindowRegistry& windows)
    : ManagedWindow(0, " Level Editor"), state_(state), windows_(windows) {
    setObjectName("LevelEditor");
    setStyleSheet("background-color: black;");
    resize(kViewWidth, kViewHeight);

    FakeFrame1 = new QWidget(this);
    FakeFrame1->setObjectName("FakeFrame1");
    FakeFrame1->setGeometry(0, 0, kViewWidth, kViewHeight);
    RoomLevel = new QWidget(FakeFrame1);
    RoomLevel->setObjectName("RoomLevel");
    RoomLevel->setGeometry(0, 0, kViewWidth, kViewHeight);

    // Element 0 of each marker array exists in the design; the main window's load adds the rest.
    AddEnemyMarker("Enemy Index $00", "$00");
    AddPlmMarker("PLM Index $00", "$00");

    for (int i = 0; i < 2; ++i) {
        auto* box = new QLabel(RoomLevel);
        NameControl(*box, "Target", i);
        box->setEnabled(false); // the canvas under it takes the mouse
        box->setFrameShape(QFrame::Box);
        box->setGeometry(1, 1, kTileSize, kTileSize);
        box->setVisible(i == 1);
        Target.push_back(box);
    }
}

QLabel* LevelEditor::NewMarker(const char* name, int index, const QString& toolTip) {
    auto* marker = new QLabel(RoomLevel);
    NameControl(*marker, name, index);
    marker->setToolTip(toolTip);
    // A marker is in use (enabled and shown) only while its entry exists.
    marker->setEnabled(false);
    marker->hide();
    return marker;
}

QLabel* LevelEditor::NewIndexLabel(const char* name, int index, const QString& caption) {
    auto* label = new QLabel(caption, RoomLevel);
    NameControl(*label, name, index);
    label->hide();
    return label;
}

int LevelEditor::AddEnemyMarker(const QString& toolTip, const QString& indexCaption) {
    const int index = static_cast<int>(EnemyBox.size());
    EnemyBox.push_back(NewMarker("EnemyBox", index, toolTip));
    EnemyIndexInfo.push_back(NewIndexLabel("EnemyIndexInfo", index, indexCaption));
    return index;
}

int LevelEditor::AddPlmMarker(const QString& toolTip, const QString& indexCaption) {
    const int index = static_cast<int>(PLMBox.size());
    PLMBox.push_back(NewMarker("PLMBox", index, toolTip));
    PLMIndexInfo.push_back(NewIndexLabel("PLMIndexInfo", index, indexCaption));
    return index;
}
