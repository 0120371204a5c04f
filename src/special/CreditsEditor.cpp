/*
 * Lets the user paint the credits tilemap and arrange the list of lines taken from it. A read
 * fills the document, whose whole-document change calls ShowDocument; that draws the tilemap from
 * the eight kit menus, then copies rows of the finished picture into the line list. So the sheet
 * has to be drawn before the tilemap, and the tilemap before the list. Painting and line edits go
 * into the document through Change and are redrawn by their own handlers. The ROM is written when
 * the save button is pressed, along with a separate copy of the script when there are records for
 * one.
 */
#include "special/CreditsEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "platform/snes_colour.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/wheel_guard.h"

namespace {

constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 1024;
constexpr int kTilemapViewHeight = 272;
constexpr int kLineViewHeight = 256;
constexpr const char* kSheetToken = "CreditsGFX"; // the graphics block, read from memory

// Ties the general tile-sheet kit to this window: 8 px cells on a 256 x 1024 picture, 32 cells to
// a row. CreditsPicture_MouseDown gets its cell and its action from this profile, so a change here
// changes what a click does.
CanvasProfile CreditsProfile() {
    CanvasProfile profile;
    profile.MenuCount = 8;
    profile.CellSize = 8;
    profile.CanvasWidth = kPictureWidth;
    profile.CanvasHeight = kPictureHeight;
    profile.Clamp = {0, 0, kPictureWidth - 1, kPictureHeight - 1};
    // The index counts cells row by row and doubles as half the byte offset into the tilemap.
    // Column 5 of row 1 gives 1 * 32 + 5 = 37, whose two bytes are 74 and 75. The mask keeps a
    // column past 31 in the same row.
    profile.CellIndex = [](int column, int row) { return row * 32 + (column & 31); };
    // The comparison is with the exact button value, so two buttons held together match none of
    // these and do nothing.
    profile.ActionOf = [](int buttons) {
        if (buttons == kKitLeftButton) return CanvasAction::Paint;
        if (buttons == kKitRightButton) return CanvasAction::Pick;
        if (buttons == kKitMiddleButton) return CanvasAction::Scroll;
        return CanvasAction::Nothing;
    };
    profile.PickPreviewFromCanvas = true;
    profile.MagnifierSize = 60;
    // The limits lie 12 px inside the picture on each side, 12 to 244 across and 12 to 1012 down.
    profile.MagnifierClamp = ClampRect{12, 12, kPictureWidth - 12, kPictureHeight - 12};
    return profile;
}

// A clipping frame that shows a taller picture moved up by its scroll bar.
QWidget* Viewport(QWidget* parent, int x, int y, int width, int height) {
    auto* view = new QWidget(parent);
    view->move(x, y);
    view->resize(width, height);
    return view;
}

// The outline of the selected line: a row of cells, one pixel above the row.
QFrame* Outline(QWidget* parent, const char* name, int index) {
    // Nine pixels high at y = -1, so the top edge lies on the last pixel line of the row above.
    // The handlers keep that offset when they move it: row 5 puts it at 8 * 5 - 1 = 39.
    QLabel* frame = NewOutline(parent, name, index, QRect(0, -1, kPictureWidth, 9));
    frame->setFrameShape(QFrame::Box);
    return frame;
}

} // namespace

// The order matters. The change handler touches the pictures and bars, so BuildControls has to run
// before the first read, and the sheet has to be drawn before the tilemap is, because tiles are
// copied out of the menus.
CreditsEditor::CreditsEditor(AppState& state, CreditsDocument& document)
    : SpecialEditorWindow("CreditsEditor", " Credits Editor", state.Log), state_(state),
      kit_(std::make_unique<TileSheetKit>(CreditsProfile(), this)), doc_(document) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    WatchAgainstRead(1, [this] { return doc_.Modified(); });
    // A read or a save of the document: the window shows what it now holds.
    connect(&doc_, &RomDocument::Changed, this, [this](unsigned parts) {
        // Paint strokes and line edits pass part numbers 1 and 2 to Change and redraw what they
        // touched themselves. Rebuilding the window for those too would redraw the whole tilemap
        // at every painted cell.
        if (parts == RomDocument::kWhole) ShowDocument();
    });
    BuildControls();
    SetSaveControl(SaveCredits[1]);
    // Opening: the sheet, palette row 0, then the tilemap and the script.
    LoadCreditsSheet();
    CreditsTypeCombo1->setCurrentIndex(0);
    // Setting the index from code does not emit activated, so the handler is called by hand. It
    // reads the palette that LoadCreditsSheet has just filled.
    CreditsTypeCombo1_Click();
    LoadTilemapAndScript();
}

