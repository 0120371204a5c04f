#pragma once
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The dialog "Tile Table Defaults": the block type and BTS that a pick of one block gives with
// the left button (column 0) and with the right button (column 1), read from the tileset's
// defaults file when the dialog loads and written back by "Save". The owner shows it modally.
class TileTableVal : public QDialog {
    Q_OBJECT
  public:
    // The dialog of block `block` (0-1023) of the defaults file `defaultsFile`. Loading it reads
    // the file, completing a short one or creating a missing one.
    TileTableVal(std::filesystem::path defaultsFile, int block, QWidget* owner = nullptr);

    int Block() const { return block_; }
    // Why the file could not be read at load (its values then show as 0); empty when it was.
    const std::string& LoadProblem() const { return loadProblem_; }

    // Shows the name and picture of the type chosen in column `index`.
    void VScroll1_Change(int index);
    // 0 "Save": writes the block's four bytes and closes; 1 "Cancel": closes, writing nothing.
    // A failed write stays open with its reason shown, and is said through `Log`.
    void SaveCancel_Click(int index);
    std::function<void(const std::string&)> Log;

    static constexpr int kColumns = 2;
    std::array<QFrame*, kColumns> Container{};
    std::array<QLabel*, kColumns> DescLabel{};
    std::array<QScrollBar*, kColumns> VScroll1{};
    std::array<QLabel*, kColumns> PatternPreview{};
    std::array<QLineEdit*, kColumns> PatternText{};
    std::array<QLineEdit*, kColumns> HexLabel{};
    std::array<QLineEdit*, kColumns> BTS_List1{};
    std::array<QPushButton*, kColumns> SaveCancel{};
    // Shown when "Save" could not write the file; the dialog then stays open.
    QLabel* SaveProblem = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildColumn(int index);
    void Form_Load();

    std::filesystem::path file_;
    int block_ = 0;
    std::string loadProblem_;
};
