// The FX editor window: layout, the list's reload, switch, add, remove and save, and how an
// entry is shown (type and transparency rows, palette blend colours, liquid boxes and their
// rule, the flag rows, the area captions and the level editor's liquid markers).
#include "objects/FX1Editor1.h"
#include "objects/document_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "core/space_text.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "platform/draw.h"
#include "widgets/ColourKit.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"

namespace {

// The plain title. EnableFX1 puts it back, so a cancelled-save or failure title lasts until the
// next shown entry that has fields.
const std::string kCaption = ManagedWindowTitle(kManagedFXEditor);
constexpr char kNoFXData[] = " FX Editor - No FX1 Data";
constexpr char kNoPointer[] = " FX Editor - No FX Pointer";
constexpr char kInvalidPointer[] = " FX Editor - Invalid FX Pointer";
constexpr char kNoListEnd[] = " FX Editor - FX List Without End";

// Box i of a row stands for bit 7 - i; the captions are listed from box 0.
constexpr std::array<const char*, 8> kLiquidCaptions = {
    "Small Tide", "Large Tide", "Unused", "Unused", "Unused", "BG Liquid", "BG Heat FX", "Flowing Left"};
// Boxes 5, 4 and 3 (bits 2, 3, 4) by area; boxes 0-2 read "Unused" and 6-7 the spikes everywhere.
struct AreaCaptions {
    const char* Box5;
    const char* Box4;
    const char* Box3;
};
// Indexed by the host's RegionIndex. SetAreaCaptions checks the index against 0 to 7 before it
// reads here.
constexpr std::array<AreaCaptions, 8> kAreaCaptions = {{{"Ocean", "Lava", "Unused"},
                                                        {"Plant Mouth", "Unused", "Unused"},
                                                        {"Unused", "Unused", "Unused"},
                                                        {"Conveyor (R)", "Conveyor (L)", "Monitor"},
                                                        {"Sand Source", "Sand Fall", "Unused"},
                                                        {"Unused", "Unused", "Unused"},
                                                        {"Unused", "Unused", "Unused"},
                                                        {"Unused", "Unused", "Unused"}}};

// Keeps box order: element i is box i, which makes box 0 the highest bit once FromBin packs the
// result. With box 5 alone checked the byte is $04 (bit 2).
BitArray BitsOf(const std::array<QCheckBox*, 8>& boxes) {
    BitArray bits{};
    for (size_t i = 0; i < boxes.size(); ++i)
        bits[i] = boxes[i]->isChecked() ? 1 : 0;
    return bits;
}

// The reverse of BitsOf. The boxes' handlers hang on clicked, which setChecked does not emit, and
// the blocker keeps the other signals quiet too, so showing an entry never stores one.
void SetBits(const std::array<QCheckBox*, 8>& boxes, uint8_t value) {
    BitArray bits{};
    ToBin(value, bits);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QSignalBlocker blocker(boxes[i]);
        boxes[i]->setChecked(bits[i] != 0);
    }
}

// Row -1 leaves the combo with nothing selected, which RefreshFX1 uses for a transparency byte
// that has no row.
void SelectRow(QComboBox* combo, int row) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(row);
}

} // namespace

// BuildControls has to come before FillDoorRows, which writes into the door combo. The window
// holds references to the state, services and document, so all three must outlive it; the host is
// its own.
FX1Editor1::FX1Editor1(AppState& state, EditorServices& services, std::unique_ptr<FXEditorHost> host,
                       FXListDocument& document)
    : ManagedWindow(kManagedFXEditor), UnsavedEdits("FX Editor", Reloads::WithRoom), state_(state),
      services_(services), host_(std::move(host)), document_(document) {
    AskThrough(services);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(TwipsToPixels(4440), TwipsToPixels(6300));
    BuildControls();
    InstallWindowHexKeyFilter(*this, {});
    WatchAgainstRead(1, [this] { return document_.Modified(); });
    // A change of single parts does not redraw the window. While reading_ is raised, ReloadFXData
    // or FollowMovedList is causing the change itself and decides what to show.
    connect(&document_, &RomDocument::Changed, this, [this](unsigned parts) {
        if (parts == RomDocument::kWhole && !reading_) ShowDocument();
    });
    FillDoorRows(0);
}

// The click handler returns nothing, so the answer comes from whether unsaved edits remain: a save
// that was refused or declined leaves them and gives false.
bool FX1Editor1::SaveEdits() {
    SaveLoadFXData_Click(0);
    return !HasUnsavedEdits();
}

// Goes straight to the reload, without the question about unsaved edits that the Reload button
// puts first. The 0 means no room is being opened, so the shown row is kept where possible.
void FX1Editor1::ReloadFromFile() {
    ReloadFXData(0);
}

