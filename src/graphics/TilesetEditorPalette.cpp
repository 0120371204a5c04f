// The tileset editor's palette editing, its GFX and Tile Table menus and the special graphics:
// the colour grid with its bars, hex box and holding rows, the variant palettes of the 'i' ROM,
// Save Palette, and the exchange of sheets, tables and graphics blocks with files.
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/compression.h"
#include "core/hex_address.h"
#include "core/space_text.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "graphics/TilesetEditor.h"
#include "graphics/tile_files.h"
#include "graphics/tileset_block_save.h"
#include "graphics/tileset_editor_picture.h"
#include "graphics/tileset_palette_edit.h"
#include "graphics/tileset_saves.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "render/tileset_graphics_export.h"
#include "render/tileset_loader.h"
#include "widgets/ColourKit.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"

using namespace tileset_editor;

namespace {

// An index past the end reads as 0, black. A negative index becomes a huge size_t in the cast and
// so takes the same way out, which lets callers ask before a palette is loaded.
uint32_t ColourAt(const std::vector<uint32_t>& palette, int index) {
    const auto i = static_cast<size_t>(index);
    return i < palette.size() ? palette[i] : 0;
}

// Cells fill row by row: colour i goes to column i % columns and row i / columns, so with 16
// columns colour 35 lands in column 3 of row 2. A list shorter than the cell count leaves its
// remaining cells black.
Bitmap32 SwatchRow(std::span<const uint32_t> colours, int columns, int rows) {
    Bitmap32 picture(columns * kGridCellWidth, rows * kGridCellHeight, 0xFF000000);
    for (int i = 0; i < columns * rows; ++i) {
        const uint32_t colour = static_cast<size_t>(i) < colours.size() ? colours[static_cast<size_t>(i)] : 0;
        const int left = kGridCellWidth * (i % columns);
        const int top = kGridCellHeight * (i / columns);
        // The top byte is forced to FF for each pixel, so the swatch is opaque whatever the
        // colour's own top byte holds.
        for (int y = top; y < top + kGridCellHeight; ++y)
            for (int x = left; x < left + kGridCellWidth; ++x)
                picture.Row(y)[x] = 0xFF000000u | colour;
    }
    return picture;
}

const std::string kCaptionHead = ManagedWindowTitle(kManagedTilesetEditor);
// n must not be negative, as the cast to size_t would turn it into a huge length.
std::string Spaces(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

} // namespace

// --- The colour grid, the bars and the hex box

void TilesetEditor::SetCaption(const std::string& text) {
    // The age goes back to 0 with each text, so it counts from the newest caption and not from the
    // one it replaces.
    setWindowTitle(QString::fromStdString(text));
    state_.WindowServices.TilesetCaption.Age = 0;
}

void TilesetEditor::ShowRefusal(const std::string& text) {
    SetCaption(text);
    state_.Log.AddTaskLogLine(CaptionLogLine(text));
}

// This way of reporting does not pass through SetCaption, so the caption's age has to be reset
// here as well.
void TilesetEditor::ShowSaveRefusal(const std::string& text) {
    ShowRefusedSave(*this, text, state_.Log, services_);
    state_.WindowServices.TilesetCaption.Age = 0;
}

// The 128 cells come from TruePalette, which the edits change at once. DisplayPalette gets edited
// colours only after a successful save, so it would not show them here.
void TilesetEditor::DrawPaletteGrid() {
    const std::vector<uint32_t>& palette = state_.LevelView.Tileset.TruePalette;
    PictureOf(Palette1).Show(SwatchRow(palette, 16, 8));
}

// The request is counted even while the preview is frozen, but then neither the grid nor the bars
// are touched. With updateScroll the bars, their labels and the hex box are also set again from
// the selected entry.
void TilesetEditor::UpdatePalettePreview(bool updateScroll) {
    ++PalettePreviewRequests;
    if (PalettePreviewFrozen) return;
    DrawPaletteGrid();
    if (updateScroll) ShowSelectedColour(ColourAt(state_.LevelView.Tileset.TruePalette, SelectedColour));
}

// Setting the bars and the box would run their change handlers, which return while paletteLoading_
// is set. Without the flag, the first bar set would store a colour mixed from one new channel and
// two old ones.
void TilesetEditor::ShowSelectedColour(uint32_t colour) {
    paletteLoading_ = true;
    const std::array<int, 3> bars = BarsOf(colour);
    for (size_t k = 0; k < 3; ++k) {
        RGBScroll1[k]->setValue(bars[k]);
        ColorLabel[k]->setText(QString::fromStdString(HexPad(bars[k], 2)));
    }
    PaletteHex->setText(QString::fromStdString(HexBoxText(colour)));
    paletteLoading_ = false;
}

// The bars are passed in the order blue, green, red. A selection outside the palette stores
// nothing. The refresh afterwards brings the hex box and the labels into line with the stored
// colour, unless the preview is frozen.
void TilesetEditor::StoreBarsColour() {
    std::vector<uint32_t>& palette = state_.LevelView.Tileset.TruePalette;
    const auto s = static_cast<size_t>(SelectedColour);
    if (s >= palette.size()) return;
    palette[s] = ColourOfBars({RGBScroll1[0]->value(), RGBScroll1[1]->value(), RGBScroll1[2]->value()});
    UpdatePalettePreview(true);
}

// The bars must take the clicked entry's colour before StoreBarsColour runs. SelectedColour has
// already moved, so bars still showing the earlier selection would overwrite the clicked entry.
// The final store also redraws the grid and fills the hex box.
void TilesetEditor::Palette1_MouseDown(int /*button*/, int /*shift*/, int x, int y) {
    SelectedColour = GridCellAt(x, y);
    SetTag(*Palette1, QString::number(SelectedColour));
    PaletteIndexLabel->setText(QString::fromStdString("$" + HexPad(SelectedColour, 2)));
    const std::array<int, 3> bars = BarsOf(ColourAt(state_.LevelView.Tileset.TruePalette, SelectedColour));
    paletteLoading_ = true;
    for (size_t k = 0; k < 3; ++k)
        RGBScroll1[k]->setValue(bars[k]);
    paletteLoading_ = false;
    StoreBarsColour();
}

void TilesetEditor::RGBScroll1_Change() {
    if (paletteLoading_) return;
    StoreBarsColour();
}

// Text that does not read as a colour leaves the palette as it was, so a half-typed value changes
// nothing.
void TilesetEditor::PaletteHex_Change() {
    if (paletteLoading_) return;
    const std::optional<uint32_t> colour = HexBoxColour(PaletteHex->text().toStdString());
    if (!colour) return;
    std::vector<uint32_t>& palette = state_.LevelView.Tileset.TruePalette;
    const auto s = static_cast<size_t>(SelectedColour);
    if (s >= palette.size()) return;
    palette[s] = *colour;
    UpdatePalettePreview(true); // writes the stored value back into the box
}

void TilesetEditor::Palette1_DragDrop(int code, int hoverIndex, int x, int y) {
    const int d = GridCellAt(x, y);
    // The bars' colour is read before the drop, because the refresh at the end sets the bars anew
    // from the palette.
    const uint32_t bars =
        ColourOfBars({RGBScroll1[0]->value(), RGBScroll1[1]->value(), RGBScroll1[2]->value()});
    DropOnGrid(state_.LevelView.Tileset.TruePalette, HoldingRows, code, hoverIndex, d, SelectedColour, bars);
    // After a drop from a colour label the Tag follows SelectedColour; after any other drag the
    // index label shows the target cell d, while the bars still show SelectedColour.
    if (code == kDragColourLabel)
        SetTag(*Palette1, QString::number(SelectedColour)); // the index label keeps its text
    else
        PaletteIndexLabel->setText(QString::fromStdString("$" + HexPad(d, 2)));
    UpdatePalettePreview(true);
}

// The holding row is one cell high, so x alone picks the cell. A refused drop changes no picture;
// otherwise just the row that took the drop is redrawn.
void TilesetEditor::HoldingRow_DragDrop(int row, int code, int hoverIndex, int x, int /*y*/) {
    if (!DropOnHoldingRow(HoldingRows, row, code, hoverIndex, HoldingCellAt(x),
                          state_.LevelView.Tileset.TruePalette, SelectedColour))
        return;
    if (row == 0)
        UpdatePalette2ClipboardPreview();
    else
        UpdatePalette3ClipboardPreview();
}

void TilesetEditor::UpdatePalette2ClipboardPreview() {
    PictureOf(Palette2).Show(SwatchRow(HoldingRows[0], 16, 1));
}

void TilesetEditor::UpdatePalette3ClipboardPreview() {
    PictureOf(Palette3).Show(SwatchRow(HoldingRows[1], 16, 1));
}

// Exactly one button ends up bold and checked when index is one of the row's buttons.
void TilesetEditor::PaletteDisplay_Click(int index) {
    for (size_t i = 0; i < PaletteDisplay.size(); ++i) {
        QFont font = PaletteDisplay[i]->font();
        font.setBold(static_cast<int>(i) == index);
        PaletteDisplay[i]->setFont(font);
        PaletteDisplay[i]->setChecked(static_cast<int>(i) == index);
    }
    // The chosen row is kept in the Tag of button 0, whichever button was clicked. It has to be
    // set before the refresh, which takes its palette row from there.
    SetTag(*PaletteDisplay[0], QString::number(index));
    RefreshTileTablePalette();
}

// --- Variant palettes and Save Palette

void TilesetEditor::AegisCombo1_Click() {
    // The offset is cleared before any check, so each early return leaves no variant chosen and
    // Save Palette is not handed the offset of an earlier choice.
    variantPaletteOffset_.reset();
    if (state_.IsLoading || state_.RomPaletteMark != kRomVariantPaletteMark || !state_.Rom.IsOpen()) return;
    const int t = GraphicSetCombo1->currentIndex();
    // An empty list gives index -1, which is raised to 0 so that the first variant is used.
    const int c = std::max(0, AegisCombo1->currentIndex());
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) return ShowRefusal(kCaptionHead + Spaces(4) + error);
    const std::optional<int64_t> offset = VariantPaletteOffset(*rom, t, c);
    if (!offset)
        return ShowRefusal(kCaptionHead + Spaces(4) + "Variant palette " + std::to_string(c) +
                           " of tileset $" + HexPad(t, 2) + " does not lie in the ROM");
    TilesetData& tileset = state_.LevelView.Tileset;
    const std::vector<uint8_t> bytes = *rom->Bytes(*offset, kPaletteRomBytes);
    // Both palettes take the variant's colours, which drops unsaved colour edits.
    tileset.PaletteOffset = static_cast<int32_t>(*offset);
    tileset.DisplayPalette = ConvertPaletteToRgb(bytes);
    tileset.TruePalette = tileset.DisplayPalette;
    // The offset is recorded once the colours are in place. The document then takes in the file as
    // it stands, so that a later save is measured against this palette and not the previous one.
    variantPaletteOffset_ = static_cast<int32_t>(*offset);
    RememberTilesetRead();
    AegisCombo1->setToolTip(QString::fromStdString("PC $" + HexPad(*offset, 6)));
    UpdatePalettePreview(true);
    RefreshTileTablePalette();
}

