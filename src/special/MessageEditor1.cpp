/*
 * Shows one message box of the ROM at a time on a canvas and lets the user repaint its cells with
 * tiles picked from eight menus, one for each palette row. Choosing a list entry stores the index
 * in the document and reloads it; the document's Changed signal then leads to ShowDocument, which
 * draws the box. Painting changes the document first and then redraws from it, so the canvas is
 * never the source of the data. The menu pictures must be drawn before a message, because the
 * cells are copied out of them. The flag shown_ guards drawing, painting and saving while no
 * message is loaded.
 */
#include "special/MessageEditor1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "document/AppState.h"
#include "platform/draw.h"
#include "platform/snes_colour.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

constexpr int kCanvasWidth = 256;
constexpr int kCanvasHeight = 64;
constexpr int kMagnifierBox = 60; // shows the top-left 60 x 60 of a 64 x 64 stretch
constexpr int kPaletteSourceBase = 8;
constexpr uint32_t kOutlineColour = LibraryRgb(70, 70, 70);

// The palette row goes into bits 2-4 of the attribute byte: row 5 gives 0x20 + 20 = 0x34. Row 7
// gives 0x3C, so the two top bits, which hold the flips in an SNES tilemap word, stay clear.
CanvasProfile MessageProfile() {
    CanvasProfile profile;
    profile.MenuCount = 8;
    profile.CellSize = 8;
    profile.CanvasWidth = kCanvasWidth;
    profile.CanvasHeight = kCanvasHeight;
    // The limits are inclusive, so the last pixel is (255, 63).
    profile.Clamp = {0, 0, kCanvasWidth - 1, kCanvasHeight - 1};
    // Every pick from a menu sets the priority bit with the row.
    profile.AttrOfRow = [](int row) { return static_cast<uint8_t>(0x20 + 4 * row); };
    profile.PickPreviewFromCanvas = false;
    profile.MagnifierSize = 64;
    return profile;
}

// A Windows colour keeps red in its low byte, while the shifts below expect red in bits 16-23, so
// the value is converted first. Pure red goes from 0x0000FF to 0xFF0000 and comes out as
// QColor(255, 0, 0).
QColor ColourOfWindows(uint32_t windowsColour) {
    const uint32_t rgb = LibraryRgbFromWindowsColour(windowsColour);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

MessageEditor1::MessageEditor1(AppState& state, MessageDocument& document)
    : SpecialEditorWindow("MessageEditor1", " Message Box Editor", state.Log), state_(state),
      kit_(std::make_unique<TileSheetKit>(MessageProfile(), this)), doc_(document) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Unsaved edits count only while a message is shown; after a failed load there is nothing on
    // the canvas to lose.
    WatchAgainstRead(1, [this] { return shown_ && doc_.Modified(); });
    // A read or a save of the document: the window shows what it now holds.
    connect(&doc_, &RomDocument::Changed, this, [this](unsigned parts) {
        // Only a change of the whole document redraws from here. A painted cell is redrawn by the
        // mouse handler itself, without clearing the canvas.
        if (parts == RomDocument::kWhole) ShowDocument();
    });
    BuildControls();
    // SaveMsg is null until BuildControls has run, so this call has to follow it.
    SetSaveControl(SaveMsg);
    CentreWindowOn(*this, nullptr);
    // Opening: the list, the sheet and swatches, palette row 0, then message 1.
    LoadMessages();
    // Has to come before the two handlers below: it fills the colours the swatches read and the
    // menu pictures the message cells are copied from.
    LoadMessageGFX();
    MsgPalCombo1->setCurrentIndex(0);
    // Setting the index from code does not emit activated, so the handler is called by hand, here
    // and for the message list.
    MsgPalCombo1_Click();
    if (MsgTypeCombo1->count() > 0) {
        MsgTypeCombo1->setCurrentIndex(0);
        MsgTypeCombo1_Click();
    }
    // With an empty list no load has run, and this call is then the one that disables the save
    // button.
    UpdateSaveControl();
    // The first focus on the picture: a list focused at the opening would take the first wheel
    // notch turned over it and show another message.
    MsgPicture2->setFocus();
}

MessageEditor1::~MessageEditor1() = default;

