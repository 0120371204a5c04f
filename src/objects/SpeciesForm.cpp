// The enemy editor window: layout, opening and closing, the species list and box, the
// population entry with its property boxes, the pages and the info text.
#include "objects/SpeciesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "core/task_log.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "objects/enemies_folder.h"
#include "objects/hex_box_word.h"
#include "objects/species_tables.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "widgets/ColourKit.h"
#include "widgets/HexBox.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/window_placement.h"

namespace fs = std::filesystem;

namespace {

// Game RAM of enemy n: $7E:0F78 + 64n; the words shown beside the boxes.
constexpr int kEnemyRamBase = 0x0F78;
// Enemy 2, for example, starts at 0x0F78 + 2 * 64 = 0x0FF8.
constexpr int kEnemyRamStride = 64;
// Addresses for enemy 0; Load adds the stride for the enemy shown. The order must match the tops
// in BuildEntryFrame, because EAddrLabel[i] takes address i.
constexpr std::array<int, 5> kShownRamWords = {0x0F86, 0x0F88, 0x0F92, 0x0FB4, 0x0FB6};

// One check box that stands for one bit of a 16-bit entry word: its caption and the mask that is
// tested, set or cleared in that word.
struct PropertyBox {
    const char* Caption;
    uint16_t Bit;
};
// The position in the array is also the index the click handler gets and the place in the grid
// (even on the left, odd on the right), so reordering rows moves the boxes but keeps each caption
// with its mask.
constexpr std::array<PropertyBox, 6> kSpecialBoxes = {{{"Respawn", 0x4000},
                                                       {"Platform", 0x8000},
                                                       {"Invisible", 0x0100},
                                                       {"Non-Responsive", 0x0400},
                                                       {"Move Off Screen", 0x0800},
                                                       {"Block Plasma", 0x1000}}};
// Same rule as the special boxes: the index passed to GraphicCheck1_Click picks the mask here.
constexpr std::array<PropertyBox, 2> kGraphicBoxes = {
    {{"Disable Movement / Animations", 0x0001}, {"Extended Tilemap Format", 0x0004}}};

// Stands in the info text when the file is missing, empty or can't be read.
constexpr char kNoInfoText[] = "[NO INFO FILE FOUND]";

} // namespace

// Returned by reference so a caller can assign the hook. It is empty until then, and showEvent
// tests for that before it schedules a call.
std::function<void(SpeciesForm&)>& SpeciesForm::ShownHook() {
    static std::function<void(SpeciesForm&)> hook;
    return hook;
}

