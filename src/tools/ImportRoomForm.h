#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "tools/room_export.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Import Room": a .room file's header in boxes the user may change, and the parts to take.
// "Import Room Data" hands the choice to the owner's import, which may refuse it with a
// message (the window then stays open); closing the window imports nothing.
class ImportRoomForm : public QDialog {
    Q_OBJECT
  public:
    // The lists are copies of the main window's area, tileset and CRE-set lists.
    ImportRoomForm(QWidget* owner, const RoomFile& file, const QStringList& areas,
                   const QStringList& tilesets, const QStringList& creSets);

    // Runs the import; returns why it was refused, empty when it was done.
    std::function<std::string(const RoomImportChoice&, int tileset, int creSet)> Import;
    // Shows a refusal.
    std::function<void(const std::string&)> Refused;

    void ImportRoom_Click();
    RoomImportChoice Choice() const;

    std::vector<QCheckBox*> ImportData; // 0 header, 1 level data, 2 scrolls, 3 PLMs, 4 enemies
    QLineEdit* RoomIndexText = nullptr;
    QLineEdit* Unknown4Text = nullptr;
    QLineEdit* WidthText = nullptr;
    QLineEdit* HeightText = nullptr;
    QLineEdit* XText = nullptr;
    QLineEdit* YText = nullptr;
    QLineEdit* UpScrollerText = nullptr;
    QLineEdit* DownScrollerText = nullptr;
    QComboBox* StateCRESetCombo1 = nullptr;
    std::vector<QLineEdit*> ImportSize;
    std::vector<QPushButton*> ImportRoom;

  private:
    // --- controls and state the window alone uses
    QComboBox* RegionCombo1 = nullptr;
    QComboBox* StateGraphicSetCombo1 = nullptr;

    RoomFile file_;
};