// Success says nothing here, because each caller words its own result. On failure `what` leads the
// text: "Palette" gives "Palette Not Saved: " and the reason.
bool TilesetEditor::ShowTilesetWrite(const WriteStatus& status, const std::string& what) {
    if (status.ok) return true;
    SetCaption(kCaptionHead + Spaces(4) + what + " Not Saved: " + status.message);
    state_.Log.AddTaskLogLine(what + ": " + status.message);
    ShowRefusedSaveAlert(services_, what + " Not Saved: " + status.message);
    return false;
}

// SaveTilesetPalette does the writing; this method turns its outcome into captions, log lines and
// reloads. The tests run in a fixed order: the question's answer, a read error, a refusal, the
// variant palette, and last the compressed block with its own statuses.
void TilesetEditor::PaletteSave1_Click() {
    if (!state_.Rom.IsOpen()) return;
    TilesetData& tileset = state_.LevelView.Tileset;
    const WindowAsRead asRead = SaveAsRead();
    const TilesetPaletteSave save =
        SaveTilesetPalette(state_, services_.Alerts(), variantPaletteOffset_, SavePointersRunning, &asRead,
                           document_.Edited(kPaletteBytes));
    // This stops after a question that ended without a write. On Yes the window has read the file
    // again by then, so nothing below may put older state over it.
    if (!GoOnAfterQuestion(save.Answer)) return;
    if (save.Written && save.Written->ok && save.Result.Status == TilesetBlockStatus::Staged) {
        // The document reads the palette as written; table edits keep what it read of them.
        ReadWindowsAgain(this);
    }
    if (save.ReadError)
        return ShowSaveRefusal(kCaptionHead + Spaces(4) + "Palette Not Saved: " + *save.ReadError);
    if (!save.Refusal.empty()) return ShowSaveRefusal(kCaptionHead + Spaces(4) + save.Refusal);
    const TilesetBlockResult& result = save.Result;
    // A variant palette is raw bytes in place, so it ends in this branch and none of the
    // compressed block's steps below apply.
    if (save.Variant) {
        if (result.Status == TilesetBlockStatus::Failed)
            return ShowSaveRefusal(kCaptionHead + Spaces(4) + result.Message);
        // The raw palette is read again; the tables keep what was read of them.
        ReadDocumentKeepingTableEdits();
        if (ShowTilesetWrite(*save.Written, "Palette")) {
            SetCaption(kCaptionHead + Spaces(4) + "Palette Saved to PC $" +
                       HexPad(*variantPaletteOffset_, 6));
            // The raw palette has a fixed length, so the range is the offset plus
            // kPaletteRomBytes. The compressed save further down has to use the size its result
            // reports.
            ShowSavedResult(
                *this, windowTitle().toStdString(),
                "Tileset palette saved: " +
                    PcRangeText(*variantPaletteOffset_, *variantPaletteOffset_ + kPaletteRomBytes) + " in " +
                    state_.Rom.RomPath,
                state_.Log);
        }
        return;
    }

    // The result's caption is set before the failure test, because a failure message is built on
    // that same caption.
    if (result.Caption) SetCaption(*result.Caption);
    if (result.Status == TilesetBlockStatus::Failed)
        return ShowSaveRefusal((result.Caption ? *result.Caption : kCaptionHead) + "   " + result.Message);
    // Nothing written (refused, or the palette is the ROM's already): nothing to reload.
    if (result.Status == TilesetBlockStatus::Refused) return;
    // Nothing written: the window shows the file as it stands.
    if (!save.Written) {
        // While the pointer save runs it does the reload itself. Here nothing was written, so the
        // defaults apply and both the table edits and the colours are put back after the reload.
        if (!SavePointersRunning) ReloadKeepingTableEdits({}, false);
        return;
    }
    // A failed write ends here, so DisplayPalette keeps the colours from before the edits and the
    // edits stay in TruePalette.
    if (!ShowTilesetWrite(*save.Written, "Palette")) return;
    ShowSavedResult(*this, windowTitle().toStdString(),
                    "Tileset palette saved: " +
                        PcRangeText(tileset.PaletteOffset, tileset.PaletteOffset + result.CompressedSize) +
                        " in " + state_.Rom.RomPath,
                    state_.Log);

    // Up to now the edits were in TruePalette alone. The loop stops at the shortest of the three
    // limits, so a short palette on either side is not overrun. The quarter views are redrawn
    // after the copy.
    for (size_t i = 0;
         i < kPaletteColours && i < tileset.TruePalette.size() && i < tileset.DisplayPalette.size(); ++i)
        tileset.DisplayPalette[i] = tileset.TruePalette[i];
    for (int q = 0; q < 4; ++q)
        UpdateLarge8x8(q);
    if (SavePointersRunning) return;
    RefreshTileTablePalette();
    // Only the palette was written: table edits kept unsaved stay in memory over the reload.
    ReloadKeepingTableEdits({}, false, {false, false}, true);
}

