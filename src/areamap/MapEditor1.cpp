/*
 * Shows one area's map from the ROM on a canvas and lets the user paint tiles, hide cells, move
 * icons, shift the map and place the open room. ReadMap has the document read the map, ShowMap
 * puts it on screen, and the mouse and key handlers change the document's map, which map_ refers
 * to, before they redraw. Cells are copied from the palette menus' pictures, so palettes and menus
 * must be drawn before the canvas. The open room's place is held in the header boxes and reaches
 * the document just before a save. A non-empty map_.Problem blocks editing and saving.
 */
#include "areamap/MapEditor1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "areamap/map_icon_pictures.h"
#include "core/alerts.h"
#include "core/hex_address.h"
#include "core/rom_as_read_writes.h"
#include "core/space_text.h"
#include "document/AppState.h"
#include "document/area_map.h"
#include "platform/snes_colour.h"
#include "render/colour_conversions.h"
#include "widgets/KitPicture.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"

namespace {

// The plain title, which ShowMapProblem puts back when a map is usable and which the refusal
// captions extend with a reason.
const std::string kCaption = ManagedWindowTitle(kManagedMapEditor);

constexpr int kAlertSaveMapChanges = 8;
// The kit's profile and this window's ToggleFlip calls share this number, so both follow a change
// made here.
constexpr int kRedrawIndex = 4;
constexpr uint32_t kHiddenMark = 0xFF0000; // red, as the bitmaps hold colours
// Tag of LoadMapData that makes the next LoadMap read the ROM. LoadMap compares the tag as text
// with the wanted area number, so this must stay a number no area has.
constexpr const char* kNoArea = "255";
constexpr int kCanvasLeft = 8;
constexpr int kCanvasTop = 8;
// The parts of the window's edits.
constexpr unsigned kMapPart = 1;   // tiles, reveal flags, icons and the pending shift
// Watched apart from the map, because the place lives in the header boxes and is compared with the
// file by PlaceEdited, not by the document's Modified.
constexpr unsigned kPlacePart = 2; // the open room's map place

CanvasProfile MapProfile() {
    CanvasProfile profile;
    profile.MenuCount = kMapPaletteRows;
    profile.SheetTileCount = kMapTileCount;
    profile.CellSize = 8;
    profile.CanvasWidth = kMapWidth;
    profile.CanvasHeight = kMapHeight;
    profile.Clamp = {0, 0, kMapWidth - 1, kMapHeight - 1};
    // The map is two pages of 32 columns, stored one after the other. The low five bits of row *
    // 32 are zero, so the OR acts as an addition: column 33, row 2 gives 64 + 1 = 65, plus
    // kMapPageCells for the second page. MapPicture2_MouseMove repeats this formula and must agree
    // with it.
    profile.CellIndex = [](int column, int row) {
        return ((row * 32) | (column & 31)) + (column >= 32 ? kMapPageCells : 0);
    };
    // The right button alone picks; every other button paints.
    profile.ActionOf = [](int buttons) {
        if (buttons == kKitRightButton) return CanvasAction::Pick;
        return buttons != 0 ? CanvasAction::Paint : CanvasAction::Nothing;
    };
    profile.PickPreviewFromCanvas = true;
    profile.MagnifierSize = 60;
    profile.MagnifierClamp = ClampRect{12, 12, kMapWidth - 12, kMapHeight - 12};
    profile.RedrawIndex = kRedrawIndex;
    return profile;
}

QString Hex(int value, int width) {
    return QString::fromStdString(HexPad(value, width));
}

// The read-outs under the palette are set in a fixed-pitch face, so that their columns line up.
QLabel* FixedPitch(QLabel* label) {
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    label->setFont(font);
    return label;
}

// A swatch picture filled with one Windows colour.
void FillSwatch(KitPicture& swatch, uint32_t windowsColour) {
    swatch.Image().Fill(LibraryRgbFromWindowsColour(windowsColour));
    swatch.Refresh();
}

} // namespace

// The kit is made first because BuildControls takes its widgets from it, and Form_Load runs last
// because it sets boxes that BuildControls creates.
MapEditor1::MapEditor1(AppState& state, EditorServices& services, AreaMapDocument& document,
                       std::unique_ptr<MapEditorHost> host)
    : ManagedWindow(kManagedMapEditor), UnsavedEdits("Map Editor"), state_(state), services_(services),
      host_(std::move(host)), document_(document), map_(document.Map()),
      kit_(std::make_unique<TileSheetKit>(MapProfile(), this)) {
    AskThrough(services);
    BuildControls();
    WatchAgainstRead(kMapPart, [this] { return document_.Modified(); });
    // Only a change of the whole document redraws the window here. Smaller edits are drawn by the
    // handler that makes them, as in painting a single cell.
    connect(&document_, &RomDocument::Changed, this, [this](unsigned parts) {
        if (parts == RomDocument::kWhole) ShowMap();
    });
    WatchAgainstRead(kPlacePart, [this] { return PlaceEdited(); });
    // Returns an index into keys, or nothing when the menu is closed without a choice. It is a
    // replaceable function, and EnterRoomUnderPointer checks both that it is set and that its
    // answer is in range.
    ChooseRoom = [this](const std::vector<std::string>& keys, QPoint at) -> std::optional<int> {
        QMenu menu(this);
        menu.setObjectName("mnuMultipleRooms");
        for (size_t i = 0; i < keys.size(); ++i) {
            QAction* item = menu.addAction(QString::fromStdString(keys[i]));
            item->setObjectName("mnuMapRoom");
            item->setData(static_cast<int>(i));
        }
        const QAction* chosen = menu.exec(at);
        if (!chosen) return std::nullopt;
        return chosen->data().toInt();
    };
    Form_Load();
    // Form_Load sets the box from code, which does not emit clicked, so ShowIcons_Click has not
    // run and the document must be told the starting value here.
    document_.SetIconsShown(ShowIcons->isChecked());
}

MapEditor1::~MapEditor1() = default;