CreditsEditor::~CreditsEditor() = default;

void CreditsEditor::BuildControls() {
    setFixedSize(760, 340);

    QWidget* tilemapView = Viewport(this, 8, 8, kPictureWidth, kTilemapViewHeight);
    // The picture keeps its full height inside the shorter view, so its mouse coordinates are
    // tilemap coordinates whatever the scroll position.
    CreditsPicture = new KitPicture(kPictureWidth, kPictureHeight, tilemapView);
    CreditsPicture->setObjectName("CreditsPicture");
    CreditsPicture->MouseDown = [this](int b, int x, int y) { CreditsPicture_MouseDown(b, x, y); };
    CreditsPicture->MouseMove = [this](int b, int x, int y) { CreditsPicture_MouseMove(b, x, y); };
    LineSelect[0] = Outline(CreditsPicture, "LineSelect", 0);

    QWidget* lineView = Viewport(this, 292, 8, kPictureWidth, kLineViewHeight);
    // Starts one line high; RedrawLineList resizes it to the lines in view.
    CreditsPictureMap = new KitPicture(kPictureWidth, 8, lineView);
    CreditsPictureMap->setObjectName("CreditsPictureMap");
    CreditsPictureMap->MouseDown = [this](int b, int x, int y) { CreditsPictureMap_MouseDown(b, x, y); };
    CreditsPictureMap->MouseMove = [this](int b, int x, int y) { CreditsPictureMap_MouseMove(b, x, y); };
    LineSelect[1] = Outline(CreditsPictureMap, "LineSelect", 1);

    const int barX[2] = {8 + kPictureWidth, 292 + kPictureWidth};
    const int barHeight[2] = {kTilemapViewHeight, kLineViewHeight};
    for (int i = 0; i < 2; ++i) {
        auto* bar = new QScrollBar(Qt::Vertical, this);
        NameControl(*bar, "CreditsVScroll1", i);
        bar->setGeometry(barX[i], 8, 17, barHeight[i]);
        // The list's bar starts with nothing to scroll, since its range depends on the number of
        // lines and is set at each redraw.
        bar->setRange(0, i == 0 ? 93 : 0);
        bar->setPageStep(32);
        ScrollsView(*bar);
        connect(bar, &QScrollBar::valueChanged, this, [this, i](int value) {
            // The tilemap scrolls as one picture; the line list draws the lines in view.
            if (i == 0)
                CreditsPicture->move(0, -8 * value);
            else
                RedrawLineList();
        });
        CreditsVScroll1[i] = bar;
    }

    const char* captions[5] = {"Up", "Down", "Delete Line", "Add Space", "Add Line"};
    // Each as wide as its caption needs, the row as wide as the line list and its bar.
    const int widths[5] = {38, 46, 58, 56, 56};
    // A button starts 2 px after the end of the one before it: x runs 292, 332, 380, 440, 498.
    for (int i = 0, x = 292; i < 5; x += widths[i] + 2, ++i) {
        auto* button = NewButton(this, "CreditsOptions", i, captions[i], QRect(x, 270, widths[i], 24));
        connect(button, &QPushButton::clicked, this, [this, i] { CreditsOptions_Click(i); });
        CreditsOptions[i] = button;
    }

    auto* options = NewFrame(this, "Credits Options", QRect(292, 298, 260, 38));
    const char* saveCaptions[2] = {"Reload Credits Tilemap", "Save Credits Tilemap"};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(options, "SaveCredits", i, saveCaptions[i], QRect(4 + 128 * i, 14, 124, 22));
        connect(button, &QPushButton::clicked, this, [this, i] { SaveCredits_Click(i); });
        SaveCredits[i] = button;
    }

    const int kitX = 580;
    kit_->CreateMenus(this, {kitX, 8});
    for (int row = 0; row < 8; ++row)
        NameControl(*kit_->Menus[row], "CreditsMenu1", row);
    // A press on a menu picks the brush through CreditsMenu1_MouseDown, while a move over it just
    // feeds the magnifier.
    kit_->MenuPressed = [this](int menu, int b, int x, int y) { CreditsMenu1_MouseDown(menu, b, x, y); };
    kit_->MenuMoved = [this](int menu, int, int x, int y) { kit_->MagnifyMenu(menu, x, y); };
    CreditsTypeCombo1 = new QComboBox(this);
    CreditsTypeCombo1->setObjectName("CreditsTypeCombo1");
    for (int row = 0; row < 8; ++row)
        CreditsTypeCombo1->addItem(QString::number(row));
    CreditsTypeCombo1->setGeometry(kitX, 142, 44, 22);
    connect(CreditsTypeCombo1, &QComboBox::activated, this, [this] { CreditsTypeCombo1_Click(); });
    for (int c = 0; c < 4; ++c) {
        auto* swatch = new KitPicture(14, 14, this);
        NameControl(*swatch, "CreditsColorLabel", c);
        swatch->move(kitX + 52 + 18 * c, 146);
        CreditsColorLabel[c] = swatch;
    }
    kit_->CreateFlipBoxes(this, {kitX, 170}, {kitX + 70, 170});
    NameControl(*kit_->XFlip, "CreditsTileFlip", 0);
    NameControl(*kit_->YFlip, "CreditsTileFlip", 1);
    kit_->CreatePreview(this, {kitX, 196});
    kit_->BrushPreview->setObjectName("CreditsPicture3");
    kit_->CreateMagnifier(this, {kitX + 70, 196});
    kit_->Magnifier->setObjectName("CreditsMagnify2");
}

