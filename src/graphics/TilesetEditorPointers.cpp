// The tileset editor's pointer panel: the five block pointers of the loaded tileset as LoROM
// boxes, the Overwrite/Read pair, "Save Tileset Pointers" and the LoROM/PC converter.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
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
#include "platform/file_read.h"
#include "render/cre_offsets.h"
#include "room/tileset_table.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"

namespace {

constexpr const char* kCaptionHead = " Tileset Editor    ";
constexpr const char* kSlotNames[kPointerSlots] = {"CRE Table", "CRE Tiles", "SCE Table", "SCE Tiles",
                                                   "Palette"};
const char* const kValidStyle = "background: rgb(192, 255, 192);";
const char* const kInvalidStyle = "background: rgb(255, 192, 192);";

std::vector<uint8_t> ReadTempFile(const char* name) {
    return ReadWholeFile(FilesPath(name)).value_or(std::vector<uint8_t>{});
}

// Where the CRE pair lies: the chosen set's entry with CRE sets, else the game's code.
struct CrePlaces {
    int64_t TableAddress = 0, TableBank = 0, TilesAddress = 0, TilesBank = 0;
};
std::optional<CrePlaces> CrePointerPlaces(const RomReader& rom, uint8_t flagBits, int creSet) {
    const int mode = flagBits & 3;
    if (mode != 1 && mode != 2)
        return CrePlaces{kCreTableAddressPc, kCreTableBankPc, kCreGraphicsAddressPc, kCreGraphicsBankPc};
    const std::optional<int64_t> table = rom.PointerAt(kCreSetTablePointerPc);
    const std::optional<uint32_t> tableLong = rom.Long(kCreSetTablePointerPc);
    if (!table || !tableLong) return std::nullopt;
    const std::optional<uint16_t> address = rom.Word(*table + 2 * std::max(0, creSet));
    if (!address) return std::nullopt;
    const int64_t entry = rom.SnesToPc(*address, static_cast<uint8_t>(*tableLong >> 16));
    if (!rom.InRange(entry, 6)) return std::nullopt;
    return CrePlaces{entry, entry + 2, entry + 3, entry + 5};
}

} // namespace

void TilesetEditor::BuildPointerPanel() {
    QFont fixed("Courier New");
    fixed.setPointSizeF(8.25);
    auto* heading = NewLabel(InfoFrame1, "GFXPointerLabel1", 2, "Tileset Pointers", QRect(6, 58, 170, 14));
    GFXPointerLabel1.resize(3, nullptr);
    GFXPointerLabel1[2] = heading;
    for (int i = 0; i < kPointerSlots; ++i) {
        const int y = 72 + 15 * i;
        auto* back = NewLabel(InfoFrame1, "PointerLabel", i, {});
        back->setFrameShape(QFrame::Box);
        back->setGeometry(4, y, 172, 15);
        PointerLabel.push_back(back);
        auto* desc = NewLabel(InfoFrame1, "PointerLabelDesc", i, kSlotNames[i]);
        desc->setFont(fixed);
        desc->setGeometry(8, y + 1, 80, 13);
        PointerLabelDesc.push_back(desc);
        NewLabel(InfoFrame1, "PointerTextLabel", i, "$", QRect(104, y + 1, 8, 13));
        QLineEdit* box = NewHexBox(InfoFrame1, "PointerText2", i, 6);
        box->setFont(fixed);
        box->setAlignment(Qt::AlignRight);
        box->setGeometry(112, y + 1, 60, 13);
        connect(box, &QLineEdit::textChanged, this, [this, i] { PointerText2_Change(i); });
        box->installEventFilter(this);
        PointerText2.push_back(box);
    }
    const char* options[] = {"Overwrite", "Read"};
    for (int i = 0; i < 2; ++i) {
        auto* option =
            NewCheckBox(InfoFrame1, "Pointer2Option", i, options[i], QRect(6 + 84 * i, 148, 80, 15));
        option->setChecked(i == 0);
        connect(option, &QCheckBox::clicked, this, [this, i] { Pointer2Option_Click(i); });
        Pointer2Option.push_back(option);
    }
    SavePointers = NewButton(InfoFrame1, "SavePointers", -1, "Save Tileset Pointers", QRect(4, 163, 172, 16));
    connect(SavePointers, &QPushButton::clicked, this, [this] { SavePointers_Click(); });
    const char* initial[] = {"808000", "000000"};
    const char* tips[] = {"LoROM", "PC"};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = NewHexBox(InfoFrame1, "SNESPCAddress", i, 6);
        box->setText(initial[i]);
        box->setFont(fixed);
        box->setAlignment(Qt::AlignRight);
        box->setToolTip(tips[i]);
        box->setGeometry(6 + 92 * i, 181, 72, 15);
        connect(box, &QLineEdit::textChanged, this, [this, i] { SNESPCAddress_Change(i); });
        SNESPCAddress.push_back(box);
    }
    NewLabel(InfoFrame1, "=", QRect(84, 181, 10, 15));
}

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
        if (entry != 0)
            for (int k = 0; k < 3; ++k)
                if (const std::optional<int64_t> pc = rom->PointerAt(entry + 3 * k)) values[2 + k] = *pc;
    }
    for (size_t i = 0; i < kPointerSlots; ++i) {
        SetTag(*PointerText2[i], QString::fromStdString(HexPad(values[i], 6)));
        PointerText2[i]->setText(QString::fromStdString(PointerBoxText(values[i])));
        PointerText2_Change(static_cast<int>(i));
    }
}

