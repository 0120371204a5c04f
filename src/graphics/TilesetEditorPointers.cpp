// The tileset editor's pointer panel: the five block pointers of the loaded tileset as LoROM
// boxes, the Overwrite/Read pair, "Save Tileset Pointers" and the LoROM/PC converter.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/app_paths.h"
#include "core/compression.h"
#include "core/hex_address.h"
#include "core/space_text.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "graphics/TilesetEditor.h"
#include "graphics/tileset_block_save.h"
#include "graphics/tileset_palette_edit.h"
#include "graphics/tileset_pointers.h"
#include "graphics/tileset_saves.h"
#include "platform/file_read.h"
#include "render/cre_offsets.h"
#include "room/tileset_table.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"

namespace {

const std::string& kCaptionHead = kTilesetEditorCaptionHead;
// Green marks a box whose text gives an address for its slot and red one that does not; the colour
// is feedback only, and the save checks the text again.
const char* const kValidStyle = "background: rgb(192, 255, 192);";
const char* const kInvalidStyle = "background: rgb(255, 192, 192);";

} // namespace

// Lays the panel out from top to bottom: the pointer rows, the two options, the save button, then
// the converter. Everything below the rows is placed from rowsEnd, so a taller font pushes it down
// instead of overlapping it.
void TilesetEditor::BuildPointerPanel() {
    QFont fixed = FixedFont();
    fixed.setPointSizeF(8.25);
    // A box of hex digits (figures and capitals: nothing below the baseline) is as tall as its
    // font's ascent and its frame, at least as tall as the layout drew it; the rows keep their
    // pitch while a box fits in one (its frame may take the row's lower line), and grow with it.
    const int textHeight = QFontMetrics(fixed).ascent() + 2;
    // With an ascent of 9 the text needs 11, so the box stays at 13 and the pitch at 15; with an
    // ascent of 15 the text needs 17, the box is 17 and the pitch 18.
    const int boxHeight = std::max(13, textHeight);
    const int rowPitch = std::max(15, boxHeight + 1);
    auto* heading = NewLabel(InfoFrame1, "GFXPointerLabel1", 2, "Tileset Pointers", QRect(6, 58, 170, 14));
    GFXPointerLabel1.resize(3, nullptr);
    GFXPointerLabel1[2] = heading;
    constexpr int kRowsTop = 72;
    for (int i = 0; i < kPointerSlots; ++i) {
        const int y = kRowsTop + rowPitch * i;
        auto* back = NewLabel(InfoFrame1, "PointerLabel", i, {});
        back->setFrameShape(QFrame::Box);
        back->setGeometry(4, y, 172, rowPitch);
        PointerLabel.push_back(back);
        auto* desc = NewLabel(InfoFrame1, "PointerLabelDesc", i, kPointerSlotNames[i]);
        desc->setFont(fixed);
        desc->setGeometry(8, y + 1, 80, boxHeight);
        PointerLabelDesc.push_back(desc);
        NewLabel(InfoFrame1, "PointerTextLabel", i, "$", QRect(104, y + 1, 8, boxHeight));
        QLineEdit* box = NewHexBox(InfoFrame1, "PointerText2", i, 6);
        box->setFont(fixed);
        box->setAlignment(Qt::AlignRight);
        box->setGeometry(112, y + 1, 60, boxHeight);
        // The handler looks the box up by index in PointerText2, which gets it only two lines
        // below, so no text may be set on the box before then.
        connect(box, &QLineEdit::textChanged, this, [this, i] { PointerText2_Change(i); });
        box->installEventFilter(this);
        PointerText2.push_back(box);
    }
    const int rowsEnd = kRowsTop + rowPitch * kPointerSlots;
    const char* options[] = {"Overwrite", "Read"};
    for (int i = 0; i < 2; ++i) {
        auto* option =
            NewCheckBox(InfoFrame1, "Pointer2Option", i, options[i], QRect(6 + 84 * i, rowsEnd + 1, 80, 15));
        option->setChecked(i == 0);
        connect(option, &QCheckBox::clicked, this, [this, i] { Pointer2Option_Click(i); });
        Pointer2Option.push_back(option);
    }
    SavePointers =
        NewButton(InfoFrame1, "SavePointers", -1, "Save Tileset Pointers", QRect(4, rowsEnd + 16, 172, 16));
    connect(SavePointers, &QPushButton::clicked, this, [this] { SavePointers_Click(); });
    const char* initial[] = {"808000", "000000"};
    const char* tips[] = {"LoROM", "PC"};
    const int converterTop = rowsEnd + 34;
    const int converterHeight = std::max(15, textHeight);
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = NewHexBox(InfoFrame1, "SNESPCAddress", i, 6);
        // The text is set before the signal is connected: a change of box 0 writes to box 1, which
        // does not exist yet. The starting pair already agrees, as LoROM 808000 is PC 000000.
        box->setText(initial[i]);
        box->setFont(fixed);
        box->setAlignment(Qt::AlignRight);
        box->setToolTip(tips[i]);
        box->setGeometry(6 + 92 * i, converterTop, 72, converterHeight);
        connect(box, &QLineEdit::textChanged, this, [this, i] { SNESPCAddress_Change(i); });
        SNESPCAddress.push_back(box);
    }
    NewLabel(InfoFrame1, "=", QRect(84, converterTop, 10, converterHeight));
}