// The shown row is kept in the combo's tag, written by FillDoorRows and FXDoorCombo_Click. Code
// that changes the row must set the tag before it calls RefreshFX1, or the old entry is shown.
int FX1Editor1::ShownRow() const {
    return Tag(*FXDoorCombo).toInt();
}

// Needs a document with at least one entry: the upper bound of the clamp is the last index, and
// for an empty list it would fall below the lower one.
FX1Entry FX1Editor1::ShownEntry() const {
    const std::vector<FX1Entry>& entries = document_.Entries();
    const int shown = std::clamp(ShownRow(), 0, static_cast<int>(entries.size()) - 1);
    return entries[static_cast<size_t>(shown)];
}

// While controls are being filled, the boxes hold a mix of two entries, for example a new surface
// beside the old target. The guard keeps such a mix out of the document.
void FX1Editor1::StoreShownFX() {
    if (FillingControls || state_.IsLoading) return;
    StoreShownFX(FXShown());
}

// Unlike the overload without arguments, this one does not look at FillingControls. ResetFXToBasic
// relies on that, and the combo pick handlers test the flag themselves.
void FX1Editor1::StoreShownFX(const FX1Entry& entry) {
    const int shown = ShownRow();
    const std::vector<FX1Entry>& entries = document_.Entries();
    if (shown < 0 || shown >= static_cast<int>(entries.size())) return;
    // A "no FX" row holds its door word only: the window's fields are not its own.
    if (entries[static_cast<size_t>(shown)].DoorPointer == kFXNoFX) return;
    document_.SetEntry(static_cast<size_t>(shown), entry);
}

// Runs when the whole document has changed. The list may now be shorter, so the row is clamped:
// row 4 of a list that shrank to 3 entries becomes row 2. The previous FillingControls value is
// restored, so nested calls do not lower the flag early.
void FX1Editor1::ShowDocument() {
    const bool wasFilling = FillingControls;
    FillingControls = true;
    const int rows = static_cast<int>(document_.Entries().size());
    const int row = std::clamp(ShownRow(), 0, rows - 1);
    FillDoorRows(row);
    RefreshFX1();
    // The last row cannot be removed: with 3 rows the button works on rows 0 and 1 and is off on
    // row 2. The other methods that change the row apply the same test.
    cmdRemoveFXDoor->setEnabled(row + 1 < rows);
    FillingControls = wasFilling;
}

// --- Layout -----------------------------------------------------------------------------------

