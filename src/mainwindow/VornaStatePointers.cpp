// The "Room State Pointers" section of the "Room MDB" page: the eleven pointers of the open
// state, each with its validity shown in its caption's colour and a move box that says whether
// saving moves the data along; "Save Room Pointers", the button that opens level_entries.txt,
// the LoROM / PC converter, and the state-condition panel.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/FX1Editor1.h"
#include "room/room_load_observer.h"
#include "room/state_pointer_panel.h"
#include "room/state_pointer_save.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"

namespace {

// The "Enemies / PLMs" frame in VornaTilemapTools.cpp shares the control name RoomMDBFrame and
// takes index 2, so the two indices must stay different.
constexpr int kPointerSection = 1;
constexpr int kInvalidPointersAlert = 12;
constexpr int kLevelDataTooLarge = 1;
// These two must stay 0 and 1, because SNESPCAddress_Change finds the partner of a box as 1 -
// index.
constexpr int kLoRomBox = 0;
constexpr int kPcBox = 1;
// Tag value on the LoROM box while a conversion runs; "0" means idle. One tag guards both boxes.
constexpr const char* kConvertingTag = "1";
// Validity lives in the caption's background.
const QColor kValidColour(192, 255, 192);
const QColor kInvalidColour(255, 192, 192);
const char* const kWriteDataTip = "Write Data at Pointer";
const char* const kReadDataTip = "Read Data from Pointer";

// Index is the StatePointer value and the position in PointerLabel, PointerText1, OverwritePointer
// and OverwritePointerFake. The row on the page comes only from the order in kBoxes, so rows can
// be reordered but an Index cannot be renumbered.
struct BoxDesign {
    int Index;
    const char* Caption;
};
// Top to bottom as the section shows them. A pointer whose data may move has a move box, checked
// until the settings say otherwise.
constexpr BoxDesign kBoxes[] = {
    {0, " Level Data"}, {1, " Background"}, {5, " FX / Layer 3"},   {7, " Room Scrolls"},
    {2, " Doors"},      {8, " PLM Set"},    {9, " Enemy Set"},      {10, " Enemy GFX"},
    {4, " Main ASM"},   {3, " Setup ASM"},  {6, " X-Ray Graphics"},
};

// Changes the Window role in a copy of the label's palette. The colour is visible only on a label
// that fills its background, which is why the captions turn on autoFillBackground.
void SetLabelBackground(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, colour);
    label.setPalette(palette);
}

// Runs a box's Click on a left release inside it.
class ClickFilter : public QObject {
  public:
    // The box given as parent owns the filter, so the filter and the captured index live as long
    // as the box does.
    ClickFilter(QObject* parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            click_();
        // The event is never consumed, so the line edit still places its caret and selection as
        // usual.
        return false;
    }

  private:
    std::function<void()> click_;
};

} // namespace

