/*
 * Builds the level editor's window from code and keeps its scrolled canvases in step with the
 * application state. The canvas widgets paint bitmaps that live in AppState and turn mouse events
 * into signals, which the window connects to its handlers. When a scroll bar's value changes, the
 * canvas is first moved under the view, and then the room view is drawn again if its bitmap does
 * not hold the part now showing. Markers and their index labels sit in parallel arrays, so one
 * index stands for one entry in both. The constructor makes the canvases before the controls that
 * lie on them, and lays the window out once the bars and the corner button exist.
 */
#include "leveleditor/LevelEditor.h"

#include <QEvent>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/level_editor_host.h"
#include "platform/bitmap_image.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/draw_room_view.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/wheel_guard.h"
#include "widgets/window_placement.h"
#include "widgets/window_rest.h"

namespace {

// Only a key starts the BTS entry's count-down: the resting BTS timer wakes at one.
bool WakesBtsTimer(QEvent::Type type) {
    // Qt sends ShortcutOverride to the focused widget ahead of a key press that might match a
    // shortcut, so a key that ends up as a shortcut, with no KeyPress delivered, still wakes the
    // timer.
    return type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
}

// The view until the level size menu lays it out: two screens by one.
constexpr int kDesignViewWidth = 512;
constexpr int kDesignViewHeight = 256;
// The cursor box stands on the first tile until the pointer moves it (15, 15 twips).
constexpr int kCursorBoxStart = 1;
constexpr int kCursorBoxSide = 16;
constexpr int kLiquidMarkerSide = 8;
constexpr int kPonyFrameCount = 16;
constexpr int kPonyFrameSide = 32;

const QColor kRoomBackground(0, 0, 0);
// The &H values give the bytes as blue, green, red, the reverse of QColor's arguments: &H0080FFFF&
// below is blue 80, green FF, red FF, and so QColor(0xFF, 0xFF, 0x80).
const QColor kMode7Background(0, 0, 128);           // &H00800000&
const QColor kTileInfoBackground(0x28, 0x28, 0x28); // &H00282828&
const QColor kTileInfoText(0xFF, 0xFF, 0x80);       // &H0080FFFF&
const QColor kLiquidMarkerColour(255, 192, 0);      // &H0000C0FF&
constexpr const char* kTileInfoFace = "Franklin Gothic Medium";
constexpr int kTileInfoPointSize = 9;
constexpr int kTileInfoFallbackPixels = 10;
// The panel's rows: three on the panel, five in the frame below them, 13 pixels apart.
constexpr int kTileInfoRowHeight = 13;
constexpr int kTileInfoFirstRowTop = 7;
constexpr int kTileInfoUpperRows = 3;
constexpr int kTileInfoCaptionLeft = 3;
constexpr int kTileInfoCaptionWidth = 60;
constexpr int kTileInfoValueLeft = 63;

// The colour goes into the widget's palette, from where LevelCanvas::paintEvent reads it back as
// its background. A plain child widget shows its parent through itself unless autoFillBackground
// is on.
void Paint(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// The panel's rows are written in light text.
QLabel* InfoColours(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kTileInfoText);
    label->setPalette(palette);
    return label;
}

// The panel's face, or a narrower one where that face is missing, so that the rows stay inside
// the panel. Asking whether the face is there matches it against the system's fonts.
QFont TileInfoFace() {
    QFont face(kTileInfoFace);
    face.setPointSize(kTileInfoPointSize);
    face.setStretch(QFont::SemiCondensed);
    // QFontInfo reports the font the system actually matched to the request. QFont holds either a
    // point size or a pixel size, so setting pixels here replaces the point size above.
    if (!QFontInfo(face).exactMatch()) face.setPixelSize(kTileInfoFallbackPixels);
    return face;
}

} // namespace

// --- LevelCanvas