void FX1Editor1::BuildControls() {
    // Placed outside the visible area so that it can hold the keyboard focus unseen. MoveFocus
    // sends the focus here, away from the box or button in use.
    FocusTaker = NewOptionButton(this, "FocusTaker", -1, {}, QRect(-100, -100, 10, 10));
    KeepOffTabChain(*FocusTaker);

    FXHolder = NewFrame(this, "Door FX Select", TwipsRect(15, 0, 4395, 5700), "FXHolder");
    FXDoorSelect = NewDollarBox(FXHolder, "FXDoorSelect", -1, 4, BoxTwips(270, 270, 4), "0000");
    // textChanged also fires when code sets the text, so the text box handlers run during filling
    // as well. The combos use activated, which only the user's choice emits.
    connect(FXDoorSelect, &QLineEdit::textChanged, this, [this] { FXDoorSelect_Change(); });
    cmdAddFXDoor =
        NewButton(FXHolder, "cmdAddFXDoor", -1, "+ ", ButtonTwips(1050, 270, 400), ButtonKeys::NoFocus);
    connect(cmdAddFXDoor, &QPushButton::clicked, this, [this] { cmdAddFXDoor_Click(); });
    FXDoorCombo = new QComboBox(FXHolder);
    FXDoorCombo->setObjectName("FXDoorCombo");
    FXDoorCombo->setGeometry(TwipsRect(1500, 270, 1800, 315));
    connect(FXDoorCombo, &QComboBox::activated, this, [this] { FXDoorCombo_Click(); });
    cmdRemoveFXDoor =
        NewButton(FXHolder, "cmdRemoveFXDoor", -1, "-- ", ButtonTwips(3360, 270, 400), ButtonKeys::NoFocus);
    cmdRemoveFXDoor->setEnabled(false);
    connect(cmdRemoveFXDoor, &QPushButton::clicked, this, [this] { cmdRemoveFXDoor_Click(); });

    NewLabel(FXHolder, "FX Layer Type", LabelTwips(120, 690, 4100))->setStyleSheet("background: #C0C0C0");
    NewLabel(FXHolder, "FX Type", LabelTwips(120, 1020, 900));
    FXTypeCombo = new QComboBox(FXHolder);
    FXTypeCombo->setObjectName("FXTypeCombo");
    FXTypeCombo->setGeometry(TwipsRect(1050, 990, 2760, 315)); // "..." lies at its right
    connect(FXTypeCombo, &QComboBox::activated, this, [this](int row) { FXTypeCombo_Pick(row); });
    NewLabel(FXHolder, "Palette Blend", LabelTwips(120, 1410, 1100));
    PalBlendVal = NewDollarBox(FXHolder, "PalBlendVal", -1, 2, BoxTwips(1350, 1380, 2), {});
    connect(PalBlendVal, &QLineEdit::textChanged, this, [this] { PalBlendVal_Change(); });
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new ColourSwatch(FXHolder);
        NameControl(*swatch, "FX1ColorLabel", i);
        swatch->setGeometry(TwipsRect(2100 + 420 * i, 1380, 360, 285));
        swatch->SetColour(Qt::black);
        FX1ColorLabel[static_cast<size_t>(i)] = swatch;
    }

    // Qt by default makes radio buttons with the same parent exclusive. This separate parent makes
    // the two page buttons a pair of their own, apart from FocusTaker, which is a child of the
    // window.
    FXOptionFrame = new QWidget(FXHolder);
    FXOptionFrame->setObjectName("FXOptionFrame");
    FXOptionFrame->setGeometry(TwipsRect(120, 1800, 1200, 300));
    const char* pages[] = {"1", "2"};
    for (int i = 0; i < 2; ++i) {
        auto* page =
            NewOptionButton(FXOptionFrame, "FX1Page", i, pages[i], TwipsRect(600 * i, 0, 560, kBoxTwips));
        connect(page, &QRadioButton::clicked, this, [this, i] { FX1Page_Click(i); });
        FX1Page[static_cast<size_t>(i)] = page;
    }
    FX1Page[0]->setChecked(true);
    // Both pages take the same rectangle, so one has to be hidden at a time. Page 1 is hidden once
    // it is built, and FX1Page_Click swaps them.
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QWidget(FXHolder);
        NameControl(*frame, "FXFrameOption", i);
        frame->setGeometry(TwipsRect(60, 2130, 4275, 3500));
        FXFrameOption[static_cast<size_t>(i)] = frame;
    }
    // Page 0: liquid options and transparency.
    QWidget* p0 = FXFrameOption[0];
    NewLabel(p0, "Liquid Options", LabelTwips(60, 0, 4100))->setStyleSheet("background: #C0C0C0");
    const char* liquidLabels[] = {"Liquid Height -->", "Target Height", "Speed", "Delay"};
    // Boxes 0 to 2 hold words of four digits and box 3 a byte of two. The starting texts go in
    // before the signal is connected, so they do not run the change handler.
    for (int i = 0; i < 4; ++i) {
        const int y = 330 + 330 * i;
        QLabel* label = NewLabel(p0, liquidLabels[i], LabelTwips(1500, y + 15, 1800));
        FXLiquidOption[static_cast<size_t>(i)] =
            NewDollarBox(p0, "FXLiquidOption", i, i == 3 ? 2 : 4, BoxTwips(420, y, i == 3 ? 2 : 4),
                         i == 1 ? "FFFF" : (i == 3 ? "00" : "0000"));
        connect(FXLiquidOption[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i] { FXLiquidOption_Change(i); });
        // Speed and delay start disabled together with their labels, since label index is box
        // index minus 2. FXLiquidOption_Change turns them on when the liquid moves.
        if (i >= 2) {
            SpeedDelayLabel[static_cast<size_t>(i - 2)] = label;
            label->setEnabled(false);
            FXLiquidOption[static_cast<size_t>(i)]->setEnabled(false);
        }
    }
    for (int i = 0; i < 8; ++i) {
        // Box 7 top left, 6 top right, down to 1 and 0 at the bottom.
        const int slot = 7 - i;
        // The slot gives column (slot % 2) and line (slot / 2). Box 4 has slot 3, so it stands in
        // the second column at x 2220 and on the second line at y 1965. The two groups on page 1
        // are laid out the same way.
        auto* box = NewCheckBox(p0, "LiquidCheck", i, kLiquidCaptions[static_cast<size_t>(i)],
                                LabelTwips(120 + 2100 * (slot % 2), 1680 + 285 * (slot / 2), 2000, 270));
        connect(box, &QCheckBox::clicked, this, [this] {
            MoveFocus();
            StoreShownFX();
        });
        LiquidCheck[static_cast<size_t>(i)] = box;
    }
    NewLabel(p0, "FX Transparency", LabelTwips(60, 2880, 4100))->setStyleSheet("background: #C0C0C0");
    for (int i = 0; i < 2; ++i) {
        auto* combo = new QComboBox(p0);
        NameControl(*combo, "FXABCombo", i);
        combo->setGeometry(TwipsRect(120 + 2100 * i, 3180, 2000, 315));
        connect(combo, &QComboBox::activated, this, [this, i](int row) { FXABCombo_Pick(i, row); });
        FXABCombo[static_cast<size_t>(i)] = combo;
    }
    // Page 1: animated tiles and palette options.
    QWidget* p1 = FXFrameOption[1];
    NewLabel(p1, "Animated Tiles", LabelTwips(60, 0, 4100))->setStyleSheet("background: #C0C0C0");
    for (int i = 0; i < 8; ++i) {
        const int slot = 7 - i;
        auto* box = NewCheckBox(p1, "AnimatedCheck", i, "Unused",
                                LabelTwips(120 + 2100 * (slot % 2), 300 + 285 * (slot / 2), 2000, 270));
        connect(box, &QCheckBox::clicked, this, [this] {
            MoveFocus();
            StoreShownFX();
        });
        AnimatedCheck[static_cast<size_t>(i)] = box;
    }
    AnimatedCheck[7]->setText("Spikes (H)");
    AnimatedCheck[6]->setText("Spikes (V)");
    DescText = NewLabel(p1, "These options are Area dependent", LabelTwips(120, 1470, 4000));
    DescText->setObjectName("DescText");
    NewLabel(p1, "Palette Options", LabelTwips(60, 1800, 4100))->setStyleSheet("background: #C0C0C0");
    for (int i = 0; i < 8; ++i) {
        const int slot = 7 - i;
        auto* box = NewCheckBox(p1, "PaletteCheck", i, "Unknown",
                                LabelTwips(120 + 2100 * (slot % 2), 2100 + 285 * (slot / 2), 2000, 270));
        connect(box, &QCheckBox::clicked, this, [this] { StoreShownFX(); });
        PaletteCheck[static_cast<size_t>(i)] = box;
    }
    FXFrameOption[1]->hide();

    EditFXEntries =
        NewButton(FXHolder, "EditFXEntries", -1, "...", ButtonTwips(3840, 990, 400), ButtonKeys::NoFocus);
    EditFXEntries->setToolTip("Edit with Notepad");
    connect(EditFXEntries, &QPushButton::clicked, this, [this] { EditFXEntries_Click(); });
    const char* bottom[] = {"Save FX Data", "Reload FX Data"};
    for (int i = 0; i < 2; ++i) {
        SaveLoadFXData[static_cast<size_t>(i)] =
            NewButton(this, "SaveLoadFXData", i, bottom[i], ButtonTwips(120 + 2160 * i, 5820, 2040),
                      ButtonKeys::NoFocus);
        connect(SaveLoadFXData[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { SaveLoadFXData_Click(i); });
    }
}