// Every control gets this window or the kit as its way in, and Qt deletes the child widgets with
// their parent, so the raw pointers kept here are not deleted by hand.
void MessageEditor1::BuildControls() {
    setFixedSize(424, 184);

    MsgPicture2 = new KitPicture(kCanvasWidth, kCanvasHeight, this);
    MsgPicture2->setObjectName("MsgPicture2");
    MsgPicture2->move(8, 8);
    MsgPicture2->MouseDown = [this](int b, int x, int y) { MsgPicture2_MouseDown(b, x, y); };
    MsgPicture2->MouseMove = [this](int b, int x, int y) { MsgPicture2_MouseMove(b, x, y); };

    MsgTypeCombo1 = new QComboBox(this);
    MsgTypeCombo1->setObjectName("MsgTypeCombo1");
    MsgTypeCombo1->setGeometry(8, 80, 120, 22);
    // The signal activated comes from a choice by the user, also of the entry already chosen, and
    // not from setCurrentIndex. Filling the list therefore loads nothing.
    connect(MsgTypeCombo1, &QComboBox::activated, this, [this] { MsgTypeCombo1_Click(); });
    LoadMsg = NewButton(this, "LoadMsg", -1, "Load Msg", QRect(136, 80, 62, 22));
    connect(LoadMsg, &QPushButton::clicked, this, [this] { LoadMsg_Click(); });
    SaveMsg = NewButton(this, "SaveMsg", -1, "Save Msg", QRect(202, 80, 62, 22));
    connect(SaveMsg, &QPushButton::clicked, this, [this] { SaveMsg_Click(); });

    kit_->CreatePreview(this, {8, 112});
    kit_->BrushPreview->setObjectName("MsgPicture3");
    kit_->CreateMagnifier(this, {80, 112});
    kit_->Magnifier->setObjectName("MsgMagnify2");
    kit_->Magnifier->setFixedSize(kMagnifierBox, kMagnifierBox);

    const int kitX = 288;
    kit_->CreateMenus(this, {kitX, 8});
    for (int row = 0; row < 8; ++row)
        NameControl(*kit_->Menus[static_cast<size_t>(row)], "MsgMenu1", row);
    kit_->MenuPressed = [this](int menu, int b, int x, int y) { MsgMenu1_MouseDown(menu, b, x, y); };
    kit_->MenuMoved = [this](int menu, int b, int x, int y) { MsgMenu1_MouseMove(menu, b, x, y); };
    MsgPalCombo1 = new QComboBox(this);
    MsgPalCombo1->setObjectName("MsgPalCombo1");
    for (int row = 0; row < 8; ++row)
        MsgPalCombo1->addItem(QString::number(row));
    MsgPalCombo1->setGeometry(kitX, 140, 44, 22);
    connect(MsgPalCombo1, &QComboBox::activated, this, [this] { MsgPalCombo1_Click(); });
    for (int c = 0; c < 4; ++c) {
        auto* swatch = new ColourSwatch(this);
        NameControl(*swatch, "MsgColorLabel", c);
        swatch->setGeometry(kitX + 52 + 18 * c, 144, 14, 14);
        MsgColorLabel[static_cast<size_t>(c)] = swatch;
    }
    kit_->CreateFlipBoxes(this, {kitX, 164}, {kitX + 64, 164});
    NameControl(*kit_->XFlip, "MsgTileFlip", 0);
    NameControl(*kit_->YFlip, "MsgTileFlip", 1);
}

// ------------------------------------------------------------------ loading

void MessageEditor1::LoadMessages() {
    MsgTypeCombo1->clear();
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    // Without an open ROM the window stays empty.
    if (!rom) return;
    std::string failure;
    const int count = CountMessages(*rom, &failure);
    // The list index counts from 0 and the caption from 1, in hex: index 9 appears as "Msgbox ID
    // $0A". The entries counted are added even when a failure is reported afterwards.
    for (int i = 0; i < count; ++i)
        MsgTypeCombo1->addItem(QString::fromStdString("Msgbox ID $" + HexPad(i + 1, 2)));
    if (!failure.empty()) ShowLoadFailure(failure);
}

void MessageEditor1::LoadMessageGFX() {
    // The swatches take the room palette as it is loaded at this moment.
    const std::vector<uint32_t>& palette = state_.LevelView.Tileset.DisplayPalette;
    ColourState colours;
    // A palette with fewer than 32 colours, or none loaded, leaves the remaining entries black
    // instead of reading past its end.
    for (size_t i = 0; i < MsgPaletteLabel.size(); ++i)
        MsgPaletteLabel[i] = i < palette.size() ? LibraryRgbToColor(palette[i], colours) : 0;

    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    TilePainterSources sources;
    // The pointer refers to the local reader, so these sources must not be used after this
    // function returns.
    sources.Rom = rom ? &*rom : nullptr;
    sources.RomPath = state_.Rom.RomPath;
    // Without a readable ROM every tile reads as zeros.
    if (!rom) sources.RomPath = std::string(kRomPathToken) + "-none";
    // Hands the painter the 32 colours gathered above. Any other swatch set or an index out of
    // range gets no value, so the array is never read outside its bounds.
    sources.Swatch = [this](SwatchSet set, int index) -> std::optional<uint32_t> {
        if (set != SwatchSet::Message || index < 0 || index >= static_cast<int>(MsgPaletteLabel.size()))
            return std::nullopt;
        return MsgPaletteLabel[static_cast<size_t>(index)];
    };
    SheetSource sheet;
    sheet.FirstTileOffset = static_cast<int32_t>(kMessageSheetPc);
    sheet.TileCount = 256;
    sheet.TwoBpp = true;
    // All eight menus show the same 256 tiles, each in its own palette row. DrawMsgLine can then
    // draw a cell by choosing the menu of its row, without reading the ROM again. Menu 3 takes
    // palette source 8 + 3 = 11.
    for (int menu = 0; menu < 8; ++menu)
        kit_->DrawMenu(menu, sheet, kPaletteSourceBase + menu, sources, colours);
}

