#include "objects/DoorForm1.h"
#include "objects/document_fields.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <system_error>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "core/space_text.h"
#include "core/twips.h"
#include "room/room_header.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/door_pixmap.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"
#include "widgets/window_placement.h"

namespace {

constexpr int kDirectionBox = 2, kCapXBox = 3, kCapYBox = 4, kScreenXBox = 5, kScreenYBox = 6,
              kDistanceBox = 7;
constexpr std::array<int, 9> kDigits{4, 2, 2, 2, 2, 2, 2, 4, 4};
constexpr std::array<const char*, 9> kTips{"Room ID",    "Door Bitflag",      "Direction",
                                           "Door Cap X", "Door Cap Y",        "Screen # X",
                                           "Screen # Y", "Distance To Spawn", "ASM Pointer"};

// The layout, in twips: the picture with the four directions and "Save Door Link" under it at
// the left, the door list at its right; below them the names of the fields, the door's fields,
// the two saved-door buttons, the saved door's fields and the saved-door list. The fields stand
// in columns wide enough for their names, on two lines at most.
constexpr int kMargin = 120;
constexpr int kLeftWidth = 1440;
constexpr int kListLeft = kMargin + kLeftWidth + 120;
constexpr int kButtonHeight = 360;
constexpr int kDoorListHeight = 2040;
constexpr int kFieldHeight = 330;
constexpr int kFieldGap = 60;
constexpr int kColumnWidth = 870;
constexpr int kNamesTop = kMargin + kDoorListHeight + 120;
constexpr int kNamesHeight = 465;
constexpr int kDoorFieldsTop = kNamesTop + kNamesHeight + 30;
constexpr int kButtonsTop = kDoorFieldsTop + kFieldHeight + 90;
constexpr int kCloneFieldsTop = kButtonsTop + kButtonHeight + 90;
constexpr int kCloneListTop = kCloneFieldsTop + kFieldHeight + 90;
constexpr int kWindowHeight = kCloneListTop + 1800 + kMargin;

// A box of four digits or of two.
constexpr int FieldWidth(int index) {
    return kDigits[static_cast<size_t>(index)] == 4 ? 660 : 420;
}
constexpr int kRowRight = kMargin + 9 * kColumnWidth + 8 * kFieldGap;
constexpr int kWindowWidth = kRowRight + kMargin;

std::array<QString, 9> FieldTexts(const DoorEntry& door) {
    auto pad = [](unsigned value, int width) { return QString::fromStdString(HexPad(value, width)); };
    return {
        pad(door.RoomId, 4),    pad(door.BitFlag, 2), pad(door.Direction, 2), pad(door.CapX, 2),
        pad(door.CapY, 2),      pad(door.ScreenX, 2), pad(door.ScreenY, 2),   pad(door.DistanceToSpawn, 4),
        pad(door.AsmPointer, 4)};
}

unsigned FieldValue(const QLineEdit& box) {
    return HexValue(box.text().toStdString());
}

QChar LastDigit(const QString& text) {
    return text.isEmpty() ? QChar('0') : text.back();
}

// The picture drawn when its file is missing: an arrow for the direction, a bar across it
// for a door that closes behind the player.
QPixmap DrawnBubble(int direction, bool closing) {
    QPixmap picture(32, 32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2));
    painter.translate(16, 16);
    static constexpr int kAngles[4] = {0, 180, 90, 270};
    painter.rotate(kAngles[direction & 3]);
    painter.drawLine(-10, 0, 10, 0);
    painter.drawLine(10, 0, 4, -6);
    painter.drawLine(10, 0, 4, 6);
    if (closing) painter.drawLine(0, -9, 0, 9);
    return picture;
}

} // namespace

