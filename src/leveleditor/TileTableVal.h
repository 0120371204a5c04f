#pragma once
#include <QDialog>

// The dialog "Tile Table Defaults": the left- and right-button block type and BTS of one block.
class TileTableVal : public QDialog {
    Q_OBJECT
  public:
    explicit TileTableVal(QWidget* owner = nullptr);
};
