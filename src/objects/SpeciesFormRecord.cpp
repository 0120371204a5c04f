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

constexpr std::array<const char*, kDropCount> kDropLabels = {"Small Energy", "Large Energy",  "Missile",
                                                             "Nothing",      "Zivir Missile", "Power Bomb"};

} // namespace

QLineEdit* SpeciesForm::PlaceFieldBox(QWidget* parent, int field, int x, int y, const char* caption,
                                      int labelWidth) {
    const SpeciesField& f = SpeciesFields()[static_cast<size_t>(field)];
    NewLabel(parent, caption ? caption : kFieldLabels[static_cast<size_t>(field)],
             LabelTwips(x, y + 15, labelWidth));
    QLineEdit* box = NewDollarBox(parent, f.Box, f.Index, f.Digits(),
                                  BoxTwips(x + labelWidth + 15 + kDollarTwips, y, f.Digits()));
    FieldBoxes[static_cast<size_t>(field)] = box;
    return box;
}

void SpeciesForm::BuildHeaderFrame() {
    headerFrame_ = NewFrame(this, "Enemy Header AI", TwipsRect(2940, 0, 3855, 5415));
    QWidget* f = headerFrame_;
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
    const SpeciesFieldTexts texts = SpeciesTextsFromBytes(read.Bytes);
    FillingSpecies = true;
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        SetBoxText(Field(i), QString::fromStdString(texts[static_cast<size_t>(i)]));
    EnemyName2->setText(QString::fromLatin1(read.Name.data(), static_cast<qsizetype>(read.Name.size())));
    FillingSpecies = false;
    const int64_t pc = SpeciesRecordPc(SpeciesToRom(held, state_.Rom.IsPal), state_.Rom);
    RecordAsRead = {};
    RecordAsRead.Add(*rom, "species record", pc, pc + kSpeciesHeaderSize);
    TakeAsRead(kRecordEdits);
    DrawEnemyTiles();
    LoadEnemyDrops();
}

std::optional<std::string> SpeciesForm::SaveSpeciesHeader(const QString& id) {
    SpeciesFieldTexts texts;
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        texts[static_cast<size_t>(i)] = Field(i)->text().toStdString();
    const uint16_t held = BoxAddress(id.toStdString());
    const int64_t pc = SpeciesRecordPc(SpeciesToRom(held, state_.Rom.IsPal), state_.Rom);
    const SpeciesHeaderBytes bytes = SpeciesBytesFromTexts(texts);
    AsReadCommit commit;
    const WriteStatus status = CommitWithinBank(state_.Rom, pc, bytes, [&](RomWriteTransaction& write) {
        commit =
            CommitAsRead(write, *this, AsReadOrNow(RecordAsRead, state_.Rom, pc, pc + kSpeciesHeaderSize));
        return commit.SaveOutcome();
    });
    if (commit.EndedByAnswer()) return std::nullopt;
    if (!status.ok) {
        RefuseSave("Species $" + id.toStdString() + " not saved: " + status.message);
        return std::nullopt;
    }
    RecordAsRead = AsReadOrNow({}, state_.Rom, pc, pc + kSpeciesHeaderSize);
    TakeAsRead(kRecordEdits);
    return "record " + PcRangeText(pc, pc + kSpeciesHeaderSize);
}

void SpeciesForm::cmdCopyDNA_Click() {
    MoveFocus();
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        state_.CopiedDNA[static_cast<size_t>(i)] = Field(i)->text().toStdString();
}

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
    if (record && drops && weakness)
        ShowSpeciesSaved(*record + (drops->empty() ? "" : ", " + *drops) +
                         (weakness->empty() ? "" : ", " + *weakness));
}

// --- Drops ----------------------------------------------------------------------------------

void SpeciesForm::LoadEnemyDrops() {
    const std::optional<uint16_t> pointer = CompletePointer(Field(kFieldDrops)->text().toStdString());
    if (!pointer) return;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    if (!rom) return;
    const std::optional<SpeciesDrops> drops = ReadSpeciesDrops(*rom, state_.Rom, *pointer);
    if (!drops) {
        Log("Drops at $B4:" + HexPad(*pointer, 4) + " lie outside the ROM");
        return;
    }
    for (int i = 0; i < kDropCount; ++i)
        EnemyDrop1[static_cast<size_t>(i)]->setText(
            QString::fromStdString(HexPad((*drops)[static_cast<size_t>(i)], 2)));
    const int64_t pc = SpeciesDataPc(*pointer, state_.Rom);
    DropsAsRead = {};
    DropsAsRead.Add(*rom, "drops", pc, pc + kDropCount);
    TakeAsRead(kDropEdits);
}

