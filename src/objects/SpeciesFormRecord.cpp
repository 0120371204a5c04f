// The enemy editor's species record: the frame "Enemy Header AI" with its pages, the record's
// reader and writer and the four record buttons, and the drops and weaknesses pages.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "objects/SpeciesForm.h"
#include "objects/document_fields.h"
#include "objects/enemies_folder.h"
#include "objects/species_tables.h"
#include "widgets/control_habits.h"
#include "widgets/door_pixmap.h"
#include "widgets/form_kit.h"
#include "widgets/rom_changed_question.h"

namespace {

// The label of each field, in record order.
constexpr std::array<const char*, kSpeciesFieldCount> kFieldLabels = {"GFX Size",
                                                                      "Enemy Palette Pointer",
                                                                      "Energy",
                                                                      "Damage",
                                                                      "Width",
                                                                      "Height",
                                                                      "AI Bank",
                                                                      "Hurt Flash",
                                                                      "Sound",
                                                                      "Boss Value",
                                                                      "Initiation AI",
                                                                      "Possessors",
                                                                      "$0016, X",
                                                                      "Main AI",
                                                                      "Grapple AI",
                                                                      "Hurt AI",
                                                                      "Frozen AI",
                                                                      "X-Ray AI",
                                                                      "Death",
                                                                      "$0024, X",
                                                                      "$0026, X",
                                                                      "PB AI",
                                                                      "$002A, X",
                                                                      "$002C, X",
                                                                      "$002E, X",
                                                                      "Touch AI",
                                                                      "Shot AI",
                                                                      "$0034, X",
                                                                      "Enemy Graphics Pointer",
                                                                      "Layer Priority",
                                                                      "Drops Pointer",
                                                                      "Weakness Pointer",
                                                                      ""};

// The order is that of the bytes in the drops data: label i belongs to box i, which ShowDrops
// fills from byte i and StoreDrops reads back into the same place.
constexpr std::array<const char*, kDropCount> kDropLabels = {"Small Energy", "Large Energy",  "Missile",
                                                             "Nothing",      "Zivir Missile", "Power Bomb"};

} // namespace

// Puts a label and a hex box side by side and registers the box in FieldBoxes under its field
// index. The box starts at x + labelWidth + 15 + kDollarTwips, so a wider label moves it right:
// the weakness pointer, at x 60 with width 1290, begins kDollarTwips past 1365. A null caption
// takes the label from kFieldLabels.
QLineEdit* SpeciesForm::PlaceFieldBox(QWidget* parent, int field, int x, int y, const char* caption,
                                      int labelWidth) {
    const SpeciesField& f = SpeciesFields()[static_cast<size_t>(field)];
    NewLabel(parent, caption ? caption : kFieldLabels[static_cast<size_t>(field)],
             LabelTwips(x, y + 15, labelWidth));
    QLineEdit* box = NewDollarBox(parent, f.Box, f.Index, f.Digits(),
                                  BoxTwips(x + labelWidth + 15 + kDollarTwips, y, f.Digits()));
    // ShowRecord, StoreRecord, Copy and Paste walk the boxes by field index, so a field that is
    // never placed would break them; where its box stands on the form doesn't matter to them.
    FieldBoxes[static_cast<size_t>(field)] = box;
    return box;
}

