// The enemy editor's frame "Room Enemies": the state's enemy graphics set as two columns kept in
// step (species, palette index), the clear count, adding, removing, dragging and the inline
// palette-index editor.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "objects/SpeciesForm.h"
#include "widgets/MsgboxForm.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/rom_changed_question.h"

namespace {

// AddRow gives each item this height and the mouse handlers divide y by it to find a row, so the
// two uses must agree. AllowedSpeciesCounter_DblClick places its editor with the same step written
// as 240 twips; change both together.
constexpr int kRowPixels = 16; // 240 twips
constexpr int kColumnTop = 510;
constexpr int kCounterLeft = 930;
// Limits additions from SpeciesList. Additions from the EnemySpecies box are bounded by
// GfxSetCapacity instead.
constexpr int kSpeciesListAddLimit = 4;

// The height of 1020 twips is 68 pixels, enough for four rows of 16 pixels. Both columns share the
// same top and height, so one y value means the same row in either of them.
QListWidget* Column(QWidget* parent, const char* name, int x, int w) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(TwipsRect(x, kColumnTop, w, 1020));
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::ClickFocus);
    return list;
}

// An item built with the list as its parent appends itself and belongs to the list, so nothing
// here has to insert or delete it.
void AddRow(QListWidget* list, const QString& text) {
    auto* item = new QListWidgetItem(text, list);
    item->setSizeHint(QSize(10, kRowPixels));
}

// Reads the last four characters, which skips the leading "$": "$00A7" gives 0x00A7. The row must
// exist, because its item is used without a test.
uint16_t RowValue(const QListWidget* list, int row) {
    return static_cast<uint16_t>(HexValue(list->item(row)->text().right(4).toStdString()));
}

} // namespace

void SpeciesForm::BuildRoomEnemiesFrame() {
    roomEnemiesFrame_ = NewFrame(this, "Room Enemies", TwipsRect(5100, 5400, 1695, 2430));
    QWidget* f = roomEnemiesFrame_;
    NewLabel(f, "Header", LabelTwips(120, 255, 780, 240));
    NewLabel(f, "Palette", LabelTwips(kCounterLeft, 255, 700, 240));
    AllowedSpecies = Column(f, "AllowedSpecies", 120, 780);
    AllowedSpeciesCounter = Column(f, "AllowedSpeciesCounter", kCounterLeft, 700);
    for (QListWidget* list : {AllowedSpecies, AllowedSpeciesCounter}) {
        // Qt delivers a list's mouse events to its viewport, while key and focus events go to the
        // list itself, so the filter is installed on both.
        list->viewport()->installEventFilter(this);
        // Without tracking, Qt reports moves only while a button is held, and HoverRow would not
        // follow the free pointer.
        list->viewport()->setMouseTracking(true);
        list->installEventFilter(this);
    }
    // One inline editor serves every row. Box 0 takes the digits and box 1 is a fixed "$" in front
    // of them; both stay hidden until a palette index is double-clicked.
    for (int i = 0; i < 2; ++i) {
        auto* box = NewTextBox(f, "EnemyPaletteIndex1", i);
        box->hide();
        EnemyPaletteIndex1.push_back(box);
    }
    EnemyPaletteIndex1[0]->setMaxLength(4);
    EnemyPaletteIndex1[0]->setAlignment(Qt::AlignRight);
    EnemyPaletteIndex1[0]->installEventFilter(this);
    EnemyPaletteIndex1[1]->setText("$");
    EnemyPaletteIndex1[1]->setReadOnly(true);
    NewLabel(f, "Clear Room", LabelTwips(120, 2055, 900));
    EnemyClear1 = NewDollarBox(f, "EnemyClear1", -1, 2, TwipsRect(1200, 2040, 400, kBoxTwips));
}

