#include "leveleditor/TileTableVal.h"

TileTableVal::TileTableVal(QWidget* owner) : QDialog(owner) {
    setObjectName("TileTableVal");
    setWindowTitle("Tile Table Defaults");
}