// ------------------------------------------------------------------ loading and drawing

void CreditsEditor::LoadCreditsSheet() {
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    // Cleared first, so a ROM that cannot be opened leaves a black palette and not the colours of
    // an earlier read.
    CreditsPaletteLabel.fill(0);
    if (rom) CreditsPaletteLabel = ReadCreditsPalettes(*rom);
    // The graphics block is shown, never written: read into the document's record unannounced.
    doc_.Choose([this](CreditsValues& values) {
        // The failure text is kept in the window because the graphics are read apart from the
        // tilemap and script. ShowLoadState brings the two results together later.
        graphicsFailure_ = LoadCreditsGraphics(state_.Rom, values.Data.Graphics);
    });

    // The sheet is read from the block in memory: the painters take it for "the ROM".
    const RomReader sheetBytes = RomReader::FromFileBytes(Data().Graphics, 1);
    TilePainterSources sources;
    sources.Rom = &sheetBytes;
    sources.RomPath = kSheetToken;
    sources.Swatch = [this](SwatchSet set, int index) -> std::optional<uint32_t> {
        // Answers for the 32 credits colours and nothing else; another swatch set or an index
        // outside 0 to 31 gets no colour and cannot read past the array.
        if (set != SwatchSet::Credits || index < 0 || index >= 32) return std::nullopt;
        return CreditsPaletteLabel[index];
    };
    SheetSource sheet;
    sheet.Path = kSheetToken;
    sheet.FirstTileOffset = kCreditsSheetFirstByte;
    sheet.TileCount = 256;
    ColourState colours;
    // The same 256 tiles are drawn into all eight menus, one per palette row. DrawCreditsTile
    // relies on this when it chooses a menu by a cell's palette row.
    for (int menu = 0; menu < 8; ++menu)
        kit_->DrawMenu(menu, sheet, 8 + menu, sources, colours);
}

void CreditsEditor::LoadTilemapAndScript() {
    std::string error;
    // Shown through the document's change.
    if (!doc_.Reload(state_.Rom, &error))
        ShowLoadFailure(error.empty() ? "the ROM could not be read" : error);
}

