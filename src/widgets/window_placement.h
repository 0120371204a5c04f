#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

#include "core/settings_files.h"

class QFont;
class QObject;
class QWidget;

// Where the program's windows go. A window's place is the corner of its client area; its frame
// (title bar and borders) lies around it by its frame margins. Every window the program places
// goes through PlaceWindowOn, which keeps the whole frame, title bar included, inside the available
// area of a screen, so that every caption can be read and every window dragged.

// One screen: all of it, and the part that panels and docks leave to windows.
struct ScreenArea {
    QRect Geometry;
    QRect Available;
};

// The frame assumed around a window whose frame has not been drawn yet: the window manager
// tells the margins only once the window is shown and framed.
inline constexpr QMargins kAssumedFrameMargins{4, 30, 4, 4};

// The client corner nearest `wanted` at which the frame around a client area of `clientSize`
// lies inside `available`. A frame wider or taller than the area keeps its left or top edge on
// the area's, so that the title bar stays in reach.
QPoint ClientPlaceInside(QPoint wanted, QSize clientSize, QMargins frame, QRect available);

// The available area of the screen nearest `frame`: the one it overlaps most, or, overlapping
// none, the one whose edge lies closest to its centre. No screens: `frame` itself.
QRect NearestAvailableArea(QRect frame, const std::vector<ScreenArea>& screens);

// The client corner at which a frame of `frame` margins around `clientSize` is centred on
// `around`.
QPoint CentredClientPlace(QRect around, QSize clientSize, QMargins frame);

// The client corner at which the frame lies to the right of `anchorFrame`, tops aligned.
QPoint BesideClientPlace(QRect anchorFrame, QMargins frame);

// The client area grown by the frame.
QRect FrameAround(QPoint client, QSize clientSize, QMargins frame);

// The width a title bar takes besides its caption: the window's icon, its buttons and the room
// between them. Window managers differ and tell nothing of it; this allows for the usual three
// buttons, so that a caption is not cut to "Corr... ROM".
inline constexpr int kTitleBarButtonsWidth = 130;

// Where a window at a place kept from an earlier start goes, judged by its frame as the window
// manager draws it (`drawnFrame`): kept where that frame leaves `menuBar` (the main window's menu
// bar on the screen) free, else just below the bar. nullopt while no frame is drawn: an assumed
// frame, wider than a drawn one, would take a window flush beside the main window for one over
// its menu bar and move it lower at every start; the place is judged once a frame is drawn.
std::optional<QPoint> StoredClientPlaceClearOf(QRect menuBar, QPoint client, QSize clientSize,
                                               std::optional<QMargins> drawnFrame);

// The largest client size whose frame fits inside `available`.
QSize LargestClientSize(QRect available, QMargins frame);

// --- On the screens -----------------------------------------------------------------------

// The window's frame margins: as its window manager drew them once it is framed, none for a
// window without a frame; before its frame is drawn those of a framed window of the program
// (one of its own kind first), and with none framed yet kAssumedFrameMargins.
QMargins FrameMarginsOf(const QWidget& window);

// The screens as the program sees them now.
std::vector<ScreenArea> CurrentScreenAreas();

// The one placement function: puts the window's client area at `wantedClient` (desktop
// pixels), or as near to it as keeps its whole frame inside the available area of the screen
// nearest the wanted place. Keeps the window's size.
void PlaceWindow(QWidget& window, QPoint wantedClient);

// The window where it is, moved as far as its frame needs to come inside a screen, and below the
// main window's menu bar where it would cover it (FitWindowsAtEachShow names the main window).
void KeepWindowOnScreen(QWidget& window);

// The frame's corner at `frameCorner`, or as near as keeps it inside.
void PlaceFrameAt(QWidget& window, QPoint frameCorner);

// Centred on the owner's window, below its menu bar, or without an owner on the available area
// of the screen.
void CentreWindowOn(QWidget& window, const QWidget* owner);

// CentreWindowOn at the window's first show, once its layout has settled its size. Takes the
// place of the toolkit's own choice for dialogs.
void CentreAtFirstShow(QWidget& window, const QWidget* owner);

// The gather command (Shift+Esc): every window's frame to Left 250, Top 250 twips of the
// screen it is nearest, so that windows lost off the screens come back.
void GatherWindows(const std::vector<QWidget*>& windows);

// Whether the program has placed the window or the user has moved it; a window never placed
// is left to the window manager's choice.
bool WindowHasPlace(const QWidget& window);

// The font of title bars: the desktop's title font, in bold, as window managers draw titles; not
// the application's form font.
QFont TitleBarFont();

// The client width at which the window's title bar shows its whole caption.
int TitleFitWidth(const QWidget& window);

// Widens a window narrower than TitleFitWidth, as far as the available area of its screen
// allows. A window of fixed width gets the new width as its fixed width, and a window without a
// layout keeps its controls centred.
void WidenForTitle(QWidget& window);

// While the returned object lives, every framed window the application shows is widened for its
// caption and shrunk to fit the available area of its screen at each show: one rule for every
// window, whatever size it was made or stored at. A window with a place, the main window and a
// dialog that the toolkit put over its owner are kept on the screen, and a window at a stored
// place (PlaceAtStoredEdges) below the main window's menu bar where it would cover it; any other
// window without
// a place goes to the right of the main window, tops aligned, and lower where that would cover its
// menu bar (the menu stays in reach), inside the screen. The frame margins and the screens are
// read once per show.
std::unique_ptr<QObject> FitWindowsAtEachShow(const QWidget* mainWindow);

// --- Places kept in the settings ----------------------------------------------------------

// The place of a window that the settings keep: the top-left corner of its client area on the
// desktop, in twips. Not its frame's corner: under a window manager the frame's margins are
// unknown until the frame has been drawn, so a frame corner saved at one start and restored
// before the next frame is drawn puts the window a caption height off, a little more each start.
WindowEdges StoredEdgesOf(const QWidget& window);

// The stored place of a window that has none (never shown): no framed window's client area
// lies at the desktop's corner.
inline constexpr WindowEdges kNoStoredPlace{};

// Whether the window has been shown in this run (a shown window has its native window): a
// window never shown has no place to store.
bool WindowWasShown(const QWidget& window);

// Places the window's client area at the stored edges (through PlaceWindow), keeping its size,
// and below the main window's menu bar where it would cover it: at once for a window shown, at
// its show for one not shown yet.
void PlaceAtStoredEdges(QWidget& window, const WindowEdges& edges);

// PlaceAtStoredEdges for a window whose place the settings kept, unless there is none (a window
// never shown) or its caption would lie on no screen (a screen that is gone, a damaged file):
// then the window keeps no place, and its show puts it beside the main window.
void MoveToStoredEdges(QWidget& window, const WindowEdges& edges);
