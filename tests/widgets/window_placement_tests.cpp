// Where windows land: the whole frame, title bar included, inside the available area of a
// screen, whatever place was wanted. The frame margins and the screens are given, as a window
// manager would report them; a headless test has no frame of its own.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "support/window_fixture.h"
#include "widgets/window_placement.h"

namespace {

// A 1280 x 800 screen whose top 24 pixels hold a panel.
const QRect kScreen(0, 0, 1280, 800);
const QRect kAvailable(0, 24, 1280, 776);

// Frames as window managers draw them: thin borders under a tall title bar, wide borders, none.
const QMargins kFrames[] = {{1, 23, 1, 1}, {8, 31, 8, 8}, {0, 0, 0, 0}, kAssumedFrameMargins};

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

struct WantedPlace {
    const char* Name;
    QPoint Client; // the client corner wanted
    QSize Size;    // the client area's
};

// The main window at its first start (client corner at the screen's corner), stored places off
// every edge, and places partly off.
const WantedPlace kWanted[] = {
    {"first start of the main window", {0, 0}, {254, 640}},
    {"stored above the screen", {300, -200}, {628, 540}},
    {"stored left of the screen", {-900, 300}, {628, 540}},
    {"stored past the right and bottom", {5000, 3000}, {408, 523}},
    {"stored with only its title bar above", {600, 10}, {408, 523}},
    {"stored straddling the right edge", {1100, 200}, {408, 523}},
    {"just inside", {10, 60}, {300, 200}},
};

TEST(ClientPlaceInside, TheWholeFrameLandsInsideTheScreen) {
    for (const QMargins& frame : kFrames) {
        for (const WantedPlace& wanted : kWanted) {
            const QPoint client = ClientPlaceInside(wanted.Client, wanted.Size, frame, kAvailable);
            const QRect landed = FrameAround(client, wanted.Size, frame);
            EXPECT_TRUE(kAvailable.contains(landed))
                << wanted.Name << " with title bar " << frame.top() << ": frame at " << Text(landed);
        }
    }
}

TEST(ClientPlaceInside, AFrameAlreadyInsideStaysWhereItWas) {
    const QMargins frame(1, 23, 1, 1);
    EXPECT_EQ(ClientPlaceInside({10, 60}, {300, 200}, frame, kAvailable), QPoint(10, 60));
    // The least move: only the coordinate that is out changes.
    EXPECT_EQ(ClientPlaceInside({600, 10}, {300, 200}, frame, kAvailable), QPoint(600, 24 + 23));
    EXPECT_EQ(ClientPlaceInside({-50, 300}, {300, 200}, frame, kAvailable), QPoint(1, 300));
}

TEST(ClientPlaceInside, AFrameLargerThanTheScreenKeepsItsTitleBarInReach) {
    const QMargins frame(8, 31, 8, 8);
    const QSize huge(1500, 900);
    for (const QPoint wanted : {QPoint(-400, -300), QPoint(0, 0), QPoint(900, 700)}) {
        const QRect landed = FrameAround(ClientPlaceInside(wanted, huge, frame, kAvailable), huge, frame);
        EXPECT_EQ(landed.topLeft(), kAvailable.topLeft()) << Text(landed);
    }
}

TEST(CentredClientPlace, AWindowCentredOnAnOwnerNearAnEdgeComesInside) {
    const QMargins frame(1, 23, 1, 1);
    // The narrow main window at the screen's left edge, and at its top right corner.
    const QRect mainAtLeft = FrameAround({1, 47}, {254, 640}, frame);
    const QRect mainAtTopRight = FrameAround({1025, 47}, {254, 400}, frame);
    const struct {
        const char* Name;
        QRect Owner;
        QSize Size;
    } cases[] = {
        {"the background editor on the main window at the left edge", mainAtLeft, {880, 530}},
        {"the background editor on the main window at the top right", mainAtTopRight, {880, 530}},
        {"a dialog taller than its owner at the top", mainAtTopRight, {408, 700}},
    };
    for (const auto& c : cases) {
        const QPoint centred = CentredClientPlace(c.Owner, c.Size, frame);
        EXPECT_FALSE(kAvailable.contains(FrameAround(centred, c.Size, frame))) << c.Name << ": out before";
        const QPoint client = ClientPlaceInside(centred, c.Size, frame, kAvailable);
        EXPECT_TRUE(kAvailable.contains(FrameAround(client, c.Size, frame))) << c.Name;
    }
    // Away from the edges the frames share a centre.
    const QRect owner = FrameAround({400, 200}, {400, 300}, frame);
    const QPoint centred = CentredClientPlace(owner, {200, 100}, frame);
    EXPECT_EQ(FrameAround(centred, {200, 100}, frame).center(), owner.center());
}

TEST(BesideClientPlace, BesideTheMainWindowTopsAligned) {
    const QMargins frame(1, 23, 1, 1);
    const QRect main = FrameAround({1, 47}, {254, 640}, frame);
    const QPoint client = BesideClientPlace(main, frame);
    const QRect landed = FrameAround(client, {628, 540}, frame);
    EXPECT_EQ(landed.left(), main.right() + 1);
    EXPECT_EQ(landed.top(), main.top());
    // Beside a main window at the right edge it comes back over the main window, inside.
    const QRect atRight = FrameAround({1025, 47}, {254, 640}, frame);
    const QPoint pulled = ClientPlaceInside(BesideClientPlace(atRight, frame), {628, 540}, frame, kAvailable);
    EXPECT_TRUE(kAvailable.contains(FrameAround(pulled, {628, 540}, frame)));
}

// A place kept from the last start on a 1366 x 768 screen, judged against the main window's menu
// bar by the frame as drawn: a window flush beside the main window (frame 3,10 to 279) keeps its
// place under a window manager's frame and the offscreen platform's; one over the bar goes just
// below it; with no frame drawn yet the place waits. The last row is why it waits: the assumed
// frame, wider than the drawn one, reaches over the bar from the same place.
TEST(StoredClientPlaceClearOf, AFrameFlushBesideTheMainWindowKeepsItsPlace) {
    const QMargins manager(1, 23, 1, 1);
    const QMargins offscreen(2, 2, 2, 2);
    const QSize size(420, 300);
    struct Case {
        const char* Name;
        QMargins Main;                  // the main window's frame, as drawn
        QPoint Frame;                   // the window's frame corner at the last close
        std::optional<QMargins> Judged; // the frame it is judged by
        std::optional<QPoint> Client;   // where its client area goes
    };
    const Case cases[] = {
        {"beside, a window manager's frame", manager, {280, 10}, manager, QPoint(281, 33)},
        {"beside, the offscreen frame", offscreen, {280, 10}, offscreen, QPoint(282, 12)},
        {"over the menu bar, a window manager's frame",
         manager,
         {100, 20},
         manager,
         QPoint(101, 33 + 22 + 23)},
        {"over the menu bar, the offscreen frame", offscreen, {100, 12}, offscreen, QPoint(102, 12 + 22 + 2)},
        {"beside, no frame drawn yet", manager, {280, 10}, std::nullopt, std::nullopt},
        {"beside, judged by the assumed frame",
         manager,
         {280, 10},
         kAssumedFrameMargins,
         QPoint(281, 33 + 22 + kAssumedFrameMargins.top())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The main window's frame at 3,10, 277 pixels wide; its menu bar 22 pixels tall across its
        // client area.
        const QRect mainFrame(3, 10, 277, 600);
        const QRect mainClient = mainFrame.marginsRemoved(c.Main);
        const QRect menuBar(mainClient.topLeft(), QSize(mainClient.width(), 22));
        const QMargins drawn = c.Judged == kAssumedFrameMargins ? manager : c.Judged.value_or(manager);
        const QPoint client = c.Frame + QPoint(drawn.left(), drawn.top());
        EXPECT_EQ(StoredClientPlaceClearOf(menuBar, client, size, c.Judged), c.Client);
    }
}

TEST(NearestAvailableArea, TheScreenTheFrameLiesOnOrComesNearest) {
    const std::vector<ScreenArea> screens = {{kScreen, kAvailable},
                                             {QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1040)}};
    const struct {
        const char* Name;
        QRect Frame;
        QRect Area;
    } cases[] = {
        {"on the first", {100, 100, 300, 200}, kAvailable},
        {"mostly on the second", {1200, 100, 400, 200}, screens[1].Available},
        {"left of both", {-3000, 100, 300, 200}, kAvailable},
        {"far right of both", {5000, 900, 300, 200}, screens[1].Available},
        {"below the first, where the second reaches no lower", {300, 1500, 300, 200}, kAvailable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestAvailableArea(c.Frame, screens), c.Area) << c.Name;
    EXPECT_EQ(NearestAvailableArea({1, 2, 3, 4}, {}), QRect(1, 2, 3, 4)) << "no screens";
}

// --- On the screen of the test -------------------------------------------------------------

class PlaceWindowTest : public WindowTest {};

// The window as its frame would lie with the margins assumed for a window not framed yet.
QRect AssumedFrame(const QWidget& window) {
    return FrameAround(window.geometry().topLeft(), window.size(), kAssumedFrameMargins);
}

TEST_F(PlaceWindowTest, AWindowNotShownYetIsPlacedWithTheAssumedFrame) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget window(nullptr, Qt::Tool | Qt::WindowTitleHint);
    window.setFixedSize(300, 200);
    for (const QPoint wanted : {QPoint(0, 0), QPoint(-500, -500), QPoint(area.right(), area.bottom())}) {
        PlaceWindow(window, wanted);
        EXPECT_TRUE(area.contains(AssumedFrame(window))) << Text(AssumedFrame(window));
    }
    PlaceWindow(window, {100, 120});
    EXPECT_EQ(window.pos(), QPoint(100, 120)) << "a place inside is kept";
    EXPECT_TRUE(WindowHasPlace(window));
}

TEST_F(PlaceWindowTest, AShownWindowIsPlacedWithItsOwnFrame) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget window(nullptr, Qt::Tool | Qt::WindowTitleHint);
    window.setFixedSize(300, 200);
    window.show();
    ProcessEvents();
    PlaceWindow(window, {-50, -50});
    ProcessEvents();
    EXPECT_TRUE(area.contains(window.frameGeometry())) << Text(window.frameGeometry());
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
}

