/*
 * Edits the tilemap of one Mode 7 scene by painting 8 x 8 tiles taken from a sheet of 256, and
 * exports or imports the sheet's graphics as a file. Choosing a scene stores its number in the
 * document and reloads it; the Changed signal then leads to ShowDocument. That draws the sheet
 * from the graphics and the palette first, and then the tilemap by copying pixels from the sheet,
 * so this order matters. A click on the sheet and a right click on the canvas both set
 * selectedTile_, which a left click paints. Tilemap edits wait for the save button, while an
 * import saves at once.
 */
#include "special/Mode7Form1.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "render/colour_conversions.h"
#include "render/tile_painters.h"
#include "widgets/KitPicture.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/tile_sheet_kit_model.h"
#include "widgets/wheel_guard.h"

namespace {

// The surface is 128 cells of 8 pixels each way, seen through a view of 32 x 32 cells.
constexpr int kSurface = 1024;
constexpr int kView = 256;
constexpr int kTilemapHeight = kMode7SceneRows * 8;
// One 8 x 8 tile enlarged eight times.
constexpr int kZoom = 64;
constexpr const char* kSheetToken = "Mode7GFX"; // the graphics in memory

// The 24 x 24 square at (left, top) of `source` stretched over `target`.
void Magnify(KitPicture& target, const Bitmap32& source, int left, int top) {
    DrawMagnifier(target.Image(), source, left, top);
    target.Refresh();
}

} // namespace

Mode7Form1::Mode7Form1(AppState& state, Mode7Document& document, EditorServices& services)
    : SpecialEditorWindow("Mode7Form1", " Mode 7 Scene Editor", state.Log), state_(state),
      services_(services), doc_(document) {
    WatchAgainstRead(1, [this] { return doc_.Modified(); });
    // A read or a save of the document: the window shows what it now holds.
    connect(&doc_, &RomDocument::Changed, this, [this](unsigned parts) {
        // Only a change of the whole document redraws everything. Painting a cell draws that cell
        // alone, in PaintOrPick.
        if (parts == RomDocument::kWhole) ShowDocument();
    });
    BuildControls();
    SetSaveControl(SaveMode7);
    Mode7Type->setCurrentIndex(0);
    // Setting the index from code does not emit activated, so the first scene is loaded by this
    // call. It needs the pictures, bars and buttons BuildControls has made.
    Mode7Type_Click();
    // The first focus on the picture: a list focused at the opening would take the first wheel
    // notch turned over it and show another scene.
    Mode7Picture->setFocus();
}