std::optional<std::string> SpeciesForm::SaveEnemyDrops() {
    const std::optional<uint16_t> pointer = CompletePointer(Field(kFieldDrops)->text().toStdString());
    if (!pointer) {
        RefuseSave("Drops not saved: the drops pointer needs 4 hex digits");
        return std::nullopt;
    }
    SpeciesDrops drops{};
    for (int i = 0; i < kDropCount; ++i)
        drops[static_cast<size_t>(i)] =
            static_cast<uint8_t>(HexValue(EnemyDrop1[static_cast<size_t>(i)]->text().toStdString()));
    const int64_t pc = SpeciesDataPc(*pointer, state_.Rom);
    AsReadCommit commit;
    const WriteStatus status =
        WriteSpeciesDrops(state_.Rom, *pointer, drops, [&](RomWriteTransaction& write) {
            commit = CommitAsRead(write, *this, AsReadOrNow(DropsAsRead, state_.Rom, pc, pc + kDropCount));
            return commit.SaveOutcome();
        });
    if (commit.EndedByAnswer()) return std::nullopt;
    if (!status.ok) {
        RefuseSave("Drops not saved: " + status.message);
        return std::nullopt;
    }
    DropsAsRead = AsReadOrNow({}, state_.Rom, pc, pc + kDropCount);
    TakeAsRead(kDropEdits);
    return "drops " + PcRangeText(pc, pc + kDropCount);
}

void SpeciesForm::EnemyDrops1_Change() {
    if (Field(kFieldDrops)->text().size() == 4) LoadEnemyDrops();
}

void SpeciesForm::cmdSaveDrops_Click() {
    MoveFocus();
    if (const std::optional<std::string> drops = SaveEnemyDrops()) ShowSpeciesSaved(*drops);
}

// --- Weaknesses -----------------------------------------------------------------------------

void SpeciesForm::EnemyWeak1_Change() {
    if (Field(kFieldWeakness)->text().size() == 4) EnemyWeaknessType_Click();
}

void SpeciesForm::EnemyWeaknessType_Click() {
    ShowWeaknessRow();
    // Whatever the controls show now, the user has not changed this row.
    TakeAsRead(kWeaknessEdits);
}

void SpeciesForm::ShowWeaknessRow() {
    ShownWeakness.reset();
    const std::optional<uint16_t> pointer = CompletePointer(Field(kFieldWeakness)->text().toStdString());
    const int row = EnemyWeaknessType->currentIndex();
    if (!pointer || row < 0) return;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    if (!rom) return;
    const std::optional<uint8_t> value = ReadWeakness(*rom, state_.Rom, *pointer, row);
    if (!value) return;
    ShownWeakness = value;
    const int64_t pc = SpeciesDataPc(*pointer, state_.Rom) + row;
    WeaknessAsRead = {};
    WeaknessAsRead.Add(*rom, "weakness row", pc, pc + 1);
    const WeaknessView view = DecodeWeakness(*value);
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
}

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
    const std::optional<uint16_t> pointer = CompletePointer(Field(kFieldWeakness)->text().toStdString());
    if (!pointer) {
        RefuseSave("Weakness not saved: the weakness pointer needs 4 hex digits");
        return std::nullopt;
    }
    const int row = EnemyWeaknessType->currentIndex();
    if (row < 0) return std::string();
    // A row the user has not changed keeps its byte, also one the controls cannot show ($3A).
    const bool changed = (EditedParts() & kWeaknessEdits) != 0;
    if (!changed && !ShownWeakness) {
        RefuseSave("Weakness not saved: the row's byte could not be read");
        return std::nullopt;
    }
    const uint8_t value =
        WeaknessByteToSave(ShownWeakness.value_or(0), changed, EnemyDamageValue->text().toStdString(),
                           EnemyIceWeak[1]->isChecked(), EnemyIceWeak[0]->isChecked());
    const int64_t pc = SpeciesDataPc(*pointer, state_.Rom) + row;
    AsReadCommit commit;
    const WriteStatus status =
        WriteWeakness(state_.Rom, *pointer, row, value, [&](RomWriteTransaction& write) {
            commit = CommitAsRead(write, *this, AsReadOrNow(WeaknessAsRead, state_.Rom, pc, pc + 1));
            return commit.SaveOutcome();
        });
    if (commit.EndedByAnswer()) return std::nullopt;
    if (!status.ok) {
        RefuseSave("Weakness not saved: " + status.message);
        return std::nullopt;
    }
    ShownWeakness = value;
    WeaknessAsRead = AsReadOrNow({}, state_.Rom, pc, pc + 1);
    TakeAsRead(kWeaknessEdits);
    return "weakness " + PcRangeText(pc, pc + 1);
}