void CreditsEditor::ShowDocument() {
    if (!doc_.Loaded()) return;
    // The tiles go first because the list copies its pixels from the tilemap picture, and the
    // selection is clamped before RedrawLineList places the outline by it. Swapped, the list would
    // show the rows of the previous read.
    DrawAllTiles();
    ClampSelection();
    RedrawLineList();
    CreditsVScroll1[1]->setMaximum(std::max(0, static_cast<int>(Data().Lines.size()) - 35));
    ShowLoadState();
}

void CreditsEditor::ShowLoadState() {
    std::string failure = Data().Failure;
    // A failure of the document's own read is shown ahead of a graphics failure, as there is room
    // for one message.
    if (failure.empty()) failure = graphicsFailure_;
    if (!failure.empty()) return ShowLoadFailure(failure);
    // A script that stopped early still counts as a good load, so the notice comes after this call
    // and saving is not blocked by it.
    ShowGoodLoad();
    // A script the editor could not read to its end: the caption says where it stopped.
    if (Data().Stop)
        ShowProblem("Script read up to " + CreditsStopText(*Data().Stop, Data().Script.ListStart) +
                    "; the records from there on are kept as they are");
}

// Copies the finished tile from the menu of the cell's palette row, without decoding graphics
// again. Cell 37 takes bytes 74 and 75 and lands at x = 8 * 5 = 40, y = 8 * 1 = 8. The caller
// refreshes the picture, so a full redraw repaints the control once.
void CreditsEditor::DrawCreditsTile(int index) {
    const uint8_t tile = Data().Tilemap[2 * index];
    const uint8_t attr = Data().Tilemap[2 * index + 1];
    const int x = 8 * (index & 31);
    const int y = 8 * (index / 32);
    Bitmap32& canvas = CreditsPicture->Image();
    DrawCell(canvas, x, y, 8, kit_->Menus[PaletteRowOf(attr)]->Image(), tile, attr);
    // Tile $7F is the blank cell: black whatever the sheet holds (swatch 0 is black).
    if (tile == kCreditsBlankTile)
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                canvas.SetPixel(x + dx, y + dy, 0);
}

void CreditsEditor::DrawAllTiles() {
    for (int i = 0; i < kCreditsCells; ++i)
        DrawCreditsTile(i);
    CreditsPicture->Refresh();
}

void CreditsEditor::ClampSelection() {
    const int last = static_cast<int>(Data().Lines.size()) - 1;
    // With an empty list last is -1; the inner max keeps the upper bound at 0, since std::clamp
    // needs its low bound not to exceed the high one.
    selected_ = std::clamp(selected_, 0, std::max(0, last));
}

int CreditsEditor::FirstShownLine() const {
    return CreditsVScroll1[1]->value();
}

void CreditsEditor::RedrawLineList() {
    const int count = static_cast<int>(Data().Lines.size());
    {
        // Lowering the maximum can pull the bar's value down, which would emit valueChanged and
        // enter this method again halfway through. The blocker holds that back, and the value is
        // read afterwards, already corrected.
        const QSignalBlocker quiet(CreditsVScroll1[1]);
        CreditsVScroll1[1]->setMaximum(std::max(0, count - 36));
    }
    // Only the lines in view are drawn, from the bar's line on: a list of any length costs the
    // picture of one view.
    const int top = FirstShownLine();
    // At most 256 / 8 = 32 lines fit. The lower bound of 1 gives the picture a height even when
    // the list is empty; the loop below has its own check against count.
    const int shown = std::clamp(count - top, 1, kLineViewHeight / 8);
    CreditsPictureMap->ResizeImage(kPictureWidth, 8 * shown);
    Bitmap32& list = CreditsPictureMap->Image();
    const Bitmap32& picture = CreditsPicture->Image();
    for (int i = 0; i < shown && top + i < count; ++i)
        for (int dy = 0; dy < 8; ++dy)
            for (int x = 0; x < kPictureWidth; ++x)
                list.SetPixel(x, 8 * i + dy,
                              picture.Pixel(x, Data().Lines[static_cast<size_t>(top + i)] + dy));
    LineSelect[1]->move(0, 8 * (selected_ - top) - 1);
    CreditsPictureMap->Refresh();
}

