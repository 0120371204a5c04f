// The file dialogs: the filter list, the windows around a dialog, and the results.
#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_paths.h"
#include "core/file_dialog_filter.h"
#include "support/main_window_link_stand_in.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/OpenSave.h"

using namespace std::string_literals;

namespace {

TEST(DialogFilter, StoredWithNulsAndReadBack) {
    struct Case {
        const char* filter;
        // A std::string built from s literals, because a plain C string would end at its first NUL
        // and lose the patterns after it.
        std::string stored;
        const char* readBack;
    };
    const std::vector<Case> cases = {
        {"GFX|*.GFX", "GFX\0*.GFX\0\0"s, "GFX|*.GFX"},
        // A trailing "|" gets one NUL appended, not two.
        {"GFX|*.GFX|", "GFX\0*.GFX\0\0"s, "GFX|*.GFX"},
        {"SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*", "SNES\0*.SFC;*.SMC;*.SWC\0All Files (*.*)\0*.*\0\0"s,
         "SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*"},
        {"", "\0\0"s, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreDialogFilter(c.filter), c.stored) << c.filter;
        // Reading back gives the plain form, not always the text that went in: "GFX|*.GFX|" is
        // stored as the same bytes as "GFX|*.GFX", so its last "|" does not return.
        EXPECT_EQ(ReadDialogFilter(c.stored), c.readBack) << c.filter;
    }
}

TEST(DialogFilter, AsQtNameFilters) {
    // Each pattern is listed in both cases, for file systems that tell them apart, and "*.*"
    // becomes "*", which also takes names without a dot.
    EXPECT_EQ(
        DialogNameFilters(StoreDialogFilter(OpenSave::kDefaultFilter)),
        (std::vector<std::string>{"SNES (*.SFC *.sfc *.SMC *.smc *.SWC *.swc)", "All Files (*.*) (*)"}));
    // A pattern already present in the other case is not listed twice: two patterns go in and two
    // come out, not four.
    EXPECT_EQ(DialogNameFilters(StoreDialogFilter("Tile Table|*.ttb; *.TTB|Orphan")),
              (std::vector<std::string>{"Tile Table (*.ttb *.TTB)"}))
        << "blanks around patterns are dropped, and so is a description without patterns";
    EXPECT_TRUE(DialogNameFilters(StoreDialogFilter("")).empty());
}

// Answers the dialog from a script and records the request and the windows' state meanwhile.
class ScriptedDialogs : public FileDialogRunner {
  public:
    // Empty means the user cancelled. The value stays for later runs until a test changes it.
    std::optional<FileDialogChoice> Answer;
    // Grows by one with each run, so a test that opens several dialogs clears it or counts on.
    std::vector<FileDialogRequest> Requests;
    // Runs inside Run, after the request is recorded and before the answer goes back, so it sees
    // the windows as they are while ShowOpen is still waiting. It may be left empty.
    std::function<void()> WhileOpen;

    std::optional<FileDialogChoice> Run(const FileDialogRequest& request) override {
        Requests.push_back(request);
        if (WhileOpen) WhileOpen();
        return Answer;
    }
};

// Two windows are shown, one ordinary and one topmost, so a change to either kind of flag can be
// noticed.
class OpenSaveTest : public WindowTest {
  protected:
    OpenSaveTest() {
        main_ = std::make_unique<QWidget>();
        main_->setObjectName("Vorna");
        main_->setWindowTitle(" Vorna Ko");
        main_->show();
        editor_ = std::make_unique<QWidget>();
        editor_->setObjectName("LevelEditor");
        editor_->setWindowTitle(" Level Editor");
        // Set before show(), because changing a window flag on a visible widget hides it.
        editor_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        editor_->show();
    }

