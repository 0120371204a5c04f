// The enemy editor's pages "Enemy Graphics" (tile preview) and "Enemy Palette" (16 swatches,
// three colour bars, save, import, export and load of the species palette).
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "core/task_log.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "document/palette_file.h"
#include "objects/SpeciesForm.h"
#include "objects/address_box.h"
#include "objects/enemy_tile_preview.h"
#include "objects/species_palette.h"
#include "platform/bitmap_image.h"
#include "widgets/ColourKit.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/rom_changed_question.h"

namespace {

// Side of a swatch, 14 pixels. Four by four of them fill a square of 840 twips.
constexpr int kSwatchTwips = 210;
constexpr int kPaletteImportColours = 16;
// The exported file is written with this many records. The species colours fill the first ones and
// the rest keep their default value.
constexpr int kPaletteExportRecords = 256;

} // namespace

void SpeciesForm::BuildGraphicsPage(QWidget* page) {
    // The 6-digit pointer's row lies above the preview, the two shorter boxes beside it.
    PlaceFieldBox(page, kFieldGfxPointer, 60, 255, "Graphics", 870);
    PlaceFieldBox(page, kFieldGfxSize, 60, 570, "GFX Size", 870);
    PlaceFieldBox(page, 11, 60, 885, "Possessors", 870);
    EnemyMenu1 = NewLabel(page, "EnemyMenu1", -1, {}, TwipsRect(1710, 660, 1980, 780));
    EnemyMenu1->setStyleSheet("background-color: black;");
    // The preview pixmap starts in the label's top left corner, so a picture smaller than the
    // label leaves black at the right and below.
    EnemyMenu1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SpeciesForm::BuildPalettePage(QWidget* page) {
    // The pointer and "Save Palette" on the first row; below it the swatches at the left, and at
    // their right the other two commands over the three colour bars.
    PlaceFieldBox(page, kFieldPalette, 60, 255, "Enemy Palette Pointer", 1560);
    // Swatches run left to right, four to a row. Swatch 6 is in column 2 of row 1, so it lies at x
    // 60 + 420 = 480 and y 585 + 210 = 795 twips.
    for (int k = 0; k < 16; ++k) {
        auto* swatch = new ColourSwatch(page);
        NameControl(*swatch, "ColorLabel1", k);
        swatch->setGeometry(
            TwipsRect(60 + kSwatchTwips * (k % 4), 585 + kSwatchTwips * (k / 4), kSwatchTwips, kSwatchTwips));
        swatch->Clicked = [this, k] { ColorLabel1_Click(k); };
        swatch->Dropped = [this, k](ColourDragPayload payload) { ColorLabel1_DragDrop(k, payload.Code); };
        ColorLabel1.push_back(swatch);
    }
    // The rows lie 180 twips apart.
    AddColourBars(
        page, {TwipsRect(990, 900, 2190, 180), TwipsRect(3210, 900, 360, 180), 12},
        state_.LevelView.DragSource, [this](int i) { ColorScroll_Change(i); },
        [this](int i) { ColorLabel2_MouseMove(i); }, ColorScroll, ColorLabel2);
    // The order of the captions is the command index PaletteCommand1_Click switches on: 0 saves, 1
    // imports, 2 exports. Command 3, the load, has no button and is run by EnemyPalette1_Change.
    const char* captions[] = {"Save Palette", "Import Palette", "Export Palette"};
    for (int i = 0; i < 3; ++i) {
        auto* button = NewButton(page, "PaletteCommand1", i, captions[i],
                                 i == 0 ? TwipsRect(2430, 255, 1245, kBoxTwips)
                                        : TwipsRect(990 + 1350 * (i - 1), 585, 1320, kBoxTwips),
                                 ButtonKeys::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { PaletteCommand1_Click(i); });
        PaletteCommand1.push_back(button);
    }
}

// --- Palette --------------------------------------------------------------------------------

std::optional<int64_t> SpeciesForm::PalettePc() const {
    // The pointer box holds just the 16-bit address; its bank is taken from the AI bank box. The
    // low byte comes from the last two digits, so a change to either box can change the palette's
    // place.
    const std::string pointer = Field(kFieldPalette)->text().toStdString();
    const std::string bank = Field(kFieldAiBank)->text().toStdString();
    const uint8_t low =
        HexPairValue(pointer.size() >= 2 ? std::string_view(pointer).substr(pointer.size() - 2) : "");
    const uint8_t high = HexPairValue(pointer);
    const uint8_t bankByte =
        HexPairValue(bank.size() >= 2 ? std::string_view(bank).substr(bank.size() - 2) : bank);
    return SnesToPc(static_cast<uint16_t>(high << 8 | low), bankByte, state_.Rom);
}

// Packs a swatch into the SNES colour word: red in bits 0 to 4, green in 5 to 9, blue in 10 to 14,
// with bit 15 clear. Red 248, green 128 and blue 8 give 31, 16 and 1, so the word is 0x061F.
uint16_t SpeciesForm::SwatchWord(int index) const {
    const QColor c = ColorLabel1[static_cast<size_t>(index)]->Colour();
    return static_cast<uint16_t>((c.red() / 8) | (c.green() / 8) << 5 | (c.blue() / 8) << 10);
}

// Load and import leave the switch by break and go on to redraw the tiles, because they change the
// swatch colours the preview uses. Export and save return from inside their cases, as they leave
// the colours alone.
void SpeciesForm::PaletteCommand1_Click(int index) {
    MoveFocus();
    const std::optional<int64_t> pc = PalettePc();
    switch (index) {
    case 3: {
        const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
        // The place must be set before Load, which reads the palette from there.
        species_.Palette.SetPlace(*pc);
        // A load shows the palette.
        if (!rom || !species_.Palette.Load(*rom)) {
            Log("Enemy palette at $" + HexPad(*pc, 6) + " not read: outside the ROM");
            return;
        }
        break;
    }
    case 1: {
        const std::string path = ChoosePaletteToImport(*host_.Link, host_.FileDialogs, this);
        if (path.empty()) return;
        const PaletteFileRead read = ReadPaletteFile(path, kPaletteImportColours);
        // A file that cannot be read leaves the swatches and the palette document as they were.
        if (!read.Ok()) {
            Log("Palette not imported: \"" + path + "\" " + read.Error);
            return;
        }
        for (int i = 0; i < kPaletteImportColours; ++i) {
            const PaletteRgb& c = read.Colours[static_cast<size_t>(i)];
            ColorLabel1[static_cast<size_t>(i)]->SetColour(QColor(c.Red, c.Green, c.Blue));
        }
        // Selecting swatch 0 brings the bars in line with the imported colour. That stores the
        // palette only if a bar had to move, so StorePalette is still called afterwards for the
        // other swatches.
        ColorLabel1_Click(0);
        StorePalette();
        break;
    }
    case 2: {
        const PaletteFileForm form = PaletteFormOfMenuItem(host_.PaletteTypeIndex);
        const std::string id = SpeciesTag().toStdString();
        // The file goes into the ROM folder under the species tag, with the extension of the form
        // chosen in the palette type menu.
        const std::string path = state_.Tables.Paths.RomFolder + id + PaletteFileExtension(form);
        std::vector<PaletteRgb> records(kPaletteExportRecords);
        for (int i = 0; i < kSpeciesPaletteColours; ++i) {
            const uint16_t w = SwatchWord(i);
            // Each five-bit part is multiplied by 8, so the file holds multiples of 8 and full red
            // is 248, not 255.
            records[static_cast<size_t>(i)] = {static_cast<uint8_t>((w & 0x1F) * 8),
                                               static_cast<uint8_t>(((w >> 5) & 0x1F) * 8),
                                               static_cast<uint8_t>(((w >> 10) & 0x1F) * 8)};
        }
        std::string error;
        if (!WritePaletteFile(path, form, records, &error)) {
            RefuseSave("Enemy $" + id + " Palette not saved: " + error);
            Log(NotWrittenLogLine(path, error));
            return;
        }
        Log("Enemy $" + id + " Palette saved to \"" + path + "\"");
        return;
    }
    default: {
        // The pointer and bank name the palette only with all their digits.
        if (!CompleteHexBox(Field(kFieldPalette)->text().toStdString(), 4) ||
            !CompleteHexBox(Field(kFieldAiBank)->text().toStdString(), 2)) {
            RefuseSave("Enemy palette not saved: the palette pointer needs 4 hex digits and the AI bank 2");
            return;
        }
        // Two tests are needed: no value means there is nothing to announce as saved, and an empty
        // text likewise brings up no message.
        if (const std::optional<std::string> written =
                SavePart(species_.Palette, "palette", "Enemy palette not saved: ");
            written && !written->empty())
            ShowSpeciesSaved(*written);
        return;
    }
    }
    // The preview needs a complete four-digit size; DrawEnemyTiles then checks the graphics
    // pointer itself.
    if (Field(kFieldGfxSize)->text().size() == 4) DrawEnemyTiles();
}

// Shows the loaded bytes in the swatches. Selecting a swatch can move the bars, and that ends in
// StorePalette; the flag blocks it there, or swatches still showing the former palette would
// overwrite the new bytes.
void SpeciesForm::ShowPalette() {
    if (!species_.Palette.Loaded()) return;
    showingPalette_ = true;
    const std::vector<uint8_t>& bytes = species_.Palette.Bytes();
    const int selected = Tag(*ColorScroll[0]).toInt();
    for (int i = 0; i < kSpeciesPaletteColours; ++i) {
        const auto at = static_cast<size_t>(2 * i);
        // Words are stored low byte first: the bytes 1F 06 make 0x061F, shown as red 248, green
        // 128 and blue 8.
        const int w = bytes[at] | bytes[at + 1] << 8;
        ColorLabel1[static_cast<size_t>(i)]->SetColour(
            QColor((w & 0x1F) * 8, ((w >> 5) & 0x1F) * 8, ((w >> 10) & 0x1F) * 8));
        // The swatch selected before stays selected, and clicking it again makes the bars follow
        // its new colour.
        if (i == selected) ColorLabel1_Click(i);
    }
    showingPalette_ = false;
}

// Writes the swatches back into the palette document, not into the ROM. It does nothing before a
// palette is loaded or while ShowPalette is filling the swatches.
void SpeciesForm::StorePalette() {
    if (showingPalette_ || !species_.Palette.Loaded()) return;
    std::vector<uint8_t> bytes = species_.Palette.Bytes();
    for (int i = 0; i < kSpeciesPaletteColours; ++i) {
        const auto at = static_cast<size_t>(2 * i);
        const uint16_t held = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        // Bit 15 is no colour bit: a colour the user did not change keeps its word whole.
        const uint16_t shown = SwatchWord(i);
        // A held word of 0x801F and a red swatch, 0x001F, count as equal, so 0x801F stays. A
        // colour that did change is written with bit 15 clear.
        if ((held & 0x7FFF) == shown) continue;
        bytes[at] = static_cast<uint8_t>(shown & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>(shown >> 8);
    }
    species_.Palette.SetBytes(std::move(bytes));
}

void SpeciesForm::EnemyPalette1_Change() {
    // The palette loads when the fourth digit is in, so a half-typed pointer does not read from a
    // wrong place.
    if (Field(kFieldPalette)->text().size() == 4) PaletteCommand1_Click(3);
}

void SpeciesForm::ColorLabel1_Click(int index) {
    for (size_t k = 0; k < ColorLabel1.size(); ++k)
        ColorLabel1[k]->SetSelected(static_cast<int>(k) == index);
    const QColor c = ColorLabel1[static_cast<size_t>(index)]->Colour();
    // The selected index lives in the first bar's tag. It has to be set before the bars move,
    // because ColorScroll_Change reads it to decide which swatch to recolour.
    SetTag(*ColorScroll[0], QString::number(index));
    // All three values are taken before the loop. Each ColorScroll_Change recolours the swatch
    // from all the bars, so after the first one it can show the new red with the old green and
    // blue until the last bar is set.
    const int values[] = {c.red() / 8, c.green() / 8, c.blue() / 8};
    for (int i = 0; i < 3; ++i) {
        QScrollBar* bar = ColorScroll[static_cast<size_t>(i)];
        if (bar->value() == values[i]) continue;
        {
            // The bar's own signal is held back and the handler called directly below, so it runs
            // once for each bar that moved.
            const QSignalBlocker blocker(bar);
            bar->setValue(values[i]);
        }
        ColorScroll_Change(i);
    }
}

// Takes a bar's new value into its label, then recolours the selected swatch and stores the
// palette. While TilesetReloading is set it does nothing.
void SpeciesForm::ColorScroll_Change(int index) {
    if (state_.Choice.TilesetReloading) return;
    MoveFocus();
    const int value = ColorScroll[static_cast<size_t>(index)]->value();
    ColorLabel2[static_cast<size_t>(index)]->setText(QString::fromStdString(HexPad(value, 2)));
    const int selected = Tag(*ColorScroll[0]).toInt();
    if (selected < 0 || selected >= static_cast<int>(ColorLabel1.size())) return;
    // A bar step is 8 levels of an 8-bit channel, the reverse of the division in SwatchWord, so a
    // bar at 31 gives 248 and is stored as 31 again.
    ColorLabel1[static_cast<size_t>(selected)]->SetColour(
        QColor(ColorScroll[0]->value() * 8, ColorScroll[1]->value() * 8, ColorScroll[2]->value() * 8));
    StorePalette();
}

void SpeciesForm::ColorLabel2_MouseMove(int /*index*/) {
    // Marks the drag as coming from the colour bars; ColorLabel1_DragDrop accepts a drop just when
    // its code says so.
    state_.LevelView.DragSource = kDragSourceColourBar;
}

// The payload carries only the kind of source; the colour itself is read from the bars at the
// moment of the drop. The swatch dropped on does not become the selected one, so the bars keep
// working on the earlier choice.
void SpeciesForm::ColorLabel1_DragDrop(int index, uint8_t code) {
    if (code != kDragSourceColourBar) return;
    ColorLabel1[static_cast<size_t>(index)]->SetColour(
        QColor(ColorScroll[0]->value() * 8, ColorScroll[1]->value() * 8, ColorScroll[2]->value() * 8));
    StorePalette();
    // Cleared once the drop is done, so that this source does not linger into a later drag.
    state_.LevelView.DragSource = kDragSourceNone;
}

// --- Tile preview ---------------------------------------------------------------------------

void SpeciesForm::DrawEnemyTiles() {
    // While the species boxes are being filled their change handlers may call this with a mixture
    // of old and new values, so drawing is skipped.
    if (FillingSpecies) return;
    const QString pointer = Field(kFieldGfxPointer)->text();
    const QString size = Field(kFieldGfxSize)->text();
    if (pointer.size() < 6 || size.size() < 4) return;
    // Cleared before the ROM is opened, so that a failure to open it leaves an empty preview and
    // not the tiles drawn earlier.
    EnemyMenu1->clear();
    const int count = EnemyPreviewTileCount(static_cast<uint16_t>(HexValue(size.toStdString())));
    SpeciesSwatchColours swatches{};
    for (size_t i = 0; i < swatches.size(); ++i) {
        const QColor c = ColorLabel1[i]->Colour();
        // Packed with red in the lowest byte, then green, then blue: red 248, green 128 and blue 8
        // give 0x0880F8. This is the reverse of QRgb, where blue is lowest.
        swatches[i] = static_cast<uint32_t>(c.red() | c.green() << 8 | c.blue() << 16);
    }
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    if (!rom) return;
    const int64_t first = SnesTextToPc(pointer.toStdString(), state_.Rom);
    const Bitmap32 picture = DrawEnemyTilesPreview(*rom, first, count, swatches);
    EnemyMenu1->setPixmap(QPixmap::fromImage(ImageOf(picture)));
    // Keeps the tile count with the label, next to the picture it belongs to.
    EnemyMenu1->setProperty("TileCount", count);
}

void SpeciesForm::EnemyGFX1_Change() {
    // Draws once the pointer has all six digits. DrawEnemyTiles tests the size box too, so
    // whichever of the two boxes is completed last brings up the picture.
    if (Field(kFieldGfxPointer)->text().size() == 6) DrawEnemyTiles();
}

void SpeciesForm::EnemyGFXSize1_Change() {
    if (Field(kFieldGfxSize)->text().size() == 4) DrawEnemyTiles();
}
