#include "widgets/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <optional>

#include "core/twips.h"

namespace {

// Where the gather command puts every window's frame.
constexpr int kGatherLeftTwips = 250;
constexpr int kGatherTopTwips = 250;

// The start of a frame of `length` pixels, wanted at `start`, kept inside [low, high): the far
// edge first, then the near one, which wins when the frame is the longer.
int KeptInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

int64_t OverlapArea(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : int64_t{both.width()} * both.height();
}

// The squared distance from `point` to the nearest pixel of `rect`.
int64_t SquaredDistance(const QPoint& point, const QRect& rect) {
    const int64_t dx =
        std::max({int64_t{rect.left()} - point.x(), int64_t{0}, int64_t{point.x()} - rect.right()});
    const int64_t dy =
        std::max({int64_t{rect.top()} - point.y(), int64_t{0}, int64_t{point.y()} - rect.bottom()});
    return dx * dx + dy * dy;
}

QMargins MarginsBetween(const QRect& client, const QRect& frame) {
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

bool DrawsNoFrame(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return !window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint) ||
           type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

// The margins the window manager drew, once it has; none before.
QMargins DrawnMargins(const QWidget& window) {
    if (!window.isVisible()) return {};
    return MarginsBetween(window.geometry(), window.frameGeometry());
}

// The size the window has, or, not sized yet, the size its show will give it.
QSize ShownSize(const QWidget& window) {
    if (window.testAttribute(Qt::WA_Resized) || !window.sizeHint().isValid()) return window.size();
    return window.sizeHint().expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
}

QRect FrameOf(const QWidget& window) {
    const QWidget& top = *window.window();
    return FrameAround(top.geometry().topLeft(), top.size(), FrameMarginsOf(top));
}

// Puts the client area at `place` without marking the size as chosen: a window not sized yet
// keeps its own size at show.
void SetClientPlace(QWidget& window, const QPoint& place) {
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(place, window.size()));
    if (!sized) window.setAttribute(Qt::WA_Resized, false);
}

// What placing one window needs to know besides the window: its frame margins and the screens.
// Read once for all the steps of one placement; none of them changes either.
struct Desktop {
    QMargins Frame;
    std::vector<ScreenArea> Screens;
};

Desktop DesktopOf(const QWidget& window) {
    return {FrameMarginsOf(window), CurrentScreenAreas()};
}

// The available area of the screen nearest the window as it will show.
QRect AvailableAreaOf(const QWidget& window, const Desktop& desktop) {
    return NearestAvailableArea(FrameAround(window.geometry().topLeft(), ShownSize(window), desktop.Frame),
                                desktop.Screens);
}

void PlaceWindowOn(QWidget& window, QPoint wantedClient, const Desktop& desktop) {
    const QSize size = ShownSize(window);
    const QRect area = NearestAvailableArea(FrameAround(wantedClient, size, desktop.Frame), desktop.Screens);
    SetClientPlace(window, ClientPlaceInside(wantedClient, size, desktop.Frame, area));
}

void WidenForTitleOn(QWidget& window, const Desktop& desktop) {
    const QSize size = ShownSize(window);
    const int wanted = std::min(TitleFitWidth(window),
                                LargestClientSize(AvailableAreaOf(window, desktop), desktop.Frame).width());
    if (size.width() >= wanted) return;
    if (window.minimumWidth() == window.maximumWidth()) {
        // A fixed-width window without a layout keeps its controls centred. Only a fixed width
        // is widened once for good: a window the user can narrow again would have its controls
        // moved further at every show.
        if (!window.layout()) {
            const QPoint shift((wanted - size.width()) / 2, 0);
            for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isWindow()) child->move(child->pos() + shift);
        }
        window.setFixedWidth(wanted);
    } else {
        window.setMaximumWidth(std::max(window.maximumWidth(), wanted));
        window.resize(wanted, size.height());
    }
}

void FitWindowToScreenOn(QWidget& window, const Desktop& desktop) {
    const QSize size = ShownSize(window);
    const QSize most = LargestClientSize(AvailableAreaOf(window, desktop), desktop.Frame);
    if (size.width() <= most.width() && size.height() <= most.height()) return;
    window.setMinimumSize(window.minimumSize().boundedTo(most));
    window.resize(size.boundedTo(most));
}