    // Tests make their OpenSave as a local, so it is gone before the link and the runner it was
    // given.
    MainWindowLinkStandIn link_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<QWidget> main_;
    std::unique_ptr<QWidget> editor_;
};

// The windows are off while a dialog is open, and keep their own "Always On Top" flags and
// native windows: the dialog is the one asked to stay on top while the menu item is checked.
TEST_F(OpenSaveTest, WindowsAreOffAndKeepTheirTopmostFlagsWhileTheDialogIsOpen) {
    for (const bool onTop : {true, false}) {
        link_.AlwaysOnTop = onTop;
        dialogs_.Requests.clear();
        // internalWinId() reads the handle without creating one, as winId() would. A window that
        // was made anew shows up as a different handle.
        const WId mainNative = main_->internalWinId();
        const WId editorNative = editor_->internalWinId();
        // Both start at the failing value, so the test also fails if WhileOpen never runs.
        bool anyEnabled = true;
        bool flagsKept = false;
        dialogs_.WhileOpen = [&] {
            anyEnabled = main_->isEnabled() || editor_->isEnabled();
            flagsKept = !main_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                        editor_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        };
        OpenSave dialog(link_, &dialogs_);
        // Answer was never set, so this is a cancel.
        EXPECT_FALSE(dialog.ShowOpen());
        EXPECT_FALSE(anyEnabled);
        EXPECT_TRUE(flagsKept) << onTop;
        ASSERT_EQ(dialogs_.Requests.size(), 1u);
        EXPECT_EQ(dialogs_.Requests[0].stayOnTop, onTop);
        // After a cancelled dialog: every window back on, its flag and native window as before.
        EXPECT_TRUE(main_->isEnabled());
        EXPECT_TRUE(editor_->isEnabled());
        EXPECT_FALSE(main_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(editor_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(main_->internalWinId(), mainNative) << onTop;
        EXPECT_EQ(editor_->internalWinId(), editorNative) << onTop;
        EXPECT_TRUE(editor_->isVisible());
    }
    // One cancelled dialog in each of the two passes arms the guard once, which makes 2.
    EXPECT_EQ(link_.ClickGuardArmed, 2) << "the closing click is swallowed after a cancel too";
    EXPECT_EQ(link_.ClickGuardDelay, 15);
}

TEST_F(OpenSaveTest, TheRequestCarriesTheProperties) {
    OpenSave dialog(link_, &dialogs_);
    EXPECT_EQ(dialog.hwnd(), main_.get()) << "the main window owns the dialogs";
    // Filter and folder are read before anything is set, so these are the defaults of a new
    // dialog.
    EXPECT_EQ(dialog.Filter(), "SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*");
    EXPECT_EQ(dialog.InitDir().toStdString(), AppFolder().string());
    dialog.SetFilter("Graphics|*.GFX|All Files (*.*)|*.*");
    dialog.SetFilterIndex(2);
    dialog.SetDialogTitle("Export Graphics");
    dialog.SetDefaultExt("gfx");
    dialog.SetFileName("tiles");
    dialog.ShowSave();
    ASSERT_EQ(dialogs_.Requests.size(), 1u);
    const FileDialogRequest& request = dialogs_.Requests[0];
    EXPECT_EQ(request.kind, FileDialogRequest::Save);
    EXPECT_EQ(request.owner, main_.get());
    EXPECT_EQ(request.title, "Export Graphics");
    EXPECT_EQ(request.nameFilters, (QStringList{"Graphics (*.GFX *.gfx)", "All Files (*.*) (*)"}));
    // The property counts filters from 1 and the request from 0, so 2 is sent as 1.
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.defaultSuffix, "gfx");
    EXPECT_EQ(request.fileName, "tiles");
}

TEST_F(OpenSaveTest, AChoiceSetsTheResultsAndACancelKeepsThem) {
    OpenSave dialog(link_, &dialogs_);
    dialog.SetFileName("before");
    dialogs_.Answer = std::nullopt;
    // Cancelling reports false and nothing more, since the cancel error is off until
    // SetCancelError turns it on.
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName(), "before");
    EXPECT_FALSE(dialog.CancelErrorRaised());

    // The choice's filter index counts from 0, so 1 here comes back as FilterIndex 2 below.
    dialogs_.Answer = FileDialogChoice{"/roms/my.game/Zivir.sfc", 1};
    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName(), "/roms/my.game/Zivir.sfc");
    EXPECT_EQ(dialog.FileTitle(), "Zivir.sfc");
    // The path has 20 characters up to and including its last dot, so 20 is the offset of the "s"
    // in "sfc", counted from 0. The earlier dot, in "my.game", is passed over.
    EXPECT_EQ(dialog.FileExt(), 20);
    EXPECT_EQ(dialog.FilterIndex(), 2);

