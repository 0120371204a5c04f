/*
 * Runs the window in which a background tilemap is edited. Choosing a background type, a room
 * pointer or a sky part leads through LoadTilemap to ReadTilemap, which points the document at a
 * place in the ROM and reloads it; the document's change signal then brings ShowDocument to redraw
 * the canvas. A press on the tile sheet turns the cell under the mouse into kit_->Brush, and a
 * press on the canvas writes that brush into the document's word at cursorCell_, or picks the word
 * up. The sheet view, the canvas and the preview all draw from the sheet family that currentType_
 * selects, so the sheets have to be drawn before a type is shown.
 */
#include "special/BGEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "platform/draw.h"
#include "widgets/HexBox.h"
#include "widgets/KitPicture.h"
#include "widgets/TileSheetKit.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"
#include "widgets/wheel_guard.h"
#include "widgets/window_placement.h"

namespace {

constexpr const char* kRoomstateText = "Roomstate BG Pointer";
constexpr const char* kWalkCaption = " Background Editor / Tilemap Editor";
// The view shows 8-pixel tiles at double size, so 256 x 368 pixels hold 16 columns and 23 rows of
// the sheet; the scroll bar reaches the rest.
constexpr int kSheetViewWidth = 256;
constexpr int kSheetViewHeight = 368;

CanvasProfile BGProfile() {
    CanvasProfile profile;
    profile.MenuCount = kBGPaletteRows;
    profile.SheetTileCount = 1024;
    profile.CellSize = kBGCanvasCell;
    profile.CanvasWidth = kBGCanvasSize;
    profile.CanvasHeight = kBGCanvasSize;
    profile.Clamp = {0, 0, kBGCanvasSize - 1, kBGCanvasSize - 1};
    profile.ActionOf = [](int buttons) {
        // Compared for equality, not as a bit test: holding left and right together neither paints
        // nor picks.
        if (buttons == kKitLeftButton) return CanvasAction::Paint;
        if (buttons == kKitRightButton) return CanvasAction::Pick;
        return CanvasAction::Nothing;
    };
    // CanvasPress draws the preview of a picked cell itself, from the sheet.
    profile.PickPreviewFromCanvas = false;
    profile.MagnifierSize = 64;
    profile.MagnifierClamp = ClampRect{12, 12, 500, 500};
    // 12 pixels in from every edge of the 256 x 368 sheet view: 256 - 12 = 244 and 368 - 12 = 356.
    profile.MenuMagnifierClamp = ClampRect{12, 12, 244, 356};
    profile.RedrawIndex = -1;
    return profile;
}

} // namespace

// The order of the body matters: the document's signal is connected and the controls exist before
// Form_Load, because Form_Load already loads a tilemap and its result reaches the canvas only
// through that signal.
BGEditor::BGEditor(AppState& state, BackgroundDocument& document, uint16_t bgPointer, BGEditorLinks links,
                   QWidget* parent)
    : SpecialEditorWindow("BGEditor", " Background / Tilemap Editor", state.Log, parent), state_(state),
      links_(std::move(links)), kit_(std::make_unique<TileSheetKit>(BGProfile(), this)), doc_(document) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    WatchAgainstRead(1, [this] { return doc_.Modified(); });
    // A read or a save of the document: the window shows what it now holds.
    connect(&doc_, &RomDocument::Changed, this, [this](unsigned parts) {
        // Edits made here redraw the canvas themselves after doc_.Change, so only a change of the
        // whole document needs the full ShowDocument.
        if (parts == RomDocument::kWhole) ShowDocument();
    });
    BuildControls();
    CentreWindowOn(*this, parent);
    Form_Load(bgPointer);
}

// Defined here, where TileSheetKit is a complete type, since the unique_ptr has to delete it.
BGEditor::~BGEditor() = default;

const TileBrush& BGEditor::Brush() const {
    return kit_->Brush;
}