// Fills the set document from the ROM without touching the columns; ShowGfxSet does that. The
// place, made of pointer, capacity and clear count, has to be set before Reload, which reads from
// it.
void SpeciesForm::LoadEnemyGfxSet() {
    const uint16_t pointer = state_.Document.Room().Room.StatePointerValues.EnemyGFXPointer;
    const EnemyPopulation& enemies = state_.Document.Room().Enemies;
    species_.GfxSet.SetPlace(state_.Rom, pointer, GfxSetCapacity, enemies.ClearRoomCountOffset,
                             enemies.ClearRoomCount);
    std::string error;
    if (!species_.GfxSet.Reload(state_.Rom, &error)) {
        Log("Enemy graphics set not read: " + error);
        return;
    }
    // A pointer that names no set is no read error. It is logged, and SaveEnemyGFXList later
    // treats this state separately.
    if (species_.GfxSet.SetRead().NoSet)
        Log("The state's enemy graphics pointer $" + HexPad(pointer, 4) + " names no enemy graphics set");
}

// Rebuilds both columns from the document. The flag stays up meanwhile, so that a StoreGfxSet
// started by one of these control changes cannot write half-filled columns back over the entries
// being shown.
void SpeciesForm::ShowGfxSet() {
    showingGfxSet_ = true;
    AllowedSpecies->clear();
    AllowedSpeciesCounter->clear();
    for (const EnemyGFXEntry& e : species_.GfxSet.Entries()) {
        AddRow(AllowedSpecies, QString::fromStdString("$" + HexPad(e.Species, 4)));
        AddRow(AllowedSpeciesCounter, QString::fromStdString("$" + HexPad(e.PaletteIndex, 4)));
    }
    // The count is the population's, read with it, whether or not the set is empty.
    EnemyClear1->setText(QString::fromStdString(HexPad(species_.GfxSet.ClearCount(), 2)));
    showingGfxSet_ = false;
}

void SpeciesForm::StoreGfxSet() {
    // The two columns change one after the other: only rows in step are a set.
    if (showingGfxSet_ || AllowedSpecies->count() != AllowedSpeciesCounter->count()) return;
    // Row n of one column and row n of the other make entry n, so the order on screen is the order
    // stored in the set.
    std::vector<EnemyGFXEntry> entries;
    for (int row = 0; row < AllowedSpecies->count(); ++row)
        entries.push_back({RowValue(AllowedSpecies, row), RowValue(AllowedSpeciesCounter, row)});
    species_.GfxSet.SetEntries(std::move(entries));
    species_.GfxSet.SetClearCount(static_cast<uint8_t>(HexValue(EnemyClear1->text().toStdString())));
}

// Returns true when the save is settled, also when there was nothing to write, and false when the
// set was refused, failed or was left unwritten. StoreGfxSet comes first so that the document
// holds what the columns show.
bool SpeciesForm::SaveEnemyGFXList() {
    StoreGfxSet();
    EnemyGfxSetDocument& set = species_.GfxSet;
    const uint8_t count = set.ClearCount();
    // The refusal is said as every other save of the window says it: the log and the alert.
    const auto notSaved = [this](const std::string& message) {
        // When ShowNotSaved is set it takes over the telling, and the log line is written here;
        // otherwise RefuseSave does the reporting.
        if (ShowNotSaved) {
            Log(message);
            ShowNotSaved(message);
        } else {
            RefuseSave(message);
        }
        return false;
    };
    // Without a set nothing is written here; the clear count belongs to the population and
    // reaches the ROM with the next Save Room. Species added to no set cannot be kept.
    if (set.SetRead().NoSet) {
        state_.Document.SetClearRoomCount(count);
        // With no rows nothing is lost by the missing set, so this counts as success once the
        // clear count has been handed to the document.
        if (set.Entries().empty()) return true;
        return notSaved("Enemy graphics set not saved: the state's enemy graphics pointer $" +
                        HexPad(set.Pointer(), 4) + " names no set");
    }
    bool keptUnended = false;
    const DocumentSaveResult result = set.SaveSet(
        state_.Rom, AskingWindow(*this),
        [this](const std::string& message) {
            // ConfirmGrownSet, when set, answers in place of the question window. Otherwise the
            // question goes through the host's alerts, or through a presenter of this window when
            // the host has no services.
            if (ConfirmGrownSet) return ConfirmGrownSet(message);
            AlertWindowPresenter own(this);
            return AskLongerDataQuestion(host_.Services ? host_.Services->Alerts() : own, message);
        },
        &keptUnended);
    switch (result.Outcome) {
    case DocumentSaveOutcome::ReadAgain:
        // Nothing is reported from here for this outcome; the caller just learns that the set was
        // not saved.
        return false;
    case DocumentSaveOutcome::NotWritten:
        // An empty message means there is nothing to tell, so the save ends quietly, still as not
        // saved.
        return result.Message.empty() ? false : notSaved(result.Message);
    case DocumentSaveOutcome::Refused:
    case DocumentSaveOutcome::Failed:
        return notSaved(result.Message);
    // An unedited set goes on like a written one, because the clear count below must reach the
    // document even when no entry changed.
    case DocumentSaveOutcome::NothingEdited:
    case DocumentSaveOutcome::Written:
        break;
    }
    if (keptUnended)
        Log("Enemy graphics set at $B4:" + HexPad(set.Pointer(), 4) +
            " has no end mark; it was not edited and is kept as stored");
    state_.Document.SetClearRoomCount(set.ClearCount());
    // The other windows show what this save wrote.
    if (result.Wrote()) ReadWindowsAgain(this);
    return true;
}