// --- The list ---------------------------------------------------------------------------------

void FX1Editor1::LoadFX1Types() {
    TypeNames = ::LoadFX1Types(state_.Tables.Paths.FX1EntriesPath);
    const auto fill = [](QComboBox* combo, const std::vector<std::string>& rows) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const std::string& row : rows)
            combo->addItem(QString::fromStdString(row));
    };
    fill(FXTypeCombo, TypeNames.Types);
    fill(FXABCombo[0], TypeNames.BlendA);
    fill(FXABCombo[1], TypeNames.BlendB);
}

// Rows follow the order of the document's entries, so a row number is also an entry index. Index
// and tag are set together to keep ShownRow in step. The entry's fields are not touched: callers
// refresh them afterwards.
void FX1Editor1::FillDoorRows(int selected) {
    const QSignalBlocker blocker(FXDoorCombo);
    FXDoorCombo->clear();
    for (const FX1Entry& e : document_.Entries())
        FXDoorCombo->addItem(QString::fromStdString("$" + HexPad(e.DoorPointer, 4)));
    FXDoorCombo->setCurrentIndex(selected);
    SetTag(*FXDoorCombo, QString::number(selected));
}

// Reads the list at the room state's FX pointer and shows it. The previous row is taken first,
// because FillDoorRows replaces the selection. FillingControls stays raised throughout, so the
// boxes' change handlers store nothing back into the list just read.
void FX1Editor1::ReloadFXData(int openingRoom) {
    const int previous = FXDoorCombo->currentIndex();
    FillingControls = true;
    const uint16_t pointer = state_.Document.Room().Room.StatePointerValues.FX1Pointer;
    std::string error;
    document_.SetPointer(pointer);
    reading_ = true;
    const bool read = document_.Reload(state_.Rom, &error);
    reading_ = false;
    // A failed read is logged and does not stop the method: the rows and fields are then filled
    // from what the document holds.
    if (!read) Log("FX list not read: " + error);
    if (read && HasFXData() && !document_.ListRead().Terminated)
        Log("FX list without end at $83:" + HexPad(pointer, 4));
    // Only the low 16 bits are shown, as four digits: an offset of $18ABC appears as 8ABC. Setting
    // the text also lets FXDoorSelect_Change decide whether Add is available.
    SetBox(FXDoorSelect, QString::fromStdString(HexPad(state_.EditorKeys.FXDoorOffset & 0xFFFF, 4)));
    const int row =
        FXRowToShow(document_.Entries(), openingRoom != 0, previous, state_.EditorKeys.FXDoorOffset);
    FillDoorRows(row);
    RefreshFX1();
    cmdRemoveFXDoor->setEnabled(row + 1 < static_cast<int>(document_.Entries().size()));
    FillingControls = false;
    // The host is told whether there is FX data, and a drag comes back through
    // LiquidSurfaceDragged, where it is handled like typed text.
    host_->ConnectLiquidLine(HasFXData(), [this](const std::string& text) { LiquidSurfaceDragged(text); });
}