LevelCanvas::LevelCanvas(const Bitmap32& picture, const QColor& background, QWidget* parent,
                         const PixelRect* window)
    : QWidget(parent), picture_(picture), window_(window) {
    // The bitmap is kept by reference and the window rectangle by pointer, so both must outlive
    // the canvas. In return each paint sees their present contents without being told of a change;
    // a repaint still has to be asked for.
    Paint(*this, background);
    // Qt no longer clears the exposed area before a paint, which avoids flicker but obliges
    // paintEvent to cover every pixel of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

void LevelCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The whole exposed rectangle is filled before the early returns below, so an empty bitmap, or
    // one that does not reach the exposed part, leaves background and not stale pixels.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (picture_.Empty()) return;
    const QPoint origin = window_ ? QPoint(window_->X, window_->Y) : QPoint(0, 0);
    // The bitmap's place on the canvas is cut to the exposed rectangle, and the source is that
    // same rectangle moved back by the origin. With a window at (256, 0), an exposed part at (300,
    // 10) is copied from (44, 10) of the bitmap.
    const QRect drawn = event->rect().intersected(QRect(origin, QSize(picture_.Width(), picture_.Height())));
    if (drawn.isEmpty()) return;
    // The model's pixels as they are: alpha is ignored, and source and target are the same size.
    painter.drawImage(drawn.topLeft(), ImageViewOf(picture_), drawn.translated(-origin));
}

void LevelCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit MouseDown(ButtonMask(event->button()), ShiftMask(event->modifiers()), at.x(), at.y());
}

void LevelCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A move has no button of its own, so its mask is made from all the buttons held; a press or
    // release reports the one button that changed.
    emit MouseMove(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), at.x(), at.y());
}

void LevelCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit MouseUp(ButtonMask(event->button()), ShiftMask(event->modifiers()), at.x(), at.y());
}

void LevelCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is an ordinary press as well.
    mousePressEvent(event);
    // Qt delivers a double click in place of the second press, so a left double click is seen as
    // MouseDown, MouseUp, MouseDown, DblClick, MouseUp. The press handlers have therefore already
    // run for the tile when DblClick arrives.
    if (event->button() == Qt::LeftButton) emit DblClick();
}

// --- LevelEditor

LevelEditor::LevelEditor(AppState& state, EditorServices& services, std::unique_ptr<LevelEditorHost> host)
    : ManagedWindow(kManagedLevelEditor), state_(state), services_(services), host_(std::move(host)) {
    // CustomizeWindowHint switches off the default title bar hints, so the title and the close
    // button have to be asked for by name.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Paint(*this, kRoomBackground);

    FakeFrame1 = new QWidget(this);
    FakeFrame1->setObjectName("FakeFrame1");
    Paint(*FakeFrame1, kRoomBackground);
    FakeFrame1->installEventFilter(this);
    // Needed for the event filter to see the pointer crossing the frame with no button held.
    FakeFrame1->setMouseTracking(true);

    // The markers, the cursor boxes and the information panel are made as children of the
    // canvases, so the canvases must exist before the steps below.
    BuildCanvases();
    connect(&state_.Document, &RoomDocument::Changed, this, &LevelEditor::ShowRoomChange);

    MapHScroll1 = new QScrollBar(Qt::Horizontal, FakeFrame1);
    MapHScroll1->setObjectName("MapHScroll1");
    MapVScroll1 = new QScrollBar(Qt::Vertical, FakeFrame1);
    MapVScroll1->setObjectName("MapVScroll1");
    for (QScrollBar* bar : {MapHScroll1, MapVScroll1}) {
        // With an empty range the bar stays at 0 until ApplyRoomViewSizing gives it the range of a
        // room.
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(16); // one screen
        ScrollsView(*bar);
    }
    // A bar moved by the user or by code: the canvas moves, then follows the view.
    connect(MapHScroll1, &QScrollBar::valueChanged, this, [this] {
        // The move has to come first: FollowRoomView works out the visible part from the canvas's
        // position, and would otherwise use the one before the scroll.
        MapHScroll1_Change();
        FollowRoomView();
    });
    connect(MapVScroll1, &QScrollBar::valueChanged, this, [this] {
        MapVScroll1_Change();
        FollowRoomView();
    });
    MapClicker = NewButton(FakeFrame1, "MapClicker", -1, "__");
    connect(MapClicker, &QPushButton::clicked, this, [this] { MapClicker_Click(); });

    // Element 0 of each marker array exists in the design; the main window's load adds the rest.
    AddEnemyMarker("Enemy Index $00", "$00");
    AddPlmMarker("PLM Index $00", "$00");

    BuildTileInfoFrame();
    BuildHiddenControls();

    // The order fixes the meaning of the elements: the box pushed second becomes Target[1], which
    // the information panel's methods read as the room's cursor box.
    for (int i = 0; i < 2; ++i) {
        auto* box = NewOutline(i == 0 ? Mode7Level : RoomLevel, "Target", i,
                               QRect(kCursorBoxStart, kCursorBoxStart, kCursorBoxSide, kCursorBoxSide));
        box->setEnabled(false);
        Target.push_back(box);
    }

    LayOutView(kDesignViewWidth, kDesignViewHeight);

    BTSTimer.AddListener([this] { BTSTimer_Timer(); });
    BTSTimer.Start();
    BTSTimer.WakeAtEvents(WakesBtsTimer);
    RestWhileHidden(BTSTimer, *this);
    LinkBlockBrush();
    // host_ is passed on because the constructor's own host argument has been moved from and is
    // null by now.
    InstallEditorKeys(*this, state_, *host_);
}

