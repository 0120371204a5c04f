#include "app/start_routine.h"
#include "tools/update_check.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/app_paths.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/file_replace.h"
#include "widgets/TransferDialog.h"
#include "widgets/control_habits.h"
#include "widgets/window_placement.h"

namespace {

// The loading window's layout, in twips.
constexpr int kIntroWidth = 4695;
constexpr int kIntroHeight = 3195;
const QColor kIntroBackground(0xE0, 0xE0, 0xE0);
constexpr int kFrameLeft = 30, kFrameTop = 30, kFrameWidth = 4620, kFrameHeight = 3120;
constexpr int kPictureLeft = 60, kPictureTop = 60, kPictureWidth = 4500, kPictureHeight = 3000;
constexpr int kWaitLeft = 2715, kWaitTop = 2730, kWaitWidth = 1785, kWaitHeight = 240;
constexpr double kWaitFontPoints = 9.75;

// Windows versions 6.2 and later draw taller frames; the windows add this to their heights.
constexpr int kNewFrameExtraTwips = 75;
constexpr int kNewFrameVersionDigits = 62;

struct VersionName {
    int Digits;
    const char* Name;
};
constexpr VersionName kWindowsVersions[] = {
    {50, "Windows 2000"}, {51, "Windows XP"}, {52, "Windows Server 2003"}, {60, "Windows Vista"},
    {61, "Windows 7"},    {62, "Windows 8"},  {63, "Windows 8.1"},
};

// One frame's picture: a field of tiles under a sky, in the colours of the frame.
void DrawIntroScene(QPainter& painter, const QSize& size, const QColor& sky, const QColor& ground, int seed) {
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, sky.darker(160));
    gradient.setColorAt(1, sky);
    painter.fillRect(QRect(QPoint(0, 0), size), gradient);

    constexpr int kTile = 20;
    const int groundTop = size.height() * 2 / 3;
    for (int y = groundTop; y < size.height(); y += kTile) {
        for (int x = 0; x < size.width(); x += kTile) {
            const bool light = ((x / kTile + y / kTile + seed) % 2) == 0;
            painter.fillRect(x, y, kTile - 1, kTile - 1, light ? ground : ground.darker(130));
        }
    }
    // A few floating blocks and a doorway, placed by the seed so the frames differ.
    painter.setPen(QPen(ground.darker(200), 1));
    for (int i = 0; i < 5; ++i) {
        const int x = (37 * (i + seed * 3) + 23) % (size.width() - kTile * 2);
        const int y = groundTop - kTile * (2 + (i + seed) % 4);
        painter.setBrush(ground.lighter(110 + 10 * i));
        painter.drawRect(x, y, kTile * 2 - 1, kTile - 1);
    }
    painter.setBrush(sky.darker(250));
    painter.drawRect(size.width() - 50, groundTop - 40, 30, 40);

    QFont title(QStringLiteral("Courier New"));
    title.setBold(true);
    title.setPixelSize(26);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 18, size.width(), 40), Qt::AlignHCenter, QStringLiteral("Vorna Ko"));
}

// A loading frame's picture, drawn straight onto the window at its paint and only where the
// paint reaches: the window is shown for a moment, and a picture kept beside it would be drawn
// (and scaled) for nothing.
class IntroScene final : public QWidget {
  public:
    IntroScene(int frame, QWidget* parent) : QWidget(parent), frame_(frame) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (frame_ == 0)
            DrawIntroScene(painter, size(), QColor(40, 80, 170), QColor(150, 110, 70), 0);
        else
            DrawIntroScene(painter, size(), QColor(110, 40, 120), QColor(70, 140, 90), 1);
    }

  private:
    int frame_;
};

// The application's own options: those followed by a value, and those that stand alone. Either
// may be written with one dash or two; a value may also follow "=".
const char* const kApplicationValueOptions[] = {"platform",        "platformpluginpath",
                                                "platformtheme",   "plugin",
                                                "qwindowgeometry", "qwindowtitle",
                                                "qwindowicon",     "geometry",
                                                "title",           "icon",
                                                "display",         "name",
                                                "visual",          "session",
                                                "style",           "stylesheet",
                                                "qmljsdebugger"};
const char* const kApplicationFlagOptions[] = {"reverse", "nograb",      "dograb",
                                               "sync",    "testability", "widgetcount"};