void MoveBelowMenuBarOn(QWidget& window, const QWidget& mainWindow, const Desktop& desktop) {
    const auto* main = qobject_cast<const QMainWindow*>(&mainWindow);
    const QWidget* bar = main ? main->menuWidget() : nullptr;
    if (!bar || !bar->isVisible()) return;
    const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const QPoint client = window.geometry().topLeft();
    const QPoint clear = *StoredClientPlaceClearOf(barOnScreen, client, window.size(), desktop.Frame);
    if (clear != client) PlaceWindowOn(window, clear, desktop);
}

// The main window whose menu bar the other windows keep clear of, once FitWindowsAtEachShow names it.
QPointer<const QWidget>& MenuBarOwner() {
    static QPointer<const QWidget> owner;
    return owner;
}

// Below the main window's menu bar where the window would cover it; the main window itself and
// the program without a main window shown are left alone.
void KeepClearOfMenuBarOn(QWidget& window, const Desktop& desktop) {
    const QWidget* main = MenuBarOwner().data();
    if (main && main != &window && main->isVisible()) MoveBelowMenuBarOn(window, *main, desktop);
}

// A place taken from the settings before the window shows: the show keeps it clear of the menu
// bar, once the main window stands where it shows. A window moved since keeps its new place.
constexpr char kStoredPlaceProperty[] = "StoredPlace";

// The margins a window manager has drawn, around this window or, before its own, another of the
// program's framed windows (one of its own kind first); none while no frame has been drawn.
std::optional<QMargins> DrawnFrameMarginsOf(const QWidget& window) {
    if (DrawsNoFrame(window)) return QMargins();
    const QMargins own = DrawnMargins(window);
    if (!own.isNull()) return own;
    std::optional<QMargins> framed;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || DrawsNoFrame(*other)) continue;
        const QMargins margins = DrawnMargins(*other);
        if (margins.isNull()) continue;
        if (other->windowType() == window.windowType()) return margins;
        if (!framed) framed = margins;
    }
    return framed;
}

// Judged by the frame as the window manager draws it: a frame only assumed, wider than the
// drawn one, would take a window flush beside the main window for one over its menu bar. While
// no frame is drawn the stored place waits for the window's own (ShowFitting looks again when
// the window moves or is activated).
void KeepStoredPlaceClearOfMenuBarOn(QWidget& window, const Desktop& desktop) {
    const QVariant stored = window.property(kStoredPlaceProperty);
    if (!stored.isValid()) return;
    const std::optional<QMargins> drawn = DrawnFrameMarginsOf(window);
    if (!drawn) return;
    window.setProperty(kStoredPlaceProperty, QVariant());
    if (stored.toPoint() == window.geometry().topLeft())
        KeepClearOfMenuBarOn(window, Desktop{*drawn, desktop.Screens});
}

void PlaceClearOfMenuBarOn(QWidget& window, const QWidget& mainWindow, const Desktop& desktop) {
    PlaceWindowOn(window, BesideClientPlace(FrameOf(mainWindow), desktop.Frame), desktop);
    MoveBelowMenuBarOn(window, mainWindow, desktop);
}

// Centres its window at the window's first show, then goes. The show event comes before the
// window is mapped, so the window appears at its place.
class FirstShowCentring : public QObject {
  public:
    FirstShowCentring(QWidget& window, const QWidget* owner) : QObject(&window), owner_(owner) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            CentreWindowOn(static_cast<QWidget&>(*watched), owner_.data());
            deleteLater();
        }
        return false;
    }

  private:
    QPointer<const QWidget> owner_;
};