// Builds the frame from the top down: the fields outside the pages, the two AI pages, the four
// lower pages, then the record buttons. The connections come last, because they look up boxes by
// field, and the drops and weakness pointers get theirs in BuildDropsPage and BuildWeaknessPage.
void SpeciesForm::BuildHeaderFrame() {
    headerFrame_ = NewFrame(this, "Enemy Header AI", TwipsRect(2940, 0, 3855, 5415));
    QWidget* f = headerFrame_;
    // The numbers passed to place are indexes into kFieldLabels and SpeciesFields, so 6 is "AI
    // Bank" and 32 is the field whose label is empty.
    const auto place = [&](QWidget* parent, int field, int x, int y) { PlaceFieldBox(parent, field, x, y); };
    // The fields above the pages, two columns.
    place(f, 6, 60, 240);
    place(f, 32, 1920, 240);
    EnemyName2 = NewTextBox(f, "EnemyName2", -1, "Enemy Name", TwipsRect(1920, 540, 1800, kBoxTwips),
                            kSpeciesNameLength);
    EnemyName2->setReadOnly(true);
    place(f, 2, 60, 540);
    place(f, 3, 60, 840);
    place(f, 8, 1920, 840);
    place(f, 18, 60, 1140);
    place(f, 4, 1920, 1140);
    place(f, 5, 60, 1440);
    place(f, 7, 1920, 1440);
    place(f, 29, 60, 1740);

    // "Main AI Pointers" and "Extra AI, X".
    for (int i = 0; i < 2; ++i) {
        QPushButton* button = NewButton(f, "EnemyAIPage", i, QString::number(i + 1),
                                        LabelTwips(1920 + 360 * i, 1740, 330), ButtonKeys::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { EnemyAIPage_Click(i); });
        EnemyAIPage.push_back(button);
        EnemyAIFrame.push_back(NewFrame(f, i == 0 ? "Main AI Pointers" : "Extra AI, X",
                                        TwipsRect(60, 2040, 3735, 1560), "EnemyAIFrame", i));
    }
    // Boxes fill row by row, left then right: entry 3, field 15 ("Hurt AI"), has column 1 and row
    // 1 and so lands at x 1920, y 495.
    const int mainAi[] = {10, 13, 26, 15, 25, 21, 14, 17, 16, 9};
    for (int i = 0; i < 10; ++i)
        place(EnemyAIFrame[0], mainAi[i], 60 + 1860 * (i % 2), 240 + 255 * (i / 2));
    const int extraAi[] = {12, 19, 20, 22, 23, 24, 27};
    for (int i = 0; i < 7; ++i)
        place(EnemyAIFrame[1], extraAi[i], 60 + 1860 * (i % 2), 240 + 255 * (i / 2));
    EnemyAIFrame[1]->hide();
    EnemyAIFrame[1]->setEnabled(false);

    // The lower pages: graphics, palette, weaknesses, drops. Their buttons share the row of the
    // AI page buttons, so that the pages are tall enough for every control they hold.
    const char* extraCaptions[] = {"Enemy Graphics", "Enemy Palette", "Enemy Weaknesses", "Enemy Drops"};
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = NewButton(f, "EnemyExtraPage", i, QString::number(i + 1),
                                        LabelTwips(2700 + 270 * i, 1740, 240), ButtonKeys::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { EnemyExtraPage_Click(i); });
        EnemyExtraPage.push_back(button);
        EnemyExtraFrame.push_back(
            NewFrame(f, extraCaptions[i], TwipsRect(60, 3615, 3735, 1470), "EnemyExtraFrame", i));
        if (i > 0) {
            EnemyExtraFrame.back()->hide();
            EnemyExtraFrame.back()->setEnabled(false);
        }
    }
    BuildGraphicsPage(EnemyExtraFrame[0]);
    BuildPalettePage(EnemyExtraFrame[1]);
    BuildWeaknessPage(EnemyExtraFrame[2]);
    BuildDropsPage(EnemyExtraFrame[3]);

    const auto button = [&](const char* name, const char* caption, int x) {
        return NewButton(f, name, -1, caption, TwipsRect(x, 5100, 900, kBoxTwips), ButtonKeys::NoFocus);
    };
    cmdSaveDNA = button("cmdSaveDNA", "Save DNA", 60);
    cmdLoadDNA = button("cmdLoadDNA", "Load DNA", 990);
    cmdCopyDNA = button("cmdCopyDNA", "Copy", 1920);
    cmdPasteDNA = button("cmdPasteDNA", "Paste", 2850);
    connect(cmdSaveDNA, &QPushButton::clicked, this, [this] { cmdSaveDNA_Click(); });
    connect(cmdLoadDNA, &QPushButton::clicked, this, [this] { cmdLoadDNA_Click(); });
    connect(cmdCopyDNA, &QPushButton::clicked, this, [this] { cmdCopyDNA_Click(); });
    connect(cmdPasteDNA, &QPushButton::clicked, this, [this] { cmdPasteDNA_Click(); });

    Field(9)->setToolTip("Used to explore map tiles via $90A83A. Also disables footstep SFX.");
    Field(kFieldDrops)->setToolTip("What items are dropped after killing this enemy");
    Field(kFieldWeakness)->setToolTip("Vulnerabilities");
    Field(kFieldPalette)->setToolTip("Palette");
    Field(kFieldPalette)->setText("0000");
    // textEdited reports typing but not setText, so filling a box from code does not by itself run
    // these handlers; LoadSpeciesHeader therefore draws the tiles and loads the drops itself.
    connect(Field(kFieldPalette), &QLineEdit::textEdited, this, [this] { EnemyPalette1_Change(); });
    connect(Field(kFieldDrops), &QLineEdit::textEdited, this, [this] { EnemyDrops1_Change(); });
    connect(Field(kFieldWeakness), &QLineEdit::textEdited, this, [this] { EnemyWeak1_Change(); });
    connect(Field(kFieldGfxPointer), &QLineEdit::textEdited, this, [this] { EnemyGFX1_Change(); });
    connect(Field(kFieldGfxSize), &QLineEdit::textEdited, this, [this] { EnemyGFXSize1_Change(); });
}