// --- The GFX and Tile Table menus

std::string TilesetEditor::ChosenFile(const QString& filter) {
    OpenSave dialog(services_.DialogLink(), services_.FileDialogs());
    dialog.SetFilter(filter);
    // A cancelled dialog gives an empty path, which the callers take as a quiet stop without a
    // caption.
    if (!dialog.ShowOpen()) return {};
    return dialog.FileName().toStdString();
}

// Indexes 0 and 1 are the CRE half, 2 and 3 the SCE half; the even ones export and the odd ones
// import. Index 3 therefore makes cre false, skips the export block and imports an SCE sheet.
void TilesetEditor::mnuIEGFX_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    const bool cre = index == 0 || index == 1;
    if (index == 0 || index == 2) {
        GraphicsExportRequest request;
        request.Half = cre ? GraphicsHalf::Cre : GraphicsHalf::Sce;
        // The request carries the tileset twice, counted from 1 here and as the list's own index
        // below: list row 4 gives Tileset 5 and TilesetListIndex 4.
        request.Tileset = GraphicSetCombo1->currentIndex() + 1;
        request.TilesetListIndex = GraphicSetCombo1->currentIndex();
        request.CREGraphicsOffset = state_.Choice.CREGraphicsOffset;
        request.CreSetChoiceEnabled = GraphicCRESetCombo1->isEnabled();
        request.CreSetIndex = std::max(0, GraphicCRESetCombo1->currentIndex());
        const GraphicsExportResult result = ExportTilesetGraphics(state_.Rom, request);
        if (result.Ok)
            SetCaption(result.Caption);
        else
            ShowRefusal(kCaptionHead + Spaces(4) + result.Message);
        // Files that could not be written are logged whether or not the export as a whole
        // succeeded.
        if (!result.NotWritten.empty()) state_.Log.AddTaskLogLine(result.NotWritten);
        return;
    }
    const std::string path = ChosenFile("GFX|*.GFX");
    if (path.empty()) return;
    const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    // An unreadable file and one of the wrong length share a caption. The order of the test
    // matters, as the size may only be asked of a file that was read.
    if (!bytes || !SheetFileLengthOk(cre, bytes->size()))
        return SetCaption(cre ? kCaptionHead + Spaces(8) + "Invalid CRE Tile Sheet"
                              : kCaptionHead + Spaces(9) + "Invalid SCE Tile Sheet");
    const WindowAsRead asRead = SaveAsRead();
    const TilesetSheetImport imported = ImportTilesetSheet(state_, services_.Alerts(), *bytes, cre, &asRead);
    if (!GoOnAfterQuestion(imported.Answer)) return;
    // After a successful write the document must read the tileset again, or it would go on holding
    // what it read before the import.
    if (imported.Written && imported.Written->ok) {
        RememberTilesetRead();
        ReadWindowsAgain(this);
    }
    if (imported.ReadError) return ShowRefusal(kCaptionHead + Spaces(4) + *imported.ReadError);
    const TilesetBlockResult& result = imported.Result;
    if (result.Caption) SetCaption(*result.Caption);
    // Unlike the palette save, a failure does not return here, so the sheet is still redrawn at
    // the end.
    if (result.Status == TilesetBlockStatus::Failed)
        ShowSaveRefusal((result.Caption ? *result.Caption : kCaptionHead) + "   " + result.Message);
    // A failed write says so itself; the sheet below is redrawn either way.
    if (imported.Written) ShowTilesetWrite(*imported.Written, cre ? "CRE Tiles" : "SCE Tiles");
    // The sheet is drawn afresh from the ROM whether or not the block was written.
    RefreshTileTablePalette();
}