void MapEditor1::BuildControls() {
    resize(720, 330);
    MapPicture2 = new KitPicture(kMapWidth, kMapHeight, this);
    MapPicture2->setObjectName("MapPicture2");
    MapPicture2->move(kCanvasLeft, kCanvasTop);
    MapPicture2->MouseDown = [this](int buttons, int x, int y) { MapPicture2_MouseDown(buttons, x, y); };
    MapPicture2->MouseMove = [this](int buttons, int x, int y) { MapPicture2_MouseMove(buttons, x, y); };
    // Qt key codes are turned into virtual key codes here, which is what MapPicture2_KeyDown
    // compares with.
    MapPicture2->KeyDown = [this](int key) { MapPicture2_KeyDown(VirtualKeyFromQtKey(key, false)); };
    MapPicture2->setFocusPolicy(Qt::StrongFocus);

    // The outline is a child of the canvas, so its position is in canvas pixels. ShiftMapAction
    // relies on this when it passes the outline's corner to ShiftMap.
    Target3 = NewOutline(MapPicture2, "Target3", -1, QRect(0, 0, 9, 9));
    Target3->setFrameShape(QFrame::Box);
    Target3->setEnabled(false);

    auto* options = new QFrame(this);
    options->setObjectName("MapOptions");
    options->move(528, 0);
    options->resize(184, 330);
    kit_->CreatePreview(options, {4, 8});
    MapPicture3 = kit_->BrushPreview;
    MapPicture3->setObjectName("MapPicture3");
    MapPicture3->Image().Fill(kHiddenMark); // the preview's red fill
    kit_->CreateMagnifier(options, {76, 10});
    MapMagnify2 = kit_->Magnifier;
    MapMagnify2->setObjectName("MapMagnify2");
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(options, "MapPage", i, i == 0 ? "Tiles" : "Palette");
        button->move(4 + 72 * i, 78);
        button->resize(68, 22);
        connect(button, &QPushButton::clicked, this, [this, i] { MapPage_Click(i); });
        MapPage.push_back(button);
        auto* page = new QWidget(options);
        NameControl(*page, "MapFrame1", i);
        page->move(4, 104);
        page->resize(176, 224);
        MapFrame1.push_back(page);
    }

    QWidget* tiles = MapFrame1[0];
    kit_->CreateFlipBoxes(tiles, {0, 0}, {0, 20});
    // The kit owns the behaviour of the two boxes; this window only gives them its own names and
    // indexes, 0 for X and 1 for Y.
    MapTileFlip = {kit_->XFlip, kit_->YFlip};
    NameControl(*kit_->XFlip, "MapTileFlip", 0);
    NameControl(*kit_->YFlip, "MapTileFlip", 1);
    ShowStation1 = NewCheckBox(tiles, "ShowStation1", -1, "Hidden");
    ShowStation1->move(84, 0);
    // Connected to clicked, which setChecked does not emit, so a pick can set this box from code
    // without running the handler.
    connect(ShowStation1, &QCheckBox::clicked, this, [this] { ShowStation1_Click(); });
    RevealHiddenTilesCheck1 = NewCheckBox(tiles, "RevealHiddenTilesCheck1", -1, "Full Map");
    RevealHiddenTilesCheck1->move(84, 20);
    // Checked before the toggled connection below exists. Made after it, this default could
    // overwrite the stored option before Form_Load reads it.
    RevealHiddenTilesCheck1->setChecked(true);
    connect(RevealHiddenTilesCheck1, &QCheckBox::clicked, this, [this] { RevealHiddenTilesCheck1_Click(); });
    // The box writes its option as it changes; the settings keep it.
    connect(RevealHiddenTilesCheck1, &QCheckBox::toggled, this,
            [this](bool checked) { state_.Options.MapFullMap = checked ? 1 : 0; });
    kit_->CreateMenus(tiles, {0, 44});
    for (int row = 0; row < kMapPaletteRows; ++row) {
        NameControl(*kit_->Menus[row], "MapMenu1", row);
        MapMenu1.push_back(kit_->Menus[row]);
    }
    kit_->MenuPressed = [this](int menu, int, int x, int y) { MapMenu1_MouseDown(menu, x, y); };
    kit_->MenuMoved = [this](int menu, int, int x, int y) { kit_->MagnifyMenu(menu, x, y); };
    // A brush taken from the palette menu starts as a visible tile. A brush picked from the map
    // instead takes over the hidden state of its cell.
    kit_->BrushPickedFromMenu = [this] {
        const QSignalBlocker quiet(ShowStation1);
        ShowStation1->setChecked(false);
    };
    // Lets the kit's preview show the hidden mark, which belongs to the map cell and not to the
    // brush's tile word.
    kit_->PreviewOverlay = [this](Bitmap32& preview) { DrawPreviewOverlay(preview); };

    QWidget* palette = MapFrame1[1];
    MapTypeCombo1 = new QComboBox(palette);
    MapTypeCombo1->setObjectName("MapTypeCombo1");
    for (int row = 0; row < kMapPaletteRows; ++row)
        MapTypeCombo1->addItem(QString::number(row));
    // No row is chosen until the first ReadMap, which tests for a negative index to run the row's
    // set-up once.
    MapTypeCombo1->setCurrentIndex(-1);
    MapTypeCombo1->move(0, 0);
    // The activated signal comes only from a choice by the user, so code that sets the index has
    // to call MapTypeCombo1_Click itself, as ReadMap does.
    connect(MapTypeCombo1, &QComboBox::activated, this, [this] { MapTypeCombo1_Click(); });
    for (int c = 0; c < kMapColoursPerRow; ++c) {
        auto* swatch = new KitPicture(16, 16, palette);
        NameControl(*swatch, "MapColorLabel", c);
        swatch->move(60 + 20 * c, 4);
        swatch->setToolTip("Double-Click to Apply Palette to Map");
        swatch->DoubleClick = [this](int, int) { MapColorLabel_DblClick(); };
        MapColorLabel.push_back(swatch);
    }
    ShowIcons = NewCheckBox(palette, "ShowIcons", -1, "Display Map Icons");
    // As with the Full Map box, the default is set before toggled is connected, so that the stored
    // option survives until Form_Load.
    ShowIcons->setChecked(true);
    ShowIcons->move(0, 28);
    connect(ShowIcons, &QCheckBox::clicked, this, [this] { ShowIcons_Click(); });
    connect(ShowIcons, &QCheckBox::toggled, this,
            [this](bool checked) { state_.Options.MapShowIcons = checked ? 1 : 0; });
    ShiftMapH = new QScrollBar(Qt::Horizontal, palette);
    ShiftMapH->setObjectName("ShiftMapH");
    // The bars serve as direction buttons resting at 0: a move to either side is read by its sign,
    // and the handler then puts the bar back.
    ShiftMapH->setRange(-2, 2);
    ShiftMapH->move(0, 52);
    ShiftMapH->resize(100, 16);
    ShiftMapV = new QScrollBar(Qt::Vertical, palette);
    ShiftMapV->setObjectName("ShiftMapV");
    ShiftMapV->setRange(-2, 2);
    ShiftMapV->move(110, 48);
    ShiftMapV->resize(16, 60);
    ShiftMapH->setValue(0);
    ShiftMapV->setValue(0);
    connect(ShiftMapH, &QScrollBar::valueChanged, this, [this] { ShiftMapH_Change(); });
    connect(ShiftMapV, &QScrollBar::valueChanged, this, [this] { ShiftMapV_Change(); });
    MapScreensCounter =
        FixedPitch(NewLabel(palette, "MapScreensCounter", -1, "Map Screens  0000", QRect(0, 116, 170, 16)));
    MapTileData =
        FixedPitch(NewLabel(palette, "MapTileData", -1, "Tile Data   $0000", QRect(0, 132, 170, 16)));
    MapTileNumber =
        FixedPitch(NewLabel(palette, "MapTileNumber", -1, "Tile Number  $000", QRect(0, 148, 170, 16)));
    MapTileIndex =
        FixedPitch(NewLabel(palette, "MapTileIndex", -1, "$07F7,X Index $00", QRect(0, 164, 170, 16)));
    MapTileBit = FixedPitch(NewLabel(palette, "MapTileBit", -1, "$07F7,X Bit   $00", QRect(0, 180, 170, 16)));
    MapCoordinate =
        FixedPitch(NewLabel(palette, "MapCoordinate", -1, "X = $00   Y = $00", QRect(0, 196, 170, 16)));
    // Both pages occupy the same rectangle, so one must be hidden before the window is first
    // shown.
    MapPage_Click(0);

    // One swatch for each colour of each row, laid out in a single line in the same order as
    // paletteColours_, so that LoadMapGFX can use one index for both.
    for (int i = 0; i < kMapPaletteRows * kMapColoursPerRow; ++i) {
        auto* swatch = new KitPicture(14, 14, this);
        NameControl(*swatch, "MapPaletteLabel", i);
        swatch->move(kCanvasLeft + 16 * i, kCanvasTop + kMapHeight + 8);
        MapPaletteLabel.push_back(swatch);
    }
    LoadMapData = NewButton(this, "LoadMapData", -1, "Load Map");
    // No map is loaded yet, so the first LoadMap is sure to read one.
    SetTag(*LoadMapData, kNoArea);
    LoadMapData->move(kCanvasLeft, kCanvasTop + kMapHeight + 28);
    connect(LoadMapData, &QPushButton::clicked, this, [this] { LoadMapData_Click(); });
    SaveMap = NewButton(this, "SaveMap", -1, "Save Map");
    SaveMap->move(kCanvasLeft + 100, kCanvasTop + kMapHeight + 28);
    connect(SaveMap, &QPushButton::clicked, this, [this] { SaveMap_Click(); });
}