void CreditsEditor::UpdateMagnifier(int x, int y) {
    kit_->MagnifyCanvas(CreditsPicture->Image(), x, y);
}

// ------------------------------------------------------------------ the kit

void CreditsEditor::CreditsMenu1_MouseDown(int menu, int buttons, int x, int y) {
    (void)buttons;
    kit_->PickFromMenu(x, y, menu);
}

void CreditsEditor::CreditsTypeCombo1_Click() {
    const int row = ChoosePaletteRow(CreditsTypeCombo1->currentIndex(), 8);
    // Swatch 0 is black: colour 0 of every row is the backdrop.
    CreditsColorLabel[0]->Image().Fill(0);
    CreditsColorLabel[0]->Refresh();
    for (int c = 1; c < 4; ++c) {
        // The palette holds four colours a row, so row 3, colour 2 is entry 14. The entries are
        // Windows colours and are converted for the picture.
        CreditsColorLabel[c]->Image().Fill(LibraryRgbFromWindowsColour(CreditsPaletteLabel[4 * row + c]));
        CreditsColorLabel[c]->Refresh();
    }
    kit_->BringMenuToFront(row);
}

void CreditsEditor::CreditsPicture_MouseDown(int buttons, int x, int y) {
    const CanvasCell cell = CellAtPoint(kit_->Profile(), x, y);
    const CanvasAction action = kit_->Profile().ActionOf(buttons);
    if (action == CanvasAction::Scroll) {
        // Remembers the row where the drag began; CreditsPicture_MouseMove works out the scroll
        // step from it.
        pressRow_[0] = cell.Y / 8;
        return;
    }
    if (action != CanvasAction::Paint && action != CanvasAction::Pick) return;
    // Set by painting and picking alike, because Add Line inserts whichever row was clicked last.
    lastRow_ = cell.Row;
    const int cx = 8 * cell.Column;
    const int cy = 8 * cell.Row;
    if (action == CanvasAction::Paint) {
        const TileBrush brush = kit_->Brush;
        // The document is changed before the redraw, as DrawCreditsTile reads the cell back from
        // it. The tile byte comes first, the attribute byte after it.
        doc_.Change(1, [&cell, brush](CreditsValues& values) {
            values.Data.Tilemap[2 * cell.Index] = brush.Tile;
            values.Data.Tilemap[2 * cell.Index + 1] = brush.Attr;
        });
        DrawCreditsTile(cell.Index);
        CreditsPicture->Refresh();
        // The list shows the new pixels and keeps its unsaved edits.
        RedrawLineList();
        UpdateMagnifier(cell.X, cell.Y);
    } else {
        // Takes the brush from the document's two bytes and passes the cell's corner in the
        // picture along for the preview.
        kit_->PickFromCell(Data().Tilemap[2 * cell.Index], Data().Tilemap[2 * cell.Index + 1],
                           CreditsPicture->Image(), cx, cy);
    }
    LineSelect[0]->move(0, cy - 1);
}

void CreditsEditor::CreditsPicture_MouseMove(int buttons, int x, int y) {
    // A move with the left button held is handled as another press, so a drag paints the cells it
    // reports on the way.
    if (buttons == kKitLeftButton) CreditsPicture_MouseDown(kKitLeftButton, x, y);
    UpdateMagnifier(x, y);
    if (buttons == kKitMiddleButton) {
        QScrollBar* bar = CreditsVScroll1[0];
        bar->setValue(SheetDragScrollStep(pressRow_[0], y / 8, bar->value(), bar->minimum(), bar->maximum()));
    }
}

void CreditsEditor::CreditsPictureMap_MouseDown(int buttons, int x, int y) {
    (void)x;
    // Rows of the picture count from the first line in view.
    const int line = FirstShownLine() + y / 8;
    if (buttons == kKitMiddleButton) {
        pressRow_[1] = line;
        return;
    }
    if (buttons == 0) return;
    // A click below the last line selects the last one, through ClampSelection.
    selected_ = std::max(0, line);
    ClampSelection();
    LineSelect[1]->move(0, 8 * (selected_ - FirstShownLine()) - 1);
}