void LevelEditor::BuildCanvases() {
    LevelViewState& view = state_.LevelView;
    // The room canvas also gets the view's Window rectangle, because its bitmap may hold just a
    // part of the room. The Mode 7 canvas below is given none and draws its bitmap from (0, 0).
    auto* room = new LevelCanvas(view.View.RoomLevel, kRoomBackground, FakeFrame1, &view.View.Window);
    view.View.Margin = kRoomCanvasMargin;
    room->setObjectName("RoomLevel");
    room->setGeometry(0, 0, kDesignViewWidth, kDesignViewHeight);
    connect(room, &LevelCanvas::MouseDown, this, &LevelEditor::RoomLevel_MouseDown);
    connect(room, &LevelCanvas::MouseMove, this, &LevelEditor::RoomLevel_MouseMove);
    connect(room, &LevelCanvas::MouseUp, this, &LevelEditor::RoomLevel_MouseUp);
    connect(room, &LevelCanvas::DblClick, this, &LevelEditor::RoomLevel_DblClick);
    RoomLevel = room;

    auto* mode7 = new LevelCanvas(view.Mode7Canvas, kMode7Background, FakeFrame1);
    mode7->setObjectName("Mode7Level");
    mode7->setGeometry(0, 0, kMode7CanvasTiles * kDefaultTileSize, kMode7CanvasTiles * kDefaultTileSize);
    // Hidden and disabled is the same state that ShowMode7Canvas(false) leaves, so the window
    // starts in the room view.
    mode7->hide();
    mode7->setEnabled(false);
    connect(mode7, &LevelCanvas::MouseDown, this, &LevelEditor::Mode7Level_MouseDown);
    connect(mode7, &LevelCanvas::MouseMove, this, &LevelEditor::Mode7Level_MouseMove);
    connect(mode7, &LevelCanvas::MouseUp, this, &LevelEditor::Mode7Level_MouseUp);
    Mode7Level = mode7;
}