void FX1Editor1::FollowMovedList() {
    const uint16_t pointer = state_.Document.Room().Room.StatePointerValues.FX1Pointer;
    // Nothing to follow when there is no FX data, when the document already stands at this
    // pointer, or when the pointer lies below the first valid one.
    if (!HasFXData() || pointer == document_.ListRead().Pointer || pointer < kFirstFXPointer) return;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        Log("FX list not followed to $83:" + HexPad(pointer, 4) + ": " + error);
        // When the ROM cannot be opened the document keeps the place it had.
        return;
    }
    // The entries (with the user's unsaved edits) stay, and the window shows them still; place
    // and base are the new list's.
    reading_ = true;
    document_.Follow(*rom, pointer);
    reading_ = false;
}

// Starts from the document's entry and overwrites what the boxes hold, so the door word also
// passes through unchanged.
FX1Entry FX1Editor1::FXShown() const {
    FX1Entry shownFX = ShownEntry();
    // Type and transparency keep their bytes unless the user picked a row (the pick sets them).
    const std::string surface = FXLiquidOption[0]->text().toStdString();
    const std::string target = FXLiquidOption[1]->text().toStdString();
    // The rule's zeros keep the speed and delay the entry was read with.
    const int shown = ShownRow();
    const FX1Entry asRead = shown >= 0 ? document_.EntryAsRead(static_cast<size_t>(shown)) : shownFX;
    // Adding or removing a door shifts the rows, so the entry read at this row number may belong
    // to another door. Its speed and delay count only if the door words match; otherwise the
    // document's current entry supplies them.
    const FXSpeedDelay moving =
        FXSpeedDelayToStore(asRead.DoorPointer == shownFX.DoorPointer ? asRead : shownFX, surface, target,
                            FXLiquidOption[2]->text().toStdString(), FXLiquidOption[3]->text().toStdString());
    shownFX.SurfaceY = static_cast<uint16_t>(HexValue(surface));
    shownFX.TargetY = static_cast<uint16_t>(HexValue(target));
    shownFX.Speed = moving.Speed;
    shownFX.Delay = moving.Delay;
    shownFX.PaletteBlend = static_cast<uint8_t>(HexValue(PalBlendVal->text().toStdString()));
    shownFX.LiquidFlags = FromBin(BitsOf(LiquidCheck));
    shownFX.AnimatedTileFlags = FromBin(BitsOf(AnimatedCheck));
    shownFX.PaletteFlags = FromBin(BitsOf(PaletteCheck));
    return shownFX;
}

// Takes the whole entry from the boxes and then replaces the type, so that this one store carries
// the other fields along unchanged.
void FX1Editor1::FXTypeCombo_Pick(int row) {
    if (FillingControls || row < 0) return;
    FX1Entry entry = FXShown();
    entry.Type = FXTypeOfRow(TypeNames.Types, row);
    StoreShownFX(entry);
}

// The transparency bytes are even numbers, two per row: picking row 3 stores 6. Index 0 is the
// first combo (BlendA), any other the second.
void FX1Editor1::FXABCombo_Pick(int index, int row) {
    if (FillingControls || row < 0) return;
    FX1Entry entry = FXShown();
    (index == 0 ? entry.BlendA : entry.BlendB) = static_cast<uint8_t>(2 * row);
    StoreShownFX(entry);
}

// Nothing has to be stored for the row being left, because its fields went to the document as they
// were changed. The tag is set before RefreshFX1, which finds the entry through it.
void FX1Editor1::FXDoorCombo_Click() {
    const int row = FXDoorCombo->currentIndex();
    if (row < 0) return;
    SetTag(*FXDoorCombo, QString::number(row));
    RefreshFX1();
    cmdRemoveFXDoor->setEnabled(row + 1 < FXDoorCombo->count());
}

void FX1Editor1::FXDoorSelect_Change() {
    const QString text = FXDoorSelect->text();
    // Add needs exactly four digits whose HexWordValue is zero or negative: 0000 passes, while
    // 1234 or a half-typed word turns the button off.
    cmdAddFXDoor->setEnabled(text.size() == 4 && HexWordValue(text.toStdString()) <= 0);
}