void SpeciesForm::BuildWeaknessPage(QWidget* page) {
    // The pointer and "Save Weakness" on the first row, the weapon row below, and the damage
    // with the two ice boxes at the right under it.
    PlaceFieldBox(page, kFieldWeakness, 60, 255, nullptr, 1290);
    cmdSaveWeak = NewButton(page, "cmdSaveWeak", -1, "Save Weakness ", TwipsRect(2175, 255, 1500, kBoxTwips),
                            ButtonKeys::NoFocus);
    connect(cmdSaveWeak, &QPushButton::clicked, this, [this] { cmdSaveWeak_Click(); });
    NewLabel(page, "Weapon Type", LabelTwips(60, 585, 1000));
    EnemyWeaknessType = new QComboBox(page);
    EnemyWeaknessType->setObjectName("EnemyWeaknessType");
    EnemyWeaknessType->setGeometry(TwipsRect(1080, 555, 2595, 300));
    // activated reports a choice by the user, also of the row already shown, which reads that row
    // again; a setCurrentIndex from code does not send it.
    connect(EnemyWeaknessType, &QComboBox::activated, this, [this] { EnemyWeaknessType_Click(); });
    NewLabel(page, "Damage Multiplier", LabelTwips(60, 900, 1300));
    EnemyDamageValue = NewTextBox(page, "EnemyDamageValue", -1, {}, TwipsRect(1380, 885, 300, kBoxTwips), 1);
    const char* captions[] = {"Freeze, Don't Kill", "Kill, Don't Freeze"};
    for (int i = 0; i < 2; ++i) {
        auto* box = NewCheckBox(page, "EnemyIceWeak", i, captions[i], LabelTwips(2175, 900 + 255 * i, 1500));
        connect(box, &QCheckBox::clicked, this, [this, i] { EnemyIceWeak_Click(i); });
        EnemyIceWeak.push_back(box);
    }
}

void SpeciesForm::BuildDropsPage(QWidget* page) {
    // Two columns of three drops under the pointer and "Save Drops".
    PlaceFieldBox(page, kFieldDrops, 60, 255);
    for (int i = 0; i < kDropCount; ++i) {
        const int x = 60 + 1845 * (i % 2);
        const int y = 570 + 285 * (i / 2);
        NewLabel(page, kDropLabels[static_cast<size_t>(i)], LabelTwips(x, y + 15, 1110));
        EnemyDrop1.push_back(NewTextBox(page, "EnemyDrop1", i, {}, BoxTwips(x + 1140, y, 2), 2));
    }
    cmdSaveDrops = NewButton(page, "cmdSaveDrops", -1, "Save Drops", TwipsRect(2520, 255, 1155, kBoxTwips),
                             ButtonKeys::NoFocus);
    connect(cmdSaveDrops, &QPushButton::clicked, this, [this] { cmdSaveDrops_Click(); });
}

// --- The record -----------------------------------------------------------------------------

void SpeciesForm::LoadSpeciesHeader(const QString& id) {
    // Shows the species' picture first, which needs no ROM, then reads the name, the record and
    // the drops. If the ROM can't be opened or the record can't be read, it logs and returns
    // before SetPlace, so the record document keeps the place it had.
    const std::string folder = state_.Tables.Paths.EnemiesFolder;
    SpeciesPreview->setPixmap(
        PixmapThroughDoor(SpeciesPicturePath(folder, id.toStdString()), FileOwner::User));
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    if (!rom) {
        Log("Species $" + id.toStdString() + " not read: the ROM can't be read");
        return;
    }
    const uint16_t held = BoxAddress(id.toStdString());
    const SpeciesRecordRead read = ReadSpeciesRecord(*rom, state_.Rom, SpeciesToRom(held, state_.Rom.IsPal));
    if (!read.Ok()) {
        Log(read.Error);
        return;
    }
    EnemyName2->setText(QString::fromLatin1(read.Name.data(), static_cast<qsizetype>(read.Name.size())));
    species_.Record.SetPlace(SpeciesRecordPc(SpeciesToRom(held, state_.Rom.IsPal), state_.Rom));
    std::string error;
    if (!species_.Record.Load(*rom, &error)) Log(error); // a load shows the record
    // These follow the load because it fills the boxes: LoadEnemyDrops takes its pointer from the
    // drops box, not from the record's bytes.
    DrawEnemyTiles();
    LoadEnemyDrops();
}