void BGEditor::BuildControls() {
    setFixedSize(880, 530);

    BGPicture = new KitPicture(kBGCanvasSize, kBGCanvasSize, this);
    BGPicture->setObjectName("BGPicture");
    BGPicture->move(0, 0);
    // The canvas must be able to take the keyboard focus, or the arrow keys that flip a cell would
    // not reach it.
    BGPicture->setFocusPolicy(Qt::StrongFocus);
    BGPicture->MouseDown = [this](int buttons, int x, int y) { BGPicture_MouseDown(buttons, x, y); };
    BGPicture->MouseMove = [this](int buttons, int x, int y) { BGPicture_MouseMove(buttons, x, y); };
    BGPicture->KeyDown = [this](int key) { BGPicture_KeyDown(key); };

    auto* options = NewFrame(this, "Background Options", QRect(516, 0, 360, 108), "BackgroundOptions", -1);
    kit_->CreateMagnifier(options, {4, 18});
    BGPictureZoom = kit_->Magnifier;
    BGPictureZoom->setObjectName("BGPictureZoom");
    kit_->CreatePreview(options, {72, 18});
    BGPicture3 = kit_->BrushPreview;
    BGPicture3->setObjectName("BGPicture3");
    BGTypeCombo = new QComboBox(options);
    BGTypeCombo->setObjectName("BGTypeCombo");
    BGTypeCombo->setGeometry(140, 16, 133, 22);
    for (int type = 0; type < kFixedBGTypes; ++type)
        BGTypeCombo->addItem(FixedBGType(type).Text);
    // Added after the fixed types so that the index of each fixed item equals its type number,
    // which BGTypeCombo_Click relies on.
    BGTypeCombo->addItem(kRoomstateText);
    // activated comes only from a choice by the user, not from setCurrentIndex, so code that sets
    // the index has to call the handler itself.
    connect(BGTypeCombo, &QComboBox::activated, this, [this] { BGTypeCombo_Click(); });
    kit_->CreateFlipBoxes(options, {140, 40}, {200, 40});
    BGTileFlip = {kit_->XFlip, kit_->YFlip};
    NameControl(*kit_->XFlip, "BGTileFlip", 0);
    NameControl(*kit_->YFlip, "BGTileFlip", 1);
    SkyPartOffset = new QComboBox(options);
    SkyPartOffset->setObjectName("SkyPartOffset");
    SkyPartOffset->setGeometry(276, 16, 81, 22);
    // The item index is the sky part number that LoadTilemap receives.
    for (int part = 0; part < kSkyParts; ++part)
        SkyPartOffset->addItem(QString("Sky Part %1").arg(part, 2, 10, QChar('0')));
    SkyPartOffset->setCurrentIndex(-1);
    SkyPartOffset->setEnabled(false);
    connect(SkyPartOffset, &QComboBox::activated, this, [this] { SkyPartOffset_Click(); });
    FGPriority = NewCheckBox(options, "FGPriority", -1, "Tile Foreground Priority");
    FGPriority->move(140, 60);
    auto* pointerLabel = NewLabel(options, "DescLabel", 5, "BG Pointer");
    pointerLabel->move(140, 84);
    BGPointerLabel = NewTextBox(options, "BGPointerLabel", -1, links_.BankLabel, {200, 82, 30, 18});
    // Typing here loads nothing; LoadTilemap reads the text the next time part 0 is loaded, for
    // example through "Load BG Tilemap".
    BGPointer = NewHexBox(options, "BGPointer", -1, 4);
    BGPointer->setGeometry(232, 82, 62, 18);
    BGPointer->setAlignment(Qt::AlignRight);
    BGPointer->setFont(FixedFont());
    auto* locationLabel = NewLabel(options, "DescLabel", 0, "Tilemap Pointer");
    locationLabel->move(4, 86);
    QLineEdit* dollar = NewTextBox(options, "Text2", -1, "$", {298, 82, 12, 18});
    BGPointerLocation = NewTextBox(options, "BGPointerLocation", -1, "000000", {310, 82, 48, 18});
    // These three only display where the data comes from; the value that can be edited is
    // BGPointer.
    for (QLineEdit* box : {BGPointerLabel, dollar, BGPointerLocation})
        box->setReadOnly(true);

    GraphicSheetFrame = new QFrame(this);
    GraphicSheetFrame->setObjectName("GraphicSheetFrame");
    GraphicSheetFrame->setGeometry(516, 110, 279, 393);
    for (int i = 0; i < kBGPaletteRows; ++i) {
        auto* button =
            NewButton(GraphicSheetFrame, "PaletteDisplay", i, QString::number(i), QRect(32 * i, 0, 32, 16));
        connect(button, &QPushButton::clicked, this, [this, i] { PaletteDisplay_Click(i); });
        PaletteDisplay.push_back(button);
    }
    GraphicSheetPicture = new KitPicture(kSheetViewWidth, kSheetViewHeight, GraphicSheetFrame);
    GraphicSheetPicture->setObjectName("GraphicSheetPicture");
    GraphicSheetPicture->move(0, 18);
    GraphicSheetPicture->MouseDown = [this](int buttons, int x, int y) {
        GraphicSheetPicture_MouseDown(buttons, x, y);
    };
    GraphicSheetPicture->MouseMove = [this](int buttons, int x, int y) {
        GraphicSheetPicture_MouseMove(buttons, x, y);
    };
    // 16 x 16 is one 8-pixel tile at the sheet's double size.
    Target = NewOutline(GraphicSheetPicture, "Target", -1, QRect(0, 0, 16, 16));
    Target->setEnabled(false);
    MenuVScroll1 = new QScrollBar(Qt::Vertical, GraphicSheetFrame);
    MenuVScroll1->setObjectName("MenuVScroll1");
    MenuVScroll1->setGeometry(260, 0, 17, 385);
    MenuVScroll1->setPageStep(16);
    ScrollsView(*MenuVScroll1);
    // The scroll value is counted in tile rows, not pixels; RedrawSheetView turns it into a pixel
    // offset.
    connect(MenuVScroll1, &QScrollBar::valueChanged, this, [this] { RedrawSheetView(); });

    const auto button = [this](const char* name, const char* text, QRect at) {
        auto* b = NewButton(this, nullptr, -1, text);
        b->setObjectName(name);
        b->setGeometry(at);
        return b;
    };
    // "Paste Clipboard" and "Reload BG GFX" side by side.
    ReloadGFX = button("ReloadGFX", "Reload BG GFX", {516, 506, 88, 19});
    BGClipboard = button("BGClipboard", "Paste Clipboard", {606, 506, 88, 19});
    SaveBG = button("SaveBG", "Save BG Tilemap", {696, 506, 94, 19});
    LoadBG = button("LoadBG", "Load BG Tilemap", {792, 506, 86, 19});
    connect(ReloadGFX, &QPushButton::clicked, this, [this] { ReloadGFX_Click(); });
    connect(BGClipboard, &QPushButton::clicked, this, [this] { BGClipboard_Click(); });
    connect(SaveBG, &QPushButton::clicked, this, [this] { SaveBG_Click(); });
    connect(LoadBG, &QPushButton::clicked, this, [this] { LoadBG_Click(); });
    SetSaveControl(SaveBG);
    // Lies outside the window's visible area. PaletteDisplay_Click gives it the focus so that the
    // palette button just clicked does not keep it.
    FocusTaker = button("FocusTaker", "", {-40, -40, 17, 13});
    KeepOffTabChain(*FocusTaker);
}

