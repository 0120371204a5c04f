/*
 * Shows a tileset's blocks as a sheet that scrolls inside a fixed view, and turns a press, move
 * and release on it into the active clipboard slot. The press stores its cell in PressCellX and
 * PressCellY, moves reshape frame_, and the release builds the clip from both ends of the drag.
 * From that clip it then sets the type picker, draws the preview and sizes the level cursor. A
 * press must therefore come before its release, and the scroll bars must exist before the sheet is
 * first shown. Calls to other windows go through Hooks where one is set, otherwise through the
 * host.
 */
#include "leveleditor/TileTable.h"

#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "core/hex_address.h"
#include "core/key_state.h"
#include "document/AppState.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/TileTableVal.h"
#include "leveleditor/level_editor_host.h"
#include "platform/bitmap_image.h"
#include "render/room_view_geometry.h"
#include "room/default_block_types.h"
#include "room/tile_clipboard.h"
#include "widgets/WindowServices.h"
#include "widgets/block_brush_kit.h"
#include "widgets/block_brush_panel_link.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/wheel_guard.h"

namespace {

// The view the sheet moves in, and the bars around it.
constexpr int kViewWidth = 512;
constexpr int kViewHeight = 256;
constexpr int kBarThickness = 17;
constexpr int kHScrollMax = 16; // 16 columns of 32 pixels lie outside the view at 32
constexpr int kHScrollLargeChange = 4;
// Only the starting range: ShowSheet replaces this maximum with the one kept in
// AppState::TilePictures.
constexpr int kVScrollMax = 16;
constexpr int kVScrollLargeChange = 8;

// The block sheet: shows the picker picture on black and hands its mouse and keys to the window.
class SheetPicture : public QWidget {
  public:
    // Mouse tracking delivers moves with no button held, which the hovering frame needs. Click
    // focus lets the sheet receive keys. The opaque attribute stops Qt from clearing the
    // background, so paintEvent must cover the whole widget itself.
    SheetPicture(TileTable& table, QWidget* parent) : QWidget(parent), table_(table) {
        setObjectName("MenuPicture1");
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Shows the bitmap, in the storage of the picture shown before when the size is the same.
    void SetImage(const Bitmap32& bitmap) {
        ImageOfInto(image_, bitmap);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!image_.isNull()) painter.drawImage(0, 0, image_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        // Presses and releases pass the one button that caused the event, while moves pass the sum
        // of all held buttons, so the same parameter means different things in the handlers.
        table_.MenuPicture1_MouseDown(ButtonMask(event->button()), ShiftMask(event->modifiers()), p.x(),
                                      p.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        table_.MenuPicture1_MouseMove(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), p.x(),
                                      p.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        table_.MenuPicture1_MouseUp(ButtonMask(event->button()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    // The second press of a double click is not a press of its own.
    void mouseDoubleClickEvent(QMouseEvent*) override { table_.MenuPicture1_DblClick(); }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = VirtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
        table_.MenuPicture1_KeyDown(key, ShiftMask(event->modifiers()));
    }

  private:
    TileTable& table_;
    QImage image_;
};

} // namespace

// The order matters. Target needs its element 0 before BuildMode7Page appends to the list, and
// that page also uses NormalTiles and the vertical bar. frame_ gets its first position before
// ShowSheet places the outline from it.
TileTable::TileTable(AppState& state, EditorServices& services, std::unique_ptr<LevelEditorHost> host)
    : ManagedWindow(kManagedTileTable), state_(state), services_(services), host_(std::move(host)) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    NormalTiles = new QFrame(this);
    NormalTiles->setObjectName("NormalTiles");
    NormalTiles->setGeometry(0, 0, kViewWidth + kBarThickness, kViewHeight + kBarThickness);

    // A child widget is clipped to its parent, so this view cuts the larger sheet down to 512 x
    // 256 as the sheet moves behind it.
    SheetView = new QWidget(NormalTiles);
    SheetView->setObjectName("SheetView");
    SheetView->setGeometry(0, 0, kViewWidth, kViewHeight);
    auto* sheet = new SheetPicture(*this, SheetView);
    MenuPicture1 = sheet;

    // The outline is a child of the sheet, so it scrolls along and its geometry is in sheet
    // pixels.
    auto* frame = NewOutline(MenuPicture1, "Target", 0);
    frame->setFrameShape(QFrame::Box);
    Target.push_back(frame);

    PictureVScroll = new QScrollBar(Qt::Vertical, NormalTiles);
    PictureVScroll->setObjectName("PictureVScroll");
    PictureVScroll->setRange(0, kVScrollMax);
    PictureVScroll->setPageStep(kVScrollLargeChange);
    ScrollsView(*PictureVScroll);
    PictureVScroll->setGeometry(kViewWidth, 0, kBarThickness, kViewHeight);
    connect(PictureVScroll, &QScrollBar::valueChanged, this, [this] { PictureVScroll_Change(); });

    PictureHScroll = new QScrollBar(Qt::Horizontal, NormalTiles);
    PictureHScroll->setObjectName("PictureHScroll");
    PictureHScroll->setRange(0, kHScrollMax);
    PictureHScroll->setPageStep(kHScrollLargeChange);
    ScrollsView(*PictureHScroll);
    PictureHScroll->setGeometry(0, kViewHeight, kViewWidth, kBarThickness);
    connect(PictureHScroll, &QScrollBar::valueChanged, this, [this] { PictureHScroll_Change(); });

    MapClicker = NewButton(NormalTiles, "MapClicker", -1, "__",
                           QRect(kViewWidth, kViewHeight, kBarThickness, kBarThickness));
    connect(MapClicker, &QPushButton::clicked, this, [this] { MapClicker_Click(); });

    // The bars are added to the view, which gives 512 + 17 = 529 by 256 + 17 = 273 pixels.
    setFixedSize(NormalTiles->size());
    BuildMode7Page();
    FollowPointer(frame_, 0, 0, SheetZ());
    ShowSheet();
    InstallEditorKeys(*this, *host_);
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// destroying them needs their full definitions.
TileTable::~TileTable() = default;

int TileTable::SheetZ() const {
    return SheetTileSize(state_.Geometry.TableTileSize);
}

bool TileTable::SpaceDown() const {
    return state_.Keys.IsDown(vk::Space);
}

// Tests the mask bit by bit: 4 (middle) scrolls by itself, 1 (left) only while Space is down, and
// 5 scrolls either way.
bool TileTable::DragScrolls(int button) const {
    return (button & kMiddleButton) != 0 || ((button & kLeftButton) != 0 && SpaceDown());
}

// Lowering the bar's maximum below its value makes Qt clamp the value and emit valueChanged, which
// moves the sheet too. The cast relies on the constructor having stored a SheetPicture in
// MenuPicture1.
void TileTable::ShowSheet() {
    const int side = SheetSide(SheetZ());
    MenuPicture1->resize(side, side);
    static_cast<SheetPicture*>(MenuPicture1)->SetImage(state_.TilePictures.MenuPicture1);
    PictureVScroll->setMaximum(state_.TilePictures.PictureVScrollMax);
    ShowFrame();
}

void TileTable::ApplyTableTileSize(const TableTileSizeChange& change) {
    if (change.ResetScrolls) {
        PictureHScroll->setValue(0);
        PictureVScroll->setValue(0);
    }
    // A stretched frame was measured in the old cell size, so it shrinks back to one cell of the
    // new size; ShowSheet then places it.
    frame_.Width = frame_.Height = change.NewSize;
    ShowSheet();
    // Called directly because setValue emits nothing when the value is unchanged, yet the sheet's
    // offset also depends on the cell size.
    PictureHScroll_Change();
    PictureVScroll_Change();
}

void TileTable::ShowFrame() {
    Target[0]->setGeometry(frame_.Left, frame_.Top, frame_.Width, frame_.Height);
}

void TileTable::MenuPicture1_MouseDown(int /*button*/, int /*shift*/, int x, int y) {
    // Comes first because unchecking a flip box mirrors the clip held at that moment, which must
    // still be the old one and not the selection now starting.
    UncheckFlipBoxes();
    // A press from the tileset editor may lie anywhere; it counts as the nearest block.
    const SheetCell pressed = SheetCellAt(x, y, SheetZ());
    PressCellX = pressed.Column;
    PressCellY = pressed.Row;
}

// Runs one of three actions: scroll the sheet, let the frame follow the pointer while no button is
// held, or stretch the frame while one is. Scrolling returns early and leaves the frame alone.
void TileTable::MenuPicture1_MouseMove(int button, int /*shift*/, int x, int y) {
    services_.RequestAutoFocus(objectName(), MenuPicture1->objectName());
    const int z = SheetZ();
    if (DragScrolls(button)) {
        // Taken once for both bars, since moving the first bar shifts the sheet and with it the
        // cell under the pointer. The pressed cell stays the fixed point of the drag.
        const SheetCell under = SheetCellAt(x, y, z);
        PictureVScroll->setValue(DragScrollStep(under.Row, PressCellY, PictureVScroll->value(),
                                                PictureVScroll->minimum(), PictureVScroll->maximum()));
        PictureHScroll->setValue(DragScrollStep(under.Column, PressCellX, PictureHScroll->value(),
                                                PictureHScroll->minimum(), PictureHScroll->maximum()));
        return;
    }
    if (button == 0)
        FollowPointer(frame_, x, y, z);
    else
        StretchFrame(frame_, x, y, z);
    ShowFrame();
}

void TileTable::MenuPicture1_MouseUp(int button, int /*shift*/, int x, int y) {
    if (DragScrolls(button)) return; // the end of a drag-scroll
    const int z = SheetZ();
    // Computed before the press cell is overwritten below, as it needs the original one.
    // NewDefaultsDialog later reads the overwritten cell.
    const TileTableSelection selection = SelectionOfRelease({PressCellX, PressCellY}, x, y, z);
    PressCellX = selection.PressCellAfter.Column;
    PressCellY = selection.PressCellAfter.Row;

    // The clip must be filled first: the picker and the preview below both read it. The defaults
    // are requested again for each selection.
    BuildTileTableClip(state_.Clipboard.Active, selection, button, ReadDefaults());
    SetPickerFromClip();

    // The preview is drawn from the clip's own blocks, so it always shows what the clip holds.
    DrawClipPreview(state_.Clipboard.Active, preview_, state_.TilePictures.MenuPicture1, z);
    if (Hooks.ShowClipPreview)
        Hooks.ShowClipPreview(preview_);
    else
        host_->ShowClipPreview(preview_);
    SizeLevelCursor(selection.Columns, selection.Rows);
}

BlockBrushPanelLink* TileTable::Brush() const {
    return host_->BlockBrush();
}

void TileTable::UncheckFlipBoxes() {
    if (Hooks.UncheckFlipBoxes) {
        Hooks.UncheckFlipBoxes();
        return;
    }
    host_->UncheckClipFlips();
}

// Takes the type and BTS from the clip's first cell without checking for one, so the clip must
// have been built before. Without a hook and without a brush panel, nothing is set.
void TileTable::SetPickerFromClip() {
    const ClipboardSlot& clip = state_.Clipboard.Active;
    const int type = static_cast<int>(clip.ClipTiles[0].Type());
    const std::string bts = HexPad(clip.ClipBTS[0], 2);
    BlockBrushPanelLink* brush = Brush();
    // Raised before EndPickerBrush too, because that call runs the picker's change as well and
    // must not alter the room.
    state_.SettingTypePicker = true;
    if (Hooks.EndPickerBrush)
        Hooks.EndPickerBrush();
    else if (brush)
        brush->EndPickerBrush();
    if (Hooks.SetBlockTypePicker)
        Hooks.SetBlockTypePicker(type, bts);
    else if (brush)
        brush->SetBlockTypePicker(type, bts);
    state_.SettingTypePicker = false;
}

void TileTable::SizeLevelCursor(int columns, int rows) {
    // A tile size of zero or less falls back to the default, so the cursor never collapses. With a
    // tile size of 16, a selection of 3 x 2 blocks gives 48 x 32.
    const int tileSize = state_.Geometry.TileSize > 0 ? state_.Geometry.TileSize : kDefaultTileSize;
    const int width = columns * tileSize;
    const int height = rows * tileSize;
    host_->SizeLevelCursor(width, height);
}

std::filesystem::path TileTable::DefaultsFile() const {
    const int tileset = host_->CurrentTileset();
    const std::string& folder = state_.Tables.Paths.MenusFolder;
    // An empty path is the signal for "no defaults" that ReadDefaults and NewDefaultsDialog test.
    // The index is checked here, so the path is built only from one in 0 to kTilesetCount - 1.
    if (tileset < 0 || tileset >= kTilesetCount || folder.empty()) return {};
    return DefaultTileTypesPath(folder, tileset);
}

TileTableDefaultsBytes TileTable::ReadDefaults() {
    const std::filesystem::path file = DefaultsFile();
    // No tileset chosen: the sheet is black and every cell is air.
    if (file.empty()) return {};
    TileTableDefaultsRead read = ReadTileTableDefaults(file);
    // Passed on even when empty: an empty problem clears the remembered one, so a later failure is
    // logged again.
    ReportDefaultsProblem(read.Problem);
    return read.Bytes;
}

// Compares with the last problem only. The sequence A, A logs one line, while A, empty, A logs
// two.
void TileTable::ReportDefaultsProblem(const std::string& problem) {
    if (problem == reportedProblem_) return;
    reportedProblem_ = problem;
    if (!problem.empty()) state_.Log.AddTaskLogLine(problem);
}

std::unique_ptr<TileTableVal> TileTable::NewDefaultsDialog() {
    const std::filesystem::path file = DefaultsFile();
    if (file.empty()) return nullptr;
    // The block number counts row by row: row 2, column 3 gives 2 * 32 + 3 = 67. The dialog is
    // also a Qt child of this window, so the caller, who owns it, must release it before the
    // window is destroyed.
    auto dialog = std::make_unique<TileTableVal>(file, PressCellY * kSheetBlocksPerRow + PressCellX, this);
    dialog->Log = [this](const std::string& line) { state_.Log.AddTaskLogLine(line); };
    ReportDefaultsProblem(dialog->LoadProblem());
    return dialog;
}

void TileTable::MenuPicture1_DblClick() {
    if (auto dialog = NewDefaultsDialog()) dialog->exec();
}

// Passes on just the four shared editor keys. Other keys, or a missing hook, leave the call
// without effect.
void TileTable::MenuPicture1_KeyDown(int virtualKey, int /*shift*/) {
    const bool editorKey = virtualKey == vk::PageUp || virtualKey == vk::PageDown || virtualKey == vk::End ||
                           virtualKey == vk::Home;
    if (editorKey && Hooks.EditorKey) Hooks.EditorKey(virtualKey);
}

// Changes x alone and keeps the current y; PictureVScroll_Change does the reverse, so the two can
// run in either order.
void TileTable::PictureHScroll_Change() {
    const SheetOffset offset = SheetOffsetOf(PictureHScroll->value(), PictureVScroll->value(), SheetZ());
    MenuPicture1->move(offset.X, MenuPicture1->y());
}

void TileTable::PictureVScroll_Change() {
    const SheetOffset offset = SheetOffsetOf(PictureHScroll->value(), PictureVScroll->value(), SheetZ());
    MenuPicture1->move(MenuPicture1->x(), offset.Y);
}

// Jumps to the bottom right corner of the sheet; the bars' valueChanged signals do the actual
// moving.
void TileTable::MapClicker_Click() {
    PictureHScroll->setValue(PictureHScroll->maximum());
    PictureVScroll->setValue(PictureVScroll->maximum());
}

void TileTable::PlaceSelectionFrame(const QRect& frame) {
    // Moves the outline only. frame_ keeps its own values, so the next ShowFrame puts the outline
    // back where frame_ says.
    if (!Target.empty() && Target[0]) Target[0]->setGeometry(frame);
}
