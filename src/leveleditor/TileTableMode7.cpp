// The tile table's Mode 7 page: the sheet of the room's 256 Mode 7 tiles, the "Custom Tile
// Table" of 128 blocks the Mode 7 canvas paints with, the enlarged preview of the chosen block
// (a drop target for tiles dragged from the sheet), the table files and the priority box.
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <fstream>
#include <functional>

#include "core/app_paths.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/TileTable.h"
#include "leveleditor/level_editor_host.h"
#include "platform/bitmap_image.h"
#include "platform/file_door.h"
#include "widgets/OpenSave.h"
#include "widgets/WindowServices.h"
#include "widgets/block_brush_kit.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"

namespace {

// A drag from the Mode 7 sheet carries the sheet's name; the tile is the one last hovered.
constexpr const char* kMode7TileMimeType = "application/x-vorna-ko-mode7-tile";
// Written into the drag's data by Mode7Picture_MouseDown and compared in dropEvent, so both ends
// must use this same constant.
constexpr const char* kMode7SheetName = "Mode7Picture";

constexpr int kSheetLeft = 0;
constexpr int kFrameLeft = kMode7PictureSide + 4;
constexpr int kFrameWidth = 266;
constexpr int kFrameHeight = 273;
constexpr int kBorder = 1; // the table's and the preview's border
constexpr int kTableTop = 16;
constexpr int kInnerLeft = 4;
// Each bordered picture is 2 * kBorder larger than its bitmap, hence the border terms here and in
// the other offsets; the 6 is the gap below the table.
constexpr int kPreviewTop = kTableTop + kMode7TableHeight + 2 * kBorder + 6;
constexpr int kCaptionLeft = kInnerLeft + kMode7PreviewSide + 2 * kBorder + 8;
constexpr int kCaptionWidth = 22;
// Two caption columns of 12 + 22 = 34 pixels each, plus a gap of 6, put the buttons 74 pixels
// right of kCaptionLeft.
constexpr int kButtonLeft = kCaptionLeft + 2 * (12 + kCaptionWidth) + 6;
constexpr int kButtonWidth = kFrameWidth - kButtonLeft - 4;
constexpr int kPriorityTop = kPreviewTop + kMode7PreviewSide + 2 * kBorder + 6;
const QColor kSheetBackground(0, 0, 255); // blue
// Indexes into Target, where element 0 is already the block sheet's selection frame.
constexpr int kMode7CursorFrame = 1;
constexpr int kMode7TableFrame = 2;

// A picture of the page: shows a bitmap of the model pixel for pixel inside its border and
// hands its mouse (and, for the preview, the drops it takes) to the window.
class Mode7Surface : public QWidget {
  public:
    using MouseHandler = std::function<void(int button, int shift, int x, int y)>;
    // Keeps a reference to the bitmap, not a copy. The bitmap must outlive the widget, and after
    // drawing into it a call to update() is enough to show the result.
    Mode7Surface(const Bitmap32& picture, const QColor& background, int border, QWidget* parent)
        : QWidget(parent), picture_(picture), background_(background), border_(border) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    MouseHandler Press;
    MouseHandler Move;
    std::function<void(bool fromSheet, int x, int y)> Drop;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), background_);
        if (border_ > 0) {
            painter.setPen(Qt::gray);
            // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and
            // height, so the right and bottom edges are pulled in by one to stay visible.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        // Before anything has been drawn into the bitmap, the widget shows just its background and
        // border.
        if (picture_.Empty()) return;
        painter.drawImage(border_, border_, ImageViewOf(picture_));
    }
    // The points are the picture's, inside the border.
    void mousePressEvent(QMouseEvent* event) override {
        // With a border of 1, widget pixel (1, 1) becomes picture pixel (0, 0), and a press on the
        // left border yields x = -1. Handlers must therefore expect points just outside the
        // picture.
        const QPoint p = event->position().toPoint() - QPoint(border_, border_);
        if (Press) Press(ButtonMask(event->button()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint() - QPoint(border_, border_);
        if (Move) Move(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    // Qt delivers the later move and drop events only if the enter event is accepted. Any kind of
    // drag is let in here; its content is examined in dropEvent.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (Drop) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (Drop) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        if (!Drop) return;
        const QMimeData* data = event->mimeData();
        // Both the format and its content must match. Other drops still reach the handler, with
        // fromSheet false, so the handler decides what to do with them.
        const bool fromSheet = data && data->hasFormat(kMode7TileMimeType) &&
                               data->data(kMode7TileMimeType) == QByteArray(kMode7SheetName);
        const QPoint p = event->position().toPoint() - QPoint(border_, border_);
        Drop(fromSheet, p.x(), p.y());
        event->acceptProposedAction();
    }

  private:
    const Bitmap32& picture_;
    QColor background_;
    int border_;
};

QLabel* NewFrameLabel(QWidget* parent, int index) {
    auto* frame = NewOutline(parent, "Target", index, QRect(0, 0, kMode7SheetCell, kMode7SheetCell));
    // Disabled so that the outline handles no mouse input itself; it lies over the picture whose
    // pointer it follows.
    frame->setEnabled(false);
    return frame;
}

// The 512 x 256 page of the block sheet keeps the window's size; the Mode 7 page fits in it.
int PageHeight(const QWidget& normalTiles) {
    // With the constructor's sizes both values are 273 (256 + 17 for the block page), so switching
    // pages does not change the height.
    return std::max(normalTiles.height(), kFrameHeight);
}

} // namespace

// Runs once from the constructor. The three surfaces are bound to bitmaps in AppState::LevelView,
// so the drawing functions and this page share them without passing pictures around.
void TileTable::BuildMode7Page() {
    LevelViewState& view = state_.LevelView;
    systemMode7Drag_ = std::make_unique<BlockBrushDragController>();
    // mode7Drag_ does not own its target. It starts at the system controller, which stays alive in
    // systemMode7Drag_ so that it can be restored at any time.
    mode7Drag_ = systemMode7Drag_.get();

    Mode7Tiles = new QFrame(this);
    Mode7Tiles->setObjectName("Mode7Tiles");
    Mode7Tiles->setGeometry(0, 0, kFrameLeft + kFrameWidth, PageHeight(*NormalTiles));
    // The page overlaps the block sheet at (0, 0), so it stays hidden and disabled until
    // ShowMode7Page switches to it.
    Mode7Tiles->hide();
    Mode7Tiles->setEnabled(false);

    auto* sheet = new Mode7Surface(view.Mode7Picture, kSheetBackground, 0, Mode7Tiles);
    sheet->setObjectName("Mode7Picture");
    sheet->setGeometry(kSheetLeft, 0, kMode7PictureSide, kMode7PictureSide);
    sheet->setMouseTracking(true);
    sheet->Move = [this](int b, int s, int x, int y) { Mode7Picture_MouseMove(b, s, x, y); };
    sheet->Press = [this](int b, int s, int x, int y) { Mode7Picture_MouseDown(b, s, x, y); };
    Mode7Picture = sheet;

    Mode7GFX = NewLabel(Mode7Tiles, "Mode7GFX", -1, {}, QRect(0, 0, 128, 128));
    Mode7GFX->hide();

    Mode7TableFrame = NewFrame(Mode7Tiles, "Custom Tile Table",
                               QRect(kFrameLeft, 0, kFrameWidth, kFrameHeight), "Mode7TableFrame", -1);

    auto* table = new Mode7Surface(view.Mode7TablePicture, Qt::black, kBorder, Mode7TableFrame);
    table->setObjectName("Mode7Table");
    table->setGeometry(kInnerLeft, kTableTop, kMode7TableWidth + 2 * kBorder,
                       kMode7TableHeight + 2 * kBorder);
    table->setMouseTracking(true);
    table->Press = [this](int b, int s, int x, int y) { Mode7Table_MouseDown(b, s, x, y); };
    table->Move = [this](int b, int s, int x, int y) { Mode7Table_MouseMove(b, s, x, y); };
    Mode7Table = table;

    auto* preview = new Mode7Surface(view.Mode7PreviewPicture, Qt::black, kBorder, Mode7TableFrame);
    preview->setObjectName("Mode7TilePreview");
    preview->setGeometry(kInnerLeft, kPreviewTop, kMode7PreviewSide + 2 * kBorder,
                         kMode7PreviewSide + 2 * kBorder);
    // The preview is the one surface that takes drops, and so the only one given a Drop handler.
    preview->setAcceptDrops(true);
    preview->Drop = [this](bool fromSheet, int x, int y) { Mode7TilePreview_DragDrop(fromSheet, x, y); };
    SetTag(*preview, "0");
    Mode7TilePreview = preview;

    // On entry the list holds the block sheet's frame alone. Filling it up to index 2 makes the
    // two assignments below valid and leaves element 0 untouched.
    while (Target.size() <= kMode7TableFrame)
        Target.push_back(nullptr);
    Target[kMode7CursorFrame] = NewFrameLabel(Mode7Picture, kMode7CursorFrame);
    Target[kMode7TableFrame] = NewFrameLabel(Mode7Table, kMode7TableFrame);
    // The frame's parent is the bordered widget, so picture point (0, 0) lies at (kBorder,
    // kBorder).
    Target[kMode7TableFrame]->move(kBorder, kBorder);

    // The four quarters run left to right, then down. For q = 3 the column is 1 and the row is 1,
    // so left is kCaptionLeft + 34 and top is kPreviewTop + 20 + 24.
    for (int q = 0; q < 4; ++q) {
        const int left = kCaptionLeft + (q % 2) * (12 + kCaptionWidth);
        const int top = kPreviewTop + 20 + (q / 2) * 24;
        NewLabel(Mode7TableFrame, "DescLabel", q, "$", QRect(left, top, 10, 18));
        auto* caption =
            NewLabel(Mode7TableFrame, "TileTable8x8", q, "FF", QRect(left + 10, top, kCaptionWidth, 18));
        TileTable8x8.push_back(caption);
    }
    // The order is fixed by cmdSaveLoadM7Table_Click, which takes index 0 as save and any other as
    // load.
    const char* buttons[] = {"Save Table", "Load Table"};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(Mode7TableFrame, "cmdSaveLoadM7Table", i, buttons[i],
                                 QRect(kButtonLeft, kPreviewTop + 10 + 30 * i, kButtonWidth, 24));
        connect(button, &QPushButton::clicked, this, [this, i] { cmdSaveLoadM7Table_Click(i); });
        cmdSaveLoadM7Table.push_back(button);
    }
    Mode7Priority = NewCheckBox(Mode7TableFrame, "Mode7Priority", -1, "Mode 7 Priority Bit (EXTBG)",
                                QRect(kInnerLeft, kPriorityTop, kFrameWidth - 2 * kInnerLeft, 20));
    // Only the user's own clicks count: the box set from loaded graphics changes no pixel.
    connect(Mode7Priority, &QCheckBox::clicked, this,
            [this](bool checked) { state_.LevelView.Mode7PriorityChoice = checked; });
    // The window may be created while Mode 7 is already showing; without this it would open on the
    // block sheet.
    if (view.Mode7.Mode7Shown) ShowMode7Page(true);
}