// Expects PageFrame[1], the bank labels in PointerTextLabel and, if used, the StateConditionPanel
// to exist already, since it moves them from the page into its own frame. It is meant to run once:
// SNESPCAddress grows by push_back, and a second run would leave indices 0 and 1 on the first
// pair.
void Vorna::BuildStatePointerSection() {
    auto* filter = new HexKeyPressFilter(this);
    auto* frame = new QFrame(PageFrame[1]);
    NameControl(*frame, "RoomMDBFrame", kPointerSection);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    grid->addWidget(NewLabel(frame, "Room State Pointers"), 0, 0, 1, 4);

    auto* page = qobject_cast<QGridLayout*>(PageFrame[1]->layout());
    // Sized up front because kBoxes fills the entries out of index order. An entry not filled
    // stays null, and PointerText1_Change tests for that.
    PointerLabel.assign(kPointerBoxCount, nullptr);
    PointerText1.assign(kPointerBoxCount, nullptr);
    OverwritePointer.assign(kPointerBoxCount, nullptr);
    OverwritePointerFake.assign(kPointerBoxCount, nullptr);
    int row = 1;
    for (const BoxDesign& design : kBoxes) {
        const int i = design.Index;
        const auto at = static_cast<size_t>(i);
        auto* caption = NewLabel(frame, "PointerLabel", i, design.Caption);
        caption->setAutoFillBackground(true);
        PointerLabel[at] = caption;
        QLabel* bank = PointerTextLabel[at];
        // The label leaves the page's grid before it changes parent, so that only the new grid
        // places it.
        if (page) page->removeWidget(bank);
        bank->setParent(frame);
        QLineEdit* box =
            NewHexBox(frame, "PointerText1", i, i == 0 ? kLevelDataBoxDigits : kWordBoxDigits, filter, false);
        PointerText1[at] = box;
        // A click into the box shows its address in the converter.
        box->installEventFilter(new ClickFilter(box, [this, i] { PointerText1_Click(i); }));
        grid->addWidget(caption, row, 0);
        grid->addWidget(bank, row, 1);
        grid->addWidget(box, row, 2);

        auto* move = NewCheckBox(frame, "OverwritePointer", i, {});
        OverwritePointer[at] = move;
        // Also when the settings set the box: the tooltip always tells its meaning, and the option
        // Save Room Pointers reads always holds the box's value.
        connect(move, &QCheckBox::stateChanged, this, [this, i] { OverwritePointer_Click(i); });
        if (PointerDataMovable(static_cast<StatePointer>(i))) {
            // A new QCheckBox starts unchecked, so this emits stateChanged and
            // OverwritePointer_Click writes the option. The connect therefore has to come first.
            move->setChecked(true);
            move->setToolTip(kWriteDataTip);
            grid->addWidget(move, row, 3);
        } else {
            move->setChecked(false);
            move->hide();
            // An "x" fills the column where the move box is hidden. Entries of
            // OverwritePointerFake stay null for movable pointers, so test them before use.
            auto* fake = NewLabel(frame, "OverwritePointerFake", i, "x");
            OverwritePointerFake[at] = fake;
            grid->addWidget(fake, row, 3, Qt::AlignCenter);
        }
        ++row;
    }
    grid->addWidget(NewLabel(frame, "Move Data ^"), row++, 2, 1, 2, Qt::AlignRight);

    CmdSavePointersCheck = NewButton(frame, "CmdSavePointersCheck", -1, "Save Room Pointers");
    connect(CmdSavePointersCheck, &QPushButton::clicked, this, [this] { CmdSavePointersCheck_Click(); });
    EditLevelPointers = NewButton(frame, "EditLevelPointers", -1, "Edit Level Entries");
    connect(EditLevelPointers, &QPushButton::clicked, this, [this] { EditLevelPointers_Click(); });
    grid->addWidget(CmdSavePointersCheck, row, 0, 1, 2);
    grid->addWidget(EditLevelPointers, row++, 2, 1, 2);

    grid->addWidget(NewLabel(frame, "LoROM   =   PC"), row++, 0, 1, 4, Qt::AlignCenter);
    const char* const starts[] = {"808000", "000000"};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = NewHexBox(frame, "SNESPCAddress", i, kLevelDataBoxDigits, filter, false);
        // The text is set before the signal is connected. Otherwise the full-length "808000" would
        // run SNESPCAddress_Change(0) while box 1 does not exist yet.
        box->setText(starts[i]);
        SNESPCAddress.push_back(box);
        connect(box, &QLineEdit::textChanged, this, [this, i] { SNESPCAddress_Change(i); });
    }
    SetTag(*SNESPCAddress[kLoRomBox], "0");
    grid->addWidget(SNESPCAddress[kLoRomBox], row, 0, 1, 2);
    grid->addWidget(SNESPCAddress[kPcBox], row++, 2, 1, 2);

    // Found by object name; when the page has no such panel, the section is built without that
    // row.
    if (QWidget* condition = PageFrame[1]->findChild<QWidget*>("StateConditionPanel")) {
        if (page) page->removeWidget(condition);
        condition->setParent(frame);
        grid->addWidget(condition, row++, 0, 1, 4);
    }

    // Takes the focus so that no box keeps it; it has no size and is never seen.
    FocusTaker = new QScrollBar(Qt::Vertical, frame);
    FocusTaker->setObjectName("FocusTaker");
    KeepOffTabChain(*FocusTaker);
    FocusTaker->setFixedSize(0, 0);
    grid->addWidget(FocusTaker, row, 0);

    if (page) {
        // Clears the stretch of the page's existing rows, so none of them claims spare height by
        // stretch once the frame is added below them.
        for (int r = 0; r < page->rowCount(); ++r)
            page->setRowStretch(r, 0);
        page->addWidget(frame, page->rowCount(), 0, 1, 2);
    }
    BindStatePointerBoxes();
}

// Shows the document's pointer texts again, then the enemy set's bank, which comes from the open
// room. A bank of 0x86 shows as "$86".
void Vorna::ReloadRoomPointers() {
    ShowPointerTexts();
    PointerTextLabel[static_cast<size_t>(StatePointer::EnemySet)]->setText(
        QString::fromStdString("$" + HexPad(state_.Document.Room().Room.EnemyPopulationBank, 2)));
}