void Mode7Form1::BuildControls() {
    // The view, its bars and the corner button, with a margin below them.
    setFixedSize(460, 34 + kView + 17 + 8);
    Mode7Type = new QComboBox(this);
    Mode7Type->setObjectName("Mode7Type");
    // The order of the list is the scene number: LoadScene uses the list index directly.
    for (const Mode7Scene& scene : Mode7Scenes())
        Mode7Type->addItem(scene.Name);
    Mode7Type->setGeometry(8, 8, 256, 22);
    connect(Mode7Type, &QComboBox::activated, this, [this] { Mode7Type_Click(); });

    // This frame is the view's window: the 1024-pixel picture is its child, so Qt clips it to 256
    // x 256, and scrolling moves the picture inside the frame.
    auto* frame = new QWidget(this);
    frame->setObjectName("Frame1");
    frame->setGeometry(8, 34, kView, kView);
    Mode7Picture = new KitPicture(kSurface, kSurface, frame);
    Mode7Picture->setObjectName("Mode7Picture");
    Mode7Picture->MouseDown = [this](int b, int x, int y) { Mode7Picture_MouseDown(b, x, y); };
    Mode7Picture->MouseMove = [this](int b, int x, int y) { Mode7Picture_MouseMove(b, x, y); };
    Mode7HScroll1 = new QScrollBar(Qt::Horizontal, this);
    Mode7HScroll1->setObjectName("Mode7HScroll1");
    Mode7HScroll1->setGeometry(8, 34 + kView, kView, 17);
    Mode7VScroll1 = new QScrollBar(Qt::Vertical, this);
    Mode7VScroll1->setObjectName("Mode7VScroll1");
    Mode7VScroll1->setGeometry(8 + kView, 34, 17, kView);
    for (QScrollBar* bar : {Mode7HScroll1, Mode7VScroll1}) {
        // Nothing can scroll until ShowDocument sets the range that fits the scene.
        bar->setRange(0, 0);
        ScrollsView(*bar);
        // The bars count cells, not pixels. A horizontal value of 5 moves the picture 40 pixels to
        // the left.
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { Mode7Picture->move(-8 * Mode7HScroll1->value(), -8 * Mode7VScroll1->value()); });
    }
    MapClicker = NewButton(this, "MapClicker", -1, "__", QRect(8 + kView, 34 + kView, 17, 17));
    connect(MapClicker, &QPushButton::clicked, this, [this] { MapClicker_Click(); });

    auto* options = NewFrame(this, "Mode 7 Options", QRect(290, 8, 162, 284), "Frame3", -1);
    Mode7TilePreview = new KitPicture(kZoom, kZoom, options);
    Mode7TilePreview->setObjectName("Mode7TilePreview");
    Mode7TilePreview->move(8, 20);
    Mode7Magnify = new KitPicture(kZoom, kZoom, options);
    Mode7Magnify->setObjectName("Mode7Magnify");
    Mode7Magnify->move(88, 20);
    Mode7GFX = new KitPicture(128, 128, options);
    Mode7GFX->setObjectName("Mode7GFX");
    Mode7GFX->move(16, 90);
    Mode7GFX->MouseDown = [this](int b, int x, int y) { Mode7GFX_MouseDown(b, x, y); };
    Mode7GFX->MouseMove = [this](int b, int x, int y) { Mode7GFX_MouseMove(b, x, y); };
    const char* captions[2] = {"Import GFX", "Export GFX"};
    // The index tells the handler what to do: 0 imports and 1 exports.
    for (int i = 0; i < 2; ++i) {
        auto* button =
            NewButton(options, "ImportExportMode7", i, captions[i], QRect(6 + 76 * i, 224, 74, 24));
        connect(button, &QPushButton::clicked, this, [this, i] { ImportExportMode7_Click(i); });
        ImportExportMode7[i] = button;
    }
    SaveMode7 = NewButton(options, "SaveMode7", -1, "Save Mode 7 Tilemap", QRect(6, 252, 150, 24));
    connect(SaveMode7, &QPushButton::clicked, this, [this] { SaveMode7_Click(); });
}

// ------------------------------------------------------------------ loading and drawing

void Mode7Form1::Mode7Type_Click() {
    // Asked before the load, since loading replaces the scene held in the document.
    if (!MayShowChosenItem(*this, *Mode7Type)) return;
    LoadScene();
}

void Mode7Form1::LoadScene() {
    // The index is -1 when nothing is chosen, which becomes scene 0 here, so the document gets a
    // scene number within range.
    const int scene = std::clamp(Mode7Type->currentIndex(), 0, kMode7SceneCount - 1);
    // The scene has to be stored before Reload, which reads the one chosen here.
    doc_.Choose([scene](Mode7Values& values) { values.Data.Scene = scene; });
    std::string error;
    // Shown through the document's change.
    if (!doc_.Reload(state_.Rom, &error))
        ShowLoadFailure(error.empty() ? "the ROM could not be read" : error);
}