// Visibility and enabled state change together, so the hidden page takes no input. The Mode 7
// pictures are refreshed only on entering, since the page may have missed changes while hidden.
void TileTable::ShowMode7Page(bool mode7) {
    NormalTiles->setVisible(!mode7);
    NormalTiles->setEnabled(!mode7);
    PictureVScroll->setVisible(!mode7);
    Mode7Tiles->setVisible(mode7);
    Mode7Tiles->setEnabled(mode7);
    if (mode7) ShowMode7Pictures();
}

void TileTable::SetMode7DragController(BlockBrushDragController* controller) {
    // A controller passed in stays the caller's property and must live until it is replaced or
    // reset with nullptr.
    mode7Drag_ = controller ? controller : systemMode7Drag_.get();
}

// The message also goes into the window title, where it stays until the title is set again.
void TileTable::ReportMode7Problem(const std::string& problem) {
    state_.Log.AddTaskLogLine(problem);
    setWindowTitle(QString::fromStdString(kTileTableMode7Title + "       " + problem));
}

void TileTable::ReadMode7GFX(const std::filesystem::path& path) {
    LevelViewState& view = state_.LevelView;
    // 256 tiles of 64 bytes make 16384 bytes, all zero at first. The copy below is limited to the
    // smaller size: a file of 1000 bytes leaves the remaining 15384 at zero, and a longer one is
    // cut off.
    std::vector<uint8_t> pixels(static_cast<size_t>(kMode7Tiles) * 64, 0); // 64 bytes a tile
    // The loader's temporary file is the program's own: never read through a link.
    const DoorRead read = ReadThroughDoor(path, FileOwner::Program, kNoFileLimit);
    if (read.Ok()) {
        std::copy_n(read.Bytes->begin(), std::min(read.Bytes->size(), pixels.size()), pixels.begin());
    } else {
        // The loader's temporary file is gone: the graphics it was written from stand in.
        state_.Log.AddTaskLogLine(
            (read.Missing ? "The Mode 7 graphics file " + path.string() + " cannot be read" : read.Message) +
            "; the loaded graphics are shown.");
        pixels = view.Tileset.Mode7Pixels;
    }
    // Must precede the refreshes below, which show what LevelView then holds.
    ReadMode7Graphics(view, state_.Document.Mode7Map(), pixels, state_.Geometry.TileSize);
    {
        // setChecked does not emit clicked, so the user's stored choice is not touched; the
        // blocker silences the box's other signals as well.
        const QSignalBlocker quiet(Mode7Priority);
        Mode7Priority->setChecked(Mode7PriorityOfPixels(view.Tileset.Mode7Pixels));
    }
    ShowMode7Pictures();
    // The canvas belongs to another window, so updating this page's own widgets would not redraw
    // it.
    host_->RefreshMode7Canvas();
}