void TilesetEditor::mnuIETileTables_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    const bool cre = index == 0 || index == 1;
    const std::string name = cre ? "CRE" : "SCE";
    TilesetData& tileset = state_.LevelView.Tileset;
    if (index == 0 || index == 2) {
        // The result is not used: for a block past the end of its table nothing is packed, and the
        // export goes on with the table as it stands.
        TileTableSaveArray(); // the block being edited goes into the table first
        const std::string path = TileTableFileName(state_.Rom.RomPath, cre, GraphicCRESetCombo1->isEnabled(),
                                                   std::max(0, GraphicCRESetCombo1->currentIndex()),
                                                   GraphicSetCombo1->currentIndex());
        const std::string problem =
            ReplaceOrCreateFile(path, cre ? tileset.CRETileTable : tileset.SCETileTable).message;
        // An empty message means the file was written; any text is the reason it was not. The
        // caption and the log each get their own wording of it.
        if (!problem.empty()) {
            ShowRefusal(kCaptionHead + Spaces(9) + name + " Tile Table Not Saved: " + problem);
            state_.Log.AddTaskLogLine(NotWrittenLogLine(path, problem));
            return;
        }
        return SetCaption(kCaptionHead + Spaces(9) + name + " Tile Table saved to \"" + path + "\"");
    }
    const std::string path = ChosenFile("Tile Tables|*.TTB");
    if (path.empty()) return;
    const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    // The length is checked before the table in memory is touched, so a rejected file leaves the
    // current table and its edits alone.
    if (!bytes || !TableFileLengthOk(cre, bytes->size()))
        return SetCaption(kCaptionHead + Spaces(9) + "Invalid " + name + " Tile Table");
    // The table takes the file whole (an SCE table takes the file's length); colour edits made
    // before the import survive its reloads.
    const std::vector<uint32_t> colours = tileset.TruePalette;
    (cre ? tileset.CRETileTable : tileset.SCETileTable) = *bytes;
    // The quarter fields still show the block from before the import. Without this flag Save Table
    // would pack them into the new table and overwrite one imported block. It is cleared straight
    // after, so that later saves pack the fields again.
    state_.Choice.TilesetReloading = true; // Save Table keeps the imported table
    TileTableSave1_Click();
    state_.Choice.TilesetReloading = false;
    // The save may reload the tileset and replace the colours. They are put back only if the
    // palette still has the same number of entries.
    if (tileset.TruePalette.size() == colours.size()) tileset.TruePalette = colours;
    // The fields are read from the new table now; until this line they hold the old block, and the
    // next pack would write that back.
    UpdateTileTable1();
    UpdatePalettePreview(true);
}