// Judges the text held by the document, not the one in the widget, so the document must already
// have the new text when this runs. An index without a caption is ignored.
void Vorna::PointerText1_Change(int index) {
    const auto at = static_cast<size_t>(index);
    if (at >= PointerLabel.size() || !PointerLabel[at]) return;
    const bool valid = PointerBoxValid(static_cast<StatePointer>(index), state_.Document.PointerTexts()[at],
                                       IsExLoRom(state_.Rom));
    SetLabelBackground(*PointerLabel[at], valid ? kValidColour : kInvalidColour);
}

// Writes only the LoROM box; the PC box follows through that box's textChanged and
// SNESPCAddress_Change(0). When the pointer gives no address, both boxes are emptied instead.
void Vorna::PointerText1_Click(int index) {
    const auto at = static_cast<size_t>(index);
    const std::string text =
        ConverterTextOfBox(static_cast<StatePointer>(index), state_.Document.PointerTexts()[at],
                           PointerTextLabel[at]->text().toStdString());
    if (text.empty()) {
        // Raised around both clears so that the change handlers they trigger return at once.
        SetTag(*SNESPCAddress[kLoRomBox], kConvertingTag);
        SNESPCAddress[kLoRomBox]->clear();
        SNESPCAddress[kPcBox]->clear();
        SetTag(*SNESPCAddress[kLoRomBox], "0");
        return;
    }
    // Qt emits textChanged only if the text differs, so clicking a box whose address is already
    // shown converts nothing.
    SNESPCAddress[kLoRomBox]->setText(QString::fromStdString(text));
}

// The index is the StatePointer value, not the row, so each option entry lines up with the pointer
// that PointersRequest reads it for.
void Vorna::OverwritePointer_Click(int index) {
    const auto at = static_cast<size_t>(index);
    QCheckBox& box = *OverwritePointer[at];
    box.setToolTip(box.isChecked() ? kWriteDataTip : kReadDataTip);
    // The box's value is the view option Save Room Pointers reads.
    if (at < state_.Options.OverwritePointer.size()) state_.Options.OverwritePointer[at] = CheckBoxValue(box);
}

// Converts from box 0 to box 1 or back, and only once the text has its full length: while an
// address is still being typed, the other box keeps its old value. The pair "808000" and "000000"
// shown at the start is one such match.
void Vorna::SNESPCAddress_Change(int index) {
    QLineEdit& changed = *SNESPCAddress[static_cast<size_t>(index)];
    QLineEdit& other = *SNESPCAddress[static_cast<size_t>(1 - index)];
    const std::string text = changed.text().toStdString();
    // The other box's own Change must not convert back while this one converts.
    if (text.size() < static_cast<size_t>(kLevelDataBoxDigits) ||
        Tag(*SNESPCAddress[kLoRomBox]) == kConvertingTag)
        return;
    SetTag(*SNESPCAddress[kLoRomBox], kConvertingTag);
    const bool exLoRom = IsExLoRom(state_.Rom);
    const std::string converted =
        index == kLoRomBox ? ConvertedLoRomText(text, exLoRom) : ConvertedPcText(text, exLoRom);
    // setText runs the other box's handler before it returns, so the tag may go back to "0" only
    // after this line.
    other.setText(QString::fromStdString(converted));
    SetTag(*SNESPCAddress[kLoRomBox], "0");
}

void Vorna::EditLevelPointers_Click() {
    FocusTaker->setFocus();
    std::string error;
    if (!OpenInTextEditor(state_.Tables.Paths.LevelEntriesPath, &error))
        state_.Log.AddTaskLogLine("Not opened: " + error);
}