void LevelEditor::BuildTileInfoFrame() {
    TileInfoFrame = new QFrame(RoomLevel);
    TileInfoFrame->setObjectName("TileInfoFrame");
    Paint(*TileInfoFrame, kTileInfoBackground);
    TileInfoFrame->setEnabled(false);
    // The panel lies on the canvas near the cursor box. This attribute covers its child rows too,
    // so hovering and clicking go through to the canvas beneath.
    TileInfoFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    TileInfoFrame->setGeometry(0, 0, kTileInfoWidth, kTileInfoHeightLayer1);
    TileInfoFrame->hide();
    // The panel takes its face at its first show (eventFilter): most runs never show it.
    TileInfoFrame->installEventFilter(this);

    TileInfoText = new QFrame(TileInfoFrame);
    TileInfoText->setObjectName("TileInfoText");
    Paint(*TileInfoText, kTileInfoBackground);
    TileInfoText->setGeometry(0, kTileInfoTextTopLayer1, kTileInfoWidth,
                              kTileInfoHeightLayer1 - kTileInfoTextTopLayer1);

    const int valueWidth = kTileInfoWidth - kTileInfoValueLeft;
    for (int row = 0; row < kTileInfoRowCount; ++row) {
        const bool upper = row < kTileInfoUpperRows;
        QWidget* parent = upper ? TileInfoFrame : TileInfoText;
        // Rows 0 to 2 stand at 7, 20 and 33 on the panel. From row 3 the count starts again inside
        // the lower frame, at 0, 13 and so on, so that FillTileInfoFrame can shift the lower rows
        // as one block.
        const int top = upper ? kTileInfoFirstRowTop + row * kTileInfoRowHeight
                              : (row - kTileInfoUpperRows) * kTileInfoRowHeight;
        TileInfoCaption.push_back(InfoColours(
            NewLabel(parent, "TileInfoCaption", row, kTileInfoCaptions[row],
                     QRect(kTileInfoCaptionLeft, top, kTileInfoCaptionWidth, kTileInfoRowHeight))));
        TileInfoValue.push_back(
            InfoColours(NewLabel(parent, "TileInfoValue", row, QString(),
                                 QRect(kTileInfoValueLeft, top, valueWidth, kTileInfoRowHeight))));
    }
}

void LevelEditor::BuildHiddenControls() {
    Layer3Picture1 = new QWidget(RoomLevel);
    Layer3Picture1->setObjectName("Layer3Picture1");
    Layer3Picture2 = new QWidget(RoomLevel);
    Layer3Picture2->setObjectName("Layer3Picture2");
    for (QWidget* marker : {Layer3Picture1, Layer3Picture2}) {
        Paint(*marker, kLiquidMarkerColour);
        marker->resize(kLiquidMarkerSide, kLiquidMarkerSide);
        marker->hide();
    }
    // The frames of the little animation wait above the canvas's top edge.
    for (int i = 0; i < kPonyFrameCount; ++i) {
        auto* frame = NewLabel(RoomLevel, "PonyImage", i, {});
        frame->setEnabled(false);
        // At y -32 with a height of 32 the frame's last row is -1, so the canvas's edge clips all
        // of it away.
        frame->setGeometry(0, -kPonyFrameSide, kPonyFrameSide, kPonyFrameSide);
        PonyImage.push_back(frame);
    }
    const auto hiddenLabel = [this](const char* name, const char* toolTip) {
        auto* label = NewLabel(this, {});
        label->setObjectName(name);
        label->setToolTip(toolTip);
        label->hide();
        return label;
    };
    EnemyLabel = hiddenLabel("EnemyLabel", "Enemy Offset");
    PLMLabel = hiddenLabel("PLMLabel", "PLM Offset");
    DoorLabel = hiddenLabel("DoorLabel", "Door_Out Offset");
}

QLabel* LevelEditor::NewMarker(const char* name, int index, const QString& toolTip) {
    auto* marker = NewLabel(RoomLevel, name, index, {});
    marker->setToolTip(toolTip);
    // A marker is in use (enabled and shown) only while its entry exists.
    marker->setEnabled(false);
    marker->hide();
    WatchMarkerMouse(*marker);
    return marker;
}

QLabel* LevelEditor::NewIndexLabel(const char* name, int index, const QString& caption) {
    auto* label = NewLabel(RoomLevel, name, index, caption);
    label->setFrameShape(QFrame::Box);
    label->resize(kIndexLabelWidth, kIndexLabelHeight);
    label->hide();
    WatchMarkerMouse(*label);
    return label;
}

