#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/compressed_search.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// " Compressed Data Search": the bytes to find as hex pairs, and a search of every offset of
// the ROM file run in chunks by a timer, so that the window and the others stay live and
// "Cancel Search" or Esc can stop it. The report of the offsets tried is written beside the
// ROM and opened in the text editor. Owned by the main window; modeless.
class DecompressionSearch : public QDialog {
    Q_OBJECT
  public:
    // romPath: the open ROM file; headerBytes: the length of its copier header as the program
    // reads the file now (0 without one); message: shows a problem to the user; log: adds a
    // task-log line.
    DecompressionSearch(QWidget* owner, std::string romPath, std::function<size_t()> headerBytes,
                        std::function<void(const std::string&)> message,
                        std::function<void(const std::string&)> log = {});
    ~DecompressionSearch() override;

    void CmdSearch_Click();
    void CmdCancel_Click();
    bool Searching() const { return search_ != nullptr; }
    // The report beside the ROM.
    std::string ReportPath() const { return romPath_ + kCompressedSearchSuffix; }

    std::vector<QLabel*> DescText;
    QPlainTextEdit* DataText = nullptr;
    QPushButton* CmdSearch = nullptr;
    QPushButton* CmdCancel = nullptr;
    // Offsets tried per timer step; tests make it small to stop a search midway.
    size_t ChunkOffsets = 1 << 16;
    // How many PC offsets the last search tried.
    size_t OffsetsTried = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void DataText_Change();
    void SearchStep();
    void FinishSearch();
    void Log(const std::string& line); // an empty line is no line

    std::string romPath_;
    std::function<size_t()> headerBytes_;
    std::function<void(const std::string&)> message_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<CompressedDataSearch> search_;
    QTimer* stepTimer_ = nullptr;
    bool stopRequested_ = false;
    bool regrouping_ = false;
};