    dialogs_.Answer = FileDialogChoice{"/roms/my.game/noext", 0};
    dialog.ShowOpen();
    // 0 stands for no extension.
    EXPECT_EQ(dialog.FileExt(), 0) << "a dot in a folder name is not an extension";

    dialog.SetCancelError(true);
    dialogs_.Answer = std::nullopt;
    EXPECT_FALSE(dialog.ShowSave());
    EXPECT_TRUE(dialog.CancelErrorRaised());
    EXPECT_TRUE(main_->isEnabled()) << "the windows are back before the error is told";
}

TEST_F(OpenSaveTest, TheFolderBrowserLeavesTheClickGuardAlone) {
    OpenSave dialog(link_, &dialogs_);
    dialog.SetDialogTitle("Choose Your SRM Folder");
    // No filter goes with a folder, hence the -1.
    dialogs_.Answer = FileDialogChoice{"/saves", -1};
    EXPECT_EQ(dialog.ShowFolder(), "/saves");
    EXPECT_EQ(dialogs_.Requests[0].kind, FileDialogRequest::Folder);
    EXPECT_EQ(dialogs_.Requests[0].title, "Choose Your SRM Folder");
    EXPECT_EQ(link_.ClickGuardArmed, 0);
    dialogs_.Answer = std::nullopt;
    // A cancelled folder choice is told by an empty string, as ShowFolder returns the path itself
    // and not a bool.
    EXPECT_EQ(dialog.ShowFolder(), "");
    EXPECT_TRUE(main_->isEnabled());
}

// The system's dialog itself, answered by code once it is shown.
class SystemDialogTest : public OpenSaveTest {
  protected:
    // Call this before the dialog is opened: ShowOpen blocks until the dialog closes, and the zero
    // timer fires in the event loop it runs meanwhile. The answer is copied into the timer's
    // lambda because WhenShown has returned by then. Locals that the answer refers to are still
    // alive, since the test is waiting in ShowOpen.
    static void WhenShown(std::function<void(QFileDialog&)> answer) {
        QTimer::singleShot(0, [answer] {
            QFileDialog* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible())
                    dialog = shown;
            // A failed ASSERT leaves only this lambda, not the test, so the code after ShowOpen
            // still runs.
            ASSERT_NE(dialog, nullptr) << "no file dialog is shown";
            EXPECT_TRUE(dialog->isEnabled()) << "the dialog is usable while its owner is off";
            answer(*dialog);
            // An answer that leaves the dialog open would keep ShowOpen waiting for good, so the
            // dialog is rejected here and the test fails instead of hanging.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->reject();
            }
        });
    }
};

TEST_F(SystemDialogTest, CancelAndChoose) {
    TempFolder folder;
    const std::filesystem::path file = folder / "level.GFX";
    std::ofstream(file) << "x";

    // With no runner passed, the system's dialog is used.
    OpenSave dialog(link_);
    dialog.SetFilter("Graphics|*.GFX");
    dialog.SetInitDir(QString::fromStdString(folder.Path().string()));
    WhenShown([](QFileDialog& shown) { shown.reject(); });
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_TRUE(main_->isEnabled());

    WhenShown([&](QFileDialog& shown) {
        EXPECT_EQ(shown.nameFilters(), QStringList{"Graphics (*.GFX *.gfx)"});
        shown.selectFile(QString::fromStdString(file.string()));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // cast still reaches the file dialog's version.
        static_cast<QDialog&>(shown).accept(); // the dialog's own accept checks the choice
    });
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName().toStdString(), file.string());
    EXPECT_EQ(dialog.FileTitle(), "level.GFX");
}