void Mode7Form1::ShowDocument() {
    if (!doc_.Loaded()) return;
    const int scene = Data().Scene;
    // The sheet goes first: DrawTilemap copies its pixels, and in the other order the map would
    // show the tiles of the scene before.
    DrawSheet();
    DrawTilemap();
    // A step is one cell, so 32 steps move the view by 256 pixels and bring columns 32-63 into
    // sight. The 32 rows of a tilemap fill the view's height, so there is no vertical range.
    const int maxH = Mode7Scenes()[scene].ScrollKind == 1 ? 32 : 0;
    Mode7HScroll1->setRange(0, maxH);
    Mode7VScroll1->setRange(0, 0);
    // A new range alone would keep an old value that still fits, so the view is sent back to the
    // top left for each scene read.
    Mode7HScroll1->setValue(0);
    Mode7VScroll1->setValue(0);
    // A loaded document can still carry a failure. The scene is drawn then, but import is disabled
    // and the load is shown as failed, while export stays enabled.
    ImportExportMode7[0]->setEnabled(Data().Failure.empty());
    if (Data().Failure.empty())
        ShowGoodLoad();
    else
        ShowLoadFailure(Data().Failure);
}

void Mode7Form1::DrawSheet() {
    const Mode7Scene& scene = Mode7Scenes()[static_cast<size_t>(Data().Scene)];
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    // The scene's 128 colours from the ROM, widened as the painters widen them.
    ColourState colours;
    std::vector<uint32_t> palette(128, 0);
    // Without a readable ROM the loop does not run and all 128 colours stay 0. A word that cannot
    // be read also gives 0. Each colour takes two bytes, so colour 5 is at PalettePc + 10.
    for (int i = 0; rom && i < 128; ++i) {
        const uint16_t word = rom->Word(scene.PalettePc + 2 * i).value_or(0);
        const uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
        // The split leaves its channels in `colours`, and the next line reads them from there, so
        // the two must stay together.
        SplitSnesColorBytes(bytes, colours);
        palette[static_cast<size_t>(i)] = WidenSnesChannels(colours.SnesRgb);
    }
    // The tiles come from the graphics in memory, read through a reader of their own.
    const RomReader graphics = RomReader::FromFileBytes(Data().Graphics, 1);
    TilePainterSources sources;
    // The sources only point to the local reader, which therefore has to stay alive until the last
    // tile is drawn.
    sources.Rom = &graphics;
    sources.RomPath = kSheetToken;
    sources.DisplayPalette = palette;
    Bitmap32& sheet = Mode7GFX->Image();
    sheet.Fill(0);
    for (int t = 0; t < 256; ++t) {
        std::string path = kSheetToken;
        // A tile is 64 bytes, one for each pixel, and the sheet has 16 tiles in a row. Tile 17
        // starts at byte 1088 and is drawn at (8, 8).
        DrawTileMode7(64 * t, sheet, static_cast<int16_t>(8 * (t % 16)), static_cast<int16_t>(8 * (t / 16)),
                      path, 0, sources, colours);
    }
    Mode7GFX->Refresh();
}

// Draws one cell from the document's tile number and leaves the refresh to the caller, so that
// DrawTilemap can draw all cells and refresh once.
void Mode7Form1::DrawCell(int column, int row) {
    const int stride = Mode7Scenes()[static_cast<size_t>(Data().Scene)].Stride;
    // The place of a cell in the tilemap depends on the scene's stride, so reading here and
    // writing in PaintOrPick must compute it the same way. Tile 35 is then copied from the sheet
    // at (24, 16).
    const uint8_t t = Data().Tilemap[static_cast<size_t>(Mode7CellByte(column, row, stride))];
    const Bitmap32& sheet = Mode7GFX->Image();
    Bitmap32& surface = Mode7Picture->Image();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            surface.SetPixel(8 * column + x, 8 * row + y, sheet.Pixel(8 * (t % 16) + x, 8 * (t / 16) + y));
}

void Mode7Form1::DrawTilemap() {
    // The tilemap does not reach the bottom of the surface, so the part below it is blanked here.
    Mode7Picture->Image().Fill(0);
    for (int row = 0; row < kMode7SceneRows; ++row)
        for (int column = 0; column < kMode7SceneColumns; ++column)
            DrawCell(column, row);
    Mode7Picture->Refresh();
}