// --- Adding and removing --------------------------------------------------------------------

void SpeciesForm::AddGfxRow(const QString& speciesRow) {
    // The existing entries are gathered before any row is added, so that NextEnemyPaletteIndex
    // picks the new index from the old rows alone. Between the two AddRow calls the columns differ
    // by one row, a state StoreGfxSet skips.
    std::vector<EnemyGFXEntry> entries;
    for (int row = 0; row < AllowedSpeciesCounter->count(); ++row)
        entries.push_back({RowValue(AllowedSpecies, row), RowValue(AllowedSpeciesCounter, row)});
    AddRow(AllowedSpecies, speciesRow);
    AddRow(AllowedSpeciesCounter, QString::fromStdString("$" + HexPad(NextEnemyPaletteIndex(entries), 4)));
}

// Adds the typed species when it has exactly four characters, the set has room and no row holds it
// yet. The box text has no "$", so it is compared with the last four characters of each row.
void SpeciesForm::EnemySpecies_DblClick() {
    const QString text = EnemySpecies->text();
    if (text.size() != 4 || AllowedSpecies->count() >= GfxSetCapacity) return;
    for (int row = 0; row < AllowedSpecies->count(); ++row)
        if (AllowedSpecies->item(row)->text().right(4) == text) return;
    AddGfxRow("$" + text);
}

// Here the row text is added as it stands, so the search for a duplicate compares whole texts. A
// current row of -1 means that nothing is chosen.
void SpeciesForm::SpeciesList_DblClick() {
    const int selected = SpeciesList->currentRow();
    if (selected < 0) return;
    const QString text = SpeciesList->item(selected)->text();
    if (text.size() < 4 || AllowedSpecies->count() >= kSpeciesListAddLimit) return;
    for (int row = 0; row < AllowedSpecies->count(); ++row)
        if (AllowedSpecies->item(row)->text() == text) return;
    AddGfxRow(text);
}

void SpeciesForm::AllowedSpecies_DblClick() {
    const int row = AllowedSpecies->currentRow();
    // The row number is taken once for both columns, because removing the first item can move that
    // list's current row. takeItem hands the item over to the caller, hence the deletes.
    if (row < 0) return;
    delete AllowedSpecies->takeItem(row);
    delete AllowedSpeciesCounter->takeItem(row);
    // Disarmed so that the next mouse move cannot carry on a drag begun with the removed row.
    DragArmed = false;
}

// --- Selecting, picking and dragging --------------------------------------------------------

void SpeciesForm::SelectGfxRow(int row) {
    for (QListWidget* list : {AllowedSpecies, AllowedSpeciesCounter}) {
        list->clearSelection();
        // A row outside the list leaves the selection cleared in that column, so -1 can be passed
        // to select nothing.
        if (row >= 0 && row < list->count()) list->setCurrentRow(row);
    }
}