void SpeciesForm::ShowRecord() {
    if (!species_.Record.Loaded()) return;
    SpeciesHeaderBytes bytes{};
    // A record shorter than the header leaves zeros at the end of `bytes`, and a longer one is
    // cut, so the copy stays inside both.
    std::copy_n(species_.Record.Bytes().begin(), std::min(bytes.size(), species_.Record.Bytes().size()),
                bytes.begin());
    const SpeciesFieldTexts texts = SpeciesTextsFromBytes(bytes);
    // While the flag is set, StoreRecord returns at once. Otherwise a box changed here could make
    // it read a half-filled form, new texts beside old ones, back into the record.
    FillingSpecies = true;
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        SetBoxText(Field(i), QString::fromStdString(texts[static_cast<size_t>(i)]));
    FillingSpecies = false;
}

// Encodes all the boxes into a whole new record, not just the one edited. With nothing loaded it
// does nothing, so texts typed before a species is loaded don't become a record.
void SpeciesForm::StoreRecord() {
    if (FillingSpecies || !species_.Record.Loaded()) return;
    SpeciesFieldTexts texts;
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        texts[static_cast<size_t>(i)] = Field(i)->text().toStdString();
    const SpeciesHeaderBytes bytes = SpeciesBytesFromTexts(texts);
    species_.Record.SetBytes({bytes.begin(), bytes.end()});
}

// Saves one document and lets its callers tell three results apart: null means that the save did
// not go through and the user has been told or has chosen so, an empty text that there was no
// edit, and any other text names the part and the ranges written. cmdSaveDNA_Click stops on null
// but goes on after an empty text.
std::optional<std::string> SpeciesForm::SavePart(FieldRunDocument& part, const std::string& what,
                                                 const std::string& notSaved) {
    // Taken before the save, while the part still has edits to list; they serve as the ranges when
    // the result names none.
    const auto edited = EditedRanges(part);
    const DocumentSaveResult saved = part.Save(state_.Rom, AskingWindow(*this));
    switch (saved.Outcome) {
    case DocumentSaveOutcome::NothingEdited:
        return std::string();
    case DocumentSaveOutcome::Written: {
        // The other windows show what this save wrote.
        ReadWindowsAgain(this);
        std::string ranges;
        for (const auto& [start, end] : saved.WrittenRanges.empty() ? edited : saved.WrittenRanges)
            ranges += (ranges.empty() ? "" : ", ") + PcRangeText(start, end);
        return what + " " + ranges;
    }
    // The user chose to read the ROM again, so the edits are given up and the caller gets null,
    // which keeps cmdSaveDNA_Click from saving the next part.
    case DocumentSaveOutcome::ReadAgain:
        GiveUpEdits();
        return std::nullopt;
    case DocumentSaveOutcome::NotWritten:
        return std::nullopt;
    case DocumentSaveOutcome::Refused:
    case DocumentSaveOutcome::Failed:
        break;
    }
    RefuseSave(notSaved + saved.Message);
    return std::nullopt;
}

std::optional<std::string> SpeciesForm::SaveSpeciesHeader(const QString& id) {
    return SavePart(species_.Record, "record", "Species $" + id.toStdString() + " not saved: ");
}

// Copies the texts of the boxes, not bytes, so a half-typed value is kept as it stands. Of the
// drops and the weakness the pointers are copied, not the data they point to.
void SpeciesForm::cmdCopyDNA_Click() {
    MoveFocus();
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        state_.CopiedDNA[static_cast<size_t>(i)] = Field(i)->text().toStdString();
}

// Fills the boxes and saves nothing. FillingSpecies is not set as it is in ShowRecord, so
// StoreRecord is not held back and the pasted texts can become edits of the loaded record.
void SpeciesForm::cmdPasteDNA_Click() {
    MoveFocus();
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        SetBoxText(Field(i), QString::fromStdString(state_.CopiedDNA[static_cast<size_t>(i)]));
    PaletteCommand1_Click(3);
}