// Works on a copy of the list, so the document stays untouched when AddFXDoor gives no result. The
// rows are filled before the entry is reset or refreshed, because ResetFXToBasic reads the door
// from the selected row's text.
void FX1Editor1::cmdAddFXDoor_Click() {
    MoveFocus();
    std::vector<FX1Entry> entries = document_.Entries();
    const std::optional<FXAddResult> added =
        AddFXDoor(entries, ShownRow(), FXDoorSelect->text().toStdString());
    if (!added) return;
    document_.SetEntries(std::move(entries));
    FillDoorRows(added->Shown);
    if (added->ResetShown)
        ResetFXToBasic();
    else
        RefreshFX1();
    cmdRemoveFXDoor->setEnabled(added->Shown + 1 < FXDoorCombo->count());
}

// Follows the same steps as adding: edit a copy, hand it to the document, fill the rows, then show
// the row that RemoveFXDoor names.
void FX1Editor1::cmdRemoveFXDoor_Click() {
    MoveFocus();
    std::vector<FX1Entry> entries = document_.Entries();
    const std::optional<int> shown = RemoveFXDoor(entries, ShownRow());
    if (!shown) return;
    document_.SetEntries(std::move(entries));
    FillDoorRows(*shown);
    RefreshFX1();
    cmdRemoveFXDoor->setEnabled(*shown + 1 < FXDoorCombo->count());
}

// Index 1 reloads and any other index saves. The reload first asks about unsaved edits, and an
// answer against it leaves the list as it is.
void FX1Editor1::SaveLoadFXData_Click(int index) {
    MoveFocus();
    if (index == 1) {
        if (!AskAboutUnsavedEdits(*this, services_)) return;
        ReloadFXData(0);
        return;
    }
    // Without FX data there is no list to write. The host's pointer text only selects the title:
    // "No FX Pointer" when it is present and zero, "Invalid Pointer" otherwise.
    if (!HasFXData()) {
        const std::optional<std::string> pointer = host_->FXPointerText();
        const bool zero = pointer && HexValue(*pointer) == 0;
        setWindowTitle(zero ? " Save Cancelled - No FX Pointer" : " Save Cancelled - Invalid Pointer");
        return;
    }
    if (FXDoorCombo->currentIndex() < 0) return;
    // Has to precede the save, so that a list whose pointer was moved in the meantime is written
    // at its new place.
    FollowMovedList();
    // Taken before SaveList, while the document still has its edits. These ranges are reported
    // when the result names none of its own.
    const auto edited = EditedRanges(document_);
    const DocumentSaveResult result =
        document_.SaveList(state_.Rom, AskingWindow(*this), [this](const std::string& question) {
            // A ConfirmGrownList set from outside answers in place of the message box.
            if (ConfirmGrownList) return ConfirmGrownList(question);
            return AskLongerDataQuestion(services_.Alerts(), question);
        });
    switch (result.Outcome) {
    case DocumentSaveOutcome::Written: {
        // The other windows show what this save wrote.
        ReadWindowsAgain(this);
        std::string ranges;
        for (const auto& [start, end] : result.WrittenRanges.empty() ? edited : result.WrittenRanges)
            ranges += (ranges.empty() ? "" : ", ") + PcRangeText(start, end);
        // The caption comes last because a RefreshFX1 after it would replace the title.
        ShowSavedCaption(*this, QString::fromStdString(kCaption),
                         "FX list saved: " + ranges + " in " + state_.Rom.RomPath, state_.Log);
        return;
    }
    case DocumentSaveOutcome::NothingEdited:
    case DocumentSaveOutcome::ReadAgain:
        return;
    // A message here goes to the title and the log, but raises no alert, unlike a refused or
    // failed save.
    case DocumentSaveOutcome::NotWritten:
        // A No to the growth question was the user's own answer: no alert.
        if (!result.Message.empty()) {
            setWindowTitle(QString::fromStdString(" Save Cancelled - " + result.Message));
            Log("FX list not saved: " + result.Message);
        }
        return;
    case DocumentSaveOutcome::Refused:
    case DocumentSaveOutcome::Failed:
        break;
    }
    setWindowTitle(QString::fromStdString(" Save Cancelled - " + result.Message));
    Log("FX list not saved: " + result.Message);
    ShowRefusedSaveAlert(services_, "FX list not saved: " + result.Message);
}

// --- Showing ----------------------------------------------------------------------------------