void MapEditor1::Form_Load() {
    // The boxes show their options; from here on the options are the boxes' values.
    ViewOptions& view = state_.Options;
    RevealHiddenTilesCheck1->setChecked(view.MapFullMap != 0);
    ShowIcons->setChecked(view.MapShowIcons != 0);
    // Writes the options back as plain 0 or 1. A stored 5 checks a box that is checked already,
    // toggled is not emitted, and only this line turns the 5 into 1.
    view.MapFullMap = RevealHiddenTilesCheck1->isChecked() ? 1 : 0;
    view.MapShowIcons = ShowIcons->isChecked() ? 1 : 0;
}

// ------------------------------------------------------------------ loading

int MapEditor1::CurrentArea() const {
    const std::optional<MapRoomBoxes> boxes = host_->RoomBoxes();
    // Without an open room's boxes the window falls back to area 0.
    if (!boxes) return 0;
    return MapAreaOf(IsVariantMapLayout(state_.Rom), boxes->Region, boxes->RoomIndex);
}

bool MapEditor1::MayReplaceMap() {
    // A save that is refused or fails counts as Cancel: the edits stay.
    return !host_->SaveWarningOn() || AskAboutUnsavedEdits(*this, services_);
}

// Brings up the map of an area, reading the ROM only when the area differs from the tag. If the
// tag is "2" and area is 2, only the outline moves to the new room. The question about unsaved
// edits comes before that comparison, so a Cancel also leaves the outline where it was.
void MapEditor1::LoadMap(int area) {
    if (!MayReplaceMap()) return;
    if (area < 0) area = 0;
    if (Tag(*LoadMapData) != QString::number(area)) ReadMap(area);
    RefreshMapHighlight();
}

// Reads without asking about unsaved edits, so callers settle that first. The document must know
// the area and the open room before Reload. ShowMap is called here only on failure; after a
// successful read the display depends on the document's Changed signal.
void MapEditor1::ReadMap(int area) {
    // Set before the outcome is known, so after a failed read LoadMap does not try the same area
    // again. LoadMapData_Click and ReloadFromFile still do.
    SetTag(*LoadMapData, QString::number(area));
    // Setting the index emits no activated signal, hence the direct call, which draws the row's
    // menu and gives the brush its palette row.
    if (MapTypeCombo1->currentIndex() < 0) {
        MapTypeCombo1->setCurrentIndex(0);
        MapTypeCombo1_Click();
    }
    const std::string openRoom = host_->OpenRoomKey();
    document_.SetArea(area, IsVariantMapLayout(state_.Rom), !UsesCompactRoomHeader(state_.Rom),
                      &state_.Tables.Rooms.Keys);
    // An open room is passed as a number and -1 means none. No edited place goes along, because
    // this read is to show what the file holds.
    document_.SetOpenRoomPlace(openRoom.empty() ? -1 : static_cast<int64_t>(HexValue(openRoom)),
                               std::nullopt);
    // IsOpen is tested first, so Reload is not called without a ROM. The failure branch clears the
    // pending shift and the icons, since they belong to the previous map, and sets the Problem
    // text that locks the editor.
    if (!state_.Rom.IsOpen() || !document_.Reload(state_.Rom)) {
        map_.ShiftH = 0;
        map_.ShiftV = 0;
        map_.Icons = MapIcons{};
        map_.LoadedArea = area;
        map_.Problem = "the ROM cannot be read";
        ShowMap();
    }
}