void TilesetEditor::PointerText2_Change(int index) {
    const auto i = static_cast<size_t>(index);
    const bool valid =
        PointerBoxPc(PointerText2[i]->text().toStdString(), index, IsExLoRom(state_.Rom)).has_value();
    PointerLabel[i]->setStyleSheet(valid ? kValidStyle : kInvalidStyle);
}

void TilesetEditor::PointerText2_Click(int index) {
    SNESPCAddress[0]->setText(PointerText2[static_cast<size_t>(index)]->text());
}

void TilesetEditor::Pointer2Option_Click(int index) {
    QCheckBox& clicked = *Pointer2Option[static_cast<size_t>(index)];
    QCheckBox& other = *Pointer2Option[static_cast<size_t>(index ^ 1)];
    if (!clicked.isChecked() && !other.isChecked()) clicked.setChecked(true);
    if (clicked.isChecked() && other.isChecked()) other.setChecked(false);
}

void TilesetEditor::SNESPCAddress_Change(int index) {
    if (converting_) return;
    const std::string text = SNESPCAddress[static_cast<size_t>(index)]->text().toStdString();
    const bool exLoRom = IsExLoRom(state_.Rom);
    const std::optional<std::string> other =
        index == 0 ? ConvertLoRomText(text, exLoRom) : ConvertPcText(text, exLoRom);
    if (!other) return;
    converting_ = true;
    SNESPCAddress[static_cast<size_t>(index ^ 1)]->setText(QString::fromStdString(*other));
    converting_ = false;
}

