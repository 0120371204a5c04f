/*
 * Builds the tileset window and runs its block editor: the user picks a block, changes the tile,
 * palette row, priority and flips of its four quarters, and saves the tile tables to the ROM. The
 * tables and colours being edited live in the shared state's tileset data, while the document
 * keeps what was last read from the file; an edit is the difference between the two. The hidden
 * scroll bar TileTableScroll1 holds the current block, and a change of its value fills the fields
 * from the table. Field changes go back into the table on a paste or a save. A tileset choice
 * passes through the host, and ShowMainWindowChoice then refills the window before the tables are
 * remembered as read.
 */
#include "graphics/TilesetEditor.h"

#include "render/cre_offsets.h"
#include "room/tileset_table.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "core/key_state.h"
#include "core/space_text.h"
#include "document/AppState.h"
#include "document/rom_opening.h"
#include "graphics/TilesetPaletteMenu.h"
#include "graphics/tile_sheet.h"
#include "graphics/tile_table_entry.h"
#include "graphics/tileset_block_save.h"
#include "graphics/tileset_editor_picture.h"
#include "graphics/tileset_palette_edit.h"
#include "graphics/tileset_saves.h"
#include "platform/bitmap_image.h"
#include "platform/file_read.h"
#include "render/panel_pictures.h"
#include "render/tileset_files.h"
#include "render/tileset_graphics_export.h"
#include "render/tileset_loader.h"
#include "widgets/ColourKit.h"
#include "widgets/HexBox.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"
#include "widgets/wheel_guard.h"

using namespace tileset_editor;

namespace {

constexpr int kMenuBarHeight = 20;
constexpr int kPageTabsHeight = 20;
constexpr int kBarThickness = 17;
constexpr int kPreviewWidth = 512;
constexpr int kPreviewHeight = 514;
// The blocks lie 32 to a row, so 1024 blocks make 32 rows of 16 pixels, or 512. The view shows 16
// of these rows, which leaves 16 steps for VScroll1.
constexpr int kPreviewViewHeight = 256;
constexpr int kBlockRowPixels = 16;
constexpr int kSheetRowPixels = 16;
constexpr int kMenu8x8LargeChange = 16;
constexpr int kVScroll1LargeChange = 8;
// Counts, not last indices: the block bar runs to 1023, or to 767 in area-6 mode.
constexpr int kBlockCount = 1024;
constexpr int kArea6BlockCount = 768;
// Drag code of a tile from the sheet. Codes 0 to 7 are palette rows and 8 and 9 the holding rows,
// so a new source must stay clear of these, and it must fit a byte because SetDragSource and the
// payload cut it to one.
constexpr int kSheetTileCode = 255;
const QColor kFrameGrey(0xE0, 0xE0, 0xE0);

// `count` bytes of the sheet from `offset`; those past its end are zero.
std::vector<uint8_t> BytesAt(std::span<const uint8_t> sheet, int64_t offset, size_t count) {
    // Zeros come first, so a short read needs no padding afterwards. With a sheet of 100 bytes,
    // offset 96 and count 32, 4 bytes are copied and 28 stay zero.
    std::vector<uint8_t> bytes(count, 0);
    // This test must come before the copy: it keeps sheet.size() - from below from wrapping round
    // to a huge unsigned number.
    if (offset < 0 || static_cast<uint64_t>(offset) >= sheet.size()) return bytes;
    const size_t from = static_cast<size_t>(offset);
    std::copy_n(sheet.begin() + static_cast<std::ptrdiff_t>(from), std::min(count, sheet.size() - from),
                bytes.begin());
    return bytes;
}

// The window's frames are grey, as the window's background is not.
QGroupBox* Grey(QGroupBox* frame) {
    // Without this Qt does not paint a child widget's own Window colour, and the palette change
    // below would not show.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, kFrameGrey);
    frame->setPalette(palette);
    return frame;
}

// A quarter with priority lies over the block's centre mark, one without under it.
void Restack(QWidget& picture, bool priority) {
    // raise() and lower() move the picture among the children of its parent. The mark itself is
    // not moved, so one call for each quarter is enough to show all four priorities.
    if (priority)
        picture.raise();
    else
        picture.lower();
}

QLabel* NewFrameLabel(QWidget* parent, int index) {
    // Starts as 16 x 16 at the top left corner. The sheet's frame is then moved by
    // GraphicSheetPicture_MouseMove, the preview's by ShowCurrentBlock. It is disabled because it
    // only marks a place and takes no input.
    auto* frame = NewOutline(parent, "Target", index, QRect(0, 0, 16, 16));
    frame->setEnabled(false);
    return frame;
}

} // namespace

TilesetEditor::TilesetEditor(AppState& state, EditorServices& services, TilesetDocument& document,
                             std::unique_ptr<TilesetEditorHost> host)
    : ManagedWindow(kManagedTilesetEditor), UnsavedEdits("Tileset Editor", Reloads::WithTileset),
      state_(state), services_(services), document_(document), host_(std::move(host)), quarters_(4) {
    AskThrough(services);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(kWidth, kHeight);
    // Sized before any frame is built, because BuildSheetFrame stores into slot 0 and
    // BuildPreviewFrame into slot 1.
    Target.assign(2, nullptr);
    // The order of these calls matters. The preview frame is placed from the sheet frame, the info
    // frame from the preview frame, and the editor pages from the info frame. BuildPaletteFrame
    // also makes the slots that the later pages fill, and BuildSpecialFrame ends by showing page
    // 0.
    BuildMenus();
    BuildSheetFrame();
    BuildPreviewFrame();
    BuildInfoFrame();
    BuildPaletteFrame();
    BuildBlockEditorFrame();
    BuildSpecialFrame();
    BuildPointerPanel();
    // The tables with the shown block's fields, and the colours, against what the document read.
    WatchAgainstRead(kTableEdits, [this] {
        // During the reload in ReloadKeepingTableEdits the edited tables still differ from what
        // was read. Reporting that would make the reload ask about edits that are about to be put
        // back.
        if (puttingBackTables_) return false;
        // Compares copies that include the fields of the shown block, so a flip box that was just
        // ticked counts as an edit before anything has stored it in the table.
        const HeldTables held = TablesHeld();
        return document_.Loaded() &&
               (held.first != document_.CreTableRead() || held.second != document_.SceTableRead());
    });
    WatchAgainstRead(kPaletteEdits, [this] { return document_.Loaded() && document_.Edited(kPaletteBytes); });
    Load();
}

TilesetEditor::~TilesetEditor() = default;

void TilesetEditor::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName("MenuBar");
    MenuBar->setGeometry(0, 0, kWidth, kMenuBarHeight);
    QMenu* gfx = MenuBar->addMenu("GFX");
    gfx->setObjectName("mnuGFXGFX");
    const char* gfxItems[] = {"Export CRE Graphics", "Import CRE Graphics", "Export SCE Graphics",
                              "Import SCE Graphics"};
    // The position of a caption is the index its handler receives: 0 and 1 export and import the
    // CRE part, 2 and 3 the SCE part. The tile table menu below follows the same order, so
    // captions cannot be reordered alone.
    for (int i = 0; i < 4; ++i) {
        QAction* item = gfx->addAction(gfxItems[i]);
        NameControl(*item, "mnuIEGFX", i);
        connect(item, &QAction::triggered, this, [this, i] { mnuIEGFX_Click(i); });
        mnuIEGFX.push_back(item);
    }
    QMenu* tables = MenuBar->addMenu("Tile Table");
    tables->setObjectName("mnuGFXTileTable");
    const char* tableItems[] = {"Export CRE Tile Table", "Import CRE Tile Table", "Export SCE Tile Table",
                                "Import SCE Tile Table"};
    for (int i = 0; i < 4; ++i) {
        QAction* item = tables->addAction(tableItems[i]);
        NameControl(*item, "mnuIETileTables", i);
        connect(item, &QAction::triggered, this, [this, i] { mnuIETileTables_Click(i); });
        mnuIETileTables.push_back(item);
    }
    QMenu* palette = MenuBar->addMenu("Palette");
    palette->setObjectName("mnuGFXPalette");
    for (int i = 0; i < 2; ++i) {
        QAction* item = palette->addAction(i == 0 ? "Export Palette" : "Import Palette");
        NameControl(*item, "mnuSaveLoadPalette", i);
        connect(item, &QAction::triggered, this, [this, i] { mnuSaveLoadPalette_Click(i); });
        mnuSaveLoadPalette.push_back(item);
    }
}

void TilesetEditor::mnuSaveLoadPalette_Click(int index) {
    // The menu code reaches the window only through this struct. The callbacks look the palette up
    // when they are called instead of holding a copy, so they see the colours as they are at that
    // moment.
    TilesetPaletteMenuHost host;
    host.Rom = &state_.Rom;
    host.Link = &services_.DialogLink();
    host.Dialogs = services_.FileDialogs();
    host.Owner = this;
    host.TilesetIndex = GraphicSetCombo1->currentIndex();
    host.PaletteTypeIndex = host_->PaletteTypeIndex();
    host.TruePalette = [this] { return state_.LevelView.Tileset.TruePalette; };
    host.SetTruePalette = [this](const std::vector<uint32_t>& colours) {
        std::vector<uint32_t>& palette = state_.LevelView.Tileset.TruePalette;
        // The palette grows when needed but never shrinks here. With 128 colours in memory and 16
        // given, the first 16 are replaced and the other 112 stay.
        if (palette.size() < colours.size()) palette.resize(colours.size());
        std::copy(colours.begin(), colours.end(), palette.begin());
    };
    host.SetCaption = [this](const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); };
    host.ShowRefusal = [this](const std::string& caption) { ShowRefusalCaption(*this, caption, state_.Log); };
    host.ShowNotSaved = [this](const std::string& caption) {
        ::ShowRefusedSave(*this, caption, state_.Log, services_);
    };
    host.Log = [this](const std::string& line) { state_.Log.AddTaskLogLine(line); };
    // Goes through the grid's own press handler, at the same point Load uses, so the selection
    // takes the same path as a left click by the user.
    host.SelectColourZero = [this] { Palette1_MouseDown(kLeftButton, 0, 4, 6); };
    RunTilesetPaletteMenu(index, host);
}