void SpeciesForm::cmdLoadDNA_Click() {
    MoveFocus();
    EnemySpecies_Change();
}

// Saves the record, the drops and the weakness as three separate saves in that order. One that is
// refused doesn't undo those before it: with an incomplete drops pointer, an edited record is
// already written.
void SpeciesForm::cmdSaveDNA_Click() {
    MoveFocus();
    const QString id = SpeciesTag();
    if (id.size() != 4) {
        RefuseSave("Species record not saved: no species loaded");
        return;
    }
    // A part not written (refused, read again or cancelled) ends the save there.
    const std::optional<std::string> record = SaveSpeciesHeader(id);
    if (!record) return;
    const std::optional<std::string> drops = SaveEnemyDrops();
    if (!drops) return;
    const std::optional<std::string> weakness = SaveWeakness();
    if (!weakness) return;
    std::string written;
    // Parts without edits are empty and are left out: a saved record and weakness with untouched
    // drops give "record ..., weakness ...", and three empty parts give no message.
    for (const std::string* part : {&*record, &*drops, &*weakness})
        if (!part->empty()) written += (written.empty() ? "" : ", ") + *part;
    if (!written.empty()) ShowSpeciesSaved(written);
}

// --- Drops ----------------------------------------------------------------------------------

void SpeciesForm::LoadEnemyDrops() {
    // The pointer comes from the box as it stands, so a newly typed pointer is followed before the
    // record is saved. An incomplete one leaves the loaded drops as they are, and SaveEnemyDrops
    // then refuses to write them.
    const std::optional<uint16_t> pointer = CompletePointer(Field(kFieldDrops)->text().toStdString());
    if (!pointer) return;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    if (!rom) return;
    species_.Drops.SetPlace(SpeciesDataPc(*pointer, state_.Rom));
    // A load shows the drops.
    if (!species_.Drops.Load(*rom)) Log("Drops at $B4:" + HexPad(*pointer, 4) + " lie outside the ROM");
}

// Writes each byte as two hex digits, so 5 becomes "05". showingDrops_ keeps StoreDrops from
// taking the boxes while some still hold the previous drops.
void SpeciesForm::ShowDrops() {
    if (!species_.Drops.Loaded()) return;
    showingDrops_ = true;
    for (int i = 0; i < kDropCount; ++i)
        EnemyDrop1[static_cast<size_t>(i)]->setText(
            QString::fromStdString(HexPad(species_.Drops.Bytes()[static_cast<size_t>(i)], 2)));
    showingDrops_ = false;
}

void SpeciesForm::StoreDrops() {
    if (showingDrops_ || !species_.Drops.Loaded()) return;
    std::vector<uint8_t> drops;
    // The boxes were added in byte order, and each takes two characters, so its value fits a byte
    // and the cast loses nothing.
    for (const QLineEdit* box : EnemyDrop1)
        drops.push_back(static_cast<uint8_t>(HexValue(box->text().toStdString())));
    species_.Drops.SetBytes(std::move(drops));
}

std::optional<std::string> SpeciesForm::SaveEnemyDrops() {
    // Without this check an incomplete pointer would let the drops go to the place of the last
    // complete one.
    if (!CompletePointer(Field(kFieldDrops)->text().toStdString())) {
        RefuseSave("Drops not saved: the drops pointer needs 4 hex digits");
        return std::nullopt;
    }
    return SavePart(species_.Drops, "drops", "Drops not saved: ");
}

void SpeciesForm::EnemyDrops1_Change() {
    // Waits for the fourth character, so the ROM isn't read at each key; whether the four are hex
    // digits is left to CompletePointer in LoadEnemyDrops.
    if (Field(kFieldDrops)->text().size() == 4) LoadEnemyDrops();
}

void SpeciesForm::cmdSaveDrops_Click() {
    MoveFocus();
    if (const std::optional<std::string> drops = SaveEnemyDrops(); drops && !drops->empty())
        ShowSpeciesSaved(*drops);
}

// --- Weaknesses -----------------------------------------------------------------------------

void SpeciesForm::EnemyWeak1_Change() {
    if (Field(kFieldWeakness)->text().size() == 4) EnemyWeaknessType_Click();
}

void SpeciesForm::EnemyWeaknessType_Click() {
    ShowWeaknessRow();
}