int LevelEditor::AddEnemyMarker(const QString& toolTip, const QString& indexCaption) {
    const int index = static_cast<int>(EnemyBox.size());
    // The index is taken before either array grows, and both grow by one, because MoveIndexLabels
    // pairs a marker with its label by position.
    EnemyBox.push_back(NewMarker("EnemyBox", index, toolTip));
    EnemyIndexInfo.push_back(NewIndexLabel("EnemyIndexInfo", index, indexCaption));
    return index;
}

int LevelEditor::AddPlmMarker(const QString& toolTip, const QString& indexCaption) {
    const int index = static_cast<int>(PLMBox.size());
    PLMBox.push_back(NewMarker("PLMBox", index, toolTip));
    PLMIndexInfo.push_back(NewIndexLabel("PLMIndexInfo", index, indexCaption));
    return index;
}

// --- The view

void LevelEditor::LayOutView(int wantedWidth, int wantedHeight) {
    // A size larger than the screen's available area (stored or chosen for another screen)
    // gives a view the area holds, scrolled.
    QSize fitted(wantedWidth + kScrollBarThickness, wantedHeight + kScrollBarThickness);
    // The window's own screen is preferred, then the primary one; with neither, the wanted size
    // stands unlimited. The limit allows for the window frame, as the sizes here are those of the
    // client area.
    if (const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen())
        fitted = fitted.boundedTo(LargestClientSize(shownOn->availableGeometry(), FrameMarginsOf(*this)));
    // At least 34 pixels each way, so that 17 remain for the view beside a bar and no extent
    // becomes zero or negative. A wanted view of 512 x 256 that fits the screen gives a window of
    // 529 x 273, with the horizontal bar at y 256 and the vertical one at x 512.
    const int width = std::max(fitted.width(), 2 * kScrollBarThickness);
    const int height = std::max(fitted.height(), 2 * kScrollBarThickness);
    const int viewWidth = width - kScrollBarThickness;
    const int viewHeight = height - kScrollBarThickness;
    // The user cannot drag the window to another size, so the children need no resize handling and
    // are placed here by hand.
    setFixedSize(width, height);
    FakeFrame1->setGeometry(0, 0, width, height);
    MapHScroll1->setGeometry(0, viewHeight, viewWidth, kScrollBarThickness);
    MapVScroll1->setGeometry(viewWidth, 0, kScrollBarThickness, viewHeight);
    MapClicker->setGeometry(viewWidth, viewHeight, kScrollBarThickness, kScrollBarThickness);
    // The bars and the button lie over the canvases, which pass under them.
    MapHScroll1->raise();
    MapVScroll1->raise();
    MapClicker->raise();
    if (isVisible()) KeepWindowOnScreen(*this);
}

// LayOutView gives the bars exactly the view's width and height, so the view's size is read back
// from them and not stored a second time.
LevelViewport LevelEditor::Viewport() const {
    return LevelViewport{MapHScroll1->width(), MapVScroll1->height()};
}

void LevelEditor::ApplyRoomViewSizing(const RoomViewSizing& sizing) {
    // The canvases are resized before the bars are touched, because the Change handlers below work
    // out their offsets from the canvas sizes.
    RoomLevel->resize(sizing.RoomCanvasWidth, sizing.RoomCanvasHeight);
    Mode7Level->resize(sizing.Mode7CanvasSide, sizing.Mode7CanvasSide);
    {
        // A new range can clamp the old value and emit valueChanged. With the signals held back,
        // no canvas is moved or drawn for a position that is half old and half new.
        const QSignalBlocker quietH(MapHScroll1);
        const QSignalBlocker quietV(MapVScroll1);
        // The ranges go before the values, since setValue clamps to the present range: a saved
        // position of 20 set while the maximum is still 0 would end as 0.
        MapHScroll1->setRange(0, sizing.HScrollMax);
        MapVScroll1->setRange(0, sizing.VScrollMax);
        MapHScroll1->setValue(sizing.HScrollValue);
        MapVScroll1->setValue(sizing.VScrollValue);
    }
    // Run by hand because the signals were blocked, and also when the values are unchanged, since
    // a new tile or canvas size alone shifts the offsets. The view is then followed once for both
    // axes.
    MapHScroll1_Change();
    MapVScroll1_Change();
    FollowRoomView();
}