// ShowMapProblem has to come first: when there is no usable map it blanks the tiles, which
// RefreshMap then draws and UpdateScreensCount counts.
void MapEditor1::ShowMap() {
    ShowMapProblem();
    ShowIconImages();
    RefreshMap();
    UpdateScreensCount();
}

// The header boxes take their place from the file before the map is read, so an edited place is
// dropped together with the map's edits. The area is read again even though the tag already names
// it.
void MapEditor1::ReloadFromFile() {
    headerBoxes_->TakePlaceFromFile(state_.Rom);
    if (map_.LoadedArea) ReadMap(*map_.LoadedArea);
    RefreshMapHighlight();
}

// With no place read from the file there is nothing to compare with, and the place counts as
// unedited.
bool MapEditor1::PlaceEdited() const {
    const std::optional<MapPlace> read = headerBoxes_->PlaceAsRead(state_.Rom);
    return read && *read != ShownPlace();
}

// Hands the document the open room and, only when it differs from the file, the place shown in the
// boxes. The key is hexadecimal text: "791F8" becomes 0x791F8, and an empty key becomes -1.
void MapEditor1::PutOpenRoomPlace() {
    const std::string key = host_->OpenRoomKey();
    const int64_t room = key.empty() ? -1 : static_cast<int64_t>(HexValue(key));
    document_.SetOpenRoomPlace(room, PlaceEdited() ? std::optional(ShownPlace()) : std::nullopt);
}

int MapEditor1::AskWhetherToSave(EditorServices& services) {
    return ::ShowAlert(kAlertSaveMapChanges, AlertMode::AlwaysShown, state_.Alerts, services.Alerts());
}

// The one test for a usable map. Painting, the editing keys, recolouring, shifting and saving ask
// it before they change anything.
bool MapEditor1::MapEditable() const {
    return map_.Problem.empty();
}

void MapEditor1::ShowMapProblem() {
    const bool usable = MapEditable();
    SaveMap->setEnabled(usable);
    ShiftMapH->setEnabled(usable);
    ShiftMapV->setEnabled(usable);
    if (usable)
        setWindowTitle(QString::fromStdString(kCaption));
    else
        ShowRefusalCaption(*this, kCaption + " - No map: " + map_.Problem, state_.Log);
    if (!usable) {
        // Nothing of another map may stay on screen for a save to write back.
        map_.Tiles.fill(map_.EmptyTile);
        // With the cells marked as revealed, DrawMapTile adds neither a red mark nor a blackout to
        // the blank map.
        map_.RevealFlags.fill(1);
    }
}

void MapEditor1::LoadMapData_Click() {
    // A Cancel keeps the map loaded as it is, for the next room of its area too.
    if (!MayReplaceMap()) return;
    // Makes the tag differ from the current area, so LoadMap reads the map again even if it is the
    // one already shown.
    SetTag(*LoadMapData, kNoArea);
    LoadMap(CurrentArea());
}

// Loads what depends on the ROM but not on the area: the empty tile's number, the palettes and the
// palette menus. The palettes come first because DrawMenuRow takes its colours from
// paletteColours_. The canvas is not redrawn here.
void MapEditor1::LoadMapGFX() {
    const bool variant = IsVariantMapLayout(state_.Rom);
    map_.EmptyTile = variant ? kVariantMapEmptyTile : kMapEmptyTile;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    // Cleared before reading, so an unreadable ROM shows black and not the colours of the one
    // before it.
    paletteColours_.fill(0);
    if (rom) paletteColours_ = ReadMapPalettes(*rom, variant);
    for (int i = 0; i < static_cast<int>(MapPaletteLabel.size()); ++i)
        FillSwatch(*MapPaletteLabel[i], paletteColours_[i]);
    for (int row = 0; row < kMapPaletteRows; ++row)
        DrawMenuRow(rom ? &*rom : nullptr, row);
    // The chosen row's swatches show this ROM's colours (before the first map, row 0).
    FillColourSwatches(std::max(0, MapTypeCombo1->currentIndex()));
}

void MapEditor1::FillColourSwatches(int row) {
    // Swatch 0 is black: colour 0 of every row is the backdrop.
    FillSwatch(*MapColorLabel[0], 0);
    // The colours of the rows lie one after another, four to a row: swatch 3 of row 2 shows colour
    // 4 * 2 + 3 = 11.
    for (int c = 1; c < kMapColoursPerRow; ++c)
        FillSwatch(*MapColorLabel[c], SwatchColour(4 * row + c));
}

// An index outside the palette gives black, so callers need no range test of their own.
uint32_t MapEditor1::SwatchColour(int index) const {
    return index >= 0 && index < static_cast<int>(paletteColours_.size()) ? paletteColours_[index] : 0;
}

void MapEditor1::DrawMenuRow(const RomReader* rom, int row) {
    TilePainterSources sources;
    sources.Rom = rom;
    sources.RomPath = state_.Rom.RomPath;
    // Gives the tile painter this window's colours and declines requests for another window's
    // swatches. The values are those of the last LoadMapGFX.
    sources.Swatch = [this](SwatchSet set, int index) -> std::optional<uint32_t> {
        if (set != SwatchSet::MapEditor) return std::nullopt;
        return SwatchColour(index);
    };
    SheetSource sheet;
    sheet.FirstTileOffset = static_cast<int32_t>(kMapTilesPc);
    sheet.TileCount = kMapTileCount;
    ColourState colours;
    // Without a readable ROM every tile is black.
    if (!rom) sources.RomPath = std::string(kRomPathToken) + "-none";
    kit_->DrawMenu(row, sheet, row, sources, colours);
}

// ------------------------------------------------------------------ drawing