void FX1Editor1::RefreshFX1() {
    const bool wasFilling = FillingControls;
    FillingControls = true;
    if (!HasFXData()) {
        DisableFX1(0);
        FillingControls = wasFilling;
        return;
    }
    const FX1Entry shown = ShownEntry();
    if (shown.DoorPointer == kFXNoFX) {
        DisableFX1(-1);
    } else {
        EnableFX1();
        std::optional<int> typeRow = FXTypeRow(TypeNames.Types, shown.Type);
        // A type that the entries file does not list gets its own row, for example "3E - Unknown".
        // It goes into the list and the combo alike, so that their row numbers keep matching.
        if (!typeRow) {
            const std::string row = HexPad(shown.Type, 2) + " - Unknown";
            TypeNames.Types.push_back(row);
            FXTypeCombo->addItem(QString::fromStdString(row));
            typeRow = FXTypeCombo->count() - 1;
        }
        SelectRow(FXTypeCombo, *typeRow);
        // A byte without a row leaves the combo empty. The byte itself is not lost, since FXShown
        // never reads these combos.
        SelectRow(FXABCombo[0], FXBlendRow(TypeNames.BlendA, shown.BlendA).value_or(-1));
        SelectRow(FXABCombo[1], FXBlendRow(TypeNames.BlendB, shown.BlendB).value_or(-1));
        SetBox(PalBlendVal, QString::fromStdString(HexPad(shown.PaletteBlend, 2)));
        // Surface and target go in before speed and delay. Each change runs the rule that zeroes
        // the last two boxes while the liquid does not move, so speed and delay set earlier could
        // be wiped by a halfway state.
        SetBox(FXLiquidOption[0], QString::fromStdString(HexPad(shown.SurfaceY, 4)));
        SetBox(FXLiquidOption[1], QString::fromStdString(HexPad(shown.TargetY, 4)));
        SetBox(FXLiquidOption[2], QString::fromStdString(HexPad(shown.Speed, 4)));
        SetBox(FXLiquidOption[3], QString::fromStdString(HexPad(shown.Delay, 2)));
        SetBits(LiquidCheck, shown.LiquidFlags);
        SetBits(AnimatedCheck, shown.AnimatedTileFlags);
        SetBits(PaletteCheck, shown.PaletteFlags);
        PlaceLiquidMarkers();
    }
    SetAreaCaptions();
    // Comes after EnableFX1 or DisableFX1, both of which set the title, so that this warning is
    // the one that stays.
    if (!document_.ListRead().Terminated) setWindowTitle(kNoListEnd);
    FillingControls = wasFilling;
}

// The speed and delay boxes are left out of the list, because FXLiquidOption_Change decides about
// them. It requires the surface box to be enabled, so this method must run before the boxes are
// filled.
void FX1Editor1::EnableFX1() {
    setWindowTitle(QString::fromStdString(kCaption));
    FXDoorSelect_Change();
    for (QWidget* w : std::initializer_list<QWidget*>{
             FXDoorSelect, FXDoorCombo, FXTypeCombo, PalBlendVal, FXLiquidOption[0], FXLiquidOption[1],
             FX1Page[0], FX1Page[1], FXFrameOption[0], FXFrameOption[1], FXABCombo[0], FXABCombo[1]})
        w->setEnabled(true);
}

// Mode -1 is for a "no FX" row: the door box and the door list stay usable, so another row can be
// picked or a door added. Any other mode locks these too. The clearing runs change handlers, and
// the FillingControls flag raised by RefreshFX1 keeps the zeros out of the document.
void FX1Editor1::DisableFX1(int mode) {
    const bool pointerLoaded = state_.Document.Room().Room.StateData.FX1Pointer != 0;
    setWindowTitle(pointerLoaded ? kInvalidPointer : kNoPointer);
    if (mode == -1) {
        setWindowTitle(kNoFXData);
        FXDoorSelect->setEnabled(true);
        FXDoorCombo->setEnabled(true);
        FXDoorSelect_Change();
    } else {
        cmdAddFXDoor->setEnabled(false);
        FXDoorSelect->setEnabled(false);
        FXDoorCombo->setEnabled(false);
    }
    SelectRow(FXTypeCombo, FXTypeCombo->count() > 0 ? 0 : -1);
    FXTypeCombo->setEnabled(false);
    SetBox(PalBlendVal, "00");
    PalBlendVal->setEnabled(false);
    for (QLineEdit* box : FXLiquidOption) {
        // The box's length limit tells the two-digit delay from the four-digit words.
        SetBox(box, box->maxLength() == 2 ? "00" : "0000");
        box->setEnabled(false);
    }
    for (QComboBox* combo : FXABCombo) {
        SelectRow(combo, combo->count() > 0 ? 0 : -1);
        combo->setEnabled(false);
    }
    for (QRadioButton* page : FX1Page)
        page->setEnabled(false);
    for (QWidget* page : FXFrameOption)
        page->setEnabled(false);
    SetBits(LiquidCheck, 0);
    SetBits(AnimatedCheck, 0);
    SetBits(PaletteCheck, 0);
}

// Replaces the shown entry with one that has the door word and default values elsewhere. The word
// comes from the row's text: "$8ABC" gives 8ABC.
void FX1Editor1::ResetFXToBasic() {
    const bool wasFilling = FillingControls;
    FillingControls = true;
    const QString row = FXDoorCombo->currentText();
    StoreShownFX(FX1Entry{.DoorPointer = static_cast<uint16_t>(HexValue(row.right(4).toStdString()))});
    FillingControls = wasFilling;
    RefreshFX1();
}