// --- Special graphics

void TilesetEditor::FillSpecialGFXList() {
    // Clearing and filling the list would otherwise run the choice handler on a half-filled list.
    // It is called once by hand at the end instead.
    const QSignalBlocker quiet(SpecialGFXCombo);
    SpecialGFXCombo->clear();
    // If the list file cannot be read, no items are added and "Custom Graphics" stands alone.
    if (const auto text = ReadWholeFile(state_.Tables.Paths.SpecialGfxPath))
        for (const SpecialGfxItem& item : ParseSpecialGfx(std::string(text->begin(), text->end())))
            SpecialGFXCombo->addItem(QString::fromStdString(item.Name), item.PcOffset);
    // This entry must stay last, since the handlers below know it by its position and not by its
    // name. Its address starts at 0.
    SpecialGFXCombo->addItem("Custom Graphics", 0);
    SpecialGFXCombo->setCurrentIndex(0);
    SpecialGFXCombo_Click();
}

void TilesetEditor::SpecialGFXCombo_Click() {
    const bool custom = SpecialGFXCombo->currentIndex() == SpecialGFXCombo->count() - 1;
    // The address is set by code here and not typed, so the change handler is kept out. The box
    // shows six digits, 000000 for an address of 0, and can be edited for the custom entry alone.
    const QSignalBlocker quiet(SpecialGFXAddress);
    SpecialGFXAddress->setText(QString::fromStdString(HexPad(SpecialGFXCombo->currentData().toInt(), 6)));
    SpecialGFXAddress->setEnabled(custom);
}

