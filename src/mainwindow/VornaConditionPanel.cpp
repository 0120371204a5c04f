// The state-condition panel of the "Room State Pointers" section: the list of condition codes
// the loaded state may take, the six frames that lie on top of each other (one in front for the
// chosen code) and the argument boxes; also the room index box, whose text chooses the bank
// label of the enemy population.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "room/state_code_alternatives.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

// Keeps a stack of frames in step with the condition picked in a combo box. BuildConditionPanel
// creates the widgets and has to run first, since the other methods use them directly.
// ShowStateCondition loads the list and the boxes for one state and then calls
// RoomStatesCombo_Click itself, the same handler that a pick by the user reaches through a signal.
// The handler lets ConditionPanelFor turn the current text into a frame, its captions and an
// address kind. The room index box takes a separate route, from its text straight to one pointer
// label.
constexpr int kStateCheckerCount = 4;
// The box numbers index StateChecker1 and also the boxes array given to ShowStateCondition, so a
// renumbering must change both sides together.
constexpr int kAddressBox = 0;
constexpr int kValueBox = 1;
constexpr int kEventBossBox = 2;
constexpr int kDoorBox = 3;
// These two index StateTextLabel, whose slots 0 and 1 stay null here.
constexpr int kFixedD820 = 2;
constexpr int kFixed078D = 3;
// The bank label of the "Enemy Set" pointer box.
constexpr size_t kEnemyBankLabel = 9;

// A frame of the panel holding one caption.
QFrame* CaptionFrame(QWidget* parent, int index, const char* caption) {
    auto* frame = new QFrame(parent);
    NameControl(*frame, "StateFrame1", index);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(NewLabel(frame, caption));
    // The stretch takes the spare width, so the caption stays at the left edge.
    row->addStretch(1);
    return frame;
}

} // namespace

void Vorna::BuildConditionPanel(QWidget* parent) {
    auto* filter = new HexKeyPressFilter(this);
    auto* panel = new QWidget(parent);
    panel->setObjectName("StateConditionPanel");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    RoomStatesCombo = new QComboBox(panel);
    RoomStatesCombo->setObjectName("RoomStatesCombo");
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, which is why
    // ShowStateCondition has to call the handler itself.
    connect(RoomStatesCombo, &QComboBox::activated, this, [this] { RoomStatesCombo_Click(); });
    column->addWidget(RoomStatesCombo);
    StateFrames = new QStackedWidget(panel);
    StateFrames->setObjectName("StateFrames");
    column->addWidget(StateFrames);

    // Sizing the arrays first lets each control go to its own index in any order of creation. The
    // slots with no control, such as StateLabel[0] and StateDesc1[0], remain null, so a loop over
    // these arrays needs a null check.
    StateFrame1.assign(kConditionFrameCount, nullptr);
    StateLabel.assign(3, nullptr);
    StateDesc1.assign(4, nullptr);
    StateTextLabel.assign(4, nullptr);
    StateChecker1.assign(kStateCheckerCount, nullptr);

    StateFrame1[kStandardStateFrame] =
        CaptionFrame(StateFrames, kStandardStateFrame, " Standard State not editable");
    StateFrame1[kItemStateFrame] = CaptionFrame(StateFrames, kItemStateFrame, " Item State not editable");

    auto* eventBoss = new QFrame(StateFrames);
    NameControl(*eventBoss, "StateFrame1", kEventBossFrame);
    auto* eventRow = new QGridLayout(eventBoss);
    eventRow->setContentsMargins(0, 0, 0, 0);
    StateLabel[2] = NewLabel(eventBoss, "StateLabel", 2, "Event State ");
    StateDesc1[3] = NewLabel(eventBoss, "StateDesc1", 3, "Event");
    StateChecker1[kEventBossBox] = NewHexBox(eventBoss, "StateChecker1", kEventBossBox, 2, filter);
    eventRow->addWidget(StateLabel[2], 0, 0, 1, 3);
    eventRow->addWidget(StateDesc1[3], 1, 0);
    eventRow->addWidget(NewLabel(eventBoss, "$"), 1, 1);
    eventRow->addWidget(StateChecker1[kEventBossBox], 1, 2);
    StateFrame1[kEventBossFrame] = eventBoss;

    auto* door = new QFrame(StateFrames);
    NameControl(*door, "StateFrame1", kDoorFrame);
    auto* doorRow = new QGridLayout(door);
    doorRow->setContentsMargins(0, 0, 0, 0);
    StateChecker1[kDoorBox] = NewHexBox(door, "StateChecker1", kDoorBox, 4, filter);
    // This text stands only until the first ShowStateCondition, which overwrites all four boxes.
    StateChecker1[kDoorBox]->setText("8000");
    doorRow->addWidget(NewLabel(door, " Door DDB Match"), 0, 0, 1, 3);
    doorRow->addWidget(NewLabel(door, "Door DDB"), 1, 0);
    doorRow->addWidget(NewLabel(door, "$"), 1, 1);
    doorRow->addWidget(StateChecker1[kDoorBox], 1, 2);
    StateFrame1[kDoorFrame] = door;

    auto* compare = new QFrame(StateFrames);
    NameControl(*compare, "StateFrame1", kRamCompareFrame);
    auto* compareRow = new QGridLayout(compare);
    compareRow->setContentsMargins(0, 0, 0, 0);
    StateChecker1[kAddressBox] = NewHexBox(compare, "StateChecker1", kAddressBox, 4, filter);
    StateChecker1[kValueBox] = NewHexBox(compare, "StateChecker1", kValueBox, 4, filter);
    // The fixed addresses lie over the address box.
    StateTextLabel[kFixedD820] = NewLabel(compare, "StateTextLabel", kFixedD820, "D820");
    StateTextLabel[kFixed078D] = NewLabel(compare, "StateTextLabel", kFixed078D, "078D");
    // An explicit hide holds when the parent is shown later; without it both labels would appear
    // together with the frame.
    StateTextLabel[kFixedD820]->hide();
    StateTextLabel[kFixed078D]->hide();
    StateDesc1[1] = NewLabel(compare, "StateDesc1", 1, "Value");
    StateDesc1[2] = NewLabel(compare, "StateDesc1", 2, ">=");
    compareRow->addWidget(NewLabel(compare, "Address"), 0, 0);
    compareRow->addWidget(NewLabel(compare, "$7E"), 0, 1);
    // Three widgets share cell (0, 2) on purpose: a visible fixed label covers the box, and with
    // both labels hidden the box is uncovered.
    compareRow->addWidget(StateChecker1[kAddressBox], 0, 2);
    compareRow->addWidget(StateTextLabel[kFixedD820], 0, 2);
    compareRow->addWidget(StateTextLabel[kFixed078D], 0, 2);
    compareRow->addWidget(StateDesc1[1], 1, 0);
    compareRow->addWidget(StateDesc1[2], 1, 1);
    compareRow->addWidget(NewLabel(compare, "$"), 1, 2);
    compareRow->addWidget(StateChecker1[kValueBox], 1, 3);
    StateFrame1[kRamCompareFrame] = compare;

    StateFrame1[kCustomStateFrame] =
        CaptionFrame(StateFrames, kCustomStateFrame, " Custom State not editable");
    // The frames join the stack in index order, not in the order they were made, so a frame's
    // constant is also its page number. RoomStatesCombo_Click passes that constant to
    // setCurrentIndex; each entry must be filled by now.
    for (QFrame* frame : StateFrame1)
        StateFrames->addWidget(frame);
    StateFrames->setCurrentIndex(kStandardStateFrame);

    // The room index box belongs to the "Room Header" section and the panel to the "Room State
    // Pointers" section, which place them.
    RoomIndexText1 = NewHexBox(parent, "RoomIndexText1", -1, 2, filter, false);
    // Unlike activated above, textChanged also fires when code sets the text, so the label follows
    // a room load as well as typing.
    connect(RoomIndexText1, &QLineEdit::textChanged, this, [this] { RoomIndexText1_Change(); });
}