void MapEditor1::RefreshMap() {
    // The cells are drawn into the image first and the widget is refreshed once, not once per
    // cell.
    for (int cell = 0; cell < kMapCells; ++cell)
        DrawMapTile(cell);
    MapPicture2->Refresh();
}

// Copies the cell's tile from the menu picture of its palette row, then applies the hidden state.
// The low byte of the word is the tile and the high byte its attributes: 0x2C1F is tile 0x1F with
// attributes 0x2C. Only the image changes; the caller refreshes the widget.
void MapEditor1::DrawMapTile(int cell) {
    int x = 0;
    int y = 0;
    MapCellPosition(cell, x, y);
    const uint16_t word = map_.Tiles[cell];
    const auto tile = static_cast<uint8_t>(word);
    const auto attr = static_cast<uint8_t>(word >> 8);
    Bitmap32& canvas = MapPicture2->Image();
    DrawCell(canvas, x, y, 8, kit_->Menus[PaletteRowOf(attr)]->Image(), tile, attr);
    if (map_.RevealFlags[cell] != 0) return;
    // With Full Map checked a hidden cell keeps its tile and gets one red pixel near its centre.
    // Empty cells get no mark, as hiding them makes no visible difference.
    if (RevealHiddenTilesCheck1->isChecked()) {
        if (tile != map_.EmptyTile) canvas.SetPixel(x + 4, y + 4, kHiddenMark);
        return;
    }
    // Hidden cells disappear as on the game's screen.
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            canvas.SetPixel(x + dx, y + dy, 0);
}

// Draws the hidden mark at preview size: pixel 4 of a tile enlarged eight times begins at 4 * 8 =
// 32 and ends at 39, the same spot where DrawMapTile sets its single pixel. The empty tile is left
// unmarked in both places.
void MapEditor1::DrawPreviewOverlay(Bitmap32& preview) {
    if (!ShowStation1->isChecked() || kit_->Brush.Tile == map_.EmptyTile) return;
    for (int y = 32; y <= 39; ++y)
        for (int x = 32; x <= 39; ++x)
            preview.SetPixel(x, y, kHiddenMark);
}

void MapEditor1::UpdateMagnifier(int x, int y) {
    kit_->MagnifyCanvas(MapPicture2->Image(), x, y);
}

void MapEditor1::UpdateScreensCount() {
    // The count is decimal, padded to four digits, unlike the hexadecimal read-outs below it: 37
    // shows as 0037.
    MapScreensCounter->setText(
        QString("Map Screens  %1").arg(CountMapScreens(map_.Tiles, map_.EmptyTile), 4, 10, QChar('0')));
}

void MapEditor1::ShowTileData(int cell) {
    const uint16_t word = map_.Tiles[cell];
    MapTileData->setText("Tile Data   $" + Hex(word >> 8, 2) + Hex(word & 0xFF, 2));
}

// Shows the cell also as a byte index and a bit number, eight cells to a byte. Column 13, row 2 is
// cell 77: number $04D, index 77 / 8 = $09, bit 77 & 7 = $05, X = $0D and Y = $02. Y counts canvas
// rows and is one more than the map Y kept in the header boxes.
void MapEditor1::UpdateReadOuts() {
    const int cell = cursorCell_;
    ShowTileData(cell);
    MapTileNumber->setText("Tile Number  $" + Hex(cell, 3));
    MapTileIndex->setText("$07F7,X Index $" + Hex(cell / 8, 2));
    MapTileBit->setText("$07F7,X Bit   $" + Hex(cell & 7, 2));
    MapCoordinate->setText("X = $" + Hex(pointerX_ / 8, 2) + "   Y = $" + Hex(pointerY_ / 8, 2));
}

// ------------------------------------------------------------------ the outline

void MapEditor1::HeaderPanelFilled(const RoomHeaderRecord& header) {
    // Keeps the window's own copy of the header values up to date, for use while no header panel
    // is attached.
    standIn_.RoomLoaded(header);
}

// A map with unsaved edits is not read again, since Reload takes the map from the file.
void MapEditor1::HeaderPlaceSaved() {
    // The header's save wrote the open room's place, which the room now holds as read: a map
    // without edits reads the place as the file now holds it.
    if (map_.LoadedArea && !document_.Modified()) document_.Reload(state_.Rom);
}

void MapEditor1::SetHeaderBoxes(MapHeaderBoxes* boxes) {
    // Null switches back to the window's own boxes, so the pointer can be used afterwards without
    // a null test.
    headerBoxes_ = boxes ? boxes : &standIn_;
}

MapPlace MapEditor1::ShownPlace() const {
    return {headerBoxes_->Value(MapHeaderBox::X), headerBoxes_->Value(MapHeaderBox::Y)};
}

void MapEditor1::RefreshMapHighlight() {
    const MapHeaderBoxes& header = *headerBoxes_;
    PlaceOutline(header.Value(MapHeaderBox::X), header.Value(MapHeaderBox::Y),
                 header.Value(MapHeaderBox::Width), header.Value(MapHeaderBox::Height));
}

void MapEditor1::PlaceOutline(int x, int y, int width, int height) {
    const MapOutline outline = OutlineOf(x, y, width, height);
    Target3->setGeometry(outline.Left, outline.Top, outline.Width, outline.Height);
    Target3->show();
    // The icon pictures are children of the canvas too, and without this they could cover the
    // outline.
    Target3->raise();
}

// Turns canvas pixels into the open room's place. At x 100, y 52 the room gets X 100 / 8 = 12 and
// Y 52 / 8 - 1 = 5. Only the header boxes change, so the move is an unsaved edit until the place
// is saved.
void MapEditor1::MoveRoomToPointer(int x, int y) {
    headerBoxes_->SetValue(MapHeaderBox::X, static_cast<uint8_t>(x / 8));
    // The top canvas row stands above map Y 0: there only X changes.
    if (y / 8 > 0) headerBoxes_->SetValue(MapHeaderBox::Y, static_cast<uint8_t>(y / 8 - 1));
    RefreshMapHighlight();
}

const Bitmap32& MapEditor1::MapPicture() const {
    return MapPicture2->Image();
}

// ------------------------------------------------------------------ the canvas