// The pointer decides what the window offers for its whole life: $8000 and up leaves only the
// room's own background in the list, anything lower, such as 0, leaves only the fixed types. The
// sheets are drawn first because BGTypeCombo_Click takes the scroll range from them.
void BGEditor::Form_Load(uint16_t bgPointer) {
    loading_ = true;
    roomstate_ = bgPointer >= 0x8000;
    const QSignalBlocker quiet(BGTypeCombo);
    if (roomstate_) {
        BGTypeCombo->clear();
        BGTypeCombo->addItem(kRoomstateText);
        DrawRoomstateSheet();
        BGPointer->setText(QString::fromStdString(HexPad(bgPointer, 4)));
    } else {
        BGTypeCombo->removeItem(BGTypeCombo->findText(kRoomstateText));
        LoadGraphicSheets(-1);
        BGPointer->setText("0000");
    }
    PaletteDisplay_Click(0);
    BGTypeCombo->setCurrentIndex(0);
    // Called directly because setting the index does not emit activated; this is what loads the
    // first tilemap.
    BGTypeCombo_Click();
    loading_ = false;
}

BGSheet BGEditor::SheetOfType(int type) const {
    return type == kRoomstateBGType ? BGSheet::Roomstate : FixedBGType(type).Sheet;
}

// Null when the sheet of the current type has not been drawn, for instance because the ROM could
// not be opened. Callers then skip their drawing.
const BGSheetFamily* BGEditor::CurrentFamily() const {
    const auto found = sheets_.find(SheetOfType(currentType_));
    return found == sheets_.end() ? nullptr : &found->second;
}