// Fills the boxes from the loaded tileset and gives each one a tag with its PC address.
// SavePointers_Click later takes the tag as the old address and the text as the new one, so both
// must be set together here.
void TilesetEditor::ShowGFXPointers() {
    if (PointerText2.empty() || !state_.Rom.IsOpen()) return;
    const TilesetData& tileset = state_.LevelView.Tileset;
    std::array<int64_t, kPointerSlots> values = {state_.Choice.CRETableOffset,
                                                 state_.Choice.CREGraphicsOffset, tileset.SCETableOffset,
                                                 tileset.SCEGraphicsOffset, tileset.PaletteOffset};
    // The entry's own pointers: on the 'i' ROM the palette shown is the entry's, not the variant.
    if (const std::optional<RomReader> rom = RomReader::Open(state_.Rom)) {
        const int32_t entry =
            FindTilesetEntry(*rom, state_.Rom.RomVariantByte, std::max(0, GraphicSetCombo1->currentIndex()));
        // The entry is three 3-byte pointers, at +0, +3 and +6, which go to slots 2, 3 and 4. With
        // no entry, or a pointer that cannot be read, the loaded tileset's value stays in the
        // slot.
        if (entry != 0)
            for (int k = 0; k < 3; ++k)
                if (const std::optional<int64_t> pc = rom->PointerAt(entry + 3 * k)) values[2 + k] = *pc;
    }
    for (size_t i = 0; i < kPointerSlots; ++i) {
        SetTag(*PointerText2[i], QString::fromStdString(HexPad(values[i], 6)));
        PointerText2[i]->setText(QString::fromStdString(PointerBoxText(values[i])));
        // Called directly because setText sends no textChanged when the text stays the same, while
        // the verdict also depends on the open ROM.
        PointerText2_Change(static_cast<int>(i));
    }
}

void TilesetEditor::PointerText2_Change(int index) {
    const auto i = static_cast<size_t>(index);
    // The same test as in SavePointers_Click, with the slot's index, so box colour and save agree
    // on what is a usable address.
    const bool valid =
        PointerBoxPc(PointerText2[i]->text().toStdString(), index, IsExLoRom(state_.Rom)).has_value();
    PointerLabel[i]->setStyleSheet(valid ? kValidStyle : kInvalidStyle);
}

void TilesetEditor::PointerText2_Click(int index) {
    // Setting the LoROM box fires its textChanged, so SNESPCAddress_Change fills in the PC box as
    // well.
    SNESPCAddress[0]->setText(PointerText2[static_cast<size_t>(index)]->text());
}

// Keeps exactly one of the two boxes checked, as a radio pair would. Unchecking the checked one
// puts its mark back, and checking one clears the other (index ^ 1 turns 0 into 1 and 1 into 0).
// setChecked does not emit clicked, so this does not call itself.
void TilesetEditor::Pointer2Option_Click(int index) {
    QCheckBox& clicked = *Pointer2Option[static_cast<size_t>(index)];
    QCheckBox& other = *Pointer2Option[static_cast<size_t>(index ^ 1)];
    if (!clicked.isChecked() && !other.isChecked()) clicked.setChecked(true);
    if (clicked.isChecked() && other.isChecked()) other.setChecked(false);
}

void TilesetEditor::SNESPCAddress_Change(int index) {
    // The setText below fires textChanged for the other box at once; without this flag that box
    // would be converted back over the text being typed.
    if (converting_) return;
    const std::string text = SNESPCAddress[static_cast<size_t>(index)]->text().toStdString();
    const bool exLoRom = IsExLoRom(state_.Rom);
    const std::optional<std::string> other =
        index == 0 ? ConvertLoRomText(text, exLoRom) : ConvertPcText(text, exLoRom);
    // Text that does not convert, such as a half-typed address, leaves the other box at its last
    // value.
    if (!other) return;
    converting_ = true;
    SNESPCAddress[static_cast<size_t>(index ^ 1)]->setText(QString::fromStdString(*other));
    converting_ = false;
}