DoorForm1::DoorForm1(DoorEditorContext context, QWidget* parent)
    : UnsavedEditsDialog(parent, "Door Editor"), context_(std::move(context)),
      ownDocument_(context_.Document ? nullptr : std::make_unique<DoorDocument>()),
      document_(context_.Document ? *context_.Document : *ownDocument_) {
    if (context_.Services) AskThrough(*context_.Services);
    setObjectName("DoorForm1");
    CentreAtFirstShow(*this, parent);
    setWindowTitle(" Door Editor");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    showing_ = true; // until the fields show the first door
    BuildControls();
    document_.SetRoom(*context_.Rom, context_.RoomPc);
    std::string error;
    if (!document_.Reload(*context_.Rom, &error) && context_.Log) context_.Log("Doors not read: " + error);
    WatchAgainstRead(1, [this] { return document_.Modified(); });
    // A read or a save: the fields show the door as the document now holds it.
    connect(&document_, &RomDocument::Changed, this, [this](unsigned parts) {
        if (parts == RomDocument::kWhole) RefreshCurrentDoor(static_cast<int>(ShownRow()));
    });
    Form_Load();
    showing_ = false;
}

void DoorForm1::BuildControls() {
    QFont mono("Courier New");
    mono.setPointSizeF(9.75);
    setFixedSize(TwipsToPixels(kWindowWidth), TwipsToPixels(kWindowHeight));
    Bubble1 = NewLabel(this, "Bubble1", -1, {}, TwipsRect(kMargin, kMargin, 480, 480));
    Bubble1->installEventFilter(this);
    static constexpr const char* kNames[4] = {"Right", "Left", "Down", "Up"};
    for (int i = 0; i < 4; ++i) {
        Door1[static_cast<size_t>(i)] =
            NewOptionButton(this, nullptr, -1, kNames[i], TwipsRect(kMargin, 660 + 270 * i, kLeftWidth, 270));
        Door1[static_cast<size_t>(i)]->setObjectName(QString("Door1_%1").arg(i));
        connect(Door1[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { Door1_Click(i); });
    }
    DoorList1 = new QListWidget(this);
    DoorList1->setObjectName("DoorList1");
    DoorList1->setFont(mono);
    DoorList1->setGeometry(TwipsRect(kListLeft, kMargin, kRowRight - kListLeft, kDoorListHeight));
    connect(DoorList1, &QListWidget::itemClicked, this, [this] { DoorList1_Click(); });
    auto* filter = new HexKeyPressFilter(this);
    for (int i = 0, x = kMargin; i < 9; x += kColumnWidth + kFieldGap, ++i) {
        const auto at = static_cast<size_t>(i);
        DoorPropLabel[at] = NewLabel(this, "DoorPropLabel", i, kTips[at],
                                     TwipsRect(x, kNamesTop, kColumnWidth, kNamesHeight));
        DoorPropLabel[at]->setWordWrap(true);
        DoorPropLabel[at]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        DoorPropLabel[at]->setToolTip(kTips[at]);
        DoorProp1[at] = NewHexBox(this, "DoorProp1", i, kDigits[at], filter);
        DoorProp1[at]->setToolTip(kTips[at]);
        DoorProp1[at]->setFont(mono);
        DoorProp1[at]->setGeometry(TwipsRect(x, kDoorFieldsTop, FieldWidth(i), kFieldHeight));
        lastText_[at] = DoorProp1[at]->text();
        connect(DoorProp1[at], &QLineEdit::textChanged, this, [this, i](const QString&) {
            const QString before = lastText_[static_cast<size_t>(i)];
            lastText_[static_cast<size_t>(i)] = DoorProp1[static_cast<size_t>(i)]->text();
            DoorProp1_Change(i, before);
            StoreShownDoor();
        });
        CloneDoor1[at] = NewHexBox(this, "CloneDoor1", i, kDigits[at], filter);
        CloneDoor1[at]->setToolTip(kTips[at]);
        CloneDoor1[at]->setFont(mono);
        CloneDoor1[at]->setGeometry(TwipsRect(x, kCloneFieldsTop, FieldWidth(i), kFieldHeight));
    }
    cmdSaveDoors = NewButton(this, "cmdSaveDoors", -1, "Save Door Link",
                             TwipsRect(kMargin, 1800, kLeftWidth, kButtonHeight));
    connect(cmdSaveDoors, &QPushButton::clicked, this, [this] { cmdSaveDoors_Click(); });
    TransferClone = NewButton(this, "TransferClone", -1, "Link To Selected Door",
                              TwipsRect(kMargin, kButtonsTop, 2100, kButtonHeight));
    connect(TransferClone, &QPushButton::clicked, this, [this] { TransferClone_Click(); });
    ClearClones = NewButton(this, "ClearClones", -1, "Clear Saved Doors",
                            TwipsRect(kMargin + 2160, kButtonsTop, 1800, kButtonHeight));
    connect(ClearClones, &QPushButton::clicked, this, [this] { ClearClones_Click(); });
    CloneDoorList1 = new QListWidget(this);
    CloneDoorList1->setObjectName("CloneDoorList1");
    CloneDoorList1->setFont(mono);
    CloneDoorList1->setGeometry(
        TwipsRect(kMargin, kCloneListTop, kRowRight - kMargin, kWindowHeight - kMargin - kCloneListTop));
    connect(CloneDoorList1, &QListWidget::itemClicked, this,
            [this] { RefreshCloneDoor(CloneDoorList1->currentRow() + 1); });
    FocusTaker = NewOptionButton(this, "FocusTaker", -1, {}, QRect(-100, -100, 10, 10));
    KeepOffTabChain(*FocusTaker);
}

void DoorForm1::ReloadFromFile() {
    if (document_.Reload(*context_.Rom)) HandDoorsToRoom();
}

void DoorForm1::StoreShownDoor() {
    const size_t row = ShownRow();
    if (showing_ || row >= Doors().RoomDoors.size()) return;
    document_.SetDoor(row, DoorShown(Doors().RoomDoors[row]));
}

void DoorForm1::Form_Load() {
    filling_ = true;
    const RoomDoorList& doors = Doors();
    for (size_t n = 0; n < doors.RoomDoors.size(); ++n) {
        QString row = "Door $" + QString::fromStdString(HexPad(n, 2));
        if (n < doors.DoorOffsets.size())
            row += " - $" + QString::fromStdString(HexPad(static_cast<uint64_t>(doors.DoorOffsets[n]), 4));
        DoorList1->addItem(row);
    }
    const std::vector<SavedDoor>& saved = context_.Saved->Items;
    for (size_t n = 1; n < saved.size(); ++n)
        CloneDoorList1->addItem(QString::fromStdString(saved[n].Label));
    if (saved.size() > 1) {
        CloneDoorList1->setCurrentRow(static_cast<int>(saved.size()) - 2);
        RefreshCloneDoor(static_cast<int>(saved.size()) - 1);
    }
    // A door tile picks its door; a BTS past the list (or any other tile) picks door 0.
    int chosen = 0;
    if (context_.CursorBlockType == 9 && context_.CursorBts < DoorList1->count()) chosen = context_.CursorBts;
    DoorList1->setCurrentRow(chosen);
    MayShowChosenItem(*this, *DoorList1); // nothing is edited yet: the row counts as shown
    RefreshCurrentDoor(chosen);
    DoorProp1_Change(kDirectionBox, QString());
    filling_ = false;
}

void DoorForm1::SetField(int index, const QString& text) {
    DoorProp1[static_cast<size_t>(index)]->setText(text);
}

void DoorForm1::RefreshCurrentDoor(int n) {
    const bool wasFilling = filling_;
    const bool wasShowing = showing_;
    filling_ = true;
    showing_ = true;
    shownRow_ = static_cast<size_t>(std::max(n, 0));
    const std::vector<DoorEntry>& doors = Doors().RoomDoors;
    const DoorEntry door =
        n >= 0 && static_cast<size_t>(n) < doors.size() ? doors[static_cast<size_t>(n)] : DoorEntry{};
    const std::array<QString, 9> texts = FieldTexts(door);
    for (int i = 0; i < 9; ++i)
        SetField(i, texts[static_cast<size_t>(i)]);
    // A shown door keeps its stored caps even where their screen digit differs from the screen
    // fields: showing a door and saving it unedited must write back what the ROM holds.
    SetField(kCapXBox, texts[kCapXBox]);
    SetField(kCapYBox, texts[kCapYBox]);
    filling_ = wasFilling;
    showing_ = wasShowing;
}

void DoorForm1::RefreshCloneDoor(int n) {
    const std::vector<SavedDoor>& saved = context_.Saved->Items;
    if (n < 0 || static_cast<size_t>(n) >= saved.size()) return;
    const std::array<QString, 9> texts = FieldTexts(saved[static_cast<size_t>(n)].Door);
    for (size_t i = 0; i < 9; ++i)
        CloneDoor1[i]->setText(texts[i]);
}

void DoorForm1::DoorList1_Click() {
    if (!MayShowChosenItem(*this, *DoorList1)) return;
    RefreshCurrentDoor(DoorList1->currentRow());
}

void DoorForm1::LoadBubble(int direction) {
    const bool closing = bubbleTag_ == "1";
    const std::string name =
        std::string(closing ? "vorna_bubble_" : "vorna_no_bubble_") + std::to_string(direction & 3) + ".gif";
    QPixmap picture = PixmapThroughDoor(FilesPath("Images/" + name), FileOwner::User);
    if (picture.isNull()) picture = DrawnBubble(direction, closing);
    Bubble1->setPixmap(picture);
    Bubble1->setProperty("PictureName", QString::fromStdString(name));
}

void DoorForm1::DoorProp1_Change(int index, const QString& before) {
    const QString text = DoorProp1[static_cast<size_t>(index)]->text();
    if (text.size() < 2) return;
    if (index == kDirectionBox) {
        const unsigned v = FieldValue(*DoorProp1[kDirectionBox]);
        bubbleTag_ = v > 3 ? "1" : "0";
        const int d = static_cast<int>(v & 3);
        LoadBubble(d);
        const bool wasChecked = Door1[static_cast<size_t>(d)]->isChecked();
        Door1[static_cast<size_t>(d)]->setChecked(true);
        // Only a typed change runs the option's rule; the window's own filling never does.
        if (!filling_ && !wasChecked) Door1_Click(d);
        return;
    }
    if (index == kScreenXBox || index == kScreenYBox) {
        (void)before;
        SetField(kCapXBox,
                 QString(LastDigit(DoorProp1[kScreenXBox]->text())) + LastDigit(DoorProp1[kCapXBox]->text()));
        SetField(kCapYBox,
                 QString(LastDigit(DoorProp1[kScreenYBox]->text())) + LastDigit(DoorProp1[kCapYBox]->text()));
    }
}

void DoorForm1::Door1_Click(int index) {
    Door1[static_cast<size_t>(index)]->setChecked(true);
    const int flag = bubbleTag_ == "1" ? 1 : 0;
    SetField(kDirectionBox, QString::fromStdString(HexPad(4 * flag + index, 2)));
    SetField(kDistanceBox, index == 3 ? "01C0" : "8000");
    LoadBubble(index);
    const QChar sx = LastDigit(DoorProp1[kScreenXBox]->text());
    const QChar sy = LastDigit(DoorProp1[kScreenYBox]->text());
    static constexpr char kCapX[4] = {'2', 'E', '6', '6'};
    static constexpr char kCapY[4] = {'6', '6', '2', 'D'};
    if (context_.VariantLayout) {
        static constexpr char kVariant[4] = {'3', 'D', '3', 'D'};
        if (index < 2)
            SetField(kCapXBox, QString(sx) + kVariant[index]);
        else
            SetField(kCapYBox, QString(sy) + kVariant[index]);
        return;
    }
    SetField(kCapXBox, QString(sx) + kCapX[index]);
    SetField(kCapYBox, QString(sy) + kCapY[index]);
}

void DoorForm1::Bubble1_Click() {
    bubbleTag_ = bubbleTag_ == "1" ? "0" : "1";
    const unsigned v = FieldValue(*DoorProp1[kDirectionBox]);
    const int flag = bubbleTag_ == "1" ? 1 : 0;
    SetField(kDirectionBox, QString::fromStdString(HexPad(4 * flag + static_cast<int>(v & 3), 2)));
    LoadBubble(static_cast<int>(v & 3));
}

bool DoorForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Bubble1 && event->type() == QEvent::MouseButtonPress) {
        Bubble1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DoorForm1::TransferClone_Click() {
    const bool wasFilling = filling_;
    filling_ = true;
    for (size_t i = 0; i < 9; ++i)
        SetField(static_cast<int>(i), CloneDoor1[i]->text());
    filling_ = wasFilling;
}

void DoorForm1::ClearClones_Click() {
    context_.Saved->Clear();
    CloneDoorList1->clear();
}

bool DoorForm1::SaveEdits() {
    // The window stays: a close that asked closes it after, a door chosen in the list shows that door.
    return WriteDoors();
}

DoorEntry DoorForm1::DoorShown(DoorEntry door) const {
    auto byte = [this](int i) {
        return static_cast<uint8_t>(FieldValue(*DoorProp1[static_cast<size_t>(i)]));
    };
    auto word = [this](int i) {
        return static_cast<uint16_t>(FieldValue(*DoorProp1[static_cast<size_t>(i)]));
    };
    door.RoomId = word(0);
    door.BitFlag = byte(1);
    door.Direction = byte(2);
    door.CapX = byte(3);
    door.CapY = byte(4);
    door.ScreenX = byte(5);
    door.ScreenY = byte(6);
    door.DistanceToSpawn = word(7);
    door.AsmPointer = word(8);
    return door;
}

void DoorForm1::cmdSaveDoors_Click() {
    if (WriteDoors()) accept();
}

bool DoorForm1::WriteDoors() {
    FocusTaker->setFocus();
    const int row = static_cast<int>(ShownRow());
    const auto edited = EditedRanges(document_);
    const DocumentSaveResult result = document_.Save(*context_.Rom, AskingWindow(*this));
    switch (result.Outcome) {
    case DocumentSaveOutcome::ReadAgain:
        HandDoorsToRoom();
        return false;
    case DocumentSaveOutcome::NotWritten:
        return false;
    case DocumentSaveOutcome::Refused:
    case DocumentSaveOutcome::Failed:
        // The edits stay in the window so the user can try again; the ROM file is unchanged.
        if (context_.Log) context_.Log("Doors not saved: " + result.Message);
        if (context_.Services) ShowRefusedSaveAlert(*context_.Services, "Doors not saved: " + result.Message);
        return false;
    case DocumentSaveOutcome::NothingEdited:
        HandDoorsToRoom();
        return true;
    case DocumentSaveOutcome::Written:
        break;
    }
    HandDoorsToRoom();
    // The other windows show what this save wrote.
    ReadWindowsAgain(this);
    if (context_.ShowSaved) {
        std::string ranges;
        for (const auto& [start, end] : result.WrittenRanges.empty() ? edited : result.WrittenRanges)
            ranges += (ranges.empty() ? "" : ", ") + PcRangeText(start, end);
        context_.ShowSaved("Door $" + HexPad(row, 2) + " saved: " + ranges + " of room $" +
                           HexPad(context_.RoomPc, 6) + " in " + context_.Rom->RomPath);
    }
    return true;
}

void DoorForm1::HandDoorsToRoom() {
    if (context_.SetDoors && document_.Loaded()) context_.SetDoors(Doors());
}