// A negative type draws all four fixed sheets; a fixed type redraws just the sheet it uses. If the
// ROM does not open, the sheets drawn earlier stay in place.
void BGEditor::LoadGraphicSheets(int type) {
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) return;
    const CompressionSession session(*rom);
    for (BGSheet sheet : {BGSheet::Menu4bpp, BGSheet::Map4bpp, BGSheet::Hexagon2bpp, BGSheet::Intro4bpp})
        if (type < 0 || FixedBGType(type).Sheet == sheet)
            sheets_[sheet] = DrawFixedBGSheet(sheet, *rom, session);
}

// Draws from the tileset already loaded in the level view, not from the ROM. Without a
// TilesetNumber link, or with a negative number, tileset 0 is passed.
void BGEditor::DrawRoomstateSheet() {
    const int number = links_.TilesetNumber ? links_.TilesetNumber() : 0;
    const TilesetData& tileset = state_.LevelView.Tileset;
    sheets_[BGSheet::Roomstate] = DrawRoomstateBGSheet(tileset.TilePixelMap, tileset.DisplayPalette,
                                                       static_cast<uint8_t>(std::max(0, number)));
}

void BGEditor::RedrawSheetView() {
    Bitmap32& view = GraphicSheetPicture->Image();
    // Cleared first, so a missing family or a picture that ends above the bottom of the view
    // leaves no old pixels.
    view.Fill(0);
    if (const BGSheetFamily* family = CurrentFamily()) {
        const Bitmap32& picture = family->Rows[static_cast<size_t>(sheetPalette_)];
        // Moves the doubled picture up by 16 pixels per scrolled row: at scroll value 3 it is
        // drawn at y = -48, which puts row 3 at the top of the view.
        StretchBlt(view, 0, -16 * MenuVScroll1->value(), 2 * picture.Width(), 2 * picture.Height(), picture,
                   0, 0, picture.Width(), picture.Height());
    }
    GraphicSheetPicture->Refresh();
}

void BGEditor::BGTypeCombo_Click() {
    if (!MayShowChosenItem(*this, *BGTypeCombo)) return;
    // The text is compared because the index is ambiguous: in room mode the Roomstate item is
    // alone in the list at index 0, which is also the number of the first fixed type.
    currentType_ =
        BGTypeCombo->currentText() == kRoomstateText ? kRoomstateBGType : BGTypeCombo->currentIndex();
    BGPointer->setEnabled(false);
    const BGSheetFamily* family = CurrentFamily();
    const int maximum = family ? BGSheetScrollMax(*family, currentType_) : 0;
    {
        // Lowering the maximum can pull the value down and emit valueChanged; blocking it leaves
        // the single redraw below.
        const QSignalBlocker quiet(MenuVScroll1);
        MenuVScroll1->setMaximum(maximum);
    }
    if (currentType_ == kRoomstateBGType) BGPointer->setEnabled(true);
    RedrawSheetView();
    LoadTilemap(0);
}

// Loads part 0 again with whatever pointer is now typed, after asking about unsaved edits, since
// the load replaces them.
void BGEditor::LoadBG_Click() {
    if (EditsServices() && !AskAboutUnsavedEdits(*this, *EditsServices())) return;
    LoadTilemap(0);
}

// Part 0 goes through the full load, which resolves the pointer again; a higher part is read
// straight from its own place.
void BGEditor::SkyPartOffset_Click() {
    if (!SkyPartOffset->isEnabled() || SkyPartOffset->currentIndex() < 0) return;
    if (!MayShowChosenItem(*this, *SkyPartOffset)) return;
    LoadTilemap(SkyPartOffset->currentIndex());
}