void Vorna::ShowStateCondition(const StateCodeAlternatives& alternatives,
                               const std::array<std::string, 4>& boxes) {
    {
        // Clearing and refilling moves the current index several times. The blocker keeps those
        // half-built steps from being signalled, and the handler runs once at the end, when list
        // and boxes agree.
        const QSignalBlocker quiet(RoomStatesCombo);
        RoomStatesCombo->clear();
        for (const std::string& item : alternatives.Items)
            RoomStatesCombo->addItem(QString::fromStdString(item));
        // The first item becomes the current one, so Items has to lead with the condition to show.
        // With no items the index stays -1 and the handler gets an empty text.
        RoomStatesCombo->setCurrentIndex(0);
    }
    RoomStatesCombo->setEnabled(alternatives.Enabled);
    // Boxes on frames that are not in front are filled too, so a later pick of another condition
    // finds its values in place.
    for (int i = 0; i < kStateCheckerCount; ++i)
        StateChecker1[static_cast<size_t>(i)]->setText(QString::fromStdString(boxes[static_cast<size_t>(i)]));
    RoomStatesCombo_Click();
}

void Vorna::RoomStatesCombo_Click() {
    const ConditionPanelView panel = ConditionPanelFor(RoomStatesCombo->currentText().toStdString());
    StateFrames->setCurrentIndex(panel.Frame);
    if (panel.Frame == kEventBossFrame) {
        StateLabel[2]->setText(QString::fromStdString(panel.Title));
        StateDesc1[3]->setText(QString::fromStdString(panel.Caption));
    } else if (panel.Frame == kRamCompareFrame) {
        StateDesc1[1]->setText(QString::fromStdString(panel.Compared));
        StateDesc1[2]->setText(QString::fromStdString(panel.Comparison));
        StateTextLabel[kFixedD820]->setVisible(panel.Address == ConditionAddress::FixedD820);
        StateTextLabel[kFixed078D]->setVisible(panel.Address == ConditionAddress::Fixed078D);
    }
    // isHidden reads the label's own flag, whereas isVisible would also be false while the page
    // around it is not shown, and the box would then be enabled by mistake. With FixedD820, that
    // label is not hidden, fixedShown is true and the address box is disabled.
    const bool fixedShown =
        !StateTextLabel[kFixedD820]->isHidden() || !StateTextLabel[kFixed078D]->isHidden();
    StateChecker1[kAddressBox]->setEnabled(!fixedShown);
}

void Vorna::RoomIndexText1_Change() {
    // Index 9 needs at least ten labels. A change that arrives before they exist is dropped, not
    // queued.
    if (PointerTextLabel.size() <= kEnemyBankLabel) return;
    const std::string label = EnemyBankLabelFor(RoomIndexText1->text().toStdString(), state_.Rom.RomFlagBits);
    PointerTextLabel[kEnemyBankLabel]->setText(QString::fromStdString(label));
}