void LevelEditor::FollowRoomView() {
    if (state_.LevelView.Mode7.Mode7Shown) return;
    RoomView& view = state_.LevelView.View;
    // The part of the canvas under the view, which lies at (0, 0) of FakeFrame1.
    const QRect shown = QRect(-RoomLevel->x(), -RoomLevel->y(), MapHScroll1->width(), MapVScroll1->height())
                            .intersected(QRect(0, 0, RoomLevel->width(), RoomLevel->height()));
    // A canvas at (-160, 0) under a 512 x 256 view wants (160, 0, 512, 256); the intersection
    // above trims this where the canvas ends before the view does. The part is stored ahead of the
    // checks below, so it is up to date even when nothing is drawn here.
    view.Wanted = PixelRect{shown.x(), shown.y(), shown.width(), shown.height()};
    if (!state_.Document.Room().HasRoom || !RoomViewDrawnAt(view, state_.Geometry) ||
        RoomViewHoldsWanted(view, state_.Geometry))
        return;
    const std::optional<RoomDrawOptions> options = host_->DrawOptions();
    if (!options) return;
    int columns = 0;
    int rows = 0;
    const PixelRect drawn = DrawRoomView(state_, *options, -1, columns, rows, true);
    // The test matters because RefreshRoomCanvas takes an empty rectangle to mean the whole
    // canvas, so drawing nothing would otherwise repaint everything.
    if (!drawn.Empty()) RefreshRoomCanvas(drawn);
}

// This switches just the widgets. ScrolledCanvas and FollowRoomView go by Mode7Shown in the state,
// so a caller must keep that flag in agreement, or the bars would move the hidden canvas.
void LevelEditor::ShowMode7Canvas(bool mode7) {
    Mode7Level->setVisible(mode7);
    Mode7Level->setEnabled(mode7);
    RoomLevel->setVisible(!mode7);
    RoomLevel->setEnabled(!mode7);
}

void LevelEditor::RefreshRoomCanvas(const PixelRect& rect) {
    if (rect.Empty())
        RoomLevel->update();
    else
        RoomLevel->update(rect.X, rect.Y, rect.Width, rect.Height);
}

void LevelEditor::RefreshMode7Canvas() {
    Mode7Level->update();
}

void LevelEditor::ScaleCursorBoxes(int oldSize, int newSize) {
    if (oldSize <= 0 || newSize <= 0) return;
    // Multiplying before dividing keeps the integer result: from tile size 16 to 8, a box 32 wide
    // becomes 32 * 8 / 16 = 16, where 8 / 16 taken first would give 0. The lower limit of 1 keeps
    // a tiny box from vanishing, as a size of 0 could not be scaled up again.
    for (QLabel* box : Target)
        box->resize(std::max(1, box->width() * newSize / oldSize),
                    std::max(1, box->height() * newSize / oldSize));
    // The room canvas's box is the document's, in cells.
    ShowCursorBox();
}

QWidget* LevelEditor::ScrolledCanvas() const {
    return state_.LevelView.Mode7.Mode7Shown ? Mode7Level : RoomLevel;
}

// --- Handlers