// A sky part above 0 changes only what is read: the caption, the location box and the part list
// stay as the load of part 0 left them. Part 0 resets all of these and works out the source from
// the type or, for the room's background, from the typed pointer.
void BGEditor::LoadTilemap(int skyPart) {
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        ShowLoadFailure(error);
        return;
    }
    if (skyPart > 0) {
        ReadTilemap(BGSkyPartPc(skyPart), false, 0);
        return;
    }
    {
        // Switched off before the source is known, so neither a fixed type nor a pointer that
        // fails leaves sky parts to choose from.
        const QSignalBlocker quiet(SkyPartOffset);
        SkyPartOffset->setEnabled(false);
        SkyPartOffset->setCurrentIndex(-1);
    }
    // Stays empty for fixed types, which tells ShowDocument and SaveBG_Click to leave the window
    // title alone.
    walkCaption_.clear();
    if (currentType_ != kRoomstateBGType) {
        const BGTypeInfo& info = FixedBGType(currentType_);
        BGPointerLocation->setText(QString::fromStdString(HexPad(info.Source, 6)));
        ReadTilemap(info.Pc, info.Compressed, info.SceneOffset);
        return;
    }
    // Text that is not a hex number, including an empty box, becomes 0.
    const uint16_t pointer = static_cast<uint16_t>(BGPointer->text().toUInt(nullptr, 16));
    const BGListResult list = ResolveBGList(*rom, pointer);
    if (list.Outcome != BGListOutcome::Found) {
        const char* why = list.Outcome == BGListOutcome::NoPointer ? "No Background Pointer"
                          : list.Outcome == BGListOutcome::Invalid ? "Invalid Background Pointer"
                                                                   : "Background List Outside The ROM";
        // The canvas and the buffer keep what they showed; nothing can be saved.
        ShowLoadFailure(why);
        setWindowTitle(QString(kWalkCaption) + " - " + why);
        return;
    }
    // Set before the read, because ShowDocument uses it when the document reports its change.
    walkCaption_ = kWalkCaption;
    BGPointerLocation->setText(QString::fromStdString(HexPad(list.Source, 6)));
    // Source holds the bank above a 16-bit address: $8FB76A splits into bank $8F and address
    // $B76A.
    const int64_t pc =
        rom->SnesToPc(static_cast<uint16_t>(list.Source & 0xFFFF), static_cast<uint8_t>(list.Source >> 16));
    // Index 0 stands for the part about to be read; enabling the list opens the others to
    // SkyPartOffset_Click.
    if (list.Sky) {
        const QSignalBlocker quiet(SkyPartOffset);
        SkyPartOffset->setCurrentIndex(0);
        SkyPartOffset->setEnabled(true);
    }
    ReadTilemap(pc, list.Compressed, 0);
}

// Keeps the chosen sky part, which a plain LoadTilemap(0) would reset to the first one.
void BGEditor::ReloadFromFile() {
    const bool skyPart = SkyPartOffset->isEnabled() && SkyPartOffset->currentIndex() > 0;
    LoadTilemap(skyPart ? SkyPartOffset->currentIndex() : 0);
}

// The place is stored in the document first, since Reload is given only the ROM and reads from
// where the document points.
void BGEditor::ReadTilemap(int64_t pc, bool compressed, int sceneOffset) {
    doc_.Choose([pc, compressed, sceneOffset](BackgroundValues& values) {
        values.Pc = pc;
        values.Compressed = compressed;
        values.SceneOffset = sceneOffset;
    });
    std::string error;
    // Shown through the document's change; a failed read keeps the canvas as it was.
    if (!doc_.Reload(state_.Rom, &error)) ShowLoadFailure(error);
}

void BGEditor::ShowDocument() {
    if (!doc_.Loaded()) return;
    ShowGoodLoad();
    if (!walkCaption_.isEmpty()) setWindowTitle(walkCaption_);
    RefreshBackground();
}

void BGEditor::SaveBG_Click() {
    // After a failed load the canvas still shows the earlier background while the document may
    // already point at the new place, so a save could write the old cells there.
    if (LoadFailed()) return;
    if (SaveDocument(doc_, state_.Rom) == DocumentSaveOutcome::Written && !walkCaption_.isEmpty())
        setWindowTitle(walkCaption_);
}