void MessageEditor1::MsgTypeCombo1_Click() {
    const int index = MsgTypeCombo1->currentIndex();
    // An empty list has index -1. The list already stands on the new entry at this point, so
    // MayShowChosenItem has to be asked before the load replaces the message in the document.
    if (index < 0 || !MayShowChosenItem(*this, *MsgTypeCombo1)) return;
    LoadMessage(index);
}

// Reads the current entry again without asking MayShowChosenItem. With no message shown it does
// nothing.
void MessageEditor1::ReloadFromFile() {
    if (shown_ && MsgTypeCombo1->currentIndex() >= 0) LoadMessage(MsgTypeCombo1->currentIndex());
}

void MessageEditor1::LoadMsg_Click() {
    MsgTypeCombo1_Click();
}

void MessageEditor1::LoadMessage(int index) {
    // The choice must be in the document before Reload, which reads the message chosen here.
    doc_.Choose([this, index](MessageValues& values) {
        // A kind without a border place shows the border of the message shown before.
        values.Previous.reset();
        // Box still holds the old message here, as Reload comes later. After a failed load shown_
        // is false and no previous border is passed on.
        if (shown_) values.Previous = values.Box;
        values.Index = index;
    });
    std::string error;
    if (doc_.Reload(state_.Rom, &error)) return; // shown through the document's change
    // shown_ is cleared first and the failure recorded next, since UpdateSaveControl reads both
    // and has to come last.
    ShowNothing();
    ShowLoadFailure(error.empty() ? "no ROM is open" : error);
    UpdateSaveControl();
}

void MessageEditor1::ShowDocument() {
    if (!doc_.Loaded()) return;
    // Must be set before RefreshMsg, which would otherwise leave the canvas blank, and before
    // UpdateSaveControl, which would keep the button disabled.
    shown_ = true;
    ShowGoodLoad();
    UpdateSaveControl();
    RefreshMsg(-1);
}

void MessageEditor1::ShowNothing() {
    // The document is left alone; clearing this flag is what stops the mouse and save handlers
    // from using its message.
    shown_ = false;
    MsgPicture2->Image().Fill(0);
    MsgPicture2->Refresh();
}

void MessageEditor1::UpdateSaveControl() {
    SaveMsg->setEnabled(shown_ && !LoadFailed());
}

// ------------------------------------------------------------------ drawing

void MessageEditor1::RefreshMsg(int clear) {
    Bitmap32& canvas = MsgPicture2->Image();
    // Any value other than -1 keeps the old picture, which is enough after painting: the box has
    // the same size and place, so every one of its cells is drawn over.
    if (clear == -1) canvas.Fill(0);
    if (!shown_) {
        MsgPicture2->Refresh();
        return;
    }
    drawX_ = 0;
    // The three calls below share this drawing position, each going on where the last one stopped.
    // With TopRow 1 the upper border is drawn at y 16, and after its 32 words the message starts
    // at y 24.
    drawY_ = 8 * Shown().TopRow + 8;
    DrawMsgLine(Shown().Border);
    DrawMsgLine(Shown().Tilemap);
    DrawMsgLine(Shown().Border);
    // The outline lies one pixel outside the box. A row is 32 words or 64 bytes, so Length / 8 is
    // the message's height in pixels. With TopRow 1 and Length 128 the top line is at y 15 and the
    // bottom at 16 + 24 + 8 = 48, just under the lower border's last line at 47.
    DrawSquare(canvas, 8 * Shown().LeftMargin - 1, 8 * Shown().TopRow + 7,
               kCanvasWidth - 8 * Shown().RightMargin, Shown().Length / 8 + 24 + 8 * Shown().TopRow,
               kOutlineColour);
    MsgPicture2->Refresh();
}