void LevelEditor::MapHScroll1_Change() {
    const int tileSize = state_.Geometry.TileSize;
    const int value = MapHScroll1->value();
    QWidget* canvas = ScrolledCanvas();
    // The vertical bar stands at the view's right edge, so its x is the view's width. The canvas
    // keeps its y, which leaves the two bars' handlers independent of each other.
    canvas->move(CanvasOffsetForScroll(value, tileSize, canvas->width(), MapVScroll1->x()), canvas->y());
    // The liquid markers are children of the room canvas and would scroll away with it, so their
    // left edges are worked out anew for each horizontal position.
    const LiquidMarkerLefts liquid =
        LiquidMarkersForScroll(value, tileSize, MapHScroll1->width(), RoomLevel->width(), width());
    Layer3Picture1->move(liquid.Left, Layer3Picture1->y());
    Layer3Picture2->move(liquid.Right, Layer3Picture2->y());
}

void LevelEditor::MapVScroll1_Change() {
    QWidget* canvas = ScrolledCanvas();
    // The horizontal bar's y serves as the view's height, just as the vertical bar's x serves as
    // its width in the other handler.
    canvas->move(canvas->x(), CanvasOffsetForScroll(MapVScroll1->value(), state_.Geometry.TileSize,
                                                    canvas->height(), MapHScroll1->y()));
}

void LevelEditor::MapClicker_Click() {
    // Jumps to the bottom right corner of the room. Each setValue that changes its bar runs that
    // bar's handler and the redraw after it; a bar already at its maximum emits nothing.
    MapVScroll1->setValue(MapVScroll1->maximum());
    MapHScroll1->setValue(MapHScroll1->maximum());
}

void LevelEditor::MoveTileInfoFrame() {
    const QLabel& box = *Target[1];
    // The panel's present size goes into the sum, and FillTileInfoFrame can change its height, so
    // a place worked out before a fill may belong to the other layout.
    const PanelPlace place = TileInfoPanelPlace(
        box.x(), box.y(), TileInfoFrame->width(), TileInfoFrame->height(), state_.Geometry.TileSize,
        RoomLevel->width(), MapHScroll1->maximum(), MapHScroll1->value(), MapVScroll1->value());
    TileInfoFrame->move(place.Left, place.Top);
}

void LevelEditor::FillTileInfoFrame() {
    // When the host has no answer for the menu item, layer 1 counts as checked.
    const bool layer1Checked = host_->LayerChecked(kLayer1Item).value_or(true);
    const OpenRoom& open = state_.Document.Room();
    const TileInfo info =
        BuildTileInfo(open.Room.Level, state_.Document.CursorTile(), Target[1]->x(), Target[1]->y(),
                      state_.Geometry.TileSize, open.Room.RoomHeader.Width, layer1Checked);
    // A row whose new value is empty keeps the text it had from an earlier fill.
    for (int row = 0; row < kTileInfoRowCount; ++row)
        if (!info.Values[static_cast<size_t>(row)].empty())
            TileInfoValue[static_cast<size_t>(row)]->setText(
                QString::fromStdString(info.Values[static_cast<size_t>(row)]));
    const int top = info.Layer2Layout ? kTileInfoTextTopLayer2 : kTileInfoTextTopLayer1;
    const int height = info.Layer2Layout ? kTileInfoHeightLayer2 : kTileInfoHeightLayer1;
    // The lower frame is moved and the panel around it resized, while the frame keeps its own
    // size; what reaches past the panel's bottom edge is clipped.
    TileInfoText->move(0, top);
    TileInfoFrame->resize(kTileInfoWidth, height);
}

void LevelEditor::RoomLevel_DblClick() {
    const LevelViewState& view = state_.LevelView;
    // Without the layer to take it from (layer 2 hidden in a room without one) there is no word:
    // the masked value stays as it was.
    const std::optional<std::string> word =
        MaskWordAt(state_.Document.Room().Room.Level, state_.Document.CursorTile(), view.View.Layer1Shown);
    if (!word) return;
    state_.Clipboard.Options.MaskWriteValue = *word;
    // The masked-write box of the main window's clipboard section shows the value.
    host_->ShowMaskWriteValue(*word);
}

void LevelEditor::BTSTimer_Timer() {
    // The count is tested after this step, so the tick that ends an entry also puts the timer to
    // rest.
    CountDownBtsEntry(state_.LevelView.BtsEntryTicks);
    // With no entry under way the timer rests until the next key.
    if (state_.LevelView.BtsEntryTicks <= 0) BTSTimer.Rest();
}