// A save killed while it wrote leaves its temporary behind: this start removes those beside the
// ROM it opened and in Files/Temp, leaving any a running program is still writing.
void RemoveLeftTemporaries(AppState& state) {
    StaleTemporarySweep own = RemoveStaleTemporaries(FilesPath("Temp"), FileOwner::Program);
    if (!own.Problem.empty()) state.Log.AddTaskLogLine("Left alone: " + own.Problem);
    std::vector<std::filesystem::path> removed = std::move(own.Removed);
    if (state.Rom.IsOpen()) {
        // A save writes beside the file a link at the ROM's name names.
        std::error_code error;
        std::filesystem::path rom = std::filesystem::canonical(state.Rom.RomPath, error);
        if (error) rom = state.Rom.RomPath;
        const StaleTemporarySweep beside =
            RemoveStaleTemporaries(rom.parent_path(), FileOwner::User, rom.filename().string());
        removed.insert(removed.end(), beside.Removed.begin(), beside.Removed.end());
    }
    for (const std::filesystem::path& file : removed)
        state.Log.AddTaskLogLine("Removed a temporary file a stopped save left: " + file.string());
}

// How long the start waits for the window system to show the loading window.
constexpr int kIntroShownWaitMs = 500;

// Ends an event loop once the window system has asked a window for its drawing, after the
// drawing.
class EndAtExpose final : public QObject {
  public:
    explicit EndAtExpose(QEventLoop& loop) : loop_(loop) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

  private:
    QEventLoop& loop_;
};

// Lets the window system show `window` and has it painted. One pass of the event loop is not
// enough on a display: the window manager maps the window, and the server asks for its drawing,
// some milliseconds after the show; a window never painted shows nothing (or what lay beneath it)
// while the long steps run. Waits for that at most kIntroShownWaitMs, taking input meanwhile as
// one pass took it: an Esc held at the start still keeps the last ROM closed.
void PaintOnceShown(QWidget& window) {
    QCoreApplication::processEvents();
    QWindow* shown = window.windowHandle();
    if (!shown || shown->isExposed()) return;
    QEventLoop wait;
    EndAtExpose end(wait);
    shown->installEventFilter(&end);
    QTimer::singleShot(kIntroShownWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
    shown->removeEventFilter(&end);
}

} // namespace

std::vector<std::string> WithoutApplicationOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> own;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-') {
            own.push_back(argument);
            continue;
        }
        std::string name = argument.substr(argument[1] == '-' ? 2 : 1);
        const size_t equals = name.find('=');
        const bool inlineValue = equals != std::string::npos;
        name = name.substr(0, equals);
        const auto is = [&name](const char* option) { return name == option; };
        if (std::any_of(std::begin(kApplicationValueOptions), std::end(kApplicationValueOptions), is)) {
            if (!inlineValue) ++i; // the value
        } else if (inlineValue ||
                   !std::any_of(std::begin(kApplicationFlagOptions), std::end(kApplicationFlagOptions), is)) {
            own.push_back(argument);
        }
    }
    return own;
}

int IntroFrameIndex(int64_t processId) {
    return static_cast<int>(std::llround(static_cast<double>(processId) / 7.0) & 1);
}

IntroLoading::IntroLoading(int64_t processId)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("IntroLoading");
    setWindowTitle("Loading");
    setFixedSize(TwipsToPixels(kIntroWidth), TwipsToPixels(kIntroHeight));
    QPalette background = palette();
    background.setColor(QPalette::Window, kIntroBackground);
    setPalette(background);
    setAutoFillBackground(true);

    QFont waitFont(QStringLiteral("Courier New"));
    waitFont.setPointSizeF(kWaitFontPoints);
    waitFont.setBold(true);
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QFrame(this);
        NameControl(*frame, "IntroFrame", i);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setGeometry(TwipsRect(kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight));
        QPalette caption = frame->palette();
        caption.setColor(QPalette::Window, caption.color(QPalette::Active, QPalette::Highlight));
        frame->setPalette(caption);
        frame->setAutoFillBackground(true);
        frame->hide();

        auto* picture = new IntroScene(i, frame);
        NameControl(*picture, "IntroPicture", i);
        picture->setGeometry(TwipsRect(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight));

        auto* wait = new QLabel("PLEASE WAIT...", frame);
        NameControl(*wait, "WaitLabel", i);
        wait->setGeometry(TwipsRect(kWaitLeft, kWaitTop, kWaitWidth, kWaitHeight));
        wait->setFont(waitFont);
        wait->setAttribute(Qt::WA_TranslucentBackground);
        QPalette text = wait->palette();
        text.setColor(QPalette::WindowText, text.color(QPalette::ButtonText));
        wait->setPalette(text);
        wait->raise();

        IntroFrame[i] = frame;
        IntroPicture[i] = picture;
    }
    shownFrame_ = IntroFrameIndex(processId);
    // Only the frame shown is ever seen, and so drawn.
    IntroFrame[shownFrame_]->show();
    CentreWindowOn(*this, nullptr);
}

IntroYieldsToDialogs::IntroYieldsToDialogs(QWidget& intro) : intro_(intro) {
    qApp->installEventFilter(this);
}

IntroYieldsToDialogs::~IntroYieldsToDialogs() {
    qApp->removeEventFilter(this);
}

bool IntroYieldsToDialogs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != &intro_ && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && intro_.isVisible()) intro_.hide();
    }
    return false;
}