// The dialog chooses a file and does nothing else: nothing in it moves, renames or deletes a
// file or makes a folder, and a file's type is told by its name, its bytes never read.
TEST_F(SystemDialogTest, TheDialogOnlyChooses) {
    TempFolder folder;
    const std::filesystem::path file = folder / "ROMDATA";
    // The file starts as a PNG does but its name has no extension, so only a provider that read
    // the bytes could call it a PNG. The length 16 is given because the text holds NULs, where a C
    // string would stop.
    std::ofstream(file, std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << std::string(64, '\0');
    std::filesystem::create_directory(folder / "Files");

    OpenSave dialog(link_);
    dialog.SetInitDir(QString::fromStdString(folder.Path().string()));
    WhenShown([&](QFileDialog& shown) {
        EXPECT_TRUE(shown.testOption(QFileDialog::ReadOnly));
        // The views and the button looked up below are child widgets of Qt's own dialog; a native
        // one would not have them.
        EXPECT_TRUE(shown.testOption(QFileDialog::DontUseNativeDialog));
        QAbstractFileIconProvider* provider = shown.iconProvider();
        ASSERT_NE(provider, nullptr);
        const QString type = provider->type(QFileInfo(QString::fromStdString(file.string())));
        EXPECT_FALSE(type.contains("PNG", Qt::CaseInsensitive)) << "read the file: " << type.toStdString();
        const QList<QAbstractItemView*> views = shown.findChildren<QAbstractItemView*>();
        EXPECT_FALSE(views.isEmpty());
        // Dragging an entry out of a list or dropping one on a folder could move files, so every
        // view must have both off.
        for (QAbstractItemView* view : views) {
            EXPECT_FALSE(view->dragEnabled()) << view->objectName().toStdString();
            EXPECT_EQ(view->dragDropMode(), QAbstractItemView::NoDragDrop)
                << view->objectName().toStdString();
        }
        // The button is found by the name Qt gives it. Where there is no such button, there is
        // nothing to check.
        if (auto* newFolder = shown.findChild<QToolButton*>("newFolderButton")) {
            EXPECT_FALSE(newFolder->isEnabled());
        }
        shown.reject();
    });
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Files"));
}

// The dialog lists a folder without making a picture per entry: each kind of entry's icon is made
// once, at its first request, and every entry and later request gets that same icon; the type
// names come from the names too.
TEST_F(SystemDialogTest, EachKindsIconIsMadeOnceForAListing) {
    TempFolder folder;
    constexpr int kFiles = 40;
    // Even numbers become .txt and odd ones .sfc, 20 of each. With the two folders below the
    // listing has 42 entries but needs just two icons, as both file types share one.
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(folder / ("level" + std::to_string(i) + (i % 2 ? ".sfc" : ".txt"))) << "x";
    std::filesystem::create_directory(folder / "Files");
    std::filesystem::create_directory(folder / "Temp");

    OpenSave dialog(link_);
    dialog.SetFilter("All Files|*.*");
    dialog.SetInitDir(QString::fromStdString(folder.Path().string()));
    WhenShown([&](QFileDialog& shown) {
        // The count may already be above zero from earlier dialogs, so only the growth from here
        // on is judged.
        const int made = FileIconPicturesMade();
        auto* list = shown.findChild<QListView*>("listView");
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(
            // The listing runs on its own thread: a loaded machine may take long over it.
            QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) >= kFiles + 2; },
                            60000))
            << list->model()->rowCount(list->rootIndex()) << " rows";
        (void)shown.grab();
        QAbstractFileIconProvider* provider = shown.iconProvider();
        ASSERT_NE(provider, nullptr);
        // Copies of one QIcon share a cache key, while an icon made separately gets its own even
        // if it looks alike. Equal keys therefore prove that the icon was reused.
        const qint64 fileIcon = provider->icon(QAbstractFileIconProvider::File).cacheKey();
        const qint64 folderIcon = provider->icon(QAbstractFileIconProvider::Folder).cacheKey();
        EXPECT_NE(fileIcon, folderIcon);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const QFileInfo info(QString::fromStdString(entry.path().string()));
            EXPECT_EQ(provider->icon(info).cacheKey(), entry.is_directory() ? folderIcon : fileIcon)
                << entry.path();
        }
        // What the list shows is drawn with the same icons.
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            // The model's decoration is what the view paints, so this checks the listing itself
            // and not only the provider's answers.
            const auto icon = list->model()->data(index, Qt::DecorationRole).value<QIcon>();
            EXPECT_TRUE(icon.cacheKey() == fileIcon || icon.cacheKey() == folderIcon)
                << index.data().toString().toStdString();
        }
        // At most one file and one folder picture, and fewer if they were made before the count
        // was taken. A picture per entry would give 42.
        EXPECT_LE(FileIconPicturesMade() - made, 2) << "the listing made a picture per entry";
        shown.reject();
    });
    EXPECT_FALSE(dialog.ShowOpen());
}