void LevelEditor::FakeFrame1_MouseMove() {
    services_.RequestAutoFocus("LevelEditor", "FakeFrame1");
}

// The branches here only react to an event and do not consume it. It always goes on to
// ManagedWindow, whose answer decides whether the watched control still receives it.
bool LevelEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FakeFrame1 && (event->type() == QEvent::MouseMove || event->type() == QEvent::DragMove))
        FakeFrame1_MouseMove();
    if (watched == RoomLevel && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove))
        RoomLevel_DragOver();
    // Its rows have no face of their own: they take the panel's, before they are first painted.
    if (watched == TileInfoFrame && event->type() == QEvent::Show && !tileInfoFaceSet_) {
        // The flag makes this a one-time step, so later shows skip the font lookup.
        tileInfoFaceSet_ = true;
        TileInfoFrame->setFont(TileInfoFace());
    }
    return ManagedWindow::eventFilter(watched, event);
}

// --- Markers

bool LevelEditor::ShowEnemyPLMIndexChecked() const {
    return host_->ShowEnemyPlmIndexChecked();
}

void LevelEditor::MoveIndexLabels(std::vector<QLabel*>& labels, const std::vector<QLabel*>& markers,
                                  int index) {
    // With the menu item off, all labels of the kind are hidden, even when the call names a single
    // index.
    if (!ShowEnemyPLMIndexChecked()) {
        for (QLabel* label : labels)
            label->hide();
        return;
    }
    const int count = static_cast<int>(std::min(labels.size(), markers.size()));
    // A negative index runs over the whole array and any other over itself alone. With 32 pairs,
    // index 5 gives 5 to 5, while index 40 gives 40 to 31, so the loop does not run and nothing
    // past the end is touched.
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? count - 1 : std::min(index, count - 1);
    for (int i = first; i <= last; ++i) {
        const QLabel& marker = *markers[static_cast<size_t>(i)];
        QLabel& label = *labels[static_cast<size_t>(i)];
        // The place follows from the marker's present geometry, so a marker must be moved and
        // sized before its label is.
        const PanelPlace place =
            IndexLabelPlace(marker.x(), marker.y(), marker.width(), marker.height(), RoomLevel->width());
        label.move(place.Left, place.Top);
        // isHidden() tells of the marker's own hiding and not of its parents', so labels get the
        // right state even while the window or the room canvas is not showing.
        label.setVisible(!marker.isHidden());
    }
}

void LevelEditor::MoveEnemyIndexInfo(int index) {
    MoveIndexLabels(EnemyIndexInfo, EnemyBox, index);
}

void LevelEditor::MovePLMIndexInfo(int index) {
    MoveIndexLabels(PLMIndexInfo, PLMBox, index);
}

void LevelEditor::SetMarkerBorders(bool shown) {
    // Markers not in use are covered too, so one that is enabled later already has the right
    // border.
    for (auto* markers : {&EnemyBox, &PLMBox})
        for (QLabel* marker : *markers)
            marker->setFrameShape(shown ? QFrame::Box : QFrame::NoFrame);
}

// Being enabled is what marks an entry as in use. isEnabledTo(canvas) leaves the canvas's own
// state out of the question: ShowMode7Canvas disables the room canvas, and plain isEnabled() would
// then be false for all the markers on it.
static void ShowMarkersInUse(const std::vector<QLabel*>& markers, QWidget* canvas, bool shown) {
    for (QLabel* marker : markers)
        marker->setVisible(shown && marker->isEnabledTo(canvas));
}

void LevelEditor::ShowEnemyMarkersInUse(bool shown) {
    ShowMarkersInUse(EnemyBox, RoomLevel, shown);
}

void LevelEditor::ShowPlmMarkersInUse(bool shown) {
    ShowMarkersInUse(PLMBox, RoomLevel, shown);
}