SystemVersion WindowsVersion(int major, int minor) {
    const int digits = QString("%1%2").arg(major).arg(minor).toInt();
    SystemVersion version{"Unknown Version", digits >= kNewFrameVersionDigits ? kNewFrameExtraTwips : 0};
    for (const VersionName& known : kWindowsVersions)
        if (known.Digits == digits) version.Name = known.Name;
    return version;
}

SystemVersion GetWindowsVersionName() {
    if (QSysInfo::productType() == QLatin1String("windows")) {
        const QStringList parts = QSysInfo::kernelVersion().split('.');
        if (parts.size() < 2) return {"Unable to identify", 0};
        return WindowsVersion(parts[0].toInt(), parts[1].toInt());
    }
    // Other systems draw their own frames: the windows' heights need nothing added.
    return {QSysInfo::prettyProductName().toStdString(), 0};
}

StartResult Main(Program& program, const StartHooks& hooks) {
    StartResult result;
    AppState& state = program.State;

    IntroLoading intro(QCoreApplication::applicationPid());
    intro.show();
    const IntroYieldsToDialogs yielding(intro);
    // Every window from here on (the update's questions, the main window the settings make) is
    // made in the program's look, as StartProgram makes them: no widget is measured in the
    // desktop's font and then told of a new font and palette.
    UseProgramLook();

    result.Version = GetWindowsVersionName();
    state.OsExtraHeight = result.Version.OsExtraHeight;
    // The loading window paints before the long steps (the update check's download, the ROM the
    // settings reopen). The steps above ran while the window system put it on the screen.
    PaintOnceShown(intro);
    state.IsLoading = true;
    if (hooks.CheckForUpdates && hooks.CheckForUpdates()) {
        result.Ended = true;
        return result;
    }

    result.Settings = LoadSettings(state, program.Windows, hooks.Settings);
    for (const std::string& line : result.Settings.LogLines)
        state.Log.AddTaskLogLine(line);
    RemoveLeftTemporaries(state);
    Vorna& main = program.Windows.MainWindow();
    // A fixed tool window: a small caption with no minimise or maximise box. The caption is
    // set anew so that the frame is drawn in that style.
    // A new frame may be placed elsewhere by the system; the client area keeps the settings' place.
    const QPoint place = main.geometry().topLeft();
    // "Always On Top" goes with the flags before the first show: a later change of the flag
    // would give the window a new frame, which the system places anew.
    main.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint |
                        (state.Options.AlwaysOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget));
    PlaceWindow(main, place);
    main.setWindowTitle(main.windowTitle());
    // A status caption left by the start-up goes after about 220 ticks instead of 500.
    state.WindowServices.LevelCaption.Age = kLevelCaptionAgeAtStart;

    // Enables the "?" menu, shows the main window and the managed windows whose Windows items
    // are checked, and lowers the start-up flag.
    // The first start on a ROM (no settings yet) shows the room: the level editor opens
    // beside the main window (a managed window shown with no place of its own goes there). A
    // start that opened no ROM still writes the settings, with no ROM path: it does not count.
    const bool firstStart = (result.Settings.Config == SettingsFileState::Missing &&
                             result.Settings.Settings == SettingsFileState::Missing) ||
                            state.Preferences.Stored.RomPath.empty();
    if (firstStart && state.Document.Room().HasRoom) main.CheckWindowsItem(0);
    StartProgram(program);
    intro.close();
    return result;
}

bool RunStartupUpdateCheck(Program& program) {
    UpdateHooks hooks;
    hooks.Messages = &program.Windows.Messages();
    // Nothing to close yet: the main window does not exist before the settings are loaded.
    hooks.StartUpdater = StartUpdaterProgram;
    hooks.Log = [&program](const std::string& line) { program.State.Log.AddTaskLogLine(line); };
    // The version file comes quietly, before the first window; the updater and its sum, after
    // the user's Yes, show their progress with Cancel.
    hooks.DownloadVersionFile = [](const std::string& localPath, const std::string& url, uint64_t maxBytes,
                                   const TransferLimits& limits) {
        return DownloadUrlToFile(localPath, url, maxBytes, limits, KeepWindowsAnswering());
    };
    hooks.Download = [](const std::string& localPath, const std::string& url, uint64_t maxBytes,
                        const TransferLimits& limits) {
        return DownloadWithProgress(nullptr, localPath, url, maxBytes, limits);
    };
    return CheckForUpdates(false, ProgramUpdateContext(StartupCheckUpdatesOn()), hooks) ==
           UpdateOutcome::HandedOff;
}

int RunStartRoutine(Program& program, const StartHooks& hooks) {
    if (Main(program, hooks).Ended) return 0;
    // The close sequence has asked its questions and saved the settings: leave the event loop.
    QObject::connect(&program.Windows.MainWindow(), &Vorna::ProgramEnding, qApp,
                     [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
