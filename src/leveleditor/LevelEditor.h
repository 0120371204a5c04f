#pragma once
#include <vector>

#include "mainwindow/ManagedWindow.h"

class QLabel;
struct AppState;
class WindowRegistry;

// The level editor window: the room canvas `RoomLevel` inside its view `FakeFrame1`, with the
// cursor box and the enemy and PLM markers lying on the canvas. Item 0 of the Windows menu.
class LevelEditor : public ManagedWindow {
    Q_OBJECT
  public:
    LevelEditor(AppState& state, WindowRegistry& windows);

    // The limits of the enemy population and the PLM list: one marker per entry.
    static constexpr int kEnemyMarkerCount = 32;
    static constexpr int kPlmMarkerCount = 40;

    // Adds the next element of the enemy marker array and of its index-label array (the
    // markers are created at the main window's load); returns the new index.
    int AddEnemyMarker(const QString& toolTip, const QString& indexCaption);
    int AddPlmMarker(const QString& toolTip, const QString& indexCaption);

    QWidget* FakeFrame1 = nullptr; // the view that holds the canvas
    QWidget* RoomLevel = nullptr;  // the room canvas
    // The cursor box is element 1 of the design's `Target` array; element 0 is not used.
    std::vector<QLabel*> Target;
    std::vector<QLabel*> EnemyBox;
    std::vector<QLabel*> EnemyIndexInfo;
    std::vector<QLabel*> PLMBox;
    std::vector<QLabel*> PLMIndexInfo;

  private:
    QLabel* NewMarker(const char* name, int index, const QString& toolTip);
    QLabel* NewIndexLabel(const char* name, int index, const QString& caption);

    AppState& state_;
    WindowRegistry& windows_;
};