void TilesetEditor::SavePointers_Click() {
    // A click that arrives while a save is still running is dropped, so two saves never overlap.
    if (SavePointersRunning || !state_.Rom.IsOpen()) return;
    const bool exLoRom = IsExLoRom(state_.Rom);
    const auto fail = [this](const std::string& why) {
        ShowRefusedSave(*this, kCaptionHead + std::string("   Pointers Not Saved: ") + why, state_.Log,
                        services_);
        state_.WindowServices.TilesetCaption.Age = 0;
    };
    // Every box first: a box that is no place for its block stops the save before any write.
    TilesetPointersRequest request;
    for (size_t i = 0; i < kPointerSlots; ++i) {
        const std::optional<int64_t> pc =
            PointerBoxPc(PointerText2[i]->text().toStdString(), static_cast<int>(i), exLoRom);
        if (!pc)
            return fail(std::string(kPointerSlotNames[i]) + " $" + PointerText2[i]->text().toStdString() +
                        " is not an address the game can read");
        request.NewPc[i] = *pc;
        // The tag still holds the address shown by the last ShowGFXPointers, whatever has been
        // typed since.
        request.OldPc[i] = HexValue(Tag(*PointerText2[i]).toStdString());
    }
    // A combo box without a selection gives -1, which becomes tileset 0.
    request.Tileset = std::max(0, GraphicSetCombo1->currentIndex());
    request.CreSet = GraphicCRESetCombo1->isEnabled() ? GraphicCRESetCombo1->currentIndex() : 0;
    request.TilesetCount = GraphicSetCombo1->count();
    request.Overwrite = Pointer2Option[0]->isChecked();
    // The block being edited goes into its table before the tables are written.
    request.BeforeBlocks = [this] {
        if (!state_.Choice.TilesetReloading) TileTableSaveArray();
    };
    request.CreTiles = document_.CreTilesRead();
    request.SceTiles = document_.SceTilesRead();
    // The request keeps only a pointer to this local, so it has to live until SaveTilesetPointers
    // returns.
    const WindowAsRead asRead = SaveAsRead();
    request.AsRead = &asRead;
    SavePointersRunning = true;
    const TilesetPointersSave save = SaveTilesetPointers(state_, services_.Alerts(), request);
    // Cleared before the returns below, so a refused or declined save can be tried again.
    SavePointersRunning = false;
    if (!save.Refusal.empty()) return fail(save.Refusal);
    if (!GoOnAfterQuestion(save.Answer)) return;
    // Built before the reload, from state the reload may replace. In Read mode it starts empty and
    // gains text only for pointers that were not moved; if it stays empty, the window's title is
    // shown instead.
    std::string caption =
        request.Overwrite ? kCaptionHead + state_.RoomSaving.TilesetSpace.TilesetStatusText : "";
    for (size_t i = 0; i < kPointerSlots; ++i)
        if (!save.MoveOk[i])
            caption += std::string("   ") + kPointerSlotNames[i] + " pointer kept at $" +
                       PointerBoxText(request.OldPc[i]);

    QApplication::processEvents();
    state_.Choice.TilesetReloading = false;
    PalettePreviewFrozen = false;
    // The tileset is read again from the saved ROM first; the calls after it work on that fresh
    // state, so they must stay behind it.
    host_->ReloadTileset();
    RememberTilesetRead();
    ReadWindowsAgain(this);
    RefreshTileTablePalette();
    // The range end is one past the last byte: the nine bytes are the entry's three pointers.
    std::string places = "entry " + PcRangeText(save.Entry, int64_t{save.Entry} + 9);
    const CrePlaces& cre = save.Cre;
    // The CRE pointers lie outside the entry, each as a 2-byte address with its bank byte
    // elsewhere, and are listed only when the written address differs from the old one.
    if (save.Written[kSlotCreTable] != request.OldPc[kSlotCreTable])
        places += ", CRE table pointer " + PcRangeText(cre.TableAddress, cre.TableAddress + 2) +
                  " and bank " + PcRangeText(cre.TableBank, cre.TableBank + 1);
    if (save.Written[kSlotCreTiles] != request.OldPc[kSlotCreTiles])
        places += ", CRE tiles pointer " + PcRangeText(cre.TilesAddress, cre.TilesAddress + 2) +
                  " and bank " + PcRangeText(cre.TilesBank, cre.TilesBank + 1);
    ShowSavedResult(*this, caption.empty() ? windowTitle().toStdString() : caption,
                    "Tileset $" + HexPad(request.Tileset, 2) + " pointers saved: " + places + " in " +
                        state_.Rom.RomPath,
                    state_.Log);
    state_.WindowServices.TilesetCaption.Age = 0;
}