// Fits every framed window the application shows, at the show: the show event comes before the
// window is mapped, and before the window's own filters place it, so they place it at its fitted
// size.
class ShowFitting : public QObject {
  public:
    explicit ShowFitting(const QWidget* mainWindow) : mainWindow_(mainWindow) {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
        MenuBarOwner() = mainWindow;
    }
    ~ShowFitting() override {
        if (MenuBarOwner() == mainWindow_) MenuBarOwner() = nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto& window = static_cast<QWidget&>(*watched);
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::WindowActivate) {
            if (window.isWindow() && window.isVisible() && window.property(kStoredPlaceProperty).isValid())
                KeepStoredPlaceClearOfMenuBarOn(window, DesktopOf(window));
            return false;
        }
        if (type != QEvent::Show) return false;
        if (!window.isWindow() || DrawsNoFrame(window)) return false;
        const Desktop desktop = DesktopOf(window);
        WidenForTitleOn(window, desktop);
        FitWindowToScreenOn(window, desktop);
        const bool hadPlace = WindowHasPlace(window) || &window == mainWindow_.data();
        // A dialog with no place of its own has been put over its owner by the toolkit; it stays
        // its choice.
        const bool overOwner = !hadPlace && qobject_cast<QDialog*>(&window) && window.parentWidget();
        if (hadPlace || overOwner) {
            PlaceWindowOn(window, window.geometry().topLeft(), desktop);
            // A place stored at another start, or on another screen, may lie over the menus.
            KeepStoredPlaceClearOfMenuBarOn(window, desktop);
            if (overOwner) window.setAttribute(Qt::WA_Moved, false);
        } else if (mainWindow_ && mainWindow_->isVisible()) {
            PlaceClearOfMenuBarOn(window, *mainWindow_, desktop);
        }
        return false;
    }

  private:
    QPointer<const QWidget> mainWindow_;
};

} // namespace

QPoint ClientPlaceInside(QPoint wanted, QSize clientSize, QMargins frame, QRect available) {
    const QRect wantedFrame = FrameAround(wanted, clientSize, frame);
    const int left =
        KeptInside(wantedFrame.left(), wantedFrame.width(), available.left(), available.right() + 1);
    const int top =
        KeptInside(wantedFrame.top(), wantedFrame.height(), available.top(), available.bottom() + 1);
    return {left + frame.left(), top + frame.top()};
}

QRect NearestAvailableArea(QRect frame, const std::vector<ScreenArea>& screens) {
    const ScreenArea* best = nullptr;
    int64_t bestOverlap = 0;
    for (const ScreenArea& screen : screens) {
        const int64_t overlap = OverlapArea(frame, screen.Geometry);
        if (overlap > bestOverlap) {
            best = &screen;
            bestOverlap = overlap;
        }
    }
    if (!best) {
        int64_t bestDistance = std::numeric_limits<int64_t>::max();
        for (const ScreenArea& screen : screens) {
            const int64_t distance = SquaredDistance(frame.center(), screen.Geometry);
            if (distance < bestDistance) {
                best = &screen;
                bestDistance = distance;
            }
        }
    }
    return best ? best->Available : frame;
}

QPoint CentredClientPlace(QRect around, QSize clientSize, QMargins frame) {
    const QSize frameSize = FrameAround({}, clientSize, frame).size();
    return QPoint(around.left() + (around.width() - frameSize.width()) / 2 + frame.left(),
                  around.top() + (around.height() - frameSize.height()) / 2 + frame.top());
}

QPoint BesideClientPlace(QRect anchorFrame, QMargins frame) {
    return {anchorFrame.right() + 1 + frame.left(), anchorFrame.top() + frame.top()};
}

QRect FrameAround(QPoint client, QSize clientSize, QMargins frame) {
    return QRect(client, clientSize).marginsAdded(frame);
}

std::optional<QPoint> StoredClientPlaceClearOf(QRect menuBar, QPoint client, QSize clientSize,
                                               std::optional<QMargins> drawnFrame) {
    if (!drawnFrame) return std::nullopt;
    const QRect frame = FrameAround(client, clientSize, *drawnFrame);
    if (!frame.intersects(menuBar)) return client;
    return QPoint(client.x(), menuBar.bottom() + 1 + drawnFrame->top());
}

QSize LargestClientSize(QRect available, QMargins frame) {
    return available.size().shrunkBy(frame).expandedTo(QSize(0, 0));
}

QMargins FrameMarginsOf(const QWidget& window) {
    // A framed window of the same kind (tool windows may have smaller captions), else any.
    return DrawnFrameMarginsOf(window).value_or(kAssumedFrameMargins);
}