// The typed address is stored in the custom entry itself, so it returns when that entry is chosen
// again. "1F000" is read as hexadecimal and stored as 126976; text that does not parse stores 0.
void TilesetEditor::SpecialGFXAddress_Change() {
    const int last = SpecialGFXCombo->count() - 1;
    if (SpecialGFXCombo->currentIndex() != last) return;
    bool ok = false;
    const uint32_t value = SpecialGFXAddress->text().toUInt(&ok, 16);
    SpecialGFXCombo->setItemData(last, ok ? static_cast<int>(value) : 0);
}

// Index 0 unpacks the block at the address into a file; index 1 compresses a file and writes it
// there. The import makes its checks and asks its questions before the single write at the end, so
// each refusal before it leaves the ROM as it was.
void TilesetEditor::SpecialGFXRipSave1_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    const std::string addressText = SpecialGFXAddress->text().toStdString();
    bool ok = false;
    // Text that does not parse also gives 0, a valid offset, so `ok` has to be tested wherever pc
    // is used. The 64-bit type leaves room to add the ROM base or a length.
    const int64_t pc = SpecialGFXAddress->text().toUInt(&ok, 16);
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) return ShowRefusal(kCaptionHead + Spaces(4) + error);
    if (index == 0) {
        const CompressionSession session(*rom);
        std::vector<uint8_t> data;
        int32_t size = 0;
        CompressionSizes sizes;
        // InRange takes the plain PC offset, while the decompressor wants it counted from RomBase.
        // The size stays 0 when the address is unusable, so the caption below covers a bad address
        // and a block that does not unpack.
        if (ok && rom->InRange(pc)) DecompressAt(session, rom->RomBase() + pc, data, size, sizes);
        if (size == 0)
            return SetCaption(kCaptionHead + Spaces(9) + "No compressed graphics at $" + addressText);
        const std::string path = SpecialGraphicsFileName(state_.Tables.Paths.RomFolder,
                                                         state_.Tables.Paths.RomBaseName, addressText);
        const std::string problem = ReplaceOrCreateFile(path, data).message;
        if (!problem.empty()) {
            ShowRefusal(kCaptionHead + Spaces(9) + "Special Graphics Not Saved: " + problem);
            state_.Log.AddTaskLogLine(NotWrittenLogLine(path, problem));
            return;
        }
        return SetCaption(kCaptionHead + Spaces(9) + "Special Graphics saved to " + path);
    }
    const std::string path = ChosenFile("GFX|*.GFX");
    if (path.empty()) return;
    const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    // The limit is on the file before compression; the compressed size has its own limit further
    // down.
    if (!bytes || bytes->empty() || bytes->size() > kMaxSheetFileBytes)
        return ShowRefusal(kCaptionHead + Spaces(8) +
                           "Special Graphics Not Imported: the file is empty or too large");
    std::vector<uint8_t> compressed;
    int32_t n = 0;
    CompressionSizes sizes;
    RecompressData(*bytes, compressed, n, sizes);
    if (n == 0 || static_cast<size_t>(n) > kMaxSpecialCompressedBytes)
        return ShowRefusal(kCaptionHead + Spaces(8) + "Special Graphics Not Imported: compressed size $" +
                           HexNoZeros(static_cast<uint64_t>(n)) + " is above $8000");
    // The length is checked along with the address, because a block can start inside the ROM and
    // still end beyond it.
    if (!ok || !rom->InRange(pc, n))
        return ShowRefusal(kCaptionHead + Spaces(8) + "Special Graphics Not Imported: $" + addressText +
                           " + " + std::to_string(n) + " bytes does not lie in the ROM");
    // The first bank holds the game's start code and header: ask before writing there.
    if (pc < kSpecialAskBelowPc && host_->ShowMessage(" Vorna Ko",
                                                      "Write the graphics at PC $" + addressText +
                                                          ", in the ROM's first bank (code and header)?",
                                                      {}, true) != kAlertOK)
        return;
    // A block larger than the one it replaces runs over whatever follows it: ask first, naming
    // both sizes and the bytes it would overwrite. No writes nothing.
    {
        // The session was made from the reader, so this scope ends it before the reader is reset
        // below.
        const CompressionSession session(*rom);
        CompressionSizes oldSizes;
        const int64_t oldSize = GetCompressedSize(session, rom->RomBase() + pc, oldSizes);
        // Only growth asks: $520 bytes over a block of $500 would run $20 bytes past its old end,
        // while an equal or smaller block goes straight to the write.
        if (n > oldSize) {
            const SpecialGraphicsQuestion question = SpecialGraphicsGrowthQuestion(
                *rom, pc, oldSize, n,
                {state_.Tables.Paths.LevelEntriesPath, state_.Tables.Paths.TilesetEntriesPath});
            AlertService alerts(state_.Alerts, services_.Alerts());
            if (alerts.AskQuestion(kListGrowthQuestion, " Special Graphics Grow", question.Line1,
                                   question.Line2) != kAlertYes)
                return SetCaption(kCaptionHead + Spaces(8) + "Special Graphics Not Imported: the block at $" +
                                  addressText + " would grow from $" +
                                  HexNoZeros(static_cast<uint64_t>(oldSize)) + " to $" +
                                  HexNoZeros(static_cast<uint64_t>(n)) + " bytes");
        }
    }
    // The reader goes first, so that the commit reads the file into the kept image's own buffer.
    rom.reset();
    // A failed write has already been reported by ShowTilesetWrite, so the success caption is
    // simply skipped.
    if (!ShowTilesetWrite(WriteSpecialGraphics(state_.Rom, pc, n, compressed), "Special Graphics")) return;
    // The size shown is that of the compressed block, the bytes it takes up in the ROM, not the
    // length of the chosen file.
    SetCaption(kCaptionHead + Spaces(8) + "Special Graphics Imported to $" + addressText + ". Size = $" +
               HexNoZeros(static_cast<uint64_t>(n)));
}