// Draws nothing into the bitmaps; it copies the chosen offset into the tag, refreshes the captions
// and schedules repaints. Callers must bring the bitmaps up to date first.
void TileTable::ShowMode7Pictures() {
    SetTag(*Mode7TilePreview, QString::number(state_.LevelView.Mode7Table.ChosenOffset));
    ShowMode7Captions();
    Mode7Picture->update();
    Mode7Table->update();
    Mode7TilePreview->update();
}

void TileTable::ShowMode7Captions() {
    const std::array<std::string, 4> captions = Mode7QuarterCaptions(state_.LevelView.Mode7Table);
    // Bounded by both lists, so missing caption labels are skipped instead of being indexed past
    // the end.
    for (size_t q = 0; q < captions.size() && q < TileTable8x8.size(); ++q)
        TileTable8x8[q]->setText(QString::fromStdString(captions[q]));
}

void TileTable::ShowChosenMode7Block() {
    LevelViewState& view = state_.LevelView;
    DrawMode7Preview(view.Mode7PreviewPicture, view.Mode7Picture, view.Mode7Table);
    // An empty table picture has no other blocks to keep, so it is drawn whole. Otherwise
    // redrawing the chosen block alone is enough, because just that one has changed.
    if (view.Mode7TablePicture.Empty())
        DrawMode7TablePicture(view.Mode7TablePicture, view.Mode7Picture, view.Mode7Table);
    else
        DrawMode7TableBlock(view.Mode7TablePicture, view.Mode7Picture, view.Mode7Table,
                            view.Mode7Table.ChosenBlock());
    ShowMode7Pictures();
}