void TilesetEditor::BuildSheetFrame() {
    // The width is the sheet view plus 43 pixels: 4 at the left, 17 for the scroll bar, a gap of
    // 2, 18 for the palette buttons and 2 at the right.
    GFXFrame1 = Grey(
        NewFrame(this, "Tilesheet Tiles",
                 QRect(2, kMenuBarHeight, kSheetViewWidth + kBarThickness + 26, kHeight - kMenuBarHeight),
                 "GFXFrame1", -1));
    auto* sheet = new Picture("GraphicSheetPicture", GFXFrame1);
    sheet->setGeometry(4, 16, kSheetViewWidth, kSheetViewHeight);
    // Moves must arrive with no button held, because the move handler picks the tile under the
    // pointer and a later press drags that tile.
    sheet->setMouseTracking(true);
    sheet->Press = [this](int b, int s, int x, int y) { GraphicSheetPicture_MouseDown(b, s, x, y); };
    sheet->Move = [this](int b, int s, int x, int y) { GraphicSheetPicture_MouseMove(b, s, x, y); };
    sheet->Key = [this](int k, int s) { GraphicSheetPicture_KeyDown(k, s); };
    GraphicSheetPicture = sheet;
    Picture1 = NewLabel(GraphicSheetPicture, "Picture1", -1, {});
    Picture1->hide();
    Target[0] = NewFrameLabel(GraphicSheetPicture, 0);

    Menu8x8VScroll1 = new QScrollBar(Qt::Vertical, GFXFrame1);
    Menu8x8VScroll1->setObjectName("Menu8x8VScroll1");
    Menu8x8VScroll1->setGeometry(4 + kSheetViewWidth, 16, kBarThickness, kSheetViewHeight);
    // A starting range only; RefreshTileTablePalette sets the maximum again from the number of
    // rows it has drawn.
    Menu8x8VScroll1->setRange(0, 34);
    Menu8x8VScroll1->setPageStep(kMenu8x8LargeChange);
    ScrollsView(*Menu8x8VScroll1);
    connect(Menu8x8VScroll1, &QScrollBar::valueChanged, this, [this] { Menu8x8VScroll1_Change(); });

    // The palette rows the sheet is drawn with; 1-7 are made by the window's load.
    auto* first = NewButton(GFXFrame1, "PaletteDisplay", 0, "0");
    first->setCheckable(true);
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    first->setGeometry(6 + kSheetViewWidth + kBarThickness, 16, 18, 18);
    // The Tag of button 0 stands for the whole column: PaletteRow() reads the chosen row from it,
    // whichever button is pressed.
    SetTag(*first, "0");
    PaletteDisplay.push_back(first);
}

void TilesetEditor::BuildPreviewFrame() {
    const int left = GFXFrame1->x() + GFXFrame1->width() + 2;
    TableFrame1 = Grey(NewFrame(this, "Tile Table",
                                QRect(left, kMenuBarHeight, kWidth - left - 2, 16 + kPreviewViewHeight + 24),
                                "TableFrame1", 1));
    Frame1 = new QWidget(TableFrame1);
    Frame1->setObjectName("Frame1");
    // This widget is the window onto the taller preview picture, which is its child and is clipped
    // by it. VScroll1_Change scrolls by moving the child up.
    Frame1->setGeometry(4, 16, kPreviewWidth, kPreviewViewHeight);
    auto* preview = new Picture("GraphicsMenuPreview", Frame1);
    preview->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);
    preview->Key = [this](int k, int s) { GraphicsMenuPreview_KeyDown(k, s); };
    preview->setMouseTracking(true);
    preview->Press = [this](int b, int s, int x, int y) { GraphicsMenuPreview_MouseDown(b, s, x, y); };
    preview->Move = [this](int b, int s, int x, int y) { GraphicsMenuPreview_MouseMove(b, s, x, y); };
    preview->Release = [this](int b, int s, int x, int y) { GraphicsMenuPreview_MouseUp(b, s, x, y); };
    GraphicsMenuPreview = preview;
    Target[1] = NewFrameLabel(GraphicsMenuPreview, 1);

    VScroll1 = new QScrollBar(Qt::Vertical, TableFrame1);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setGeometry(4 + kPreviewWidth, 16, kBarThickness, kPreviewViewHeight);
    VScroll1->setRange(0, 16);
    VScroll1->setPageStep(kVScroll1LargeChange);
    ScrollsView(*VScroll1);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    ClipboardSelect = NewCheckBox(TableFrame1, "ClipboardSelect", -1, "Allow Clipboard Selection",
                                  QRect(4, 16 + kPreviewViewHeight + 2, 200, 20));
    // The box writes its option as it changes; the settings keep it.
    connect(ClipboardSelect, &QCheckBox::toggled, this,
            [this](bool checked) { state_.Options.ClipboardSelect = checked ? 1 : 0; });
}

void TilesetEditor::BuildInfoFrame() {
    const int left = TableFrame1->x();
    const int top = TableFrame1->y() + TableFrame1->height() + 2;
    InfoFrame1 = Grey(NewFrame(this, "GFX Info", QRect(left, top, 180, kHeight - top - 2), "InfoFrame1", -1));
    auto* heading =
        NewLabel(InfoFrame1, "GFXPointerLabel1", 0, "SCE Tileset   CRE Tileset", QRect(6, 16, 170, 16));
    GFXPointerLabel1.push_back(heading);
    GraphicSetCombo1 = new QComboBox(InfoFrame1);
    GraphicSetCombo1->setObjectName("GraphicSetCombo1");
    GraphicSetCombo1->setGeometry(6, 34, 78, 22);
    // activated comes from a choice by the user and not from setCurrentIndex, so filling the list
    // or following the main window does not run this handler. The block editor's row lists use
    // currentIndexChanged for the opposite reason.
    connect(GraphicSetCombo1, &QComboBox::activated, this, [this] { GraphicSetCombo1_Click(); });
    GraphicCRESetCombo1 = new QComboBox(InfoFrame1);
    GraphicCRESetCombo1->setObjectName("GraphicCRESetCombo1");
    GraphicCRESetCombo1->setGeometry(92, 34, 78, 22);
    for (int i = 0; i < 4; ++i)
        GraphicCRESetCombo1->addItem(QString::fromStdString("$" + HexPad(i, 2)));
    connect(GraphicCRESetCombo1, &QComboBox::activated, this, [this] { GraphicCRESetCombo1_Click(); });
    // The variant palettes take the CRE-set list's place on a ROM that has them.
    AegisCombo1 = new QComboBox(InfoFrame1);
    AegisCombo1->setObjectName("AegisCombo1");
    AegisCombo1->setGeometry(92, 34, 78, 22);
    for (int i = 0; i < 6; ++i)
        AegisCombo1->addItem(QString("Palette %1").arg(i));
    AegisCombo1->hide();
    AegisCombo1->setEnabled(false);
    connect(AegisCombo1, &QComboBox::activated, this, [this] {
        // The list has already moved to the new item when this runs. The palette follows only if
        // MayShowChosenItem agrees.
        if (MayShowChosenItem(*this, *AegisCombo1)) AegisCombo1_Click();
    });
}

// The three editor frames share the place right of "GFX Info"; the tabs above them show one.
QRect TilesetEditor::PageRect() const {
    // Measured from the info frame, so this can be called only once BuildInfoFrame has run. The
    // strip above the returned rectangle is kept free for the tabs.
    const int left = InfoFrame1->x() + InfoFrame1->width() + 2;
    const int top = InfoFrame1->y() + kPageTabsHeight;
    return QRect(left, top, kWidth - left - 2, kHeight - top - 2);
}