TEST_F(PlaceWindowTest, GatherPutsEveryFrameAtTheSamePlaceInside) {
    QWidget shown(nullptr, Qt::Tool | Qt::WindowTitleHint), hidden(nullptr, Qt::Tool | Qt::WindowTitleHint);
    shown.setFixedSize(200, 100);
    hidden.setFixedSize(250, 150);
    shown.show();
    ProcessEvents();
    PlaceWindow(shown, {5000, 5000});
    PlaceWindow(hidden, {-5000, 5000});
    GatherWindows({&shown, &hidden});
    // The hidden one takes the frame of the shown one, and has it once shown.
    hidden.show();
    ProcessEvents();
    // 250 twips from the screen's corner.
    EXPECT_EQ(shown.frameGeometry().topLeft(), QPoint(17, 17));
    EXPECT_EQ(hidden.frameGeometry().topLeft(), QPoint(17, 17));
}

// Every framed window is fitted as it shows: widened for a caption longer than it (its controls
// kept centred), shrunk to a screen smaller than it, and kept inside the screen.
TEST_F(PlaceWindowTest, EachShownWindowIsFittedToItsCaptionAndItsScreen) {
    const std::unique_ptr<QObject> fitting = FitWindowsAtEachShow(nullptr);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* Name;
        const char* Title;
        QSize Size;
        bool Fixed;
    };
    const Case cases[] = {
        {"an alert with a long caption", " Room Dimensions Too Large", {180, 100}, true},
        {"a window taller and wider than the screen",
         " Tiles",
         {area.width() + 300, area.height() + 200},
         true},
        {"a resizable window wider than the screen", " Map", {area.width() + 50, 300}, false},
        {"a window that fits", " Door Editor", {400, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window(nullptr, Qt::Tool | Qt::WindowTitleHint);
        window.setWindowTitle(c.Title);
        if (c.Fixed)
            window.setFixedSize(c.Size);
        else
            window.resize(c.Size);
        auto* button = new QWidget(&window);
        button->setGeometry(10, 10, 40, 20);
        PlaceWindow(window, {50, 50});
        window.show();
        ProcessEvents();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << Text(frame);
        const int titleWidth = TitleFitWidth(window);
        EXPECT_GE(frame.width(), std::min(titleWidth, area.width()));
        const int widenedBy = std::max(0, window.width() - c.Size.width());
        EXPECT_EQ(button->x(), 10 + widenedBy / 2) << "the controls stay centred";
        if (titleWidth <= c.Size.width() && c.Size.width() < area.width() &&
            c.Size.height() < area.height()) {
            EXPECT_EQ(window.size(), c.Size) << "a window that fits keeps its size";
        }
    }
}

} // namespace