// With "Always On Top" checked the system's dialog stays on top itself. Its entries have icons
// (the style's where no icon theme draws them), and it draws them without a warning.
TEST_F(SystemDialogTest, TheDialogStaysOnTopWithIconsForItsEntries) {
    TempFolder folder;
    const std::filesystem::path file = folder / "level.sfc";
    std::ofstream(file) << "x";
    std::filesystem::create_directory(folder / "Files");
    link_.AlwaysOnTop = true;

    // Static because a message handler is a plain function pointer, so its lambda cannot capture a
    // local. It is cleared since a static outlives one run of the test.
    static QStringList warnings;
    warnings.clear();
    // The handler that was there is kept so that it can be put back. Until then every Qt message
    // comes here, and those not about a null pixmap are dropped.
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains("null pixmap", Qt::CaseInsensitive)) warnings << text;
        });
    OpenSave dialog(link_);
    dialog.SetInitDir(QString::fromStdString(folder.Path().string()));
    WhenShown([&](QFileDialog& shown) {
        EXPECT_TRUE(shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QAbstractFileIconProvider* provider = shown.iconProvider();
        ASSERT_NE(provider, nullptr);
        const struct {
            const char* Name;
            QIcon Icon;
        } icons[] = {
            {"folder", provider->icon(QAbstractFileIconProvider::Folder)},
            {"file", provider->icon(QAbstractFileIconProvider::File)},
            {"a folder's entry",
             provider->icon(QFileInfo(QString::fromStdString((folder / "Files").string())))},
            {"a file's entry", provider->icon(QFileInfo(QString::fromStdString(file.string())))},
        };
        // An icon that cannot be drawn gives a null pixmap, which is also what Qt would warn about
        // when painting it.
        for (const auto& icon : icons)
            EXPECT_FALSE(icon.Icon.pixmap(16).isNull()) << icon.Name;
        // The folder is read in the background: its two entries drawn once they are in.
        auto* list = shown.findChild<QListView*>("listView");
        ASSERT_NE(list, nullptr);
        // The grab that follows paints the rows, so it has to wait for them: painting an empty
        // list would raise no warning and prove nothing.
        EXPECT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) >= 2; }));
        (void)shown.grab();
        shown.reject();
    });
    EXPECT_FALSE(dialog.ShowOpen());
    // Put back once the dialog has closed, so its closing is still watched and later messages go
    // their usual way.
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    // The link's setting reaches the dialog alone; the main window must not have become topmost
    // with it.
    EXPECT_FALSE(main_->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << "the other windows keep their flags";
}

} // namespace