void MapEditor1::MapPicture2_MouseDown(int buttons, int x, int y) {
    // The flag swallows a single press and is used up by it, so the next press works as usual.
    if (state_.Housekeeping.IgnoreNextClick) {
        state_.Housekeeping.IgnoreNextClick = false;
        return;
    }
    const CanvasCell cell = CellAtPoint(kit_->Profile(), x, y);
    const CanvasAction action = kit_->Profile().ActionOf(buttons);
    if (action == CanvasAction::Paint) {
        // A map that could not be read is not there to edit: nothing of it could be saved.
        if (!MapEditable()) return;
        document_.SetTile(cell.Index, kit_->Brush.Word());
        // The box says hidden while the document stores revealed, hence the negation. Painting
        // sets both the tile and this flag.
        document_.SetRevealed(cell.Index, !ShowStation1->isChecked());
        DrawMapTile(cell.Index);
        MapPicture2->Refresh();
        // The magnifier copies from the canvas image, so it is updated only after the cell has
        // been drawn.
        UpdateMagnifier(pointerX_, pointerY_);
        UpdateScreensCount();
    } else if (action == CanvasAction::Pick) {
        // Reads the cell's word from the map and its picture from the canvas, so the brush takes
        // over tile, attributes and look together.
        const uint16_t word = map_.Tiles[cell.Index];
        int cellX = 0;
        int cellY = 0;
        MapCellPosition(cell.Index, cellX, cellY);
        kit_->PickFromCell(static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), MapPicture2->Image(),
                           cellX, cellY);
        {
            // Shows the picked cell's hidden state in the box, so that painting next repeats it.
            const QSignalBlocker quiet(ShowStation1);
            ShowStation1->setChecked(map_.RevealFlags[cell.Index] == 0);
        }
        ShowTileData(cell.Index);
    }
}

void MapEditor1::MapPicture2_MouseMove(int buttons, int x, int y) {
    // Asks for focus on the canvas, because the keys handled by MapPicture2_KeyDown act on the
    // cell under the pointer.
    services_.RequestAutoFocus("MapEditor1", "MapPicture2");
    // A drag can report points outside the canvas, and Icon_MouseMove passes on translated ones.
    // Clamping here keeps the cell index and the stored pointer inside the map.
    x = std::clamp(x, 0, kMapWidth - 1);
    y = std::clamp(y, 0, kMapHeight - 1);
    const int column = x / 8;
    int row = y / 8;
    pointerX_ = x;
    pointerY_ = y;
    if (buttons == 0 && state_.Keys.IsDown('M')) {
        // The top canvas row stands above map Y 0.
        row = std::max(row, 1);
        // Since row was raised to at least 1, row - 1 cannot turn negative. The raised row also
        // goes into cursorCell_ below, so with M held in the top canvas row the cursor cell is the
        // one beneath it.
        headerBoxes_->SetValue(MapHeaderBox::X, static_cast<uint8_t>(column));
        headerBoxes_->SetValue(MapHeaderBox::Y, static_cast<uint8_t>(row - 1));
        RefreshMapHighlight();
    }
    cursorCell_ = ((row * 32) | (column & 31)) + (column >= 32 ? kMapPageCells : 0);
    UpdateReadOuts();
    // Dragging paints by repeating the press for each move. Only the left button is passed on, so
    // a drag with both buttons held paints as well.
    if ((buttons & kKitLeftButton) != 0) MapPicture2_MouseDown(kKitLeftButton, x, y);
    UpdateMagnifier(x, y);
}

void MapEditor1::MapPicture2_KeyDown(int virtualKey) {
    // E only opens a room and leaves the map alone, so it is let through; its own handler tests
    // whether a map area and a ROM are there.
    if (!MapEditable() && virtualKey != 'E') return;
    switch (virtualKey) {
    case vk::Left:
    case vk::Right:
    case vk::Up:
    case vk::Down: {
        // Bit 14 of a tile word flips it horizontally and bit 15 vertically. The XOR makes the key
        // a toggle: 0x2C1F becomes 0x6C1F, and a second press restores it.
        const uint16_t flip = (virtualKey == vk::Left || virtualKey == vk::Right) ? 0x4000 : 0x8000;
        document_.SetTile(cursorCell_, static_cast<uint16_t>(map_.Tiles[cursorCell_] ^ flip));
        RefreshMap();
        UpdateMagnifier(pointerX_, pointerY_);
        break;
    }
    case 'H':
        // Worked out again from the pointer, because cursorCell_ can lag behind: holding M moves
        // it out of the top row, and ShiftMapAction changes the pointer without touching it.
        cursorCell_ = MapCellAt(pointerX_, pointerY_);
        document_.SetRevealed(cursorCell_, map_.RevealFlags[cursorCell_] == 0);
        RefreshMap();
        UpdateMagnifier(pointerX_, pointerY_);
        break;
    case 'M':
        MoveRoomToPointer(pointerX_, pointerY_);
        RefreshMap();
        UpdateMagnifier(pointerX_, pointerY_);
        break;
    case 'E':
        EnterRoomUnderPointer();
        break;
    default:
        break;
    }
}

void MapEditor1::EnterRoomUnderPointer() {
    if (!map_.LoadedArea || !host_->CanOpenRoom()) return;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    if (!rom) return;
    const int column = pointerX_ / 8;
    // In the top canvas row this is -1, which lies above the map's first row.
    const int mapY = pointerY_ / 8 - 1;
    const std::vector<std::string> keys =
        RoomsUnderMapPoint(*rom, state_.Tables.Rooms.Keys, *map_.LoadedArea, IsVariantMapLayout(state_.Rom),
                           UsesCompactRoomHeader(state_.Rom), column, mapY);
    if (keys.empty()) return;
    size_t chosen = 0;
    // A single room opens straight away; rooms that overlap at this point are offered in a menu at
    // the pointer. No choice, or one out of range, leaves the open room as it is.
    if (keys.size() > 1) {
        const QPoint at = MapPicture2->mapToGlobal(QPoint(pointerX_, pointerY_));
        const std::optional<int> choice = ChooseRoom ? ChooseRoom(keys, at) : std::nullopt;
        if (!choice || *choice < 0 || *choice >= static_cast<int>(keys.size())) return;
        chosen = static_cast<size_t>(*choice);
    }
    // The flag is up only during OpenRoom, so code that runs inside that call can tell that the
    // room was picked on the map.
    state_.Choice.RoomPickedFromMap = true;
    host_->OpenRoom(keys[chosen]);
    state_.Choice.RoomPickedFromMap = false;
    RefreshMapHighlight();
}