// Renews only the tile pictures; the tilemap words are not touched, so unsaved edits survive. The
// canvas is redrawn too because it draws from the same sheets.
void BGEditor::ReloadGFX_Click() {
    if (roomstate_)
        DrawRoomstateSheet();
    else
        LoadGraphicSheets(currentType_);
    RedrawSheetView();
    RefreshBackground();
}

// The pasted cells take their priority from the check box, and the paste goes through doc_.Change,
// as every edit of the words here does.
void BGEditor::BGClipboard_Click() {
    const bool priority = FGPriority->isChecked();
    doc_.Change(1, [this, priority](BackgroundValues& values) {
        PasteClipIntoBG(values.Load.Words, state_.Clipboard.Active, state_.LevelView.Tileset.JoinedTileTable,
                        priority);
    });
    RefreshBackground();
}

void BGEditor::PaletteDisplay_Click(int index) {
    // Form_Load also calls this to select palette 0, and must not move the focus while it is still
    // setting up.
    if (!loading_) FocusTaker->setFocus();
    for (int i = 0; i < kBGPaletteRows; ++i) {
        QFont font = PaletteDisplay[static_cast<size_t>(i)]->font();
        font.setBold(i == index);
        PaletteDisplay[static_cast<size_t>(i)]->setFont(font);
    }
    // Affects the sheet view and the next tile taken from it; the current brush keeps the palette
    // it was picked with.
    sheetPalette_ = index;
    RedrawSheetView();
}

void BGEditor::RefreshBackground() {
    const BGSheetFamily* family = CurrentFamily();
    if (!family) return;
    DrawBGCanvas(BGPicture->Image(), Words(), *family);
    BGPicture->Refresh();
}

// Column and row are a cell of the sheet picture, not a tile number. The 8 x 8 cell is enlarged
// into the kit's mask picture, and the kit then redraws the preview. Both callers set the brush
// and its boxes beforehand.
void BGEditor::PreviewSelectedTile(int column, int row, int palette) {
    const BGSheetFamily* family = CurrentFamily();
    if (!family) return;
    Bitmap32& mask = kit_->MenuPictureMask1;
    mask.Fill(0);
    StretchBlt(mask, 0, 0, kPreviewSize, kPreviewSize, family->Rows[static_cast<size_t>(palette & 7)],
               8 * column, 8 * row, 8, 8);
    kit_->RedrawPreview();
}

// Adds the scrolled rows to the pressed cell. With the scroll at 3, a press at (40, 20) gives
// column 2 and row 3 + 1 = 4, so sheet cell 4 * 16 + 2 = 66; the family tells which tile lies
// there.
void BGEditor::GraphicSheetPicture_MouseDown(int buttons, int x, int y) {
    // Stored before the button test because a middle-button drag measures its distance from this
    // row.
    pressCellY_ = y / 16;
    if ((buttons & (kKitLeftButton | kKitRightButton)) == 0) return; // the middle button drag-scrolls
    const BGSheetFamily* family = CurrentFamily();
    if (!family) return;
    const int column = (x / 16) & 15;
    const int row = MenuVScroll1->value() + y / 16;
    const int tile = BGSheetTile(*family, row * 16 + column);
    // The attribute holds the tile's high bits in bits 0-1 and the palette from bit 2 up: tile
    // $142 with palette 2 gives tile byte $42 and attribute 2 * 4 + 1 = 9. The flip bits start
    // clear.
    kit_->Brush =
        TileBrush{static_cast<uint8_t>(tile & 0xFF), static_cast<uint8_t>(sheetPalette_ * 4 + tile / 256)};
    kit_->SetBoxesFromBrush();
    PreviewSelectedTile(column, row, sheetPalette_);
}

