#include "widgets/OpenSave.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStyle>
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "core/app_paths.h"
#include "core/file_dialog_filter.h"
#include "core/main_window_link.h"
#include "widgets/WindowServices.h"

namespace {

// The offset of the character after the file name's last dot, 0 when the name has none: where
// the system's dialogs report the extension to begin.
int ExtensionOffset(const QString& path) {
    const int nameStart = static_cast<int>(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'))) + 1;
    const int dot = static_cast<int>(path.lastIndexOf('.'));
    return dot >= nameStart && dot + 1 < path.size() ? dot + 1 : 0;
}

// The style's own picture of each kind of entry, for a system whose icon theme has none.
QStyle::StandardPixmap StandardPictureOf(QAbstractFileIconProvider::IconType type) {
    switch (type) {
    case QAbstractFileIconProvider::Computer:
        return QStyle::SP_ComputerIcon;
    case QAbstractFileIconProvider::Desktop:
        return QStyle::SP_DesktopIcon;
    case QAbstractFileIconProvider::Trashcan:
        return QStyle::SP_TrashIcon;
    case QAbstractFileIconProvider::Network:
        return QStyle::SP_DriveNetIcon;
    case QAbstractFileIconProvider::Drive:
        return QStyle::SP_DriveHDIcon;
    case QAbstractFileIconProvider::Folder:
        return QStyle::SP_DirIcon;
    case QAbstractFileIconProvider::File:
        break;
    }
    return QStyle::SP_FileIcon;
}

std::atomic<int> picturesMade{0};

// Icons and type names from the file's name alone: guessing a type from a file's contents reads
// it, and some files (a kernel log under /proc) never answer a read. An icon the theme does not
// draw (no theme, or none of that name) is the style's standard one. The model asks for an icon
// of every entry and at every paint of a row: each kind's picture is made once, at its first
// request, and the same icon handed out after (the pictures of one icon are drawn once, where
// new icons would read and scale their pictures again each). The file lister asks from its own
// thread, hence the lock.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType type) const override {
        const std::lock_guard lock(mutex_);
        std::optional<QIcon>& made = icons_[static_cast<size_t>(type)];
        if (!made) {
            QIcon themed = QAbstractFileIconProvider::icon(type);
            made = !themed.isNull() && !themed.availableSizes().isEmpty()
                       ? themed
                       : QApplication::style()->standardIcon(StandardPictureOf(type));
            picturesMade.fetch_add(1, std::memory_order_relaxed);
        }
        return *made;
    }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        const std::lock_guard lock(mutex_);
        const auto known = typeNames_.constFind(suffix);
        if (known != typeNames_.constEnd()) return *known;
        const QString name =
            QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
        typeNames_.insert(suffix, name);
        return name;
    }

  private:
    mutable std::mutex mutex_;
    mutable std::array<std::optional<QIcon>, QAbstractFileIconProvider::File + 1> icons_;
    mutable QHash<QString, QString> typeNames_; // by the name's extension
};

// Holds a dialog's icon provider for as long as the dialog lives (the dialog does not own it).
class IconProviderHolder : public QObject {
  public:
    explicit IconProviderHolder(QObject* dialog) : QObject(dialog) {}
    NameOnlyIconProvider provider;
};

} // namespace

int FileIconPicturesMade() {
    return picturesMade.load(std::memory_order_relaxed);
}

void MakeChooserOnly(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setIconProvider(&(new IconProviderHolder(&dialog))->provider);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        view->setDragEnabled(false);
        view->setDragDropMode(QAbstractItemView::NoDragDrop);
        view->setAcceptDrops(false);
        view->viewport()->setAcceptDrops(false);
    }
}

namespace {

// A chosen path ends at its first NUL, where a name handed back by the system's dialogs ends.
QString CutAtNul(const QString& path) {
    const qsizetype nul = path.indexOf(QChar(0));
    return nul >= 0 ? path.left(nul) : path;
}

} // namespace