// ------------------------------------------------------------------ the brush and palettes

void MapEditor1::MapMenu1_MouseDown(int menu, int x, int y) {
    (void)menu;
    // The row comes from the combo box; the pressed menu's number is not used.
    const int row = ChoosePaletteRow(static_cast<int>(HexValue(MapTypeCombo1->currentText().toStdString())),
                                     kMapPaletteRows);
    kit_->PickFromMenu(x, y, row);
}

void MapEditor1::MapTypeCombo1_Click() {
    const int row = ChoosePaletteRow(MapTypeCombo1->currentIndex(), kMapPaletteRows);
    // ChoosePaletteRow may settle on another row than the one selected, and the box is then
    // corrected with its signals blocked.
    if (MapTypeCombo1->currentIndex() != row) {
        const QSignalBlocker quiet(MapTypeCombo1);
        MapTypeCombo1->setCurrentIndex(row);
    }
    FillColourSwatches(row);
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    // The menu is drawn before the mask and the map, since both copy from its picture. In the
    // other order they would show the old one.
    DrawMenuRow(rom ? &*rom : nullptr, row);
    kit_->BringMenuToFront(row);
    DrawBrushMask(kit_->MenuPictureMask1, MapMenu1[row]->Image(), kit_->Brush.Tile);
    // Puts the row into the brush's attributes, after which the redraw call brings the preview in
    // line with them.
    kit_->Brush.Attr = AttrWithPaletteRow(kit_->Brush.Attr, row);
    kit_->ToggleFlip(kRedrawIndex);
    RefreshMap();
}

void MapEditor1::MapColorLabel_DblClick() {
    if (!MapEditable()) return;
    const int row = ChoosePaletteRow(MapTypeCombo1->currentIndex(), kMapPaletteRows);
    // Gives every cell the chosen palette row, writing to the map directly and not through
    // SetTile. The low byte, the tile number, is kept, and the new attributes are shifted into the
    // high byte before the OR.
    for (uint16_t& word : map_.Tiles) {
        const auto attr = static_cast<uint8_t>(word >> 8);
        word = static_cast<uint16_t>((word & 0xFF) | AttrWithPaletteRow(attr, row) << 8);
    }
    RefreshMap();
}

void MapEditor1::ShowStation1_Click() {
    // Redraws the preview so that its red mark appears or goes. No map cell changes until the
    // brush is used.
    kit_->ToggleFlip(kRedrawIndex);
}

void MapEditor1::RevealHiddenTilesCheck1_Click() {
    RefreshMap();
}

void MapEditor1::MapPage_Click(int index) {
    for (int i = 0; i < static_cast<int>(MapFrame1.size()); ++i)
        MapFrame1[i]->setVisible(i == index);
}

// ------------------------------------------------------------------ saving

bool MapEditor1::SaveMapChanges() {
    // The button of a map that could not be read is disabled: its click saves nothing.
    lastSaveMapWritten_ = false;
    // The click runs SaveMap_Click before it returns, so the flag read next is the result of this
    // very save.
    SaveMap->click();
    return lastSaveMapWritten_;
}

void MapEditor1::SaveMap_Click() {
    // Stays false on each early return below, so a save counts as done only when the code reaches
    // the end or no ROM is open.
    lastSaveMapWritten_ = false;
    // With no ROM open there is no map to write, and nothing is left unsaved.
    if (!state_.Rom.IsOpen()) {
        lastSaveMapWritten_ = true;
        return;
    }
    if (!MapEditable()) {
        ShowRefusedSave(*this, kCaption + " - Not saved: no map was read (" + map_.Problem + ")", state_.Log,
                        services_);
        return;
    }
    // The icon setting and the room's place have to be with the document before Save, which writes
    // from what it has been told.
    document_.SetIconsShown(ShowIcons->isChecked());
    PutOpenRoomPlace();
    const DocumentSaveResult saved = document_.Save(state_.Rom, AskingWindow(*this));
    switch (saved.Outcome) {
    case DocumentSaveOutcome::NotWritten:
        return;
    // The flag stays false although the edits are gone, so SaveMapChanges does not report a
    // written map.
    case DocumentSaveOutcome::ReadAgain:
        // The window reads the map and the room's place again.
        GiveUpEdits();
        return;
    case DocumentSaveOutcome::Refused:
    case DocumentSaveOutcome::Failed:
        // Nothing was written: the changes stay marked.
        ShowRefusedSave(*this, kCaption + " - Not saved: " + saved.Message, state_.Log, services_);
        return;
    // Counts as a successful save: the code goes on to the common end and sets the flag.
    case DocumentSaveOutcome::NothingEdited:
        // The document read the file as it stands: the window shows it.
        ShowNothingWritten(*this, QString::fromStdString(kCaption), state_.Log);
        break;
    case DocumentSaveOutcome::Written: {
        std::string written;
        for (const auto& [start, end] : saved.WrittenRanges)
            written += (written.empty() ? "" : ", ") + PcRangeText(start, end);
        ShowSavedCaption(*this, QString::fromStdString(kCaption),
                         "Map saved: " + written + " in " + state_.Rom.RomPath, state_.Log);
        // The other windows show what this save wrote.
        ReadWindowsAgain(this);
        break;
    }
    }
    // The rooms now stand where the shift put them; the document read them so, and the open
    // room's place is the file's as read.
    headerBoxes_->TakePlaceFromFile(state_.Rom);
    // Must follow TakePlaceFromFile. The boxes now agree with the file, so PlaceEdited is false
    // and the document is left without a pending place.
    PutOpenRoomPlace();
    RefreshMapHighlight();
    lastSaveMapWritten_ = true;
}

// ------------------------------------------------------------------ icons

void MapEditor1::LoadMapIcons() {
    // The document reads the icons with the map.
    ShowIconImages();
}