void TilesetEditor::SavePointers_Click() {
    if (SavePointersRunning || !state_.Rom.IsOpen()) return;
    const bool exLoRom = IsExLoRom(state_.Rom);
    const auto fail = [this](const std::string& why) {
        ShowRefusedSave(*this, kCaptionHead + std::string("   Pointers Not Saved: ") + why, state_.Log,
                        services_);
        state_.WindowServices.TilesetCaption.Age = 0;
    };
    // Every box first: a box that is no place for its block stops the save before any write.
    std::array<int64_t, kPointerSlots> newPc{}, oldPc{};
    for (size_t i = 0; i < kPointerSlots; ++i) {
        const std::optional<int64_t> pc =
            PointerBoxPc(PointerText2[i]->text().toStdString(), static_cast<int>(i), exLoRom);
        if (!pc)
            return fail(std::string(kSlotNames[i]) + " $" + PointerText2[i]->text().toStdString() +
                        " is not an address the game can read");
        newPc[i] = *pc;
        oldPc[i] = HexValue(Tag(*PointerText2[i]).toStdString());
    }
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) return fail(error);
    const int tileset = std::max(0, GraphicSetCombo1->currentIndex());
    const int32_t entry = FindTilesetEntry(*rom, state_.Rom.RomVariantByte, tileset);
    if (entry == 0)
        return fail("the entry of tileset $" + HexPad(tileset, 2) + " is not found; nothing was written");
    const int creSet = GraphicCRESetCombo1->isEnabled() ? GraphicCRESetCombo1->currentIndex() : 0;
    const std::optional<CrePlaces> cre = CrePointerPlaces(*rom, state_.Rom.RomFlagBits, creSet);
    if (!cre) return fail("the CRE set's entry does not lie in the ROM; nothing was written");
    for (size_t i = 0; i < kPointerSlots; ++i)
        if (!rom->InRange(newPc[i]))
            return fail(std::string(kSlotNames[i]) + " lies past the end of the ROM");

    SavePointersRunning = true;
    RomWriteTransaction tx(state_.Rom);
    std::array<bool, kPointerSlots> moveOk{};
    moveOk.fill(true);
    std::string caption;
    const bool variantRom = state_.RomPaletteMark == kRomVariantPaletteMark;
    if (Pointer2Option[0]->isChecked()) {
        // Overwrite: the loaded blocks at their new places, each after its space check. A block
        // that is refused keeps its old pointer.
        TilesetData& data = state_.LevelView.Tileset;
        if (!state_.Choice.TilesetReloading) TileTableSaveArray();
        TilesetBlockSaving saving(state_, services_.Alerts(), *rom, true);
        TilesetBlockSaveContext& context = saving.Context();
        const std::vector<uint8_t> creTiles = ReadTempFile("Temp/CRE.bin");
        const std::vector<uint8_t> sceTiles = ReadTempFile("Temp/var.bin");
        // Bit 15 of each word comes from the palette the colours were read from.
        const std::vector<uint8_t> palette =
            variantRom ? std::vector<uint8_t>{}
                       : PaletteRomBytes(data.TruePalette, TilesetBlockInRom(*rom, data.PaletteOffset));
        struct Block {
            size_t Slot;
            const std::vector<uint8_t>* Bytes;
            SpaceCheckKind Kind;
        };
        std::vector<Block> blocks = {{kSlotCreTiles, &creTiles, SpaceCheckKind::CreGraphics},
                                     {kSlotSceTiles, &sceTiles, SpaceCheckKind::SceGraphics},
                                     {kSlotCreTable, &data.CRETileTable, SpaceCheckKind::CreTileTable},
                                     {kSlotSceTable, &data.SCETileTable, SpaceCheckKind::SceTileTable}};
        // The variant palettes are raw and lie elsewhere: they never go to the entry's pointer. A
        // palette block that could not be read is not written until a colour is edited.
        if (PaletteUnreadAndUnedited(data)) {
            if (newPc[kSlotPalette] != oldPc[kSlotPalette]) moveOk[kSlotPalette] = false;
            state_.Log.AddTaskLogLine("Palette not written: " + UnreadPaletteText(data.PaletteOffset));
        } else if (!variantRom) {
            blocks.push_back({kSlotPalette, &palette, SpaceCheckKind::Palette});
        }
        // Two slots never share a block: one moved onto another slot's place would overwrite
        // that slot's data, so it keeps its old pointer.
        for (size_t i = 0; i < kPointerSlots; ++i)
            for (size_t j = 0; j < kPointerSlots; ++j)
                if (i != j && newPc[i] != oldPc[i] && newPc[i] == newPc[j]) moveOk[i] = false;
        bool keep = false;
        for (const Block& block : blocks) {
            if (!moveOk[block.Slot]) continue;
            const TilesetBlockResult result = StageTilesetBlock(
                *block.Bytes, static_cast<int32_t>(newPc[block.Slot]), block.Kind, keep, context, tx);
            keep = true;
            if (result.Status == TilesetBlockStatus::Refused || result.Status == TilesetBlockStatus::Failed) {
                if (newPc[block.Slot] != oldPc[block.Slot]) moveOk[block.Slot] = false;
                if (result.Status == TilesetBlockStatus::Failed) state_.Log.AddTaskLogLine(result.Message);
            }
        }
        caption = kCaptionHead + state_.RoomSaving.TilesetSpace.TilesetStatusText;
    }

    // The pointers: a slot whose block was refused keeps its old value.
    std::array<int64_t, kPointerSlots> written{};
    for (size_t i = 0; i < kPointerSlots; ++i)
        written[i] = moveOk[i] ? newPc[i] : oldPc[i];
    // A pointer that names the place it named before keeps its stored bytes: the game's code
    // and the entry may spell the bank as either mirror, and a save without a change rewrites none.
    const auto snes = [](int64_t pc) { return PcToSnes(pc) & 0xFFFFFF; };
    const auto writeCre = [&](size_t slot, int64_t address, int64_t bank) {
        if (written[slot] == oldPc[slot]) return;
        tx.Allow(address, address + 2);
        tx.Allow(bank, bank + 1);
        tx.WriteWord(address, static_cast<uint16_t>(snes(written[slot]) & 0xFFFF));
        tx.WriteByte(bank, static_cast<uint8_t>(snes(written[slot]) >> 16));
    };
    writeCre(kSlotCreTable, cre->TableAddress, cre->TableBank);
    writeCre(kSlotCreTiles, cre->TilesAddress, cre->TilesBank);
    tx.AllowWithinBank(entry, int64_t{entry} + 9);
    for (size_t k = 0; k < 3; ++k)
        if (written[2 + k] != oldPc[2 + k])
            tx.WriteLong(entry + 3 * static_cast<int64_t>(k), snes(written[2 + k]));
    // Unchanged bytes are not rewritten: a save without a change leaves the file as it was.
    const WriteStatus status = tx.Commit();
    SavePointersRunning = false;
    if (!status.ok) return fail(status.message);

    // The space list follows every pointer that moved, counting every pointer still in use.
    if (const std::optional<RomReader> after = RomReader::Open(state_.Rom)) {
        const std::vector<int64_t> inUse = PointersInUse(*after, state_.Rom.RomVariantByte,
                                                         state_.Rom.RomFlagBits, GraphicSetCombo1->count());
        const std::string path = state_.Tables.Paths.TilesetEntriesPath;
        const std::vector<std::string> before = ReadEntryLines(path);
        std::vector<std::string> lines = before;
        for (size_t i = 0; i < kPointerSlots; ++i)
            lines = FixTilesetEntryLines(std::move(lines), inUse, written[i], oldPc[i]);
        if (lines != before) {
            const std::string problem = WriteEntryLines(path, lines);
            if (!problem.empty()) state_.Log.AddTaskLogLine(NotWrittenLogLine(path, problem));
        }
    }
    for (size_t i = 0; i < kPointerSlots; ++i)
        if (!moveOk[i])
            caption += std::string("   ") + kSlotNames[i] + " pointer kept at $" + PointerBoxText(oldPc[i]);

    QApplication::processEvents();
    state_.Choice.TilesetReloading = false;
    PalettePreviewFrozen = false;
    host_->ReloadTileset();
    RefreshTileTablePalette();
    std::string places = "entry " + PcRangeText(entry, int64_t{entry} + 9);
    if (written[kSlotCreTable] != oldPc[kSlotCreTable])
        places += ", CRE table pointer " + PcRangeText(cre->TableAddress, cre->TableAddress + 2) +
                  " and bank " + PcRangeText(cre->TableBank, cre->TableBank + 1);
    if (written[kSlotCreTiles] != oldPc[kSlotCreTiles])
        places += ", CRE tiles pointer " + PcRangeText(cre->TilesAddress, cre->TilesAddress + 2) +
                  " and bank " + PcRangeText(cre->TilesBank, cre->TilesBank + 1);
    ShowSavedResult(*this, caption.empty() ? windowTitle().toStdString() : caption,
                    "Tileset $" + HexPad(tileset, 2) + " pointers saved: " + places + " in " +
                        state_.Rom.RomPath,
                    state_.Log);
    state_.WindowServices.TilesetCaption.Age = 0;
}