// Reads the byte of the chosen weapon in the table that the weakness pointer names. A missing
// pointer, row or ROM clears the document, where LoadEnemyDrops would keep the old values, so no
// byte of an earlier row stays behind.
void SpeciesForm::ShowWeaknessRow() {
    const std::optional<uint16_t> pointer = CompletePointer(Field(kFieldWeakness)->text().toStdString());
    const int row = EnemyWeaknessType->currentIndex();
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    if (!pointer || row < 0 || !rom) {
        species_.Weakness.Clear();
        return;
    }
    const int64_t table = SpeciesDataPc(*pointer, state_.Rom);
    // Each weapon has one byte, so row 3 lies at table + 3; the table's start is passed along
    // beside it.
    species_.Weakness.SetPlace(table + row, table);
    species_.Weakness.Load(*rom); // a load shows the row
}

// Shows the byte as a damage digit and two ice boxes that exclude each other. The freeze box is
// handled last, so if both were set, its click handling would clear the kill box.
void SpeciesForm::ShowWeakness() {
    if (!species_.Weakness.Loaded()) return;
    showingWeakness_ = true;
    const WeaknessView view = DecodeWeakness(species_.Weakness.Bytes()[0]);
    EnemyDamageValue->setText(QString::fromStdString(HexPad(view.Damage, 1)));
    // Set from code, the boxes run their click handling too.
    {
        const QSignalBlocker blocker(EnemyIceWeak[1]);
        EnemyIceWeak[1]->setChecked(view.KillDontFreeze);
    }
    EnemyIceWeak_Click(1);
    {
        const QSignalBlocker blocker(EnemyIceWeak[0]);
        EnemyIceWeak[0]->setChecked(view.FreezeDontKill);
    }
    EnemyIceWeak_Click(0);
    showingWeakness_ = false;
}

void SpeciesForm::StoreWeakness() {
    if (showingWeakness_ || !species_.Weakness.Loaded()) return;
    // The row's byte as read stays while the controls show what they showed for it (a byte such
    // as $3A, which they cannot show, too).
    const std::vector<DocumentField>& read = species_.Weakness.Base();
    // Compares with the byte as read, not the last one stored, so putting the controls back to
    // what they first showed brings back the original byte and leaves no edit. The held byte
    // serves when the base is empty.
    const uint8_t stored =
        !read.empty() && !read[0].Bytes.empty() ? read[0].Bytes[0] : species_.Weakness.Bytes()[0];
    const WeaknessView shown = DecodeWeakness(stored);
    const std::string damage = EnemyDamageValue->text().toStdString();
    const bool kill = EnemyIceWeak[1]->isChecked();
    const bool freeze = EnemyIceWeak[0]->isChecked();
    const bool changed =
        damage != HexPad(shown.Damage, 1) || kill != shown.KillDontFreeze || freeze != shown.FreezeDontKill;
    species_.Weakness.SetBytes({WeaknessByteToSave(stored, changed, damage, kill, freeze)});
}

// Lets at most one ice box stay checked: the one just checked wins and the other is cleared, while
// both may be off. index must be 0 or 1, since 1 - index picks the other.
void SpeciesForm::EnemyIceWeak_Click(int index) {
    QCheckBox* box = EnemyIceWeak[static_cast<size_t>(index)];
    QCheckBox* other = EnemyIceWeak[static_cast<size_t>(1 - index)];
    if (box->isChecked() && other->isChecked()) {
        const QSignalBlocker blocker(other);
        other->setChecked(false);
    }
}

void SpeciesForm::cmdSaveWeak_Click() {
    MoveFocus();
    const std::optional<std::string> weakness = SaveWeakness();
    if (weakness && !weakness->empty()) ShowSpeciesSaved(*weakness);
}

std::optional<std::string> SpeciesForm::SaveWeakness() {
    if (!CompletePointer(Field(kFieldWeakness)->text().toStdString())) {
        RefuseSave("Weakness not saved: the weakness pointer needs 4 hex digits");
        return std::nullopt;
    }
    // No weapon chosen counts as nothing to save, so Save DNA can finish; the pointer check above
    // still applies then.
    if (EnemyWeaknessType->currentIndex() < 0) return std::string();
    if (!species_.Weakness.Loaded()) {
        RefuseSave("Weakness not saved: the row's byte could not be read");
        return std::nullopt;
    }
    return SavePart(species_.Weakness, "weakness", "Weakness not saved: ");
}