// Keeps one picture widget for each entry of the map's icon lists. Widgets are added and removed
// only at the end, so the index caught by each mouse handler remains the entry's position in its
// list.
void MapEditor1::ShowIconImages() {
    // The names are looked up by the number that is cast to MapIconKind, so their order must
    // follow that type.
    static constexpr const char* kNames[kMapIconKinds] = {"BossIcon", "MissileIcon", "EnergyIcon",
                                                          "MapIcon",  "SaveIcon",    "AreaIcon"};
    for (int k = 0; k < kMapIconKinds; ++k) {
        const auto kind = static_cast<MapIconKind>(k);
        std::vector<KitPicture*>& images = iconImages_[k];
        const size_t count = map_.Icons.Lists[k].Images.size();
        while (images.size() > count) {
            delete images.back();
            images.pop_back();
        }
        while (images.size() < count) {
            const int index = static_cast<int>(images.size());
            // The 1 by 1 size is provisional; ShowIconPicture resizes the widget to its picture.
            auto* image = new KitPicture(1, 1, MapPicture2);
            NameControl(*image, kNames[k], index);
            image->SetZeroTransparent(true);
            image->MouseDown = [this, kind, index](int buttons, int x, int y) {
                Icon_MouseDown(kind, index, buttons, x, y);
            };
            image->MouseMove = [this, kind, index](int buttons, int x, int y) {
                Icon_MouseMove(kind, index, buttons, x, y);
            };
            images.push_back(image);
        }
        for (size_t i = 0; i < count; ++i)
            ShowIconPicture(kind, static_cast<int>(i));
    }
    // Newly made icons lie above older children of the canvas, so the outline is brought back to
    // the front.
    Target3->raise();
}

void MapEditor1::ShowIconPicture(MapIconKind kind, int index) {
    const MapIconImage& icon = map_.Icons.Of(kind).Images[static_cast<size_t>(index)];
    KitPicture& image = *iconImages_[static_cast<int>(kind)][static_cast<size_t>(index)];
    // Only the first entry of the save list can be the ship, and only when the map's icons say
    // there is one.
    const bool ship = kind == MapIconKind::Save && map_.Icons.Ship && index == 0;
    const Bitmap32 picture = MapIconPicture(kind, ship, icon.Picture);
    // An empty picture leaves the widget's old image in place and hides it further down.
    if (!picture.Empty()) {
        image.ResizeImage(picture.Width(), picture.Height());
        image.Image() = picture;
    }
    image.move(icon.Left, icon.Top);
    // An image is shown while it holds an entry, the icons are displayed and it has a picture.
    image.setVisible(icon.Present && ShowIcons->isChecked() && !picture.Empty());
    image.Refresh();
}

void MapEditor1::ShowIcons_Click() {
    // Hidden icons are not written: their entries stay as read.
    document_.SetIconsShown(ShowIcons->isChecked());
    ShowIconImages();
}

void MapEditor1::Icon_MouseDown(MapIconKind kind, int index, int buttons, int x, int y) {
    // Remembered for any button and kind, as the point of the icon that a following drag holds on
    // to.
    dragAnchor_ = QPoint(x, y);
    if (kind != MapIconKind::AreaLabel || buttons != kKitRightButton) return;
    MapIconImage& icon = map_.Icons.Of(kind).Images[static_cast<size_t>(index)];
    // A label without a picture keeps the Id it was read with.
    if (icon.Picture < 0) return;
    // Steps to the next label picture and from the last, kLabelPictures - 1, back to 0.
    icon.Picture = (icon.Picture + 1) % kLabelPictures;
    ShowIconPicture(kind, index);
}

void MapEditor1::Icon_MouseMove(MapIconKind kind, int index, int buttons, int x, int y) {
    MapIconImage& icon = map_.Icons.Of(kind).Images[static_cast<size_t>(index)];
    if ((buttons & kKitLeftButton) != 0) {
        // The coordinates are relative to the icon, which moves along with the pointer. Held at x
        // 3 and now at 5, the icon moves right by 2, and the held point is under the pointer
        // again.
        icon.Left += x - dragAnchor_.x();
        icon.Top += y - dragAnchor_.y();
        iconImages_[static_cast<int>(kind)][static_cast<size_t>(index)]->move(icon.Left, icon.Top);
    }
    // Keeps the read-outs and the magnifier going over an icon, with the point turned into canvas
    // pixels: Left 40 and x 3 give 43. Passing 0 for the buttons stops an icon drag from painting
    // the map beneath.
    MapPicture2_MouseMove(0, icon.Left + x, icon.Top + y);
}

// ------------------------------------------------------------------ the shift

void MapEditor1::ShiftMapH_Change() {
    const int value = ShiftMapH->value();
    if (value == 0) return;
    // Only the sign counts, so a jump to 2 shifts the map by the same single action as a step to
    // 1.
    ShiftMapAction(value < 0 ? MapShiftDirection::Left : MapShiftDirection::Right);
    // With signals blocked, the return to 0 does not enter this handler again.
    const QSignalBlocker quiet(ShiftMapH);
    ShiftMapH->setValue(0);
}

void MapEditor1::ShiftMapV_Change() {
    const int value = ShiftMapV->value();
    if (value == 0) return;
    // Negative is up, as on a vertical scroll bar; the bar then returns to 0 just as the
    // horizontal one does.
    ShiftMapAction(value < 0 ? MapShiftDirection::Up : MapShiftDirection::Down);
    const QSignalBlocker quiet(ShiftMapV);
    ShiftMapV->setValue(0);
}

// Shifts the map and carries the open room along. Without a usable map nothing moves, though the
// bar still goes back to 0 in its handler.
void MapEditor1::ShiftMapAction(MapShiftDirection direction) {
    if (!MapEditable()) return;
    int x = 0;
    int y = 0;
    // Takes the outline's present corner and returns the shifted one in x and y, which then serves
    // as the pointer position.
    ShiftMap(map_, direction, Target3->x(), Target3->y(), x, y);
    // The M key at the outline's new corner moves the open room with the map.
    pointerX_ = x;
    pointerY_ = y;
    MoveRoomToPointer(x, y);
    // The icons' positions are part of the map that was shifted, so their widgets have to be
    // placed again along with the redrawn tiles.
    ShowIconImages();
    RefreshMap();
    RefreshMapHighlight();
}