// --- Controls ---------------------------------------------------------------------------------

void FX1Editor1::FXLiquidOption_Change(int index) {
    (void)index;
    const bool moves =
        FXLiquidMoves(FXLiquidOption[0]->text().toStdString(), FXLiquidOption[1]->text().toStdString());
    // A disabled surface box means that no entry can be edited, so speed and delay stay off
    // whatever the texts say.
    const bool enable = moves && FXLiquidOption[0]->isEnabled();
    // Setting these boxes calls this handler again. That ends by itself, because textChanged is
    // not emitted when the text is already zero.
    if (!moves) {
        SetBox(FXLiquidOption[2], "0000");
        SetBox(FXLiquidOption[3], "00");
    }
    for (int i = 2; i < 4; ++i) {
        FXLiquidOption[static_cast<size_t>(i)]->setEnabled(enable);
        SpeedDelayLabel[static_cast<size_t>(i - 2)]->setEnabled(enable);
    }
    StoreShownFX();
}

// Setting the text runs FXLiquidOption_Change, so a drag follows the same rule and reaches the
// document the same way as typing.
void FX1Editor1::LiquidSurfaceDragged(const std::string& surfaceText) {
    FXLiquidOption[0]->setText(QString::fromStdString(surfaceText));
}

void FX1Editor1::PalBlendVal_Change() {
    StoreShownFX();
    const QString text = PalBlendVal->text();
    if (text.size() != 2) return;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    // The byte is an offset from the colour table's start: for 48 the words at +$48, +$4A and +$4C
    // fill swatches 1 to 3. Swatch 0 is always black.
    const int64_t base = kFXBlendColoursPc + HexValue(text.toStdString());
    for (int i = 0; i < 3; ++i) {
        // Each word holds five bits per colour, red lowest, scaled by 8: $001F becomes red 248 and
        // $03E0 green 248. A ROM or word that cannot be read counts as 0 and shows black.
        const uint16_t w = rom ? rom->Word(base + 2 * i).value_or(0) : 0;
        FX1ColorLabel[static_cast<size_t>(i + 1)]->SetColour(
            QColor((w & 0x1F) * 8, ((w >> 5) & 0x1F) * 8, ((w >> 10) & 0x1F) * 8));
    }
    FX1ColorLabel[0]->SetColour(Qt::black);
}

// With two pages, 1 - index is the other one. Checking the button here keeps it right when the
// method is called from code instead of by a click.
void FX1Editor1::FX1Page_Click(int index) {
    MoveFocus();
    FXFrameOption[static_cast<size_t>(1 - index)]->hide();
    FXFrameOption[static_cast<size_t>(index)]->show();
    FXFrameOption[static_cast<size_t>(index)]->raise();
    FXOptionFrame->raise();
    FX1Page[static_cast<size_t>(index)]->setChecked(true);
}

void FX1Editor1::EditFXEntries_Click() {
    FocusTaker->setFocus();
    std::string why;
    // The editor is just opened: changes to the file reach the combos when LoadFX1Types reads it
    // again.
    if (!OpenInTextEditor(state_.Tables.Paths.FX1EntriesPath, &why)) Log("FX entries not opened: " + why);
}

void FX1Editor1::PlaceLiquidMarkers() {
    const int tileSize = state_.Geometry.TileSize > 0 ? state_.Geometry.TileSize : 16;
    // Scales the surface from 16-pixel tiles to the current tile size: with tiles of 32, a surface
    // of $0100 (256) is placed at 512. Multiplying before dividing keeps the precision when the
    // tile size is below 16.
    host_->PlaceLiquidMarkers(tileSize * ShownEntry().SurfaceY / 16);
}

void FX1Editor1::SetAreaCaptions() {
    const int area = host_->RegionIndex();
    // A region outside the table gets "Unused" for all three boxes.
    const AreaCaptions captions = area >= 0 && area < 8 ? kAreaCaptions[static_cast<size_t>(area)]
                                                        : AreaCaptions{"Unused", "Unused", "Unused"};
    AnimatedCheck[5]->setText(captions.Box5);
    AnimatedCheck[4]->setText(captions.Box4);
    AnimatedCheck[3]->setText(captions.Box3);
    for (int i = 0; i < 3; ++i)
        AnimatedCheck[static_cast<size_t>(i)]->setText("Unused");
}

// Does nothing while loading or filling, so that work done by the program does not take the focus
// from where the user has it.
void FX1Editor1::MoveFocus() {
    if (state_.IsLoading || FillingControls) return;
    FocusTaker->setFocus();
}

void FX1Editor1::SetBox(QLineEdit* box, const QString& text) {
    box->setText(text); // its change handling runs when the text changes
}

void FX1Editor1::Log(const std::string& line) {
    state_.Log.AddTaskLogLine(line);
}