// Members are initialised in their declared order, which puts host_ last. That lets ownSpecies_
// and species_ read host.Species before host is moved from. With no documents from the host,
// species_ refers to the window's own, which must therefore be declared before it.
SpeciesForm::SpeciesForm(AppState& state, SpeciesFormHost host, QWidget* owner)
    : UnsavedEditsDialog(owner, "Enemy Editor"),
      ownSpecies_(host.Species ? nullptr : std::make_unique<SpeciesDocuments>()),
      species_(host.Species ? *host.Species : *ownSpecies_), state_(state), host_(std::move(host)) {
    // The species of an earlier opening is no longer shown.
    for (FieldRunDocument* part : {&species_.Record, &species_.Drops, &species_.Weakness, &species_.Palette})
        part->Clear();
    if (host_.Services) AskThrough(*host_.Services);
    setObjectName("SpeciesForm");
    setWindowTitle(" Enemy Editor");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(TwipsToPixels(6795), TwipsToPixels(7830));

    // A widget placed wholly outside the visible area. MoveFocus gives it the focus, so that no
    // entry box keeps the cursor after a button or page click.
    FocusTaker = new QWidget(this);
    FocusTaker->setObjectName("FocusTaker");
    KeepOffTabChain(*FocusTaker);
    FocusTaker->setGeometry(-100, -100, 10, 10);
    // The editor opens with no box focused, as it did while the focus taker was its first Tab stop.
    FocusTaker->setFocus();

    // The builders create the controls that the key filter, the connections and Load below
    // dereference, so they have to run first.
    BuildSelector();
    BuildEntryFrame();
    BuildHeaderFrame();
    BuildInfoFrame();
    BuildRoomEnemiesFrame();
    // The two buttons are children of the window, not of the selector frame, so they are siblings
    // of the frames built after them and are lifted above those here.
    cmdSaveEnemy->raise();
    cmdCancelEnemy->raise();
    // Every box but the info text takes only hex keys; the name is shown, never written.
    InstallWindowHexKeyFilter(*this, {EnemyInfoText1, EnemyName2});
    // The room's population entry: compared with the entry the room holds.
    WatchAgainstRead(kEntryEdits, [this] {
        // The entries and the index are read anew at each check. An index outside the room's
        // population counts as unedited. EntryShown starts from the stored entry, so members
        // without a box compare equal and only the boxes can make a difference.
        const std::vector<EnemyPopulationEntry>& entries = state_.Document.Room().Enemies.Entries;
        const int n = EnemyIndex();
        return n >= 0 && n < static_cast<int>(entries.size()) &&
               !(EntryShown(entries[static_cast<size_t>(n)]) == entries[static_cast<size_t>(n)]);
    });
    // The species' parts: each a document; a read or a save shows what it now holds.
    const std::array<std::pair<unsigned, FieldRunDocument*>, 4> parts{{{kRecordEdits, &species_.Record},
                                                                       {kDropEdits, &species_.Drops},
                                                                       {kWeaknessEdits, &species_.Weakness},
                                                                       {kPaletteEdits, &species_.Palette}}};
    for (const auto& [bit, entry] : parts) {
        // A plain pointer the lambdas can copy. It points into species_, so it stays good after
        // the loop's own variables are gone.
        FieldRunDocument* const part = entry;
        WatchAgainstRead(bit, [part] { return part->Modified(); });
        // With this window as the context object, Qt drops the connection when the window is
        // destroyed. That matters when the documents belong to the host and live on.
        connect(part, &RomDocument::Changed, this, [this, part](unsigned changed) {
            // Only a change of the whole document refills the boxes; a narrower one is passed
            // over, so the box being typed in is not rewritten under the cursor.
            if (changed != RomDocument::kWhole) return;
            if (part == &species_.Record) ShowRecord();
            if (part == &species_.Drops) ShowDrops();
            if (part == &species_.Weakness) ShowWeakness();
            if (part == &species_.Palette) ShowPalette();
        });
    }
    // textChanged also fires when code sets the text, unless signals are blocked. SetBoxText
    // blocks them and calls StoreRecord itself.
    for (QLineEdit* box : FieldBoxes)
        connect(box, &QLineEdit::textChanged, this, [this] { StoreRecord(); });
    for (QLineEdit* box : EnemyDrop1)
        connect(box, &QLineEdit::textChanged, this, [this] { StoreDrops(); });
    connect(EnemyDamageValue, &QLineEdit::textChanged, this, [this] { StoreWeakness(); });
    // clicked fires for the user's clicks but not for setChecked, so showing a weapon row does not
    // store it back through these boxes.
    for (QCheckBox* box : EnemyIceWeak)
        connect(box, &QCheckBox::clicked, this, [this] { StoreWeakness(); });
    // The graphics set and the clear count: a document too; without a set the count belongs to
    // the room's population alone.
    WatchAgainstRead(kGfxSetEdits, [this] {
        return species_.GfxSet.Modified() ||
               (species_.GfxSet.SetRead().NoSet &&
                species_.GfxSet.ClearCount() != state_.Document.Room().Enemies.ClearRoomCount);
    });
    connect(&species_.GfxSet, &RomDocument::Changed, this, [this](unsigned changed) {
        if (changed == RomDocument::kWhole) ShowGfxSet();
    });
    // Rows can be added, removed, moved or changed in place, and each of these has its own model
    // signal. All four are connected for both columns so that the document follows whichever way a
    // row changes.
    for (QListWidget* list : {AllowedSpecies, AllowedSpeciesCounter}) {
        QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { StoreGfxSet(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { StoreGfxSet(); });
        connect(model, &QAbstractItemModel::rowsMoved, this, [this] { StoreGfxSet(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { StoreGfxSet(); });
    }
    connect(EnemyClear1, &QLineEdit::textChanged, this, [this] { StoreGfxSet(); });
    // Loading runs handlers that touch controls from every frame, so it comes after all building
    // and connecting.
    Load();
}

SpeciesForm::~SpeciesForm() = default;

// Falls back to enemy 0 when the host gave no callback. The result isn't checked against the
// population here; callers test the range before they index the entries.
int SpeciesForm::EnemyIndex() const {
    return host_.EnemyIndex ? host_.EnemyIndex() : 0;
}

// --- Layout -----------------------------------------------------------------------------------

void SpeciesForm::BuildSelector() {
    QGroupBox* frame = NewFrame(this, "Enemy Selector", TwipsRect(15, 0, 2955, 2085));
    SpeciesList = new QListWidget(frame);
    SpeciesList->setObjectName("SpeciesList");
    SpeciesList->setFont(QFont("Courier New"));
    SpeciesList->setGeometry(TwipsRect(120, 240, 1200, 1095));
    SpeciesList->setUniformItemSizes(true);
    SpeciesList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Mouse events of a list view arrive at its viewport, not at the list itself, so the filter
    // that sets speciesListMousePress_ has to sit there.
    SpeciesList->viewport()->installEventFilter(this);
    // A press reaches the event filter first, then may change the current row, then arrives here.
    // The flag holds back the row change, and this handler loads once, by force, so clicking the
    // row already selected reads the species again.
    connect(SpeciesList, &QListWidget::itemPressed, this, [this] {
        speciesListMousePress_ = false;
        SpeciesList_Click(true);
    });
    // Moves without the mouse, such as the arrow keys, load from here, and only when the id in the
    // box changes.
    connect(SpeciesList, &QListWidget::currentRowChanged, this, [this] {
        if (!speciesListMousePress_) SpeciesList_Click();
    });
    connect(SpeciesList, &QListWidget::itemDoubleClicked, this, [this] { SpeciesList_DblClick(); });

    SpeciesPreview = NewLabel(frame, "SpeciesPreview", -1, {}, TwipsRect(1440, 240, 1380, 1110));
    SpeciesPreview->setAlignment(Qt::AlignCenter);

    EnemySpecies = NewDollarBox(frame, "EnemySpecies", -1, 4, BoxTwips(1590, 1410, 4));
    // textEdited reports the user's typing only. Code that fills the box goes through SetBoxText,
    // which calls the same handler.
    connect(EnemySpecies, &QLineEdit::textEdited, this, [this] { EnemySpecies_Change(); });
    EnemySpecies->installEventFilter(this);

    // Beside the id box, left of "Save" and "Cancel".
    DefaultCheck =
        NewCheckBox(frame, "DefaultCheck", -1, "Use As Default", TwipsRect(60, 1410, 1380, kBoxTwips));
    connect(DefaultCheck, &QCheckBox::clicked, this, [this] { DefaultCheck_Click(); });

    cmdSaveEnemy =
        NewButton(this, "cmdSaveEnemy", -1, "Save", ButtonTwips(1230, 1725, 735), ButtonKeys::NoFocus);
    cmdCancelEnemy =
        NewButton(this, "cmdCancelEnemy", -1, "Cancel", ButtonTwips(2010, 1725, 735), ButtonKeys::NoFocus);
    connect(cmdSaveEnemy, &QPushButton::clicked, this, [this] { cmdSaveEnemy_Click(); });
    connect(cmdCancelEnemy, &QPushButton::clicked, this, [this] { cmdCancelEnemy_Click(); });
}

void SpeciesForm::BuildEntryFrame() {
    QGroupBox* frame = NewFrame(this, "Enemy Data", TwipsRect(15, 2070, 2955, 3345));
    const auto row = [&](const char* name, const QString& caption, int y) {
        NewLabel(frame, caption, LabelTwips(60, y + 15, 1440));
        QLineEdit* box = NewDollarBox(frame, name, -1, 4, BoxTwips(1665, y, 4));
        return box;
    };
    EnemySpecial = row("EnemySpecial", "Special [$0F86, X]", 270);
    connect(EnemySpecial, &QLineEdit::textEdited, this, [this] { EnemySpecial_Change(); });
    for (size_t i = 0; i < kSpecialBoxes.size(); ++i) {
        // Two columns: i = 3 is odd, so it goes right at x 1515, in row 3 / 2 = 1, at y 600 + 270
        // = 870.
        const bool right = i % 2 == 1;
        auto* box = NewCheckBox(
            frame, "SpecialCheck1", static_cast<int>(i), kSpecialBoxes[i].Caption,
            LabelTwips(right ? 1515 : 60, 600 + 270 * static_cast<int>(i / 2), right ? 1425 : 1455));
        // The tag holds the mask as a decimal number, 16384 for 0x4000. The click handler takes
        // its mask from the table by index, not from this tag.
        SetTag(*box, QString::number(kSpecialBoxes[i].Bit));
        const int index = static_cast<int>(i);
        connect(box, &QCheckBox::clicked, this, [this, index] { SpecialCheck1_Click(index); });
        SpecialCheck1.push_back(box);
    }
    EnemyGraphics1 = row("EnemyGraphics1", "Graphics [$0F88, X]", 1440);
    EnemyGraphics1->setToolTip("0000 or 0004");
    connect(EnemyGraphics1, &QLineEdit::textEdited, this, [this] { EnemyGraphics1_Change(); });
    for (size_t i = 0; i < kGraphicBoxes.size(); ++i) {
        auto* box = NewCheckBox(frame, "GraphicCheck1", static_cast<int>(i), kGraphicBoxes[i].Caption,
                                LabelTwips(60, 1770 + 270 * static_cast<int>(i), 2760));
        SetTag(*box, QString::number(kGraphicBoxes[i].Bit));
        const int index = static_cast<int>(i);
        connect(box, &QCheckBox::clicked, this, [this, index] { GraphicCheck1_Click(index); });
        GraphicCheck1.push_back(box);
    }
    // This box and the two speed boxes have no handler of their own: nothing else in the window
    // follows their text, and EntryShown reads them when the entry is compared or stored.
    EnemyOrientation = row("EnemyOrientation", "Tilemaps [$0F92, X]", 2370);
    EnemySpeed = row("EnemySpeed", "Speed [$0FB4, X]", 2700);
    EnemySpeed2 = row("EnemySpeed2", "Speed 2 [$0FB6, X]", 3030);
    // The RAM labels of the last five boxes.
    const int tops[] = {270, 1440, 2370, 2700, 3030};
    // The labels start empty because their addresses depend on the enemy's index; Load fills them
    // in. Each top is that of the row it belongs to.
    for (int i = 0; i < 5; ++i) {
        QLabel* label = NewLabel(frame, "", LabelTwips(2295, tops[i] + 15, 645));
        NameControl(*label, "EAddrLabel", i);
        EAddrLabel.push_back(label);
    }
}

void SpeciesForm::BuildInfoFrame() {
    QGroupBox* frame = NewFrame(this, "Enemy Info", TwipsRect(15, 5400, 5115, 2430));
    EnemyInfoText1 = NewTextArea(frame, "EnemyInfoText1", TwipsRect(120, 240, 4875, 1680));
    EnemyInfoText1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const char* captions[] = {"Save Enemy Info", "Load Enemy Info", ""};
    const int lefts[] = {120, 1800, 3480};
    // The index is what EnemyInfoCommand1_Click switches on: 0 writes the text, 1 reads it back, 2
    // opens the file in a text editor.
    for (int i = 0; i < 3; ++i) {
        QPushButton* button =
            NewButton(frame, "EnemyInfoCommand1", i, captions[i],
                      ButtonTwips(lefts[i], 2010, i == 2 ? 600 : 1560), ButtonKeys::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { EnemyInfoCommand1_Click(i); });
        EnemyInfoCommand1.push_back(button);
    }
    EnemyInfoCommand1[2]->setToolTip("Edit with Notepad");
    EnemyInfoCommand1[2]->setText("...");
}

// --- Opening and closing --------------------------------------------------------------------

void SpeciesForm::Load() {
    // While this is set MoveFocus does nothing, so the handlers called below can't shift the
    // focus. It must be cleared again at the end.
    state_.IsLoading = true;
    SetFormTopmost(host_.AlwaysOnTop, objectName());
    // Changing a window flag hides a window that is already visible. Here that does no harm, since
    // Load runs in the constructor before the window is shown.
    if (host_.AlwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!host_.Icon.isNull()) setWindowIcon(host_.Icon);
    // Only a place with both edges at zero counts as not kept: left 0 with top 40 is restored as
    // stored.
    const WindowEdges& place = state_.Preferences.Stored.WindowPositions[kSlotEnemyWindow];
    // No place kept yet: over the level editor that opens it.
    if (place.Left != 0 || place.Top != 0)
        PlaceAtStoredEdges(*this, place);
    else
        CentreWindowOn(*this, parentWidget());

    // For n = 2 the title shows index $02 and the address 0x0F78 + 0x80 = 0x0FF8, written as
    // $7E0FF8.
    const int n = EnemyIndex();
    setWindowTitle(QString::fromStdString(" Enemy Editor - Enemy Index $" + HexPad(n, 2) +
                                          "  (Enemy Data $7E" +
                                          HexPad(kEnemyRamBase + kEnemyRamStride * n, 4) + ")"));
    // For n = 2 the first label reads 0x0F86 + 0x80, that is [$1006].
    for (size_t i = 0; i < EAddrLabel.size(); ++i)
        EAddrLabel[i]->setText(
            QString::fromStdString("[$" + HexPad(kShownRamWords[i] + kEnemyRamStride * n, 4) + "]"));

    // The palette page's swatches: swatch 0 selected.
    for (DragSourceLabel* bar : ColorLabel2)
        bar->DragIcon = host_.DragIcon;

    // Empty when the ROM can't be opened. Loading then goes on with a capacity of 4 and without
    // the extended weapon rows.
    std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    GfxSetCapacity = rom ? EnemyGfxCapacity(*rom) : 4;
    // Both columns get the same height, the taller one when the set can hold six species, so that
    // their rows stay level.
    const int listHeight = TwipsToPixels(GfxSetCapacity == 6 ? 1500 : 1020);
    AllowedSpecies->setFixedHeight(listHeight);
    AllowedSpeciesCounter->setFixedHeight(listHeight);

    {
        // Clearing and filling the list can change its current row. With the signals held, that
        // doesn't start a species load for each step.
        const QSignalBlocker blocker(SpeciesList);
        SpeciesList->clear();
        for (const std::string& row : SpeciesListRows(state_.Tables.Paths.EnemiesFolder))
            SpeciesList->addItem(QString::fromStdString(row));
    }
    const std::vector<EnemyPopulationEntry>& entries = state_.Document.Room().Enemies.Entries;
    if (n >= 0 && n < static_cast<int>(entries.size())) {
        // List rows end in the species id as four hex digits, so the entry's id is padded the same
        // way and compared with the end of each row.
        const QString id = QString::fromStdString(HexPad(entries[static_cast<size_t>(n)].Species, 4));
        for (int row = 0; row < SpeciesList->count(); ++row) {
            if (!SpeciesList->item(row)->text().endsWith(id)) continue;
            {
                const QSignalBlocker blocker(SpeciesList);
                SpeciesList->setCurrentRow(row);
            }
            // The row was set with signals held, so the handler is called by hand. It puts the id
            // into the species box, and that loads the species.
            SpeciesList_Click();
            break;
        }
    }
    // If a row matched, the species box already holds the entry's id and SetBoxText does not load
    // it a second time. If none matched, this call puts the id in the box and the load starts from
    // here.
    ShowPopulationEntry();
    LoadEnemyGfxSet();
    LoadEnemyDrops();
    ColorLabel1_Click(0);
    const bool extended = rom && rom->Word(kWeaponRowWordPc) == kExtendedWeaponRowsMark;
    {
        // Filling the combo box moves its current index. The signals are held so that
        // EnemyWeaknessType_Click runs just once, below, when the list is complete and row 0 is
        // chosen.
        const QSignalBlocker blocker(EnemyWeaknessType);
        EnemyWeaknessType->clear();
        for (const std::string& row : WeaponRows(extended))
            EnemyWeaknessType->addItem(QString::fromStdString(row));
        EnemyWeaknessType->setCurrentIndex(0);
    }
    EnemyWeaknessType_Click();
    state_.IsLoading = false;
}

void SpeciesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The zero timer puts the call off until the event loop runs again, after this event has been
    // handled. The window is the timer's context, so nothing is called if it is destroyed first,
    // and the hook is tested again because it may have been cleared meanwhile.
    if (ShownHook())
        QTimer::singleShot(0, this, [this] {
            if (ShownHook()) ShownHook()(*this);
        });
}

void SpeciesForm::done(int result) {
    // Every way out (Save, Cancel, the close box, Escape): only the place survives the window.
    state_.Preferences.Stored.WindowPositions[kSlotEnemyWindow] = StoredEdgesOf(*this);
    if (QWidget* owner = parentWidget()) {
        owner->raise();
        owner->activateWindow();
    }
    QDialog::done(result);
}

// The graphics set goes first because its write can be refused; the entry goes into the open
// document only after that. SaveEdits recognises success by the window having closed, so a path
// that fails must leave it open.
void SpeciesForm::cmdSaveEnemy_Click() {
    // "Save" takes no focus: a palette index being typed is committed here, not by a focus move.
    EnemyPaletteIndex1_LostFocus();
    // A set that was not written keeps the window open with its edits, the entry not yet stored.
    if (!SaveEnemyGFXList()) return;
    StorePopulationEntry();
    done(QDialog::Accepted);
}

// Goes straight to done, so edits are dropped without a question.
void SpeciesForm::cmdCancelEnemy_Click() {
    done(QDialog::Rejected);
}

// --- The population entry -------------------------------------------------------------------

void SpeciesForm::ShowPopulationEntry() {
    const int n = EnemyIndex();
    const std::vector<EnemyPopulationEntry>& entries = state_.Document.Room().Enemies.Entries;
    if (n < 0 || n >= static_cast<int>(entries.size())) return;
    const EnemyPopulationEntry& e = entries[static_cast<size_t>(n)];
    const auto text = [](uint16_t word) { return QString::fromStdString(HexPad(word, 4)); };
    // Setting the species can load a whole species through EnemySpecies_Change, and setting the
    // special and graphics words refreshes their check boxes. A box whose text is already right
    // runs nothing.
    SetBoxText(EnemySpecies, text(e.Species));
    SetBoxText(EnemyOrientation, text(e.Orientation));
    SetBoxText(EnemySpecial, text(e.Special));
    SetBoxText(EnemySpeed, text(e.Speed));
    SetBoxText(EnemyGraphics1, text(e.Graphics));
    SetBoxText(EnemySpeed2, text(e.Speed2));
}

// Replaces the whole entry in the open document with the stored one overlaid by the boxes. An
// index outside the population stores nothing.
void SpeciesForm::StorePopulationEntry() {
    const int n = EnemyIndex();
    const std::vector<EnemyPopulationEntry>& entries = state_.Document.Room().Enemies.Entries;
    if (n < 0 || n >= static_cast<int>(entries.size())) return;
    state_.Document.SetEnemy(n, EntryShown(entries[static_cast<size_t>(n)]));
}

// Starts from a copy of the stored entry, so whatever has no box here passes through unchanged. It
// is used both to detect edits and to store them, which keeps the two in agreement.
EnemyPopulationEntry SpeciesForm::EntryShown(const EnemyPopulationEntry& stored) const {
    EnemyPopulationEntry e = stored;
    // The species is the id last loaded, not a half-typed text.
    e.Species = static_cast<uint16_t>(HexWordValue(SpeciesTag().toStdString()));
    e.Orientation = WordOf(EnemyOrientation);
    e.Special = WordOf(EnemySpecial);
    e.Speed = WordOf(EnemySpeed);
    e.Graphics = WordOf(EnemyGraphics1);
    e.Speed2 = WordOf(EnemySpeed2);
    return e;
}

bool SpeciesForm::SaveEdits() {
    // Each species part by its own save ("Save DNA" writes the drops and the weapon row with the
    // record), before the entry's save, which closes the window.
    const unsigned edited = EditedParts() & savedParts_;
    // The record's save also covers drops and weakness, so those are saved separately only when
    // the record itself is unedited. Parts masked out by savedParts_ are left alone.
    if (edited & kRecordEdits) {
        cmdSaveDNA_Click();
    } else {
        if (edited & kDropEdits) cmdSaveDrops_Click();
        if (edited & kWeaknessEdits) cmdSaveWeak_Click();
    }
    if (edited & kPaletteEdits) PaletteCommand1_Click(0);
    // The edits are looked at again after the saves: a species part that is still edited was not
    // written, and the window must stay open with it.
    if (EditedParts() & savedParts_ & kSpeciesEdits) return false;
    // When another species asks, savedParts_ is 2 + 4 + 8 + 16 = 30. It shares no bit with the
    // entry (1) or the graphics set (32), so the work ends here and the window stays open.
    if ((savedParts_ & (kEntryEdits | kGfxSetEdits)) == 0) return true;
    cmdSaveEnemy_Click();
    return !isVisible();
}

// Reads by the tag, the id last loaded, so a half-typed id in the box has no effect.
// SpeciesLoading keeps the handlers from moving the focus meanwhile.
void SpeciesForm::ReloadFromFile() {
    SpeciesLoading = true;
    LoadSpeciesHeader(SpeciesTag());
    EnemyWeaknessType_Click();
    PaletteCommand1_Click(3);
    SpeciesLoading = false;
}

bool SpeciesForm::MayLoadSpecies() {
    EditorServices* services = EditsServices();
    // With nothing to ask through, or no edits to the species' own parts, the next species may
    // load at once.
    if (!services || (EditedParts() & kSpeciesEdits) == 0) return true;
    // The entry and the graphics set stay shown: a Yes saves the species' parts alone.
    savedParts_ = kSpeciesEdits;
    const bool mayLoad = AskAboutUnsavedEdits(*this, *services);
    // Back to all parts, whatever the answer, so that a later close asks about and saves the entry
    // and the graphics set too.
    savedParts_ = ~0U;
    if (mayLoad) return true;
    // The tag still names the old species, because EnemySpecies_Change sets it only after this
    // function has agreed. That makes it the value to go back to.
    const QString shown = SpeciesTag();
    {
        const QSignalBlocker blocker(EnemySpecies);
        EnemySpecies->setText(shown);
    }
    const QSignalBlocker blocker(SpeciesList);
    // No row is selected first, so an id that isn't in the list leaves the list without a
    // selection instead of on the refused row.
    SpeciesList->setCurrentRow(-1);
    for (int row = 0; row < SpeciesList->count(); ++row)
        if (SpeciesList->item(row)->text().endsWith(shown)) SpeciesList->setCurrentRow(row);
    return false;
}

// The id last accepted for loading. It differs from the box's text while an id is being typed or a
// load is refused.
QString SpeciesForm::SpeciesTag() const {
    return Tag(*EnemySpecies);
}

// --- Species list and box -------------------------------------------------------------------

void SpeciesForm::SpeciesList_Click(bool forceLoad) {
    int row = SpeciesList->currentRow();
    if (row < 0) return;
    // The list scrolls by items, so the scroll value is the number of the top row. With top 3,
    // choosing row 9 meets 9 >= 3 + 6 and scrolls by one, to 4.
    const int top = SpeciesList->verticalScrollBar()->value();
    if (row >= top + 6) SpeciesList->verticalScrollBar()->setValue(top + 1);
    if (row == SpeciesList->count() - 1 && SpeciesList->item(row)->text().trimmed().isEmpty()) {
        if (row == 0) return; // no species rows
        // The nested call puts the id into the box, but with this flag set EnemySpecies_Change
        // returns before loading. The load is left to the outer call, so it happens once.
        ListAdjusting = true;
        {
            const QSignalBlocker blocker(SpeciesList);
            SpeciesList->setCurrentRow(row - 1);
        }
        SpeciesList_Click();
        ListAdjusting = false;
        row = row - 1;
        // The nested call has already put this id in the box, so an unforced SetBoxText would see
        // no change and never load it.
        forceLoad = true;
    }
    SetBoxText(EnemySpecies, SpeciesList->item(row)->text().right(4), forceLoad);
}

void SpeciesForm::EnemySpecies_Change() {
    const QString text = EnemySpecies->text();
    // The list moving off its blank row sets the box; the load follows when it has moved.
    if (text.size() < 4 || ListAdjusting) return;
    // Asked before the tag or any field changes, so a refusal can put the old species back.
    if (!MayLoadSpecies()) return;
    // The loads below and later saves go by SpeciesTag, so it has to name the new species before
    // they run.
    SetTag(*EnemySpecies, text);
    // Keeps MoveFocus still while the palette and info handlers run, so the cursor stays in the
    // species box as the user types an id.
    SpeciesLoading = true;
    ++SpeciesLoadCount;
    LoadSpeciesHeader(text);
    PaletteCommand1_Click(3);
    EnemyInfoCommand1_Click(1);
    SpeciesLoading = false;
    const bool isDefault = HexWordValue(text.toStdString()) == state_.Preferences.Stored.DefaultSpeciesId;
    {
        const QSignalBlocker blocker(DefaultCheck);
        DefaultCheck->setChecked(isDefault);
    }
    // When the species is the default this stores the same id again; when it isn't, the box is
    // clear and the stored default is left as it was.
    DefaultCheck_Click();
}

// Only a checked box stores anything. Clearing it keeps the old default, which changes when the
// box is checked for another species.
void SpeciesForm::DefaultCheck_Click() {
    if (DefaultCheck->isChecked())
        state_.Preferences.Stored.DefaultSpeciesId = HexWordValue(EnemySpecies->text().toStdString());
}

// --- Property boxes -------------------------------------------------------------------------

void SpeciesForm::EnemySpecial_Change() {
    SpecialBoxesFlag = true;
    const QString text = EnemySpecial->text();
    // A word of 5000 checks Respawn (0x4000) and Block Plasma (0x1000) and clears the other four.
    // Bits without a box are not shown but stay in the text.
    const uint16_t word = static_cast<uint16_t>(HexValue(text.toStdString()));
    for (size_t i = 0; i < SpecialCheck1.size(); ++i) {
        const QSignalBlocker blocker(SpecialCheck1[i]);
        SpecialCheck1[i]->setChecked(text.size() >= 4 && (word & kSpecialBoxes[i].Bit) != 0);
    }
    // Fewer than four digits: the boxes stay clear and clicks do nothing until the word is whole.
    if (text.size() >= 4) SpecialBoxesFlag = false;
}

void SpeciesForm::SpecialCheck1_Click(int index) {
    QCheckBox* box = SpecialCheck1[static_cast<size_t>(index)];
    if (SpecialBoxesFlag) {
        const QSignalBlocker blocker(box);
        // Qt has already toggled the box when clicked arrives, so toggling it once more restores
        // it.
        box->setChecked(!box->isChecked()); // the click changes nothing
        return;
    }
    // Starts from the word in the box so that bits without a check box survive. From 2800,
    // checking Respawn gives 0x2800 | 0x4000 = 6800; clearing Move Off Screen then gives 6000.
    uint16_t word = static_cast<uint16_t>(HexValue(EnemySpecial->text().toStdString()));
    const uint16_t bit = kSpecialBoxes[static_cast<size_t>(index)].Bit;
    word = box->isChecked() ? static_cast<uint16_t>(word | bit) : static_cast<uint16_t>(word & ~bit);
    // The new text runs EnemySpecial_Change, which sets all six boxes again from the word, so
    // boxes and text can't drift apart.
    SetBoxText(EnemySpecial, QString::fromStdString(HexPad(word, 4)));
}

void SpeciesForm::EnemyGraphics1_Change() {
    // Works as for the special word: the flag stays set, and clicks are undone, until the text has
    // four digits. A word of 0005 checks both boxes.
    GraphicBoxesFlag = true;
    const QString text = EnemyGraphics1->text();
    const uint16_t word = static_cast<uint16_t>(HexValue(text.toStdString()));
    for (size_t i = 0; i < GraphicCheck1.size(); ++i) {
        const QSignalBlocker blocker(GraphicCheck1[i]);
        GraphicCheck1[i]->setChecked(text.size() >= 4 && (word & kGraphicBoxes[i].Bit) != 0);
    }
    if (text.size() >= 4) GraphicBoxesFlag = false;
}

void SpeciesForm::GraphicCheck1_Click(int index) {
    QCheckBox* box = GraphicCheck1[static_cast<size_t>(index)];
    if (GraphicBoxesFlag) {
        const QSignalBlocker blocker(box);
        box->setChecked(!box->isChecked());
        return;
    }
    // Only the clicked box's bit changes: 0004 with the first box checked becomes 0005, and
    // clearing the second then gives 0001.
    uint16_t word = static_cast<uint16_t>(HexValue(EnemyGraphics1->text().toStdString()));
    const uint16_t bit = kGraphicBoxes[static_cast<size_t>(index)].Bit;
    word = box->isChecked() ? static_cast<uint16_t>(word | bit) : static_cast<uint16_t>(word & ~bit);
    GraphicBoxesFlag = true;
    SetBoxText(EnemyGraphics1, QString::fromStdString(HexPad(word, 4)));
    GraphicBoxesFlag = false;
}

// --- Pages ----------------------------------------------------------------------------------

void SpeciesForm::EnemyExtraPage_Click(int index) {
    // The focus moves away before the pages are hidden, because Qt passes the focus on to another
    // widget when the one that holds it is hidden.
    MoveFocus();
    for (QGroupBox* page : EnemyExtraFrame) {
        page->hide();
        page->setEnabled(false);
    }
    EnemyExtraFrame[static_cast<size_t>(index)]->show();
    EnemyExtraFrame[static_cast<size_t>(index)]->setEnabled(true);
    // The tile picture is drawn each time its page is brought up.
    if (index == 0) DrawEnemyTiles();
}

// Shows one page and hides and disables the others, as EnemyExtraPage_Click does, with nothing to
// redraw. The index is used unchecked, so it must be that of an existing page.
void SpeciesForm::EnemyAIPage_Click(int index) {
    MoveFocus();
    for (QGroupBox* page : EnemyAIFrame) {
        page->hide();
        page->setEnabled(false);
    }
    EnemyAIFrame[static_cast<size_t>(index)]->show();
    EnemyAIFrame[static_cast<size_t>(index)]->setEnabled(true);
}

void SpeciesForm::MoveFocus() {
    // A load runs the same handlers as the user's clicks. Without this test it would pull the
    // cursor out of the box being typed in.
    if (state_.IsLoading || SpeciesLoading) return;
    FocusTaker->setFocus();
}

// --- Info text ------------------------------------------------------------------------------

void SpeciesForm::EnemyInfoCommand1_Click(int index) {
    MoveFocus();
    const fs::path folder = state_.Tables.Paths.EnemiesFolder;
    // The file is named from the text in the species box, not from the id last loaded.
    const fs::path file = SpeciesInfoPath(folder, EnemySpecies->text().toStdString());
    std::error_code error;
    // The overloads with an error code don't throw. A file that can't be examined counts as
    // absent, while a size that can't be read comes back as the largest value rather than 0, so
    // such a file isn't taken for empty below.
    const bool exists = fs::is_regular_file(file, error);
    const auto length = exists ? fs::file_size(file, error) : 0;
    switch (index) {
    case 0: {
        QString text = EnemyInfoText1->toPlainText();
        // The text area uses bare line feeds and the file uses CR LF, so "a\nb" is written as a CR
        // LF b CR LF. Loading turns the pairs back into line feeds.
        text.replace("\n", "\r\n");
        const QByteArray bytes = (text + "\r\n").toLocal8Bit();
        const WriteStatus written = ReplaceOrCreateFile(
            file.string(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (!written.ok) {
            RefuseSave("Enemy info not saved: can't write " + file.string());
            // The alert carries only the short reason; the error message of the write goes to the
            // log as a line of its own.
            Log(NotWrittenLogLine(file.string(), written.message));
        }
        break;
    }
    case 1: {
        // An empty file is removed, not just passed over. This also clears away one that the text
        // editor button created and nobody filled in.
        if (!exists || length == 0) {
            fs::remove(file, error);
            EnemyInfoText1->setPlainText(kNoInfoText);
            break;
        }
        // Read through the door: a pipe swapped in at the name is never waited on.
        const std::optional<std::string> read = ReadTextThroughDoor(file, FileOwner::User);
        // The file exists but couldn't be read: the text shows the same notice, and the file is
        // kept.
        if (!read) {
            EnemyInfoText1->setPlainText(kNoInfoText);
            break;
        }
        QString text = QString::fromLocal8Bit(read->data(), static_cast<qsizetype>(read->size()));
        text.replace("\r\n", "\n");
        EnemyInfoText1->setPlainText(text);
        break;
    }
    case 2: {
        // Opened empty to fill in; without it the text editor starts a new file of that name itself.
        if (!exists) (void)ReplaceOrCreateFile(file.string(), std::string_view());
        std::string why;
        // A failure to open goes to the log alone. The text area isn't refilled here; "Load Enemy
        // Info" shows what was changed outside.
        if (!OpenInTextEditor(file.string(), &why)) Log("Enemy info not opened: " + why);
        break;
    }
    default:
        break;
    }
}

// --- Shared helpers -------------------------------------------------------------------------

void SpeciesForm::SetBoxText(QLineEdit* box, const QString& text, bool force) {
    // Compared before the text is set, since afterwards the old text is gone.
    const bool changed = box->text() != text;
    {
        // With the signals held, the box's own connections stay silent and the handler runs at
        // most once, from the chain below.
        const QSignalBlocker blocker(box);
        box->setText(text);
    }
    if (!changed && !force) return;
    // Its signals held, a record field's box hands its text to the record here.
    if (std::ranges::find(FieldBoxes, box) != FieldBoxes.end()) StoreRecord();
    // At most one handler runs. A box that isn't listed, such as a speed box, just takes the text.
    // A new box whose text drives other controls needs a branch here as well as its connection.
    if (box == EnemySpecies)
        EnemySpecies_Change();
    else if (box == EnemySpecial)
        EnemySpecial_Change();
    else if (box == EnemyGraphics1)
        EnemyGraphics1_Change();
    else if (box == Field(kFieldPalette))
        EnemyPalette1_Change();
    else if (box == Field(kFieldDrops))
        EnemyDrops1_Change();
    else if (box == Field(kFieldWeakness))
        EnemyWeak1_Change();
    else if (box == Field(kFieldGfxPointer))
        EnemyGFX1_Change();
    else if (box == Field(kFieldGfxSize))
        EnemyGFXSize1_Change();
}

void SpeciesForm::Log(const std::string& line) {
    state_.Log.AddTaskLogLine(line);
}

// Names the species by its tag, which is the one whose parts were saved, even if another id is
// half typed in the box.
void SpeciesForm::ShowSpeciesSaved(const std::string& written) {
    ShowSaved(*this,
              "Enemy $" + SpeciesTag().toStdString() + " saved: " + written + " in " + state_.Rom.RomPath,
              state_.Log);
}

// The line is logged in every case; the alert needs the host's services.
void SpeciesForm::RefuseSave(const std::string& line) {
    Log(line);
    if (host_.Services) ShowRefusedSaveAlert(*host_.Services, line);
}

bool SpeciesForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SpeciesList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) speciesListMousePress_ = true;
        // Cleared on release too, because a press on empty space sends no itemPressed. Otherwise
        // later arrow keys would be taken for part of a mouse press and load nothing.
        if (event->type() == QEvent::MouseButtonRelease) speciesListMousePress_ = false;
        // The list still gets the event and selects the row itself.
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == EnemySpecies) {
        EnemySpecies_DblClick();
        return false;
    }
    if (watched == AllowedSpecies->viewport() || watched == AllowedSpeciesCounter->viewport()) {
        const int column = watched == AllowedSpecies->viewport() ? 0 : 1;
        const auto* mouse = dynamic_cast<QMouseEvent*>(event);
        // Other events of the viewport, such as painting, go on to the list.
        if (!mouse) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            AllowedList_MouseDown(column, mouse->button(), mouse->position().toPoint().y());
            // Handled here in full, so the list's own selection and dragging don't run beside the
            // window's row handling.
            return true;
        case QEvent::MouseMove:
            // A move has no single button of its own: button() is empty for it, so the buttons
            // held down are passed instead.
            AllowedList_MouseMove(mouse->buttons(), mouse->position().toPoint().y());
            return true;
        case QEvent::MouseButtonDblClick:
            if (column == 0)
                AllowedSpecies_DblClick();
            else
                AllowedSpeciesCounter_DblClick();
            return true;
        default:
            return false;
        }
    }
    // Key presses go to the list itself, not to its viewport, hence the separate test.
    if ((watched == AllowedSpecies || watched == AllowedSpeciesCounter) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The arrow keys do nothing in the columns.
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    }
    // The size is tested before element 0 is read, since the vector may still be empty when an
    // event arrives.
    if (!EnemyPaletteIndex1.empty() && watched == EnemyPaletteIndex1[0] &&
        event->type() == QEvent::FocusOut) {
        EnemyPaletteIndex1_LostFocus();
        // The value is committed, and the box still handles losing the focus in the usual way.
        return false;
    }
    return QDialog::eventFilter(watched, event);
}