void Mode7Form1::ShowPreview() {
    const Bitmap32& sheet = Mode7GFX->Image();
    Bitmap32& preview = Mode7TilePreview->Image();
    const int sx = 8 * (selectedTile_ % 16);
    const int sy = 8 * (selectedTile_ / 16);
    // Dividing by 8 repeats each sheet pixel in an 8 x 8 block: preview columns 56-63 all show the
    // tile's last column.
    for (int y = 0; y < kZoom; ++y)
        for (int x = 0; x < kZoom; ++x)
            preview.SetPixel(x, y, sheet.Pixel(sx + x / 8, sy + y / 8));
    Mode7TilePreview->Refresh();
}

// ------------------------------------------------------------------ the sheet and the canvas

void Mode7Form1::Mode7GFX_MouseDown(int buttons, int x, int y) {
    (void)buttons;
    // Keeping both coordinates within 0-127 keeps the tile number within 0-255, so it fits the
    // byte. A click at (50, 20) gives 6 + 16 * 2 = 38, and the corner at (127, 127) gives 255.
    x = std::clamp(x, 0, 127);
    y = std::clamp(y, 0, 127);
    selectedTile_ = static_cast<uint8_t>(x / 8 + 16 * (y / 8));
    ShowPreview();
}

void Mode7Form1::Mode7GFX_MouseMove(int buttons, int x, int y) {
    (void)buttons;
    Magnify(*Mode7Magnify, Mode7GFX->Image(), x - 12, y - 12);
}

void Mode7Form1::PaintOrPick(int buttons, int column, int row) {
    // The tilemap covers the top 32 rows of the surface; below it there is nothing to edit.
    if (row >= kMode7SceneRows) return;
    const int stride = Mode7Scenes()[static_cast<size_t>(Data().Scene)].Stride;
    const auto at = static_cast<size_t>(Mode7CellByte(column, row, stride));
    // The buttons are compared as a whole, so left and right held together neither paint nor pick.
    if (buttons == kKitLeftButton) {
        // The document changes first, because DrawCell reads the tile number back from it.
        doc_.Change(1, [this, at](Mode7Values& values) { values.Data.Tilemap[at] = selectedTile_; });
        DrawCell(column, row);
        Mode7Picture->Refresh();
    } else if (buttons == kKitRightButton) {
        // A pick sets the same tile as a click on the sheet, so the next left click paints with
        // it.
        selectedTile_ = Data().Tilemap[at];
        ShowPreview();
    }
}

void Mode7Form1::Mode7Picture_MouseDown(int buttons, int x, int y) {
    // Keeps the cell within 0-127 both ways, so the column and row passed on never lie outside the
    // surface.
    x = std::clamp(x, 0, kSurface - 1);
    y = std::clamp(y, 0, kSurface - 1);
    // The window keeps its own press cell for the middle-button drag.
    pressColumn_ = x / 8;
    // Together with the column this is the fixed point of a drag: Mode7Picture_MouseMove compares
    // the pointer's cell with it.
    pressRow_ = y / 8;
    PaintOrPick(buttons, x / 8, y / 8);
}