void CreditsEditor::CreditsPictureMap_MouseMove(int buttons, int x, int y) {
    (void)x;
    if (buttons != kKitMiddleButton) return;
    QScrollBar* bar = CreditsVScroll1[1];
    // Unlike the tilemap, this picture stays put while its content changes, so the first shown
    // line is added to y to compare it with the pressed line.
    bar->setValue(SheetDragScrollStep(pressRow_[1], FirstShownLine() + y / 8, bar->value(), bar->minimum(),
                                      bar->maximum()));
}

// ------------------------------------------------------------------ the line list

void CreditsEditor::CreditsOptions_Click(int index) {
    // Works on a copy: a button that has nothing to do returns before Change, and the document
    // does not become modified.
    std::vector<int16_t> lines = Data().Lines;
    const int count = static_cast<int>(lines.size());
    // A reference, so the cases below move the selection itself and it follows the line being
    // moved.
    int& s = selected_;
    switch (index) {
    case 0: // Up
        if (s <= 0 || s >= count) return;
        std::swap(lines[s - 1], lines[s]);
        --s;
        break;
    case 1: // Down
        // Also stops on an empty list, where count - 1 is -1.
        if (s >= count - 1) return;
        std::swap(lines[s], lines[s + 1]);
        ++s;
        break;
    case 2: // Delete Line: the list keeps at least one line
        if (count <= 1) return;
        lines.erase(lines.begin() + s);
        // Deleting the last line moves the selection up to the new last one: of five lines with
        // index 4 selected, index 3 is selected afterwards.
        if (s > static_cast<int>(lines.size()) - 1) s = static_cast<int>(lines.size()) - 1;
        break;
    case 3: // Add Space
    case 4: // Add Line
        lines.insert(lines.begin() + std::min(s, count),
                     index == 3 ? kCreditsBlankLine : static_cast<int16_t>(8 * lastRow_));
        ++s;
        break;
    default:
        return;
    }
    doc_.Change(2, [&lines](CreditsValues& values) { values.Data.Lines = std::move(lines); });
    RedrawLineList();
}

void CreditsEditor::SaveCredits_Click(int index) {
    if (index == 0) {
        LoadTilemapAndScript();
        return;
    }
    // After a failed load the window does not hold the ROM's data, so nothing is saved from it.
    if (index != 1 || LoadFailed()) return;
    // Planned before the save, from the data as edited, because a save announces the document
    // again and the window is then refreshed from it.
    const CreditsSavePlan plan = PlanCreditsSave(Data(), IsExLoRom(state_.Rom));
    const DocumentSaveOutcome saved = SaveDocument(doc_, state_.Rom);
    // NothingEdited goes on as well, so pressing save on an unchanged document still writes the
    // script copy.
    if (saved != DocumentSaveOutcome::Written && saved != DocumentSaveOutcome::NothingEdited) return;
    // The tilemap was written; a script that would have shortened the stored one was not.
    if (!plan.ScriptRefusal.empty()) ShowProblem(plan.ScriptRefusal);
    if (plan.ScriptRecords.empty()) return;
    std::string error;
    // The ROM has already been dealt with at this point, so a failure here is reported as a
    // problem with the copy and undoes nothing.
    if (!WriteCreditsCopy(state_.Rom.RomPath, plan.ScriptBytes, &error))
        ShowProblem("Script copy not written: " + error);
}

// ------------------------------------------------------------------ the menu item

QWidget* ShowCreditsEditor(AppState& state, CreditsDocument& document, EditorServices& services) {
    // The reminder comes first; whatever its answer, the editor opens.
    ShowAlert(29, AlertMode::MayBeSuppressed, state.Alerts, services.Alerts());
    return ShowSpecialEditor(services, "CreditsEditor",
                             [&state, &document] { return new CreditsEditor(state, document); });
}