// Finds the row from y and selects it in both columns. With 16-pixel rows, y 35 is row 2; if the
// list has just two rows, the click lies below them and the current row is kept.
void SpeciesForm::AllowedList_MouseDown(int column, int button, int y) {
    QListWidget* list = column == 0 ? AllowedSpecies : AllowedSpeciesCounter;
    const int under = y / kRowPixels;
    int row = list->currentRow();
    if ((button == Qt::LeftButton || button == Qt::RightButton) && under < list->count()) row = under;
    SelectGfxRow(row);
    // PickedRow is the row a drag will move. It becomes 0 when no row is current, so it can be
    // used as an index once the row count has been checked.
    PickedRow = row < 0 ? 0 : row;
    DragArmed = false;
    if (button == Qt::RightButton && row >= 0 && row < AllowedSpecies->count()) {
        // The flag is up just while the box text changes, so code that runs inside SetBoxText can
        // tell a right click from typing.
        RightClickPending = true;
        SetBoxText(EnemySpecies, AllowedSpecies->item(row)->text().right(4));
        RightClickPending = false;
    }
}

// The first move with the left button down only arms the drag; a later one moves the row, so a
// small tremble during a click changes nothing. Any other button held as well stops the drag.
void SpeciesForm::AllowedList_MouseMove(int buttons, int y) {
    const int height = AllowedSpecies->height();
    if (y < 0 || y > height) return;
    HoverRow = y / kRowPixels;
    const int count = AllowedSpecies->count();
    if (buttons != Qt::LeftButton || count < 2) return;
    if (!DragArmed) {
        DragArmed = true;
        return;
    }
    // Below the last row the drag aims at the last row. With rows A, B, C, PickedRow 0 and y 40,
    // the target is 2 and the order becomes B, C, A.
    const int target = std::min(HoverRow, count - 1);
    if (target == PickedRow || PickedRow >= count) return;
    // Taking the item out first makes the target its final position, whether it moves up or down.
    // The same move in both columns keeps each species beside its palette index.
    for (QListWidget* list : {AllowedSpecies, AllowedSpeciesCounter}) {
        QListWidgetItem* item = list->takeItem(PickedRow);
        list->insertItem(target, item);
    }
    SelectGfxRow(target);
    PickedRow = target;
    DragArmed = false; // the new selection counts as a click
}

// --- The inline palette-index editor --------------------------------------------------------

void SpeciesForm::AllowedSpeciesCounter_DblClick() {
    const int row = AllowedSpeciesCounter->currentRow();
    if (row < 0) return;
    // Also marks the editor as open: EnemyPaletteIndex1_LostFocus does nothing while this is
    // negative.
    PaletteEditRow = row;
    // Row 2 gives 2 * 240 + 510 = 990 twips, which is 66 pixels. The "$" box and the digits box,
    // 150 and 550 twips wide, together span the column's 700.
    const int top = TwipsToPixels(row * 240 + kColumnTop);
    const int left = TwipsToPixels(kCounterLeft);
    EnemyPaletteIndex1[1]->setGeometry(left, top, TwipsToPixels(150), kRowPixels + 2);
    EnemyPaletteIndex1[0]->setGeometry(left + TwipsToPixels(150), top, TwipsToPixels(550), kRowPixels + 2);
    EnemyPaletteIndex1[0]->setText(AllowedSpeciesCounter->item(row)->text().right(4));
    EnemyPaletteIndex1[1]->show();
    EnemyPaletteIndex1[0]->show();
    EnemyPaletteIndex1[1]->raise();
    EnemyPaletteIndex1[0]->raise();
    AllowedSpeciesCounter->clearSelection();
    EnemyPaletteIndex1[0]->setFocus();
}

void SpeciesForm::EnemyPaletteIndex1_LostFocus() {
    if (PaletteEditRow < 0) return;
    // Hiding the focused editor moves the focus, which runs this again: the row is taken first.
    const int row = PaletteEditRow;
    PaletteEditRow = -1;
    EnemyPaletteIndex1[0]->hide();
    EnemyPaletteIndex1[1]->hide();
    // The row may have been removed while the editor was open; the typed digits are then dropped.
    if (row >= AllowedSpeciesCounter->count()) return;
    QString digits = EnemyPaletteIndex1[0]->text();
    // Pads on the left to four digits, since RowValue reads the last four characters: "7" becomes
    // "0007" and an empty box "0000".
    digits = QString(4 - std::min<int>(4, static_cast<int>(digits.size())), '0') + digits;
    AllowedSpeciesCounter->item(row)->setText("$" + digits);
    SelectGfxRow(AllowedSpecies->currentRow());
}