std::vector<ScreenArea> CurrentScreenAreas() {
    std::vector<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back({screen->geometry(), screen->availableGeometry()});
    return areas;
}

void PlaceWindow(QWidget& window, QPoint wantedClient) {
    PlaceWindowOn(window, wantedClient, DesktopOf(window));
}

void KeepWindowOnScreen(QWidget& window) {
    const Desktop desktop = DesktopOf(window);
    PlaceWindowOn(window, window.geometry().topLeft(), desktop);
    KeepClearOfMenuBarOn(window, desktop);
}

void PlaceFrameAt(QWidget& window, QPoint frameCorner) {
    const Desktop desktop = DesktopOf(window);
    PlaceWindowOn(window, frameCorner + QPoint(desktop.Frame.left(), desktop.Frame.top()), desktop);
}

void CentreWindowOn(QWidget& window, const QWidget* owner) {
    QRect around;
    if (owner) {
        around = FrameOf(*owner);
    } else {
        const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        around = screen->availableGeometry();
    }
    const Desktop desktop = DesktopOf(window);
    PlaceWindowOn(window, CentredClientPlace(around, ShownSize(window), desktop.Frame), desktop);
    if (owner) MoveBelowMenuBarOn(window, *owner->window(), desktop);
}

void CentreAtFirstShow(QWidget& window, const QWidget* owner) {
    new FirstShowCentring(window, owner);
}

void GatherWindows(const std::vector<QWidget*>& windows) {
    const QPoint place(TwipsToPixels(kGatherLeftTwips), TwipsToPixels(kGatherTopTwips));
    for (QWidget* window : windows)
        PlaceFrameAt(*window, place);
}

QFont TitleBarFont() {
    // The window manager draws titles in the desktop's title font, most in bold: never in the
    // form font, which is the desktop's made narrower to fit the layouts' twips. Asked once: the
    // platform answers with a font-configuration lookup, and the answer stays for the run. Kept
    // for the program's life: destroyed after the application, it would reach into its font cache.
    static const QFont* const font = [] {
        auto* title = new QFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        title->setBold(true);
        return title;
    }();
    return *font;
}

int TitleFitWidth(const QWidget& window) {
    // Every window's show measures its caption: the font is loaded once for them all.
    static const QFontMetrics* const metrics = new QFontMetrics(TitleBarFont());
    QString title = window.windowTitle();
    title.remove(QStringLiteral("[*]"));
    return metrics->horizontalAdvance(title) + kTitleBarButtonsWidth;
}

void WidenForTitle(QWidget& window) {
    if (DrawsNoFrame(window)) return;
    WidenForTitleOn(window, DesktopOf(window));
}

std::unique_ptr<QObject> FitWindowsAtEachShow(const QWidget* mainWindow) {
    return std::make_unique<ShowFitting>(mainWindow);
}

bool WindowHasPlace(const QWidget& window) {
    return window.testAttribute(Qt::WA_Moved);
}

bool WindowWasShown(const QWidget& window) {
    return window.isVisible() || window.windowHandle() != nullptr;
}

WindowEdges StoredEdgesOf(const QWidget& window) {
    const QPoint place = window.geometry().topLeft();
    return {PixelsToTwips(place.x()), PixelsToTwips(place.y())};
}

void MoveToStoredEdges(QWidget& window, const WindowEdges& edges) {
    // Stored edges count as on screen when this point of the caption lies on a screen.
    constexpr QPoint kCaptionProbe(16, 8);
    if (edges == kNoStoredPlace) return;
    const QPoint place(TwipsToPixels(edges.Left), TwipsToPixels(edges.Top));
    if (!QGuiApplication::screenAt(place + kCaptionProbe)) return;
    PlaceAtStoredEdges(window, edges);
}

void PlaceAtStoredEdges(QWidget& window, const WindowEdges& edges) {
    const Desktop desktop = DesktopOf(window);
    PlaceWindowOn(window, QPoint(TwipsToPixels(edges.Left), TwipsToPixels(edges.Top)), desktop);
    if (window.isVisible())
        KeepClearOfMenuBarOn(window, desktop);
    else
        window.setProperty(kStoredPlaceProperty, window.geometry().topLeft());
}
