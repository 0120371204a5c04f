// The program's file dialog listing a folder of 1,000 files, as a user meets it when typing the
// folder into "File name": from the folder set to the list shown with every entry and drawn.
//   ListFolder/ChooserOnly      the dialog as the program makes it (MakeChooserOnly)
//   ListFolder/NoIconProvider   the same dialog with a provider of no icons (the reference)
//   ListFolder/IconPerRequest   an icon provider that asks the style for a new icon at every
//                               request, for comparison                      (how it was)
// Counters: style_icons, the style's standardIcon calls a listing makes; pictures_made, the icons
// the program's provider made (goal: a few); the ChooserOnly time within 2x of NoIconProvider's.
#include <benchmark/benchmark.h>

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QProxyStyle>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "widgets/OpenSave.h"

namespace {

constexpr int kFiles = 1000;

// The application's style, counting the standard icons it is asked for.
class CountingStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        calls.fetch_add(1, std::memory_order_relaxed);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    static inline std::atomic<long long> calls{0};
};

// No icons at all; types from the names, as the program's provider tells them (the dialog
// cannot be left without a provider).
class NoIconProvider : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType) const override { return {}; }
    QIcon icon(const QFileInfo&) const override { return {}; }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }
};

// The icon of each request asked of the style anew.
class IconPerRequestProvider : public NoIconProvider {
  public:
    QIcon icon(IconType type) const override {
        return QApplication::style()->standardIcon(type == Folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
};

// A folder of kFiles files of a few kinds, removed at the end.
class FileFolder {
  public:
    FileFolder() {
        path_ = std::filesystem::temp_directory_path() / ("vorna-dialog-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_ / "empty");
        const char* kinds[] = {".sfc", ".smc", ".txt", ".bin", ".ips", ".png", ".ini", ""};
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(path_ / ("file" + std::to_string(i) + kinds[i % 8])) << i;
    }
    ~FileFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    QString Files() const { return QString::fromStdString(path_.string()); }
    QString Empty() const { return QString::fromStdString((path_ / "empty").string()); }

  private:
    std::filesystem::path path_;
};

QApplication& Application() {
    static int argc = 1;
    static char name[] = "file_dialog_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        QApplication::setStyle(new CountingStyle);
        return made;
    }();
    return *app;
}

const FileFolder& Folder() {
    static const FileFolder folder;
    return folder;
}

enum class Provider { ChooserOnly, None, IconPerRequest };

// Lists the folder in a new dialog shown on an empty folder; true when all its entries came.
bool ListOnce(Provider provider) {
    QFileDialog dialog(nullptr, "Open", Folder().Empty());
    IconPerRequestProvider perRequest;
    NoIconProvider noIcons;
    switch (provider) {
    case Provider::ChooserOnly:
        MakeChooserOnly(dialog);
        break;
    case Provider::None:
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setIconProvider(&noIcons);
        break;
    case Provider::IconPerRequest:
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setIconProvider(&perRequest);
        break;
    }
    dialog.resize(800, 600);
    dialog.show();
    QApplication::processEvents();
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr) return false;
    dialog.setDirectory(Folder().Files());
    const QModelIndex root = model->index(Folder().Files());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (model->rowCount(root) < kFiles && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // What the list shows, drawn.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        if (view->isVisible()) view->viewport()->repaint();
    QApplication::processEvents();
    return model->rowCount(root) >= kFiles;
}

void ListFolder(benchmark::State& state, Provider provider) {
    Application();
    Folder();
    ListOnce(provider); // the style's and the file system's first-use costs
    const long long styleBefore = CountingStyle::calls.load();
    const int madeBefore = FileIconPicturesMade();
    for (auto _ : state)
        if (!ListOnce(provider)) {
            state.SkipWithError("the folder was not listed");
            return;
        }
    const auto listings = static_cast<double>(state.iterations());
    state.counters["style_icons"] = static_cast<double>(CountingStyle::calls.load() - styleBefore) / listings;
    state.counters["pictures_made"] = (FileIconPicturesMade() - madeBefore) / listings;
}

} // namespace

BENCHMARK_CAPTURE(ListFolder, ChooserOnly, Provider::ChooserOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(ListFolder, NoIconProvider, Provider::None)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(ListFolder, IconPerRequest, Provider::IconPerRequest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