void TileTable::Mode7Picture_MouseMove(int /*button*/, int /*shift*/, int x, int y) {
    services_.RequestAutoFocus(objectName(), Mode7Picture->objectName());
    const Mode7SheetHover hover = Mode7SheetHoverAt(x, y);
    // This is the tile a later drag will carry: the drag data holds only the sheet's name, and the
    // drop handler reads HoverIndex.
    state_.LevelView.HoverIndex = hover.Tile;
    Target[kMode7CursorFrame]->setGeometry(hover.Left, hover.Top, kMode7SheetCell, kMode7SheetCell);
}

void TileTable::Mode7Picture_MouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {
    // The tile dragged is the one last hovered: the press itself does not choose.
    auto data = std::make_unique<QMimeData>();
    data->setData(kMode7TileMimeType, QByteArray(kMode7SheetName));
    QPixmap icon(kMode7SheetCell, kMode7SheetCell);
    // A plain white square serves as the drag picture when the host returns a null icon.
    icon.fill(Qt::white);
    if (const QPixmap shown = host_->BtsDragIcon(); !shown.isNull()) icon = shown;
    mode7Drag_->StartDrag(*Mode7Picture, std::move(data), icon);
}

void TileTable::Mode7TilePreview_DragDrop(bool fromSheet, int x, int y) {
    if (!fromSheet) return; // only tiles of the sheet fit the table's bytes
    LevelViewState& view = state_.LevelView;
    // A false result means the table did not take the tile, so nothing needs redrawing.
    if (!DropOnMode7Preview(view.Mode7Table, view.HoverIndex, x, y)) return;
    ShowChosenMode7Block();
}