void TilesetEditor::BuildPaletteFrame() {
    // The slots are fixed: 0 is the tile table page, 1 the palette page and 3 the special graphics
    // page. No page built here takes slot 2, which is why the loops over this list test for null.
    TileTableFrame1.assign(4, nullptr);
    PageTabs = new QTabBar(this);
    PageTabs->setObjectName("PageTabs");
    PageTabs->setGeometry(PageRect().x(), InfoFrame1->y(), PageRect().width(), kPageTabsHeight);
    for (const char* caption : {"Tile Table Editor", "Palette Editor", "Special GFX"})
        PageTabs->addTab(caption);
    // Connected after the tabs are added: adding the first tab makes it current and emits the
    // signal, at a time when none of the pages exists.
    connect(PageTabs, &QTabBar::currentChanged, this, [this](int tab) { ShowPage(tab); });

    auto* frame = Grey(NewFrame(this, "Palette Editor", PageRect(), "TileTableFrame1", 1));
    TileTableFrame1[1] = frame;
    auto* grid = new Picture("Palette1", frame);
    grid->setGeometry(4, 16, 16 * kGridCellWidth, 8 * kGridCellHeight);
    grid->setMouseTracking(true);
    grid->Press = [this](int b, int s, int x, int y) { Palette1_MouseDown(b, s, x, y); };
    grid->Move = [this](int, int, int x, int y) {
        SetDragSource(kDragGrid);
        state_.LevelView.HoverIndex = GridCellAt(x, y);
    };
    grid->AcceptKitDrops(
        [this](ColourDragPayload p, int x, int y) { Palette1_DragDrop(p.Code, p.Index, x, y); });
    SetTag(*grid, "0");
    Palette1 = grid;
    for (int row = 0; row < 2; ++row) {
        auto* holding = new Picture(row == 0 ? "Palette2" : "Palette3", frame);
        holding->setGeometry(4, 146 + 16 * row, 16 * kGridCellWidth, kGridCellHeight);
        holding->setToolTip("Drag-and-drop palette holder");
        holding->setMouseTracking(true);
        const int code = row == 0 ? kDragHoldingRow1 : kDragHoldingRow2;
        holding->Move = [this, code](int, int, int x, int) {
            SetDragSource(code);
            state_.LevelView.HoverIndex = HoldingCellAt(x);
        };
        holding->Press = [this, holding, code](int button, int, int x, int) {
            if (button != kLeftButton) return;
            // The cell is worked out again from the press itself, so the drag carries the right
            // colour even if no move came before it.
            state_.LevelView.HoverIndex = HoldingCellAt(x);
            StartTileDrag(*holding, code, state_.LevelView.HoverIndex);
        };
        holding->AcceptKitDrops([this, row](ColourDragPayload p, int x, int y) {
            HoldingRow_DragDrop(row, p.Code, p.Index, x, y);
        });
        (row == 0 ? Palette2 : Palette3) = holding;
    }
    const int right = 4 + 16 * kGridCellWidth + 2;
    // Buttons 0 to 7 stand for palette rows, four to a line: button 5 lies at right + 52, 36.
    // Buttons 8 and 9 sit beside the two holding rows, at heights 146 and 162. The index doubles
    // as the drag code, so TileTablePalette2_DragDrop depends on this numbering.
    for (int i = 0; i < 10; ++i) {
        auto* button = NewButton(frame, "TileTablePalette2", i, i < 8 ? QString::number(i) : QString());
        if (i < 8)
            button->setGeometry(right + 18 + 34 * (i % 4), 16 + 20 * (i / 4), 32, 18);
        else
            button->setGeometry(right, 146 + 16 * (i - 8), 14, kGridCellHeight);
        // Each button is a drag source (its index is the code) and a drop target.
        button->setMouseTracking(true);
        button->setAcceptDrops(true);
        button->installEventFilter(this);
        TileTablePalette2.push_back(button);
    }
    NewLabel(frame, "DescLabel", 6, "Palette Index", QRect(right + 18, 58, 80, 16));
    PaletteIndexLabel = NewLabel(frame, "PaletteIndexLabel", -1, "$00", QRect(right + 100, 58, 36, 16));
    const char* channelColours[] = {"#8080FF", "#80FF80", "#FF8080"}; // blue, green, red
    // Index 0 is blue, 1 green and 2 red, but the rows are laid out from red down: red at height
    // 78, green at 98, blue at 118. Counting down also makes the controls in that order, which is
    // the order the Tab key follows by default.
    for (int k = 2; k >= 0; --k) {
        const int y = 78 + 20 * (2 - k);
        auto* bar = new QScrollBar(Qt::Horizontal, frame);
        NameControl(*bar, "RGBScroll1", k);
        bar->setRange(0, 31);
        bar->setGeometry(right + 18, y, 100, 16);
        connect(bar, &QScrollBar::valueChanged, this, [this] { RGBScroll1_Change(); });
        RGBScroll1[static_cast<size_t>(k)] = bar;
        auto* value = new DragSourceLabel(frame);
        value->setText("00");
        NameControl(*value, "ColorLabel", k);
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(QString("background: %1;").arg(channelColours[k]));
        value->setGeometry(right + 122, y, 24, 16);
        // The labels drag the selected colour.
        value->Hovered = [this] { SetDragSource(kDragColourLabel); };
        value->Payload = [this] {
            return ColourDragPayload{static_cast<uint8_t>(kDragColourLabel),
                                     static_cast<uint16_t>(state_.LevelView.HoverIndex & 0xFFFF)};
        };
        ColorLabel[static_cast<size_t>(k)] = value;
    }
    NewLabel(frame, "HexLabel", 9, "Hex: $", QRect(right + 18, 140, 40, 18));
    PaletteHex = NewHexBox(frame, "PaletteHex", -1, 6);
    PaletteHex->setGeometry(right + 58, 140, 60, 18);
    connect(PaletteHex, &QLineEdit::textChanged, this, [this] { PaletteHex_Change(); });
    SavePalette = NewButton(frame, "PaletteSave1", -1, "Save Palette", QRect(right + 18, 160, 100, 18));
    connect(SavePalette, &QPushButton::clicked, this, [this] { PaletteSave1_Click(); });
}

void TilesetEditor::BuildBlockEditorFrame() {
    auto* frame = Grey(NewFrame(this, "Tile Table Editor", PageRect(), "TileTableFrame1", 0));
    TileTableFrame1[0] = frame;
    // The 2 x 2 square of the quarters; the red mark over their inner corners shows, by what lies
    // over it, which quarters have priority.
    constexpr int kSquareLeft = 24, kSquareTop = 34, kStep = 49;
    const char* drags[] = {"Copy 16x16 Tilesheet", "Copy Tilesheet Palettes"};
    for (int i = 0; i < 2; ++i) {
        auto* box = NewCheckBox(frame, "TileDragCheck", i, drags[i], QRect(206, 16 + 18 * i, 154, 18));
        connect(box, &QCheckBox::clicked, this, [this, i] { TileDragCheck_Click(i); });
        TileDragCheck.push_back(box);
    }
    CentreMark = NewButton(frame, "Command1", -1, {});
    CentreMark->setEnabled(false);
    CentreMark->setStyleSheet("background: red; border: none;");
    // The mark is 20 pixels wide and starts at 39, so its middle lies at 49, the step between the
    // quarters. About 10 pixels of it therefore reach over each of the four inner corners.
    CentreMark->setGeometry(kSquareLeft + 39, kSquareTop + 39, 20, 20);
    NewLabel(frame, "Tilesheet GFX", QRect(136, 34, 68, 16));
    for (int q = 0; q < 4; ++q) {
        const int column = q % 2, row = q / 2;
        const int x = kSquareLeft + kStep * column;
        const int y = kSquareTop + kStep * row;
        auto* quarter = new Picture("TileTablePicture3", frame);
        SetControlIndex(*quarter, q);
        quarter->setGeometry(x, y, kLargeQuarterSide + 2, kLargeQuarterSide + 2);
        quarter->setStyleSheet("border: 1px solid black;");
        quarter->SetInset(1);
        // Acts on the release, and on the left button only. TileTablePicture3_Click then settles
        // the priorities from the point inside the quarter.
        quarter->Release = [this, q](int button, int, int px, int py) {
            if (button == kLeftButton) TileTablePicture3_Click(q, px, py);
        };
        quarter->AcceptKitDrops([this, q](ColourDragPayload payload, int px, int py) {
            TileTablePicture3_DragDrop(q, payload.Code, payload.Index, px, py);
        });
        quarter->Key = [this](int keyCode, int shift) {
            if (shift == kCtrlHeld && keyCode == 'S') TileTableSave1_Click(); // also while it is off
        };
        TileTablePicture3.push_back(quarter);
        // X flip along the outer horizontal edge, Y flip along the outer vertical edge, the
        // palette button at the outer corner.
        auto* hflip = NewCheckBox(frame, "TileTableHFlip", q, {});
        hflip->setToolTip("Horizontal Flip");
        hflip->setGeometry(x + 17, row == 0 ? y - 16 : y + 52, 16, 14);
        // clicked comes from the user alone, not from setChecked. Code that sets the flip boxes,
        // such as UpdateTileTable1 and the paste, must therefore call UpdateLarge8x8 itself. The
        // vertical box below follows the same rule.
        connect(hflip, &QCheckBox::clicked, this, [this, q] { UpdateLarge8x8(q); });
        TileTableHFlip.push_back(hflip);
        auto* vflip = NewCheckBox(frame, "TileTableVFlip", q, {});
        vflip->setToolTip("Vertical Flip");
        vflip->setGeometry(column == 0 ? x - 16 : x + 52, y + 17, 14, 16);
        connect(vflip, &QCheckBox::clicked, this, [this, q] { UpdateLarge8x8(q); });
        TileTableVFlip.push_back(vflip);
        auto* paletteButton = NewButton(frame, "TileTablePaletteCommand1", q, "0");
        paletteButton->setStyleSheet("background: #FFFFC0;");
        paletteButton->setGeometry(column == 0 ? x - 18 : x + 52, row == 0 ? y - 18 : y + 52, 18, 16);
        // The filter serves the right button, which steps the row down; the clicked signal below
        // covers the left button, which steps it up.
        paletteButton->installEventFilter(this);
        connect(paletteButton, &QPushButton::clicked, this,
                [this, q] { TileTablePaletteCommand1_Click(q, true); });
        TileTablePaletteCommand1.push_back(paletteButton);
        NewLabel(frame, "$", QRect(140 + 34 * column, 52 + 20 * row, 8, 18));
        auto* tile = NewLabel(frame, "TileTable8x8", q, "000");
        tile->setFrameShape(QFrame::Box);
        tile->setGeometry(148 + 34 * column, 52 + 20 * row, 26, 18);
        TileTable8x8.push_back(tile);
        // The palette row's list and the priority box lie outside the frame's visible area: the
        // palette button and the picture's click set them.
        auto* rowList = new QComboBox(frame);
        NameControl(*rowList, "TileTablePalette", q);
        rowList->setToolTip("Palette Number");
        for (int r = 0; r < 8; ++r)
            rowList->addItem(QString::number(r));
        rowList->setCurrentIndex(0);
        rowList->setGeometry(-100, -100, 40, 20);
        KeepOffTabChain(*rowList);
        // currentIndexChanged also fires when code sets the row, and SetRow relies on that. The
        // connection must come after the list is filled: adding the first item changes the index,
        // and the handler looks this list up in TileTablePalette, where it is not yet stored.
        connect(rowList, &QComboBox::currentIndexChanged, this, [this, q] { TileTablePalette_Click(q); });
        TileTablePalette.push_back(rowList);
        auto* priority = NewCheckBox(frame, "TileTablePriority", q, {});
        priority->setToolTip("Priority");
        priority->setGeometry(-100, -100, 20, 20);
        KeepOffTabChain(*priority);
        TileTablePriority.push_back(priority);
    }
    // The buttons start clear of the right-hand column of tile numbers, which ends at 208.
    const char* copies[] = {"Copy Tile", "Paste Tile"};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(frame, "TileTableCopy", i, copies[i], QRect(210 + 74 * i, 60, 72, 20));
        // On the paste button this Tag tells whether anything has been copied: "0" until the first
        // copy, then "1". RefreshAfterChoice needs it to turn the button on again after a Mode 7
        // tileset had turned it off.
        SetTag(*button, "0");
        TileTableCopy.push_back(button);
    }
    TileTableCopy[1]->setEnabled(false);
    TileTableSave1 = NewButton(frame, "TileTableSave1", -1, "Save Table", QRect(210, 84, 146, 20));
    connect(TileTableSave1, &QPushButton::clicked, this, [this] { TileTableSave1_Click(); });
    // Never shown: its value is the number of the current block, and every way of choosing a block
    // goes through setValue. That gives the clamping to the valid range and one place,
    // UpdateTileTable1, where the fields are refilled.
    TileTableScroll1 = new QScrollBar(Qt::Horizontal, frame);
    TileTableScroll1->setObjectName("TileTableScroll1");
    TileTableScroll1->setRange(0, kBlockCount - 1);
    TileTableScroll1->setPageStep(32);
    TileTableScroll1->hide();
    connect(TileTableScroll1, &QScrollBar::valueChanged, this, [this] { UpdateTileTable1(); });
    NewLabel(frame, "Tile", QRect(206, 110, 30, 20));
    TileTableLabel1 = NewLabel(frame, "TileTableLabel1", -1, "$000");
    TileTableLabel1->setFrameShape(QFrame::Box);
    TileTableLabel1->setGeometry(236, 110, 40, 20);
    for (int i = 0; i < 2; ++i)
        connect(TileTableCopy[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { TileTableCopy_Click(i); });
}