void Mode7Form1::Mode7Picture_MouseMove(int buttons, int x, int y) {
    // With a button held, moves are still reported after the pointer has left the picture. They
    // are dropped here, so a drag outside does not paint the cells at the edge.
    if (x < 0 || y < 0 || x >= kSurface || y >= kSurface) return;
    const int column = x / 8;
    const int row = y / 8;
    if (buttons == kKitLeftButton || buttons == kKitRightButton) PaintOrPick(buttons, column, row);
    if (buttons == kKitMiddleButton) {
        // The step is worked out from the cell pressed, the cell now under the pointer, and the
        // bar's value and limits. Setting the bar moves the picture through its valueChanged
        // signal.
        Mode7VScroll1->setValue(SheetDragScrollStep(pressRow_, row, Mode7VScroll1->value(),
                                                    Mode7VScroll1->minimum(), Mode7VScroll1->maximum()));
        Mode7HScroll1->setValue(SheetDragScrollStep(pressColumn_, column, Mode7HScroll1->value(),
                                                    Mode7HScroll1->minimum(), Mode7HScroll1->maximum()));
    }
    // The magnifier takes 24 pixels, from 12 before the pointer. A limit of 500 puts its left edge
    // at 488 and its end at 512, the width of 64 columns; 244 ends it at 256, the width of 32. The
    // lower limit of 12 keeps the edge at 0 or more.
    const int maxX = Mode7Scenes()[static_cast<size_t>(Data().Scene)].ScrollKind == 1 ? 500 : 244;
    const int mx = std::clamp(x, 12, maxX);
    const int my = std::clamp(y, 12, 244);
    Magnify(*Mode7Magnify, Mode7Picture->Image(), mx - 12, my - 12);
}

void Mode7Form1::MapClicker_Click() {
    // Jumps to the far corner of the range. For a scene without a scroll range both maximums are 0
    // and nothing moves.
    Mode7HScroll1->setValue(Mode7HScroll1->maximum());
    Mode7VScroll1->setValue(Mode7VScroll1->maximum());
}

// ------------------------------------------------------------------ saving, export, import

void Mode7Form1::SaveMode7_Click() {
    // After a failed load, which includes a failure carried by the document itself, nothing is
    // written to the ROM.
    if (LoadFailed()) return;
    SaveDocument(doc_, state_.Rom);
}

void Mode7Form1::ImportExportMode7_Click(int index) {
    if (index == 1) {
        // The export asks for no file name: the path follows from the ROM and the scene number,
        // and a file already there is replaced.
        const std::string path = Mode7ExportPath(state_.Rom, Data().Scene);
        const WriteStatus written = ReplaceOrCreateFile(path, Data().Graphics);
        // A successful export puts the plain caption back, but not after a failed load, whose
        // caption has to stay.
        if (!written.ok)
            ShowNotWritten("Export failed: cannot write " + path, path, written.message);
        else if (!LoadFailed())
            setWindowTitle(BaseCaption());
        return;
    }
    // An import is saved into the ROM at once, so it is refused after a failed load just as a save
    // is.
    if (index != 0 || LoadFailed()) return;
    OpenSave dialog(services_.DialogLink(), services_.FileDialogs());
    dialog.SetFilter("GFX|*.GFX");
    if (!dialog.ShowOpen()) return;
    std::string path = dialog.FileName().toStdString();
    if (path.empty()) return;
    DoorRead read = ReadThroughDoor(path, FileOwner::User);
    if (!read.Ok()) {
        ShowProblem("Import failed: " + (read.Missing ? "cannot read " + path : read.Message));
        return;
    }
    std::vector<uint8_t> bytes = std::move(*read.Bytes);
    // Only a whole sheet of 256 tiles is taken.
    if (bytes.size() != kMode7GraphicsBytes) return;
    // The import is the scene's graphics, saved at once with the scene's other edits; the sheet
    // shows the imported tiles once the save is written.
    doc_.Change(1, [&bytes](Mode7Values& values) { values.Data.Graphics = std::move(bytes); });
    // A written save comes back through the Changed signal, and ShowDocument draws both the sheet
    // and the tilemap. After any other outcome the sheet is drawn here from the graphics the
    // document holds.
    if (SaveDocument(doc_, state_.Rom) != DocumentSaveOutcome::Written) DrawSheet();
}

QWidget* ShowMode7Editor(AppState& state, Mode7Document& document, EditorServices& services) {
    // The window keeps references to all three objects, so they must outlive it.
    return ShowSpecialEditor(services, "Mode7Form1", [&state, &document, &services] {
        return new Mode7Form1(state, document, services);
    });
}