std::optional<FileDialogChoice> QtFileDialogRunner::Run(const FileDialogRequest& request) {
    QFileDialog dialog(request.owner, request.title, request.folder);
    MakeChooserOnly(dialog);
    // The owner is switched off around the dialog; the dialog itself must stay usable.
    dialog.setEnabled(true);
    if (request.stayOnTop) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (request.kind) {
    case FileDialogRequest::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogRequest::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (request.kind != FileDialogRequest::Folder) {
        dialog.setNameFilters(request.nameFilters);
        if (request.filterIndex >= 0 && request.filterIndex < request.nameFilters.size())
            dialog.selectNameFilter(request.nameFilters[request.filterIndex]);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return FileDialogChoice{chosen.front(),
                            static_cast<int>(request.nameFilters.indexOf(dialog.selectedNameFilter()))};
}

OpenSave::OpenSave(MainWindowLink& mainWindow, FileDialogRunner* runner)
    : mainWindow_(mainWindow), runner_(runner ? runner : &systemDialogs_),
      owner_(FindForm(QStringLiteral("Vorna"))), initDir_(QString::fromStdString(AppFolder().string())),
      storedFilter_(StoreDialogFilter(kDefaultFilter)) {}

QString OpenSave::Filter() const {
    return QString::fromStdString(ReadDialogFilter(storedFilter_));
}

void OpenSave::SetFilter(const QString& filter) {
    storedFilter_ = StoreDialogFilter(filter.toStdString());
}

bool OpenSave::ShowOpen() {
    return ShowFileDialog(FileDialogRequest::Open);
}

bool OpenSave::ShowSave() {
    return ShowFileDialog(FileDialogRequest::Save);
}

QString OpenSave::ShowFolder() {
    BeforeDialog();
    const std::optional<FileDialogChoice> choice = runner_->Run(Request(FileDialogRequest::Folder));
    AfterDialog();
    return choice ? CutAtNul(choice->path) : QString();
}

FileDialogRequest OpenSave::Request(FileDialogRequest::Kind kind) const {
    FileDialogRequest request;
    request.kind = kind;
    request.owner = owner_;
    request.title = dialogTitle_;
    request.folder = initDir_;
    request.stayOnTop = mainWindow_.AlwaysOnTopChecked();
    if (kind == FileDialogRequest::Folder) return request;
    request.fileName = fileName_;
    for (const std::string& filter : DialogNameFilters(storedFilter_))
        request.nameFilters << QString::fromStdString(filter);
    request.filterIndex = filterIndex_ - 1;
    request.defaultSuffix = defaultExt_;
    return request;
}

bool OpenSave::ShowFileDialog(FileDialogRequest::Kind kind) {
    cancelErrorRaised_ = false;
    BeforeDialog();
    const std::optional<FileDialogChoice> choice = runner_->Run(Request(kind));
    if (choice) {
        fileName_ = CutAtNul(choice->path);
        fileTitle_ = QFileInfo(fileName_).fileName();
        fileExt_ = ExtensionOffset(fileName_);
        if (choice->filterIndex >= 0) filterIndex_ = choice->filterIndex + 1;
    }
    mainWindow_.ArmIgnoreNextClick(kDialogClickDelay);
    AfterDialog();
    if (!choice && cancelError_) cancelErrorRaised_ = true;
    return choice.has_value();
}

void OpenSave::BeforeDialog() {
    DisableForms();
}

void OpenSave::AfterDialog() {
    EnableForms();
}

std::string ChoosePaletteToImport(MainWindowLink& mainWindow, FileDialogRunner* runner, QWidget* owner) {
    OpenSave dialog(mainWindow, runner);
    if (owner) dialog.SetHwnd(owner);
    dialog.SetFilter("Usable Palettes|*.TPL;*.PAL;*.FPL");
    if (!dialog.ShowOpen()) return {};
    return dialog.FileName().toStdString();
}