void TilesetEditor::BuildSpecialFrame() {
    auto* frame = Grey(NewFrame(this, "Special GFX", PageRect(), "TileTableFrame1", 3));
    TileTableFrame1[3] = frame;
    SpecialGFXCombo = new QComboBox(frame);
    SpecialGFXCombo->setObjectName("SpecialGFXCombo");
    SpecialGFXCombo->setToolTip("Palette Number");
    SpecialGFXCombo->setGeometry(6, 18, 200, 22);
    connect(SpecialGFXCombo, &QComboBox::activated, this, [this] { SpecialGFXCombo_Click(); });
    NewLabel(frame, "SpecialGFXLabel", -1, "PC $", QRect(6, 46, 30, 20));
    SpecialGFXAddress = NewHexBox(frame, "SpecialGFXAddress", -1, 6);
    SpecialGFXAddress->setGeometry(36, 46, 70, 20);
    connect(SpecialGFXAddress, &QLineEdit::textChanged, this, [this] { SpecialGFXAddress_Change(); });
    const char* captions[] = {"Export Graphics", "Import Graphics"};
    for (int i = 0; i < 2; ++i) {
        auto* button =
            NewButton(frame, "SpecialGFXRipSave1", i, captions[i], QRect(6 + 104 * i, 72, 100, 22));
        connect(button, &QPushButton::clicked, this, [this, i] { SpecialGFXRipSave1_Click(i); });
        SpecialGFXRipSave1.push_back(button);
    }
    // Done in the last builder, when the pages that take a slot are in place. The filter sees
    // mouse moves over a page and passes the focus to the preview, so its keys work.
    for (QGroupBox* f : TileTableFrame1)
        if (f) f->installEventFilter(this);
    ShowPage(0);
}