void TileTable::Mode7Table_MouseDown(int button, int /*shift*/, int x, int y) {
    LevelViewState& view = state_.LevelView;
    const Mode7TableChoice choice = ChooseMode7Block(view.Mode7Table, button, x, y);
    // The frame moves on every call, even when no block is chosen, which is how it follows the
    // pointer. The border is added because the choice is in picture pixels: a FrameLeft of 16
    // becomes 17 in the widget.
    Target[kMode7TableFrame]->move(choice.FrameLeft + kBorder, choice.FrameTop + kBorder);
    if (!choice.ChosenBlock) return;
    // Choosing alters no table bytes, so the table bitmap stays valid and only the preview has to
    // be drawn anew.
    DrawMode7Preview(view.Mode7PreviewPicture, view.Mode7Picture, view.Mode7Table);
    ShowMode7Pictures();
}

void TileTable::Mode7Table_MouseMove(int button, int shift, int x, int y) {
    services_.RequestAutoFocus(objectName(), Mode7Table->objectName());
    // Shares the press handler, but with the mask of held buttons: 0 while hovering, and the
    // button's bit while dragging, so ChooseMode7Block can tell them apart.
    Mode7Table_MouseDown(button, shift, x, y);
}

void TileTable::cmdSaveLoadM7Table_Click(int index) {
    OpenSave dialog(services_.DialogLink(), services_.FileDialogs());
    dialog.SetFilter(kKoTTFilter);
    // Always the program's own menus folder, whatever folder the open ROM has.
    dialog.SetInitDir(QString::fromStdString(FilesPath("Menus/").string()));
    const bool save = index == 0;
    // A cancelled dialog ends here with table and pictures unchanged.
    if (!(save ? dialog.ShowSave() : dialog.ShowOpen())) return;
    const QString chosen = dialog.FileName();
    if (chosen.isEmpty()) return;

    LevelViewState& view = state_.LevelView;
    const std::filesystem::path path = chosen.toStdString();
    if (save) {
        // Saving passes the chosen name through KoTTFileName, whereas loading below uses it
        // exactly as picked.
        const WriteStatus result = SaveKoTT(view.Mode7Table, KoTTFileName(path));
        if (!result.ok) {
            ReportMode7Problem(result.message);
            state_.Log.AddTaskLogLine(NotWrittenLogLine(KoTTFileName(path).string(), result.message));
        }
        return;
    }
    const WriteStatus result = LoadKoTT(view.Mode7Table, path);
    // A failed load returns before any redraw, leaving the table picture as it was.
    if (!result.ok) {
        ReportMode7Problem(result.message);
        return;
    }
    // The chosen block, its preview and its captions stay as they were.
    DrawMode7TablePicture(view.Mode7TablePicture, view.Mode7Picture, view.Mode7Table);
    Mode7Table->update();
}