void BGEditor::GraphicSheetPicture_MouseMove(int buttons, int x, int y) {
    // Points outside the picture are pulled to its edge, which keeps the outline on a cell of the
    // view.
    x = std::clamp(x, 0, kSheetViewWidth - 1);
    y = std::clamp(y, 0, kSheetViewHeight - 1);
    // Integer division snaps to the cell: x = 37 puts the outline at 32.
    Target->move(16 * (x / 16), 16 * (y / 16));
    if (buttons & kKitMiddleButton) {
        MenuVScroll1->setValue(SheetDragScrollStep(pressCellY_, y / 16, MenuVScroll1->value(),
                                                   MenuVScroll1->minimum(), MenuVScroll1->maximum()));
        // Moved along with every step, so the next move counts only the rows crossed since this
        // one.
        pressCellY_ = y / 16;
        return;
    }
    int left = 0;
    int top = 0;
    MagnifierSquare(x, y, kit_->Profile().MenuMagnifierClamp, left, top);
    DrawMagnifier(BGPictureZoom->Image(), GraphicSheetPicture->Image(), left, top);
    BGPictureZoom->Refresh();
}

void BGEditor::BGPicture_MouseDown(int buttons, int x, int y) {
    const CanvasCell cell = CellAtPoint(kit_->Profile(), x, y);
    // Has to be set before CanvasPress, which reads and writes the word at this cell.
    cursorCell_ = cell.Index;
    CanvasPress(buttons);
}

void BGEditor::BGPicture_MouseMove(int buttons, int x, int y) {
    // Hovering is enough to give the canvas the focus, so the arrow keys act on the cell under the
    // mouse without a click first.
    BGPicture->setFocus();
    const CanvasCell cell = CellAtPoint(kit_->Profile(), x, y);
    cursorCell_ = cell.Index;
    // Runs on every move, so dragging with the left button paints each cell reported; with no
    // button down the action is Nothing.
    CanvasPress(buttons);
    // Comes after the press so that the magnifier shows a cell just painted.
    UpdateMagnifier(cell.X, cell.Y);
}

void BGEditor::SetCursorWord(uint16_t word) {
    doc_.Change(1, [this, word](BackgroundValues& values) {
        values.Load.Words[static_cast<size_t>(cursorCell_)] = word;
    });
}

// Paints or picks at cursorCell_, which must be a valid index into the words whatever the buttons
// are, because the word is read first.
void BGEditor::CanvasPress(int buttons) {
    const uint16_t word = Words()[static_cast<size_t>(cursorCell_)];
    const CanvasAction action = kit_->Profile().ActionOf(buttons);
    if (action == CanvasAction::Paint) {
        SetCursorWord(PaintedBGCell(Brush().Tile, Brush().Attr, FGPriority->isChecked()));
        RefreshBackground();
    } else if (action == CanvasAction::Pick) {
        // Takes the word apart: $2D42 gives tile byte $42 and attribute $2D. Of that, bits 0-1 are
        // 1, so the tile is $142; $2D / 4 = 11, and 11 & 7 is palette 3; bit $20 is set, so the
        // priority box is checked.
        kit_->Brush = TileBrush{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
        kit_->SetBoxesFromBrush();
        const TileBrush& brush = Brush();
        FGPriority->setChecked((brush.Attr & 0x20) != 0);
        const BGSheetFamily* family = CurrentFamily();
        // The brush and its boxes have already changed by now; without a sheet only the preview
        // stays behind.
        if (!family) return;
        const int tile = brush.Tile + 256 * (brush.Attr & 3);
        // The row is asked of the family, the reverse of BGSheetTile, because a cell's place in
        // the sheet need not match its tile number.
        PreviewSelectedTile(tile & 15, BGSheetRowOfTile(*family, tile), (brush.Attr / 4) & 7);
    }
}

void BGEditor::UpdateMagnifier(int x, int y) {
    kit_->MagnifyCanvas(BGPicture->Image(), x, y);
}

// Left and Right both toggle bit 14, the horizontal flip, and Up and Down both toggle bit 15, the
// vertical one, so a second press undoes the first: $2D42 becomes $6D42 and then $2D42 again. Only
// the cell last under the mouse changes, not the brush.
void BGEditor::BGPicture_KeyDown(int key) {
    const uint16_t word = Words()[static_cast<size_t>(cursorCell_)];
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        SetCursorWord(word ^ 0x4000);
    else if (key == Qt::Key_Up || key == Qt::Key_Down)
        SetCursorWord(word ^ 0x8000);
    else
        return;
    RefreshBackground();
}