void MessageEditor1::DrawMsgLine(std::span<const uint16_t> words) {
    Bitmap32& canvas = MsgPicture2->Image();
    for (const uint16_t w : words) {
        // The low byte is the tile number and the high byte the attributes: 0x2C41 is tile 0x41
        // with attribute 0x2C.
        const auto tile = static_cast<uint8_t>(w & 0xFF);
        const auto attr = static_cast<uint8_t>(w >> 8);
        DrawCell(canvas, drawX_, drawY_, 8, kit_->Menus[static_cast<size_t>(PaletteRowOf(attr))]->Image(),
                 tile, attr);
        drawX_ += 8;
        // The 32nd cell is drawn at x 248; the step to 256 then wraps. Words that fill whole rows
        // leave the position at the start of the next row, ready for the next call.
        if (drawX_ > kCanvasWidth - 1) {
            drawX_ = 0;
            drawY_ += 8;
        }
    }
}

// ------------------------------------------------------------------ the kit

void MessageEditor1::MsgPalCombo1_Click() {
    const int row = ChoosePaletteRow(MsgPalCombo1->currentIndex(), 8);
    // Swatch 0 shows black although colour 0 of the row is drawn in the tiles.
    MsgColorLabel[0]->SetColour(Qt::black);
    // Each row has four colours, so row 3 reads entries 13 to 15 and row 7 ends at 31, the last
    // one.
    for (int c = 1; c < 4; ++c)
        MsgColorLabel[static_cast<size_t>(c)]->SetColour(
            ColourOfWindows(MsgPaletteLabel[static_cast<size_t>(4 * row + c)]));
    kit_->BringMenuToFront(row);
}

void MessageEditor1::MsgMenu1_MouseDown(int menu, int buttons, int x, int y) {
    (void)buttons;
    const int row = ChoosePaletteRow(MsgPalCombo1->currentIndex(), 8);
    // The brush takes the row chosen in the list, not the number of the menu clicked.
    kit_->PickFromMenu(x, y, row);
    // The mask comes from the menu clicked, which is the chosen row's unless code says otherwise.
    if (menu != row) {
        kit_->RedrawMask(menu);
        kit_->BrushPreview->Image() = kit_->MenuPictureMask1;
        kit_->BrushPreview->Refresh();
    }
}

void MessageEditor1::MsgMenu1_MouseMove(int menu, int buttons, int x, int y) {
    (void)buttons;
    kit_->MagnifyMenu(menu, x, y);
}

void MessageEditor1::MsgPicture2_MouseDown(int buttons, int x, int y) {
    if (!shown_) return;
    const CanvasAction action = kit_->Profile().ActionOf(buttons);
    if (action != CanvasAction::Paint && action != CanvasAction::Pick) return;
    // Shown() is read-only, so the cell is looked up in a copy. The copy serves to test the
    // position and to read the word for a pick; writing to it would not reach the document.
    MessageBox shown = Shown();
    const uint16_t* cell = MessageCell(shown, x, y);
    if (!cell) return;
    if (action == CanvasAction::Paint) {
        const uint16_t word = kit_->Brush.Word();
        // The cell is found again inside the document's own box. It needs no second null check,
        // because the copy tested above has the same layout.
        doc_.Change(1, [x, y, word](MessageValues& values) { *MessageCell(values.Box, x, y) = word; });
        // Redraws the whole box, as the border words appear twice, above and below the message.
        RefreshMsg(0);
        return;
    }
    // A pick leaves the flip boxes as they are; the preview shows the sheet tile unflipped.
    const auto tile = static_cast<uint8_t>(*cell & 0xFF);
    const auto attr = static_cast<uint8_t>(*cell >> 8);
    kit_->PickFromCell(tile, attr, MsgPicture2->Image(), 0, 0, false);
}

void MessageEditor1::MsgPicture2_MouseMove(int buttons, int x, int y) {
    // Moving with a button held repeats the press, so a drag paints or picks in the cells it
    // reports.
    if (buttons != 0) MsgPicture2_MouseDown(buttons, x, y);
    // The 24 x 24 square around the pointer, kept inside the canvas.
    const int cx = std::clamp(x, 8, 248);
    const int cy = std::clamp(y, 8, 56);
    DrawMagnifier(kit_->Magnifier->Image(), MsgPicture2->Image(), cx - 8, cy - 8);
    kit_->Magnifier->Refresh();
}

// ------------------------------------------------------------------ saving

void MessageEditor1::SaveMsg_Click() {
    // The same test that enables the button, repeated because this public handler can also be
    // called without it.
    if (!shown_ || LoadFailed()) return;
    SaveDocument(doc_, state_.Rom);
}

// ------------------------------------------------------------------ the menu item

QWidget* ShowMessageEditor(AppState& state, MessageDocument& document, EditorServices& services) {
    // The window keeps references to the state and the document, so both must outlive it.
    return ShowSpecialEditor(services, "MessageEditor1",
                             [&state, &document] { return new MessageEditor1(state, document); });
}