// Collects the boxes and move options into a request, lets the document save it with callbacks for
// the questions, then brings the views in line with the result. Cancelled ends without a trace
// here, ReadAgain reloads the whole room, and every other outcome goes through the refresh steps
// at the end.
void Vorna::CmdSavePointersCheck_Click() {
    const OpenRoom& open = state_.Document.Room();
    if (!state_.Rom.IsOpen() || !open.HasRoom) return;
    const RoomPointersRequest request = state_.Document.PointersRequest(state_.Options.OverwritePointer);

    // The callbacks below capture this object by reference, so it has to live until SavePointers
    // returns.
    AlertService alerts(state_.Alerts, windows_.Alerts());
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    // Without a readable ROM nothing is saved; the reason goes to the status line, the log and an
    // alert.
    if (!rom) {
        ShowLevelEditorStatus(std::string(kPointersNotSavedStatus) + " - " + error);
        state_.Log.AddTaskLogLine("Room Pointers not saved: " + error);
        ShowRefusedSaveAlert(windows_, "Room Pointers not saved: " + error);
        return;
    }
    const std::filesystem::path entries = state_.Tables.Paths.LevelEntriesPath;
    LevelDataSaveContext levelSave{
        .Profile = state_.Rom,
        .Rom = *rom,
        .LevelEntriesPath = entries,
        .State = state_.RoomSaving.LevelSave,
        .SaveGraceTicks = state_.Housekeeping.SaveGraceTicks,
        .Alerts = alerts,
        .Windows = state_.WindowServices,
        .RoomKeyText = state_.Document.Choice().LoadedKey,
        .StateItemText = AcceptedStateItem(open),
        .OldLevelDataOffset = open.OldLevelDataOffset,
        .MendedBlock = open.MendedLevelBlock,
        .RoomKeys = state_.Tables.Rooms.Keys,
        .StateCodes = &state_.Tables.StateCodes,
    };
    StateRepointContext repoint{state_.Rom};
    // Only the address is kept, so levelSave must stay in scope for the whole save.
    repoint.LevelSave = &levelSave;
    std::vector<int64_t> rooms;
    // Room keys are hex text: "7A000" becomes the number 0x7A000. The order of the key list is
    // kept.
    for (const std::string& key : state_.Tables.Rooms.Keys)
        rooms.push_back(HexValue(key));
    RoomPointersContext context{
        .Profile = state_.Rom,
        .Repoint = repoint,
        .LevelEntriesPath = entries,
        .Rooms = rooms,
        .StateCodes = state_.Tables.StateCodes,
        .SaveGraceTicks = state_.Housekeeping.SaveGraceTicks,
        .ConfirmInvalid =
            [&alerts](const std::bitset<kStatePointerCount>& invalid) {
                // The bits name the invalid pointers for the alert to list; only an OK answer
                // counts as consent.
                AlertDetails details;
                details.InvalidPointers = invalid;
                return alerts.ShowAlert(kInvalidPointersAlert, AlertMode::AlwaysShown, details) == kAlertOK;
            },
        // Asked before a list is cut that is longer in the ROM than the editor keeps; through the
        // alert window, as Save Room asks it.
        .ConfirmLongList =
            [this](const std::string& question) {
                return ShowMessage(" Vorna Ko", question, {}, true) == kAlertOK;
            },
        .Ask =
            [this](const RomChangedSinceRead& changed) {
                return AskRomChangedSinceRead(changed, windows_.Alerts());
            },
    };
    const RoomPointersResult result = state_.Document.SavePointers(request, context);
    if (result.Outcome == RoomPointersOutcome::Cancelled) return;
    // Logged before the ReadAgain test, so the lines are kept even when the room is loaded again.
    for (const std::string& line : result.LogLines)
        state_.Log.AddTaskLogLine(line);
    if (result.Outcome == RoomPointersOutcome::ReadAgain) {
        ReloadOpenRoom();
        return;
    }
    // Runs before the views are refreshed, because they show the document. A failed record write
    // comes through here too, so parts taken over are shown along with the alert.
    state_.Document.TakeRepointedParts(result);
    if (result.Outcome == RoomPointersOutcome::RecordWriteFailed)
        ShowRefusedSaveAlert(windows_, result.LogLines.empty() ? std::string(kPointersNotSavedStatus)
                                                               : result.LogLines.back());
    LevelEditor& editor = windows_.LevelEditorWindow();
    // An empty label text means the caption stays as it is.
    if (!result.PLMLabel.empty()) editor.PLMLabel->setText(QString::fromStdString(result.PLMLabel));
    if (!result.EnemyLabel.empty()) editor.EnemyLabel->setText(QString::fromStdString(result.EnemyLabel));
    if (result.ObjectsReloaded) {
        // True selects the enemies and false the PLMs. The whole range up to the maximum is
        // refreshed, since the reloaded lists may differ in length from the old ones.
        RefreshObjectMarkers(true, 0, kMaxEnemies);
        RefreshObjectMarkers(false, 0, kMaxPLMs);
        ShowObjectCounts();
    }
    // With no layer 2 and layer 1 switched off, neither layer would be left to see, so layer 1 is
    // switched on. This comes before the redraw, which can then use the new mark.
    if (result.NoLayer2 && !state_.Options.Layers[kLayer1Item]) {
        SetLayerMark(kLayer1Item, true);
        ShowLevelEditorStatus(kLayer1ForcedStatus);
    }
    if (result.RedrawRoom) RedrawLevelView();
    if (result.ReloadFX) windows_.FXEditorWindow().ReloadFXData(0);
    ReloadRoomPointers();
    // Shown last, so a status from the save comes after the layer 1 notice.
    if (!result.Status.empty()) ShowLevelEditorStatus(result.Status);
}