void TilesetEditor::ShowPage(int tab) {
    // Maps a tab's position to its slot in TileTableFrame1. The third tab shows slot 3, so a tab
    // number must not be used as a slot directly.
    const int frames[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        if (QGroupBox* f = TileTableFrame1[static_cast<size_t>(frames[i])]) f->setVisible(i == tab);
}

void TilesetEditor::Load() {
    // 1: the buffer; 3: palette rows 1-7 beside row 0, row 0 pressed.
    sheet_.Resize(kSheetBufferWidth, kSheetBufferHeight, 0xFF000000);
    // 2: every drag source of the window drags with the block brush's icon.
    dragIcon_ = PixmapOf(BlockBrushDragIcon());
    for (int i = 1; i < 8; ++i) {
        QPushButton* before = PaletteDisplay.back();
        auto* button = NewButton(GFXFrame1, "PaletteDisplay", i, QString::number(i));
        button->setCheckable(true);
        button->setGeometry(before->x(), before->y() + before->height(), before->width(), before->height());
        button->show();
        PaletteDisplay.push_back(button);
    }
    PaletteDisplay[0]->setChecked(true);
    for (size_t i = 0; i < PaletteDisplay.size(); ++i) {
        // Qt applies this among the buttons of one parent, so pressing one row releases the others
        // without a button group. The signal is connected after row 0 was checked.
        PaletteDisplay[i]->setAutoExclusive(true);
        connect(PaletteDisplay[i], &QPushButton::clicked, this,
                [this, i] { PaletteDisplay_Click(static_cast<int>(i)); });
    }
    // 4: the colour grid (its editor draws it).
    UpdatePalettePreview(false);
    Palette1_MouseDown(kLeftButton, 0, 4, 6);
    // 6: the special graphics list ends with the custom entry.
    FillSpecialGFXList();
    // 7, 8, 10: the lists as the main window has them; 5 (area-6 mode) follows each choice.
    FillTilesetLists();
    ShowMainWindowChoice();
    // 9 (again at every choice)
    ShowGFXPointers();
    // 11
    ClipboardSelect->setChecked(state_.Options.ClipboardSelect != 0);
    // toggled fires only when the box changes, so the option is also written here. It then holds
    // exactly 0 or 1, whatever nonzero value it had before.
    state_.Options.ClipboardSelect = ClipboardSelect->isChecked() ? 1 : 0;
}

bool TilesetEditor::WideTileset() const {
    // The drawing of the sheet, the lookup of a quarter's tile and the pointer on the sheet all
    // take their layout from this one answer. If one of them decided otherwise, the user would
    // drag a different tile from the one under the pointer.
    return GraphicSetCombo1->currentIndex() == kWideSheetTilesetIndex;
}

int TilesetEditor::PaletteRow() const {
    // A Tag that is not a number gives row 0, and other values are brought into 0 to 7, so the
    // result can be used as a palette row without a further test.
    bool ok = false;
    const int row = Tag(*PaletteDisplay[0]).toInt(&ok);
    return ok ? std::clamp(row, 0, 7) : 0;
}

void TilesetEditor::FillTilesetLists() {
    // clear() and the first addItem() both change the current index. The lists are kept quiet so
    // that nothing answers to a choice the user did not make.
    const QSignalBlocker quietSets(GraphicSetCombo1);
    const QSignalBlocker quietCre(GraphicCRESetCombo1);
    GraphicSetCombo1->clear();
    for (const std::string& item : TilesetListItems(state_.Tables.LastTileset))
        GraphicSetCombo1->addItem(QString::fromStdString(item));
    const bool creSets = CreSetListsOn(state_.Rom.RomFlagBits);
    GraphicCRESetCombo1->setEnabled(creSets);
    // Index -1 shows an empty list. Later code must not take it for a set number:
    // RememberTilesetRead uses set 0 while the list is off.
    if (!creSets) GraphicCRESetCombo1->setCurrentIndex(-1);
    // The variant palettes take the CRE-set list's place on the 'i' ROM.
    const bool variants = state_.RomPaletteMark == kRomVariantPaletteMark;
    AegisCombo1->setEnabled(variants);
    AegisCombo1->setVisible(variants);
    if (variants) {
        const QSignalBlocker quiet(AegisCombo1);
        AegisCombo1->setCurrentIndex(0);
    }
}

void TilesetEditor::ShowMainWindowChoice() {
    const std::optional<MainTilesetChoice> choice = host_->TilesetChoice();
    // Without a tileset the window shows nothing of the file: nothing is edited.
    if (!choice) return;
    {
        const QSignalBlocker quietSets(GraphicSetCombo1);
        const QSignalBlocker quietCre(GraphicCRESetCombo1);
        GraphicSetCombo1->setCurrentIndex(choice->Tileset);
        GraphicCRESetCombo1->setEnabled(choice->CreSetsOn);
        GraphicCRESetCombo1->setCurrentIndex(choice->CreSetsOn ? choice->CreSet : -1);
    }
    // The member hides the function of the same name, hence the leading colons. The mode is set
    // before the block bar's new maximum, because that call may already read a block with it.
    Area6Mode = ::Area6Mode(choice->Region, state_.Rom.RomVariantByte);
    // Lowering the maximum pulls a higher value down with it and so refills the fields: when the
    // mode turns to area 6, block 900 becomes 767.
    TileTableScroll1->setMaximum((Area6Mode ? kArea6BlockCount : kBlockCount) - 1);
    // ReloadTileset sets this flag around its reload, so that the colour grid stays as the user
    // left it.
    if (!PalettePreviewFrozen) UpdatePalettePreview(true);
    ShowBlockPreview();
    // Must come before the tables are remembered as read. TablesHeld packs the shown fields into
    // its comparison, so fields left from the previous tileset would look like an edit of the new
    // one.
    RefreshAfterChoice();
    // The tileset was loaded anew: its tables and palette, and the block's fields, are the ROM's.
    RememberTilesetRead();
    // So is the variant palette the list shows: a later choice in it asks about edits first.
    MayShowChosenItem(*this, *AegisCombo1);
}

void TilesetEditor::RefreshAfterChoice() {
    if (!state_.Rom.IsOpen() || GraphicSetCombo1->currentIndex() < 0) return;
    UpdateTileTable1();
    RefreshTileTablePalette();
    // UpdateTileTable1 has drawn the quarters already, but from the sheets held before.
    // RefreshTileTablePalette has since replaced the sheets, so the quarters are drawn again with
    // the new tiles.
    for (int q = 0; q < 4; ++q)
        UpdateLarge8x8(q);
    // The block editor's buttons follow the Mode 7 state of the loaded tileset.
    const bool mode7 = state_.LevelView.Tileset.IsMode7Room;
    TileTableCopy[0]->setEnabled(!mode7);
    // Pasting comes back only if something was copied earlier; leaving a Mode 7 tileset is not
    // enough to turn it on.
    TileTableCopy[1]->setEnabled(Tag(*TileTableCopy[1]) == "1" && !mode7);
    TileTableSave1->setEnabled(!mode7);
    ShowGFXPointers();
    if (state_.RomPaletteMark == kRomVariantPaletteMark) AegisCombo1_Click();
}

void TilesetEditor::ShowBlockPreview() {
    preview_ = state_.TilePictures.MenuPicture2;
    PictureOf(GraphicsMenuPreview).Show(preview_);
    VScroll1->setMaximum(state_.TilePictures.TilesetEditorVScrollMax);
    // Called directly because the bar sends no signal when its value stays the same, and the
    // picture must still be placed to match it.
    VScroll1_Change();
}

void TilesetEditor::ReportSheetProblem(const std::string& problem) {
    // Only a change of the text is logged. An empty text resets the memory, so the same problem is
    // logged again if it returns after a good extraction: the sequence A, A, empty, A gives two
    // lines.
    if (problem == reportedProblem_) return;
    reportedProblem_ = problem;
    if (!problem.empty()) state_.Log.AddTaskLogLine(problem);
}

void TilesetEditor::RefreshTileTablePalette() {
    if (!state_.Rom.IsOpen()) return;
    const std::optional<MainTilesetChoice> choice = host_->TilesetChoice();
    if (!choice || choice->Tileset < 0) return;
    const int tileset = choice->Tileset;
    // The choice counts tilesets from 0 and the extraction from 1, so the first one, index 0, is
    // passed as 1.
    GraphicsExtractResult extract =
        ExtractTilesetGraphicsToTemp(state_.Rom, tileset + 1, state_.Choice.CREGraphicsOffset);
    std::string problem;
    for (const std::string& line : extract.Problems)
        problem += (problem.empty() ? "" : "; ") + line;
    // A sheet whose file could not be written is still shown; the problem is logged once.
    ReportSheetProblem(problem);
    // These two members are what SheetBytes hands out, so from here on the quarters are drawn from
    // the sheets just extracted and not from the files on disk.
    ureSheet_ = std::move(extract.Sce);
    creSheet_ = std::move(extract.Cre);
    sheetRows_ = DrawTileSheet(sheet_, state_.LevelView.Tileset.TileNotBlank, *ureSheet_, *creSheet_,
                               WideTileset(), state_.LevelView.Tileset.DisplayPalette, PaletteRow());
    // Set before the picture is placed: a lower maximum also lowers the value, and the line below
    // must use the value that remains.
    Menu8x8VScroll1->setMaximum(SheetScrollMax(sheetRows_));
    PictureOf(GraphicSheetPicture).Show(sheet_, 2, -kSheetRowPixels * Menu8x8VScroll1->value());
}

void TilesetEditor::Menu8x8VScroll1_Change() {
    PictureOf(GraphicSheetPicture).SetTop(-kSheetRowPixels * Menu8x8VScroll1->value());
}

void TilesetEditor::VScroll1_Change() {
    // The whole widget moves inside Frame1, so pointer positions on the preview count from the top
    // of the full picture. On the sheet only the drawing moves and positions count from the view's
    // edge, which is why SheetPointerAt is given the scroll value and the block lookup here needs
    // none.
    GraphicsMenuPreview->move(0, -kBlockRowPixels * VScroll1->value());
}

void TilesetEditor::UpdateLarge8x8(int index) {
    if (index < 0 || index >= 4) return;
    const auto q = static_cast<size_t>(index);
    bool ok = false;
    // Draws from the controls and not from the table, so the picture also shows changes that are
    // not stored yet. Text that is not a hexadecimal number counts as tile 0.
    const int tile = TileTable8x8[q]->text().toInt(&ok, 16);
    const int row = RowOf(index);
    const TileSource source = QuarterTileSource(ok ? tile : 0, WideTileset());
    // The tile number decides which of the two sheets holds the tile. A tile past the end of its
    // sheet gives zero bytes instead of a read outside the data.
    const std::vector<uint8_t> bytes = BytesAt(SheetBytes(source.FromCre), source.Offset, kPlanarTileBytes);
    quarters_[q] = DrawLargeQuarter(bytes, state_.LevelView.Tileset.DisplayPalette, row,
                                    TileTableHFlip[q]->isChecked(), TileTableVFlip[q]->isChecked());
    PictureOf(TileTablePicture3[q]).Show(quarters_[q]);
}

// Before the first extraction of this run the files hold what an earlier one left: read once.
const std::vector<uint8_t>& TilesetEditor::SheetBytes(bool cre) {
    std::optional<std::vector<uint8_t>>& sheet = cre ? creSheet_ : ureSheet_;
    // A file that cannot be read becomes an empty sheet, and that result is kept too. The disk is
    // not tried again at each redraw; the next extraction replaces it.
    if (!sheet)
        sheet = ReadWholeFile(FilesPath(cre ? kCreExtractFile : kSceExtractFile))
                    .value_or(std::vector<uint8_t>{});
    return *sheet;
}

void TilesetEditor::GraphicSetCombo1_Click() {
    // Inside the main window's own reload its handler returns at once: this window then shows
    // the choice itself.
    const bool reloading = state_.Choice.TilesetReloading;
    // The state is taken before the call, since it is the state this choice began in that decides.
    // In the ordinary case the window is not refreshed from here.
    if (host_->ChooseTileset(GraphicSetCombo1->currentIndex()) && reloading) RefreshAfterChoice();
}

void TilesetEditor::GraphicCRESetCombo1_Click() {
    if (state_.LevelView.SuppressRedraw) return;
    // The main window's CRE-set handler loads the tileset once and shows it here.
    host_->ChooseCreSet(GraphicCRESetCombo1->currentIndex());
}

void TilesetEditor::GraphicSheetPicture_MouseDown(int button, int /*shift*/, int /*x*/, int y) {
    // Kept in rows of 16 pixels, not in pixels: it is the anchor from which a middle-button drag
    // measures how far to pan.
    PressCellY = y / kSheetRowPixels;
    // The left button drags the tile that the last move picked.
    if (button == kLeftButton)
        StartTileDrag(*GraphicSheetPicture, kSheetTileCode, state_.LevelView.HoverIndex);
}

void TilesetEditor::SetDragSource(int code) {
    state_.LevelView.DragSource = static_cast<uint8_t>(code);
}

void TilesetEditor::StartTileDrag(QWidget& source, int code, int index) {
    // The code travels twice: in the shared state, and with the index in the drag's own data. The
    // drop handlers of this window take it from that data. The index keeps its low 16 bits, so
    // $12345 would arrive as $2345.
    SetDragSource(code);
    ProgramDragRunner().StartDrag(
        source, ColourDragMime({static_cast<uint8_t>(code), static_cast<uint16_t>(index & 0xFFFF)}),
        dragIcon_);
}

void TilesetEditor::GraphicSheetPicture_MouseMove(int button, int /*shift*/, int x, int y) {
    services_.RequestAutoFocus(objectName(), GraphicSheetPicture->objectName());
    SetDragSource(kSheetTileCode);
    // With the first box ticked the pointer picks a 16 x 16 group instead of a single tile. The
    // hover index set from this is what a press then drags.
    const SheetPointer pointer =
        SheetPointerAt(x, y, Menu8x8VScroll1->value(), TileDragCheck[0]->isChecked(), WideTileset());
    state_.LevelView.HoverIndex = pointer.HoverIndex;
    Target[0]->setGeometry(pointer.FrameLeft, pointer.FrameTop, pointer.FrameSide, pointer.FrameSide);
    if (button == kMiddleButton) {
        // While a button is held Qt keeps sending moves from outside the picture, so the height is
        // brought back into the view before it becomes a row.
        const int row = std::clamp(y, 0, kSheetViewHeight - 1) / kSheetRowPixels;
        Menu8x8VScroll1->setValue(SheetPanStep(row, PressCellY, Menu8x8VScroll1->value(),
                                               Menu8x8VScroll1->minimum(), Menu8x8VScroll1->maximum()));
        // The pointer's position counts from the view and does not shift with the scrolling, so
        // the anchor has to follow it. Otherwise the same distance would be panned again at each
        // move.
        PressCellY = row;
    }
}

void TilesetEditor::SendEditorKey(int keyCode) {
    // Only the brightness keys reach the shared editor keys from here; the space bar does nothing.
    if (keyCode != vk::PageUp && keyCode != vk::PageDown) return;
    host_->SendTileTableKey(keyCode);
}

void TilesetEditor::GraphicSheetPicture_KeyDown(int keyCode, int /*shift*/) {
    SendEditorKey(keyCode);
}

void TilesetEditor::GraphicsMenuPreview_KeyDown(int keyCode, int shift) {
    SendEditorKey(keyCode);
    constexpr int kCtrlOnly = 2;
    if (shift == kCtrlOnly && keyCode == 'C') TileTableCopy_Click(0); // also while the button is off
    // Pasting by key is still refused while the button is off, because TileTableCopy_Click tests
    // the button itself for index 1.
    if (shift == kCtrlOnly && keyCode == 'V') TileTableCopy_Click(1);
    if (shift == kCtrlOnly && keyCode == 'S') TileTableSave1_Click(); // also while the button is off
    // The codes of the four arrow keys follow one another, from Left to Down, so one range test
    // lets these through and drops the rest.
    if (keyCode < vk::Left || keyCode > vk::Down) return;
    const int blocks = TileTableScroll1->maximum() + 1;
    TileTableScroll1->setValue(ArrowKeyBlock(TileTableScroll1->value(), keyCode, blocks));
    // The label and the frames are shown again whether or not the block moved.
    ShowCurrentBlock();
    // Scrolls the preview after the block, so that the arrow keys do not leave the selection
    // outside the 16 visible rows.
    VScroll1->setValue(PreviewValueFollowing(TileTableScroll1->value(), VScroll1->value(),
                                             VScroll1->minimum(), VScroll1->maximum()));
}

void TilesetEditor::TileDragCheck_Click(int /*index*/) {
    // Only the first box changes the outline, to 32 pixels for a group of 2 x 2 tiles. The second
    // is read when a tile is dropped. The resize shows the new size at once, before the pointer
    // moves over the sheet again.
    const int side = TileDragCheck[0]->isChecked() ? 32 : 16;
    Target[0]->resize(side, side);
    services_.RequestAutoFocus(objectName(), GraphicsMenuPreview->objectName());
}

void TilesetEditor::TileTableFrame1_MouseMove() {
    services_.RequestAutoFocus(objectName(), GraphicsMenuPreview->objectName());
}

bool TilesetEditor::eventFilter(QObject* watched, QEvent* event) {
    // The right button on a palette button: pressed look at the press, a step down at the release.
    const bool press = event->type() == QEvent::MouseButtonPress;
    // The type is tested before the cast: the event is a QMouseEvent only for the mouse types.
    if ((press || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        for (size_t q = 0; q < TileTablePaletteCommand1.size(); ++q)
            if (watched == TileTablePaletteCommand1[q]) {
                // A push button does not react to the right button by itself, so its pressed look
                // is set by hand. Consuming both events keeps the press and its release paired.
                TileTablePaletteCommand1[q]->setDown(press);
                if (!press) TileTablePaletteCommand1_Click(static_cast<int>(q), false);
                return true;
            }
    for (size_t i = 0; i < TileTablePalette2.size(); ++i) {
        if (watched != TileTablePalette2[i]) continue;
        const int code = static_cast<int>(i);
        if (event->type() == QEvent::MouseMove) SetDragSource(code);
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Starts a drag instead of a click. The press is consumed, so the button is not left
            // looking pressed when the drag takes over the mouse.
            StartTileDrag(*TileTablePalette2[i], code, 0);
            return true;
        }
        if (FilterColourDrop(*event, [&](const ColourDragPayload& payload, QPoint p) {
                TileTablePalette2_DragDrop(code, payload.Code, payload.Index, p.x(), p.y());
            }))
            return true;
    }
    for (int row = 0; row < 2; ++row) {
        if (watched != (row == 0 ? Palette2 : Palette3)) continue;
        if (FilterColourDrop(*event, [&](const ColourDragPayload& payload, QPoint p) {
                HoldingRow_DragDrop(row, payload.Code, payload.Index, p.x(), p.y());
            }))
            return true;
    }
    // Here and in the move test below nothing is consumed: the control still handles its own event
    // after the window has reacted.
    if (event->type() == QEvent::MouseButtonRelease)
        for (size_t i = 0; i < PointerText2.size(); ++i)
            if (watched == PointerText2[i]) PointerText2_Click(static_cast<int>(i));
    if (event->type() == QEvent::MouseMove)
        for (QGroupBox* frame : TileTableFrame1)
            if (frame && watched == frame) TileTableFrame1_MouseMove();
    return ManagedWindow::eventFilter(watched, event);
}

void TilesetEditor::mouseMoveEvent(QMouseEvent* event) {
    TileTableFrame1_MouseMove();
    ManagedWindow::mouseMoveEvent(event);
}

// --- The block editor

void TilesetEditor::UpdateTileTable1() {
    const TilesetData& tileset = state_.LevelView.Tileset;
    const int block = TileTableScroll1->value();
    // Area-6 mode decides how the block number is mapped onto the two tables. The fields are
    // overwritten by what the table holds, so a change not yet stored by TileTableSaveArray is
    // replaced when another block is shown.
    const std::optional<BlockFields> fields =
        ReadBlockEntry(tileset.CRETileTable, tileset.SCETileTable, block, Area6Mode);
    const BlockFields shown = fields.value_or(BlockFields{});
    for (size_t q = 0; q < 4; ++q) {
        const TilemapFields& f = shown[q];
        TileTable8x8[q]->setText(QString::fromStdString(HexPad(f.Tile, 3)));
        // Also sets the palette button's number and draws the quarter, through the list's handler.
        SetRow(static_cast<int>(q), f.Row);
        TileTablePriority[q]->setChecked(f.Priority);
        Restack(*TileTablePicture3[q], f.Priority);
        TileTableHFlip[q]->setChecked(f.XFlip);
        TileTableVFlip[q]->setChecked(f.YFlip);
        // A block with no entry in its table cannot be edited.
        for (QWidget* field :
             std::initializer_list<QWidget*>{TileTable8x8[q], TileTablePalette[q], TileTablePriority[q],
                                             TileTableHFlip[q], TileTableVFlip[q], TileTablePicture3[q]})
            field->setEnabled(fields.has_value());
        // The draw that came with SetRow still used the previous flips; this one has all the
        // fields in place.
        UpdateLarge8x8(static_cast<int>(q));
    }
}

bool TilesetEditor::TileTableSaveArray() {
    const BlockFields fields = FieldsShown();
    TilesetData& tileset = state_.LevelView.Tileset;
    const int block = TileTableScroll1->value();
    // Stores into the tables in memory; the ROM is written by TileTableSave1_Click. False means
    // that the block has no entry in its table and nothing was changed, which the window's caption
    // then says.
    if (WriteBlockEntry(tileset.CRETileTable, tileset.SCETileTable, block, Area6Mode, fields)) return true;
    setWindowTitle(QString::fromStdString(" Tileset Editor    Block $" + HexPad(block, 3) +
                                          " lies past the end of its tile table: not stored"));
    return false;
}

void TilesetEditor::ShowCurrentBlock() {
    const int v = TileTableScroll1->value();
    TileTableLabel1->setText(QString::fromStdString("$" + HexPad(v, 3)));
    // The low five bits give the column and the rest the row. Block $47 is 71, or 2 x 32 + 7, so
    // its frame lies at 112, 32.
    Target[1]->setGeometry((v & 31) * kBlockRowPixels, (v / 32) * kBlockRowPixels, kBlockRowPixels,
                           kBlockRowPixels);
    // The main window's table may use another block size; 16 stands in while that size is not set.
    // At 32 pixels block $47 is framed at 224, 64 there.
    const int s = state_.Geometry.TableTileSize > 0 ? state_.Geometry.TableTileSize : 16;
    host_->PlaceTileTableFrame(QRect((v & 31) * s, (v / 32) * s, s, s));
}

// The tile table draws its blocks at its own size: a point of the preview (16 pixels a block)
// is scaled to the same block there.
int TilesetEditor::TileTableScale() const {
    // Whole steps only, and at least 1: a size of 32 gives 2, while 0 or a size below 16 would
    // divide to 0 and send every point to the corner.
    return std::max(1, state_.Geometry.TableTileSize / kBlockRowPixels);
}

void TilesetEditor::GraphicsMenuPreview_MouseDown(int button, int shift, int x, int y) {
    const int scale = TileTableScale();
    // Comes before the test for the middle button, so the tile table gets each press while the box
    // is ticked, including those that only start a pan here.
    if (ClipboardSelect->isChecked()) host_->TileTableMouseDown(button, shift, x * scale, y * scale);
    if (button == kMiddleButton) {
        PressCellY = y / kBlockRowPixels;
        return;
    }
    // The point 120, 40 lies in row 2 and column 7, which is block 71. No scroll value is needed,
    // since y counts from the top of the full picture.
    const int block = (y / kBlockRowPixels) * 32 + x / kBlockRowPixels;
    // The picture is 514 pixels high, so its last two lines fall into row 32 and would give 1024
    // or more. The clamp brings these to the last block, which in area-6 mode is 767.
    TileTableScroll1->setValue(std::clamp(block, 0, TileTableScroll1->maximum()));
    ShowCurrentBlock();
}

void TilesetEditor::GraphicsMenuPreview_MouseMove(int button, int shift, int x, int y) {
    TileTableFrame1_MouseMove();
    const int top = kBlockRowPixels * VScroll1->value();
    // A drag may leave the visible part by up to 16 pixels and still count; farther out it is
    // ignored. With the bar at 4 the visible part runs from 64 to 319, so heights from 48 to 335
    // are taken and then clamped to it.
    if (x < -16 || x > kPreviewWidth + 15 || y < top - 16 || y > top + kPreviewViewHeight + 15) return;
    x = std::clamp(x, 0, kPreviewWidth - 1);
    y = std::clamp(y, top, top + kPreviewViewHeight - 1);
    if (button == kMiddleButton) {
        // The picture moves under the pointer, so the anchor row stays.
        VScroll1->setValue(SheetPanStep(y / kBlockRowPixels, PressCellY, VScroll1->value(),
                                        VScroll1->minimum(), VScroll1->maximum()));
    } else if (button == kLeftButton || button == kRightButton) {
        // Dragging repeats the press, so the current block follows the pointer and, with the box
        // ticked, the tile table gets the new point as well.
        GraphicsMenuPreview_MouseDown(button, shift, x, y);
    }
}

void TilesetEditor::GraphicsMenuPreview_MouseUp(int button, int shift, int x, int y) {
    // The release is scaled as the press, so the selection ends on the same block.
    const int scale = TileTableScale();
    if (ClipboardSelect->isChecked()) host_->TileTableMouseUp(button, shift, x * scale, y * scale);
}

void TilesetEditor::TileTableCopy_Click(int index) {
    if (index == 0) {
        // Takes what the fields show, stored or not. Each quarter fills four places in a row:
        // tile, palette row, priority and flips, so quarter 2 uses places 8 to 11. In the flips, 1
        // is horizontal and 2 vertical, and both together give 3.
        for (size_t q = 0; q < 4; ++q) {
            bool ok = false;
            copiedFields_[4 * q] = TileTable8x8[q]->text().toInt(&ok, 16);
            copiedFields_[4 * q + 1] = RowOf(static_cast<int>(q));
            copiedFields_[4 * q + 2] = (TileTablePriority[q]->isChecked() ? 1 : 0);
            copiedFields_[4 * q + 3] =
                (TileTableHFlip[q]->isChecked() ? 1 : 0) | (TileTableVFlip[q]->isChecked() ? 2 : 0);
        }
        SetTag(*TileTableCopy[1], "1");
        TileTableCopy[1]->setEnabled(true);
        return;
    }
    // Ctrl+V calls this without going through the button. The test keeps it from pasting before
    // the first copy or into a Mode 7 tileset.
    if (!TileTableCopy[1]->isEnabled()) return;
    for (size_t q = 0; q < 4; ++q) {
        TileTable8x8[q]->setText(QString::fromStdString(HexPad(copiedFields_[4 * q], 3)));
        SetRow(static_cast<int>(q), copiedFields_[4 * q + 1]);
        TileTablePriority[q]->setChecked(copiedFields_[4 * q + 2] != 0);
        TileTableHFlip[q]->setChecked((copiedFields_[4 * q + 3] & 1) != 0);
        TileTableVFlip[q]->setChecked((copiedFields_[4 * q + 3] & 2) != 0);
        UpdateLarge8x8(static_cast<int>(q));
    }
    // A paste goes straight into the table in memory, unlike a change of a single field, so it is
    // still there when another block has been shown.
    TileTableSaveArray();
}

void TilesetEditor::TileTablePaletteCommand1_Click(int quarter, bool up) {
    SetRow(quarter, StepPaletteRow(RowOf(quarter), up));
}

void TilesetEditor::TileTablePicture3_Click(int quarter, int x, int y) {
    // Only the priorities are filled in; the other fields keep their defaults and are not written
    // back. All four priorities are shown again afterwards, whichever of them the click changed.
    BlockFields fields{};
    for (size_t q = 0; q < 4; ++q)
        fields[q].Priority = TileTablePriority[q]->isChecked();
    ClickPriority(fields, quarter, x, y);
    for (size_t q = 0; q < 4; ++q) {
        TileTablePriority[q]->setChecked(fields[q].Priority);
        Restack(*TileTablePicture3[q], fields[q].Priority);
    }
}

void TilesetEditor::TileTablePicture3_DragDrop(int quarter, int code, int index, int x, int y) {
    BlockFields fields = FieldsShown();
    if (code == kSheetTileCode) {
        // Without the second box no row is passed on. With it ticked, the row the sheet is drawn
        // with goes along, so the dropped tile takes the colours it had there.
        const std::optional<int> row =
            TileDragCheck[1]->isChecked() ? std::optional<int>(PaletteRow()) : std::nullopt;
        DropSheetTile(fields, quarter, index, TileDragCheck[0]->isChecked(), row);
    } else if (code >= 0 && code <= 7) {
        DropPaletteRow(fields, quarter, code, x, y);
    }
    // All four quarters are shown again because a 16 x 16 drop can change more than the one it
    // landed on. The result stays in the fields until it is stored.
    for (size_t q = 0; q < 4; ++q) {
        TileTable8x8[q]->setText(QString::fromStdString(HexPad(fields[q].Tile, 3)));
        SetRow(static_cast<int>(q), fields[q].Row);
        UpdateLarge8x8(static_cast<int>(q));
    }
}

void TilesetEditor::TileTablePalette2_DragDrop(int index, int code, int hoverIndex, int x, int y) {
    if (index == 8 || index == 9) {
        HoldingRow_DragDrop(index - 8, code, hoverIndex, x, y);
        return;
    }
    // The row buttons take drops from the two holding rows only, codes 8 and 9. Anything else is
    // ignored and the palette stays as it was.
    if (index < 0 || index > 7 || (code != 8 && code != 9)) return;
    std::vector<uint32_t>& palette = state_.LevelView.Tileset.TruePalette;
    const auto& holding = HoldingRows[static_cast<size_t>(code - 8)];
    for (size_t k = 0; k < holding.size(); ++k) {
        // Each row has 16 colours, so button 3 receives colours 48 to 63. The test below skips
        // places that a shorter palette does not have.
        const size_t colour = static_cast<size_t>(16 * index) + k;
        if (colour < palette.size()) palette[colour] = holding[k];
    }
    UpdatePalettePreview(true);
}

BlockFields TilesetEditor::FieldsShown() const {
    BlockFields fields;
    for (size_t q = 0; q < 4; ++q) {
        bool ok = false;
        fields[q].Tile = TileTable8x8[q]->text().toInt(&ok, 16);
        fields[q].Row = RowOf(static_cast<int>(q));
        fields[q].Priority = TileTablePriority[q]->isChecked();
        fields[q].XFlip = TileTableHFlip[q]->isChecked();
        fields[q].YFlip = TileTableVFlip[q]->isChecked();
    }
    return fields;
}

TilesetEditor::HeldTables TilesetEditor::TablesHeld() const {
    // The block shown counts with what its fields show, stored or not.
    const TilesetData& tileset = state_.LevelView.Tileset;
    // Works on copies, so asking for unsaved edits never changes the tables themselves.
    HeldTables held{tileset.CRETileTable, tileset.SCETileTable};
    // The fields are disabled when the block has no entry in its table. They then show defaults,
    // which must not be packed as if the user had entered them.
    if (TileTable8x8[0]->isEnabled())
        (void)WriteBlockEntry(held.first, held.second, TileTableScroll1->value(), Area6Mode, FieldsShown());
    return held;
}

void TilesetEditor::ReloadFromFile() {
    ReloadTileset();
    // The reload leaves the colour grid as it was: the colours given up are shown no more.
    UpdatePalettePreview(true);
}

void TilesetEditor::RememberTilesetRead() {
    // If the ROM is not open or cannot be read, the document is cleared, so that the places and
    // data of an earlier tileset are not compared with the present one.
    const std::optional<RomReader> rom = state_.Rom.IsOpen() ? RomReader::Open(state_.Rom) : std::nullopt;
    if (!rom) {
        document_.Clear();
        return;
    }
    const TilesetData& data = state_.LevelView.Tileset;
    TilesetPlaces places;
    places.CreTable = state_.Choice.CRETableOffset;
    places.SceTable = data.SCETableOffset;
    places.CreTiles = state_.Choice.CREGraphicsOffset;
    places.SceTiles = data.SCEGraphicsOffset;
    places.Palette = data.PaletteOffset;
    places.VariantPalette = variantPaletteOffset_;
    // An empty list has index -1; it is raised to 0 to give a valid entry number.
    places.Entry =
        FindTilesetEntry(*rom, state_.Rom.RomVariantByte, std::max(0, GraphicSetCombo1->currentIndex()));
    // On a ROM without CRE sets the list is off and stands at -1, so set 0 is meant.
    const int creSet = GraphicCRESetCombo1->isEnabled() ? GraphicCRESetCombo1->currentIndex() : 0;
    if (const std::optional<CrePlaces> cre = FindCrePlaces(*rom, state_.Rom.RomFlagBits, creSet)) {
        places.CreTableAddress = cre->TableAddress;
        places.CreTableBank = cre->TableBank;
        places.CreTilesAddress = cre->TilesAddress;
        places.CreTilesBank = cre->TilesBank;
    }
    // The places go in before the load, which receives nothing but the ROM and depends on them to
    // know where to read.
    document_.SetPlaces(places);
    document_.Load(*rom);
}

void TilesetEditor::ReadDocumentKeepingTableEdits() {
    const TilesetData& tileset = state_.LevelView.Tileset;
    // Both comparisons need what the document read before, so they are made ahead of the new read.
    // The flags are cleared afterwards, because they would otherwise also hold back the tables at
    // the next ordinary load.
    document_.KeepTablesAtNextLoad(tileset.CRETileTable != document_.CreTableRead(),
                                   tileset.SCETileTable != document_.SceTableRead());
    RememberTilesetRead();
    document_.KeepTablesAtNextLoad(false, false);
}

WindowAsRead TilesetEditor::SaveAsRead() {
    return {EditsWindowName().toStdString(), document_.BaseAsRead(), AskingWindow(*this)};
}

bool TilesetEditor::GoOnAfterQuestion(std::optional<AsReadAnswer> answer) {
    // No answer means that no question was asked, and the save goes on. Reading again gives up the
    // edits and stops; writing nothing also stops but keeps them.
    if (answer == AsReadAnswer::ReadAgain) GiveUpEdits();
    return answer != AsReadAnswer::ReadAgain && answer != AsReadAnswer::WriteNothing;
}

void TilesetEditor::ReloadTileset() {
    // The flag covers just this call: ShowMainWindowChoice, when the reload comes back to it,
    // leaves the colour grid undrawn. A caller that wants the grid redrawn does so itself, as
    // ReloadFromFile does.
    PalettePreviewFrozen = true;
    host_->ReloadTileset();
    PalettePreviewFrozen = false;
}

bool TilesetEditor::SaveEdits() {
    if (EditedParts() & kTableEdits) TileTableSave1_Click();
    // The parts are asked for again instead of being taken once, because the table save above can
    // reload the tileset.
    if (EditedParts() & kPaletteEdits) PaletteSave1_Click();
    // The result comes from what is still unsaved, not from the two calls, so a save that was
    // refused or cancelled gives false.
    return !HasUnsavedEdits();
}

void TilesetEditor::TileTableSave1_Click() {
    if (!state_.Rom.IsOpen()) return;
    // After an import the table in memory is the file's: the fields are not packed over it.
    if (!state_.Choice.TilesetReloading) TileTableSaveArray();
    // The exception after an import holds for one save. From the next one on the fields are packed
    // into the table again.
    state_.Choice.TilesetReloading = false;

    TilesetData& tileset = state_.LevelView.Tileset;
    // A named variable, because the save receives its address and needs it for the whole call.
    const WindowAsRead asRead = SaveAsRead();
    // Only the tables the user changed are written: another program's change to the other is kept.
    const TilesetTablesSave save = SaveTilesetTables(
        state_, services_.Alerts(), SavePointersRunning, &asRead,
        {tileset.CRETileTable != document_.CreTableRead(), tileset.SCETileTable != document_.SceTableRead()});
    // Stopping here skips the reload below too, so after "write nothing" the edited tables stay in
    // memory.
    if (!GoOnAfterQuestion(save.Answer)) return;
    const bool wrote = save.Written && save.Written->ok;
    if (wrote) ReadWindowsAgain(this);
    // Nothing was written, and the method ends without a reload, which leaves the edits as they
    // are for another try.
    if (save.ReadError) {
        ShowRefusedSave(*this,
                        kTilesetEditorCaptionHead + std::string("Tables Not Saved: ") + *save.ReadError,
                        state_.Log, services_);
        return;
    }
    const TilesetBlockResult& cre = save.Cre;
    const TilesetBlockResult& sce = save.Sce;
    // The SCE caption wins over the CRE one; with neither, the text stays empty and the window
    // keeps its present title unless a failure or a refused write below sets one.
    std::string caption = sce.Caption ? *sce.Caption : (cre.Caption ? *cre.Caption : "");
    // The tables are judged one by one: a failure of either is logged, added to the caption and
    // shown in an alert, while the other table may still have been written.
    for (const TilesetBlockResult* result : {&cre, &sce})
        if (result->Status == TilesetBlockStatus::Failed) {
            state_.Log.AddTaskLogLine(result->Message);
            if (caption.empty()) caption = kTilesetEditorCaptionHead;
            caption += "   " + result->Message;
            ShowRefusedSaveAlert(services_, result->Message);
        }
    if (save.Written) {
        const WriteStatus& status = *save.Written;
        if (!status.ok) {
            // The ROM file is as it was: say so, the edits stay in memory.
            caption = kTilesetEditorCaptionHead + std::string("   Tables Not Saved: ") + status.message;
            state_.Log.AddTaskLogLine("Save Table: " + status.message);
            ShowRefusedSaveAlert(services_, "Tables Not Saved: " + status.message);
        } else {
            std::string written;
            const auto name = [&](const TilesetBlockResult& result, const char* what, int64_t pc) {
                // Only a table that was staged for this write is named, so the message lists one
                // or both. The range runs from the table's address over its compressed size, not
                // its size in memory.
                if (result.Status != TilesetBlockStatus::Staged) return;
                written += std::string(written.empty() ? "" : ", ") + what + " " +
                           PcRangeText(pc, pc + result.CompressedSize);
            };
            name(cre, "CRE table", state_.Choice.CRETableOffset);
            name(sce, "SCE table", tileset.SCETableOffset);
            ShowSavedResult(*this, caption.empty() ? windowTitle().toStdString() : caption,
                            "Tile tables saved: " + written + " in " + state_.Rom.RomPath, state_.Log);
        }
    }
    if (!caption.empty()) setWindowTitle(QString::fromStdString(caption));
    // While the pointers are being saved the reload is left out here, as this call is then one
    // step of a longer save.
    if (SavePointersRunning) return;
    // A table counts as written only if it was staged and the write succeeded. Any other edited
    // table is put back after the reload.
    ReloadKeepingTableEdits(caption, true,
                            {wrote && save.Cre.Status == TilesetBlockStatus::Staged,
                             wrote && save.Sce.Status == TilesetBlockStatus::Staged});
}

void TilesetEditor::ReloadKeepingTableEdits(const std::string& caption, bool freezePalettePreview,
                                            std::pair<bool, bool> written, bool paletteWritten) {
    // A table edited and not written is put back over the reload, and its base stays what the
    // document read: a later save of it still finds another program's change there.
    TilesetData& tileset = state_.LevelView.Tileset;
    // Full copies, because the reload overwrites the tables in the shared state that the reference
    // leads to.
    const std::vector<uint8_t> cre = tileset.CRETileTable;
    const std::vector<uint8_t> sce = tileset.SCETileTable;
    const bool keepCre = !written.first && cre != document_.CreTableRead();
    const bool keepSce = !written.second && sce != document_.SceTableRead();
    document_.KeepTablesAtNextLoad(keepCre, keepSce);
    // Noted before the reload, to find out afterwards whether the same tables were loaded again.
    const int32_t creOffset = state_.Choice.CRETableOffset;
    const int32_t sceOffset = tileset.SCETableOffset;
    // The reload marks everything as read; palette edits not yet saved are still to be asked about.
    const bool paletteEdited = !paletteWritten && (EditedParts() & kPaletteEdits) != 0;
    const std::vector<uint32_t> palette = tileset.TruePalette;
    {
        // Until the tables are put back, the reload's own questions find nothing to ask about.
        puttingBackTables_ = true;
        if (freezePalettePreview)
            ReloadTileset();
        else
            host_->ReloadTileset();
        puttingBackTables_ = false;
    }
    // The colours go back only if the reload really changed them and the palette still has the
    // same size; otherwise the freshly loaded one stays.
    if (paletteEdited && tileset.TruePalette.size() == palette.size() && tileset.TruePalette != palette) {
        tileset.TruePalette = palette;
        UpdatePalettePreview(true);
    }
    document_.KeepTablesAtNextLoad(false, false);
    // If a table now comes from another address, the old bytes belong to a different table and
    // must not be laid over it. One changed address holds back both.
    const bool sameTables = state_.Choice.CRETableOffset == creOffset && tileset.SCETableOffset == sceOffset;
    // Also false when the reload left the same bytes, since there is then nothing to put back or
    // to mention in the caption.
    const bool keptCre = keepCre && sameTables && tileset.CRETileTable != cre;
    const bool keptSce = keepSce && sameTables && tileset.SCETileTable != sce;
    if (!keptCre && !keptSce) {
        if (!caption.empty()) setWindowTitle(QString::fromStdString(caption));
        return;
    }
    if (keptCre) tileset.CRETileTable = cre;
    if (keptSce) tileset.SCETileTable = sce;
    const size_t creSize = tileset.CRETileTable.size();
    // The joined table is a second copy of both parts, so it must be built again whenever one of
    // them is replaced; otherwise its readers would get the reloaded bytes.
    tileset.JoinedTileTable = JoinByteArrays(tileset.CRETileTable, tileset.SCETileTable, creSize,
                                             tileset.SCETileTable.size(), 0, creSize);
    // The reload filled the fields from the file's table. They are read again from the table just
    // put back, or the next save would pack the old values over the kept edit.
    UpdateTileTable1();
    std::string unsaved = caption.empty() ? windowTitle().toStdString() : caption;
    unsaved +=
        std::string("   Unsaved edits kept:") + (keptCre ? " CRE Table" : "") + (keptSce ? " SCE Table" : "");
    setWindowTitle(QString::fromStdString(unsaved));
}

int TilesetEditor::RowOf(int quarter) const {
    // A list with no choice has index -1, which becomes row 0.
    return std::clamp(TileTablePalette[static_cast<size_t>(quarter)]->currentIndex(), 0, 7);
}

void TilesetEditor::SetRow(int quarter, int row) {
    QComboBox& list = *TileTablePalette[static_cast<size_t>(quarter)];
    // Qt sends no signal when the index stays the same, so the handler is called directly in that
    // case. Either way it runs once, and callers can count on the button and the picture being up
    // to date. The mask keeps the row within 0 to 7: 9 becomes 1.
    if (list.currentIndex() == (row & 7))
        TileTablePalette_Click(quarter);
    else
        list.setCurrentIndex(row & 7); // its Click follows
}

void TilesetEditor::TileTablePalette_Click(int quarter) {
    // The list itself lies out of view, so the button's text is where the user sees the row.
    TileTablePaletteCommand1[static_cast<size_t>(quarter)]->setText(QString::number(RowOf(quarter)));
    UpdateLarge8x8(quarter);
}
