/*
 * Shows the QuickLox settings as number fields, bit check boxes and an event list, and writes them
 * back on Save SRM. The constructor builds all controls before Form_Load fills them from the
 * settings file. For the bit words the text field holds the value: a change of text sets the
 * boxes, a click on a box rewrites the text, and saving reads only the text. The settings as read
 * are kept in read_, so that words without a control are saved unchanged.
 */
#include "testroom/QuickLox1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "testroom/save_ram_builder.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

// The index picks both the text box in SRMVariable and the word in the settings; the row on the
// page follows the order of the array instead. So Reserve, index 8, stands in the third row.
struct FieldSpec {
    int index;
    const char* label;
};

// The fields of each page.
constexpr FieldSpec kStatusFields[] = {
    {0, "Energy [$09C2]"}, {1, "Max Energy [$09C4]"}, {8, "Reserve [$09D6]"}, {9, "Max Reserve [$09D4]"}};
constexpr FieldSpec kAmmoFields[] = {{2, "Missiles [$09C6]"},       {3, "Max Missiles [$09C8]"},
                                     {4, "Zivir Missiles [$09CA]"}, {5, "Max Zivir Missiles [$09CC]"},
                                     {6, "Power Bombs [$09CE]"},    {7, "Max Power Bombs [$09D0]"}};
// The order matters: entry 0 goes to Equipment page 1, entry 4 to page 5.
constexpr FieldSpec kBitFields[] = {{15, "Equipped Items [$09A2]"},
                                    {16, "Collected Items [$09A4]"},
                                    {17, "Equipped Beams [$09A6]"},
                                    {18, "Collected Beams [$09A8]"},
                                    {19, "Extra Item Bits [$09E4]"}};

// The bit stays hex text because it is stored as the box's tag and parsed again at each use.
struct BitSpec {
    const char* caption;
    const char* bit; // hex, the box's Tag
};
// Used twice, for the equipped and the collected items. Its 11 entries are counted as a plain 11
// in BuildControls, BoxesOfField and ItemsCheck_Click, so a new item means changing all of these.
constexpr BitSpec kItems[] = {{"Coil Form", "4"},    {"Spring Ball", "2"},     {"Bombs", "1000"},
                              {"Spin Strike", "8"},  {"Grapple", "4000"},      {"X-Ray Visor", "8000"},
                              {"Thermal Suit", "1"}, {"Gravity Suit", "20"},   {"High Jump", "100"},
                              {"Space Jump", "200"}, {"Speed Booster", "2000"}};
// Also used twice, for beams on and beams got; its length is the plain 5 in the code below.
constexpr BitSpec kBeams[] = {{"Wave Beam", "1"},
                              {"Ice Beam", "2"},
                              {"Splitter Beam", "4"},
                              {"Plasma Beam", "8"},
                              {"Charge Beam", "1000"}};
constexpr BitSpec kExtras[] = {{"Moon Walk", "1"}, {"Lava Suit", "2"}, {"Acid Suit", "4"}};
constexpr const char* kItemPageCaptions[] = {"Ammo",     "Equipped",  "Collected",
                                             "Beams On", "Beams Got", "Extra"};
constexpr const char* kMainPageCaptions[] = {"Tavra", "Events"};

// The words from here to kLastBitField are those shown as check boxes as well as text.
constexpr int kFirstBitField = 15;
constexpr int kLastBitField = 19;
constexpr int kLastDecimalField = 11; // fields 0-11 take decimal digits, the others hex
constexpr int kEventDigits = 4;

// The decimal text of a word: zero-padded on the left and cut to its last 4 characters.
QString DecimalFieldText(int16_t word) {
    // 99 becomes "000099" and then "0099"; 1500 becomes "00001500" and then "1500".
    const std::string text = std::string(4, '0') + std::to_string(word);
    return QString::fromStdString(text.substr(text.size() - 4));
}

// "1F" becomes "001F", and an empty box gives "0000", so an event always has four characters in
// the list.
QString PaddedEventText(const QString& typed) {
    const QString padded = QString(kEventDigits, '0') + typed;
    return padded.right(kEventDigits);
}

QFrame* NewPage(QWidget* parent, const char* name, int index) {
    auto* page = new QFrame(parent);
    NameControl(*page, name, index);
    // The code that fills the pages casts this layout to QGridLayout unchecked, so each page must
    // get a grid here.
    page->setLayout(new QGridLayout);
    return page;
}

} // namespace

QuickLox1::QuickLox1(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("QuickLox1");
    CentreAtFirstShow(*this, parent);
    setWindowTitle("QuickLox Settings");
    BuildControls();
    Form_Load();
}

void QuickLox1::BuildControls() {
    auto* root = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    root->addLayout(groups);

    // Sized in advance because the pages fill it by index and out of order. Indexes without a text
    // box, such as 10 to 14, stay null and must not be used.
    SRMVariable.assign(kFieldCount, nullptr);
    auto addField = [this](QFrame* page, int row, const FieldSpec& spec) {
        auto* grid = static_cast<QGridLayout*>(page->layout());
        grid->addWidget(NewLabel(page, spec.label), row, 0);
        auto* box = NewTextBox(page, "SRMVariable", spec.index, "0000", {}, 4);
        // Sends the key presses of the box through eventFilter, which limits what can be typed.
        box->installEventFilter(this);
        const int index = spec.index;
        connect(box, &QLineEdit::textChanged, this, [this, index] { SRMVariable_Change(index); });
        grid->addWidget(box, row, 1);
        SRMVariable[static_cast<size_t>(spec.index)] = box;
    };
    // Adds one bit box across both columns. The handler comes in as a member pointer, so that
    // items, beams and extras share this code. Boxes are appended, so callers must add them in the
    // order of their index.
    auto newBox = [this](QFrame* page, const char* name, int index, const BitSpec& spec, int row,
                         std::vector<QCheckBox*>& boxes, void (QuickLox1::*click)(int)) {
        auto* box = NewCheckBox(page, name, index, spec.caption);
        SetTag(*box, spec.bit);
        // Qt sends clicked for the user's clicks but not for setChecked, so boxes set from the
        // text do not come back through here.
        connect(box, &QCheckBox::clicked, this, [this, click, index] { (this->*click)(index); });
        static_cast<QGridLayout*>(page->layout())->addWidget(box, row, 0, 1, 2);
        boxes.push_back(box);
    };

    // "Tavra / Events"
    auto* left = new QFrame(this);
    left->setFrameShape(QFrame::StyledPanel);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(NewLabel(left, "Tavra / Events"));
    auto* mainTabs = new QHBoxLayout;
    leftLayout->addLayout(mainTabs);
    for (int i = 0; i < kMainPages; ++i) {
        auto* button = NewButton(left, "MainPage", i, kMainPageCaptions[i]);
        button->setCheckable(true);
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, [this, i] { MainPage_Click(i); });
        mainTabs->addWidget(button);
        MainPage.push_back(button);
        MainFrame.push_back(NewPage(left, "MainFrame", i));
        leftLayout->addWidget(MainFrame.back());
    }
    int row = 0;
    for (const FieldSpec& spec : kStatusFields)
        addField(MainFrame[0], row++, spec);
    // Each box belongs to the page of its own number, but is placed in the grid later, when its
    // row is known.
    for (int i = 0; i < 2; ++i) {
        auto* box = NewCheckBox(MainFrame[static_cast<size_t>(i)], "SRMVariableCheck", i,
                                i == 0 ? "Invulnerable (No Damage)" : "Reveal All Area Maps");
        SRMVariableCheck.push_back(box);
    }
    // The four status fields have moved row on to 4, so the box lands right below them.
    static_cast<QGridLayout*>(MainFrame[0]->layout())->addWidget(SRMVariableCheck[0], row, 0, 1, 2);
    {
        QFrame* page = MainFrame[1];
        auto* grid = static_cast<QGridLayout*>(page->layout());
        grid->addWidget(NewLabel(page, "Choose Event Bits to set when using QuickLox"), 0, 0, 1, 3);
        EventValue = NewTextBox(page, "EventValue", -1, "0000", {}, kEventDigits);
        EventValue->installEventFilter(this);
        grid->addWidget(EventValue, 1, 0);
        for (int i = 0; i < 2; ++i) {
            auto* button = NewButton(page, "EventSetting", i, i == 0 ? "Add Event" : "Remove Event");
            connect(button, &QPushButton::clicked, this, [this, i] { EventSetting_Click(i); });
            grid->addWidget(button, 1, 1 + i);
            EventSetting.push_back(button);
        }
        EventList = new QComboBox(page);
        EventList->setObjectName("EventList");
        grid->addWidget(EventList, 2, 0, 1, 3);
        grid->addWidget(SRMVariableCheck[1], 3, 0, 1, 3);
    }
    groups->addWidget(left);

    // "Equipment"
    auto* right = new QFrame(this);
    right->setFrameShape(QFrame::StyledPanel);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(NewLabel(right, "Equipment"));
    ItemsFrame1 = new QWidget(right);
    ItemsFrame1->setObjectName("ItemsFrame");
    auto* itemTabs = new QHBoxLayout(ItemsFrame1);
    rightLayout->addWidget(ItemsFrame1);
    for (int i = 0; i < kItemPages; ++i) {
        auto* button = NewButton(ItemsFrame1, "ItemPage", i, kItemPageCaptions[i]);
        button->setCheckable(true);
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, [this, i] { ItemPage_Click(i); });
        itemTabs->addWidget(button);
        ItemPage.push_back(button);
        SettingsFrame.push_back(NewPage(right, "SettingsFrame", i));
        rightLayout->addWidget(SettingsFrame.back());
    }
    row = 0;
    for (const FieldSpec& spec : kAmmoFields)
        addField(SettingsFrame[0], row++, spec);
    // Row 0 holds the word itself; the boxes for its bits start at row 1.
    for (int page = 1; page <= 5; ++page) {
        const FieldSpec& spec = kBitFields[page - 1];
        addField(SettingsFrame[static_cast<size_t>(page)], 0, spec);
    }
    // The first pass makes boxes 0 to 10 on page 1 (equipped), the second 11 to 21 on page 2
    // (collected). Bombs, entry 2, are thus box 2 and box 13, both in row 3. BoxesOfField and the
    // click handlers rely on this split.
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 11; ++i)
            newBox(SettingsFrame[static_cast<size_t>(1 + copy)], "ItemsCheck", copy * 11 + i, kItems[i],
                   1 + i, ItemsCheck, &QuickLox1::ItemsCheck_Click);
    // The same split for beams: boxes 0 to 4 on page 3, 5 to 9 on page 4.
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 5; ++i)
            newBox(SettingsFrame[static_cast<size_t>(3 + copy)], "BeamsCheck", copy * 5 + i, kBeams[i], 1 + i,
                   BeamsCheck, &QuickLox1::BeamsCheck_Click);
    for (int i = 0; i < 3; ++i)
        newBox(SettingsFrame[5], "ExtraCheck", i, kExtras[i], 1 + i, ExtraCheck,
               &QuickLox1::ExtraCheck_Click);
    groups->addWidget(right);

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    SaveSRM = NewButton(this, "SaveSRM", -1, "Save SRM");
    CancelSRM = NewButton(this, "CancelSRM", -1, "Cancel");
    connect(SaveSRM, &QPushButton::clicked, this, [this] { SaveSRM_Click(); });
    connect(CancelSRM, &QPushButton::clicked, this, [this] { CancelSRM_Click(); });
    buttons->addStretch();
    buttons->addWidget(SaveSRM);
    buttons->addWidget(CancelSRM);
    // Only takes the focus from a page button; it lies outside the visible area.
    FocusTaker = NewOptionButton(this, "FocusTaker", -1, {}, QRect(-100, -100, 10, 10));
    KeepOffTabChain(*FocusTaker);

    // Page 0 of both groups starts pressed; page 5 waits for the ROM's mark.
    ShowPage(MainFrame, 0);
    MainPage[0]->setChecked(true);
    ShowPage(SettingsFrame, 0);
    ItemPage[0]->setChecked(true);
    ItemPage[5]->setVisible(false);
}

void QuickLox1::Form_Load() {
    // Put back at the end rather than set to false, so that a load already under way around this
    // one stays marked.
    const bool wasLoading = state_.IsLoading;
    state_.IsLoading = true;
    // A path from the tables goes before the default file. SaveSRM_Click makes the same choice, so
    // that the file read here is the one written.
    const std::string path = state_.Tables.Paths.QuickLoxIniPath.empty()
                                 ? FilesPath("testroom/QuickLox.ini").string()
                                 : state_.Tables.Paths.QuickLoxIniPath;
    const QuickLoxRead read = ReadQuickLoxSettings(path);
    // A log line does not stop the load: the settings that came with it are still shown.
    if (!read.LogLine.empty()) state_.Log.AddTaskLogLine(read.LogLine);
    read_ = read.Settings;
    const auto& words = read_.Words;
    for (int i = 0; i <= 9; ++i)
        SRMVariable[static_cast<size_t>(i)]->setText(DecimalFieldText(words[static_cast<size_t>(i)]));
    // Setting the text also sets the check boxes, through SRMVariable_Change. The loop stops short
    // of the last bit field, which depends on the ROM and is filled below.
    for (int i = kFirstBitField; i < kLastBitField; ++i)
        SRMVariable[static_cast<size_t>(i)]->setText(
            QString::fromStdString(HexPad(words[static_cast<size_t>(i)], 4)));
    EventList->clear();
    for (const uint16_t event : read_.Events) {
        const QString item = "$" + QString::fromStdString(HexPad(event, 4));
        // An event listed twice in the file is shown once, and so is saved once.
        if (EventList->findText(item) < 0) EventList->addItem(item);
    }
    EventList->setEnabled(EventList->count() > 0);
    if (EventList->count() > 0) EventList->setCurrentIndex(0);
    // Any value but 0 ticks the box; saving then writes plain 1.
    SRMVariableCheck[0]->setChecked(words[kQlInvulnerable] != 0);
    SRMVariableCheck[1]->setChecked(words[kQlRevealMaps] != 0);

    // Page 5 (the extra item bits) only on ROMs that keep them.
    std::optional<uint16_t> mark;
    // If the ROM does not open, or the word cannot be read, the mark stays empty. An empty
    // optional equals no value, so the page stays hidden.
    if (std::optional<RomReader> rom = RomReader::Open(state_.Rom)) mark = rom->Word(kExtraItemBitsMarkPc);
    const bool extraBits = mark == kExtraItemBitsMark;
    ItemPage[5]->setVisible(extraBits);
    if (extraBits)
        SRMVariable[kLastBitField]->setText(QString::fromStdString(HexPad(words[kQlExtraBits], 4)));
    state_.IsLoading = wasLoading;
}

bool QuickLox1::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Everything except key presses in a text box takes the dialog's normal course.
    if (!box || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    // The event box gets -1, which fails the range test below and so takes hex digits; the number
    // fields up to kLastDecimalField take decimal ones.
    const int index = box == EventValue ? -1 : ControlIndex(*box);
    return FilterHexKeyInto(*box, *static_cast<QKeyEvent*>(event), index >= 0 && index <= kLastDecimalField);
}

// Finds the check boxes that mirror a bit word, relying on the order in which BuildControls
// appended them. Field 16, for instance, gets boxes 11 to 21. A field without boxes gives an empty
// list.
std::vector<QCheckBox*> QuickLox1::BoxesOfField(int field) const {
    auto slice = [](const std::vector<QCheckBox*>& boxes, size_t from, size_t count) {
        return std::vector<QCheckBox*>(boxes.begin() + static_cast<std::ptrdiff_t>(from),
                                       boxes.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    switch (field) {
    case 15:
        return slice(ItemsCheck, 0, 11);
    case 16:
        return slice(ItemsCheck, 11, 11);
    case 17:
        return slice(BeamsCheck, 0, 5);
    case 18:
        return slice(BeamsCheck, 5, 5);
    case 19:
        return ExtraCheck;
    default:
        return {};
    }
}

void QuickLox1::SRMVariable_Change(int index) {
    // The number fields send their changes here too, but have no boxes to set.
    if (index < kFirstBitField || index > kLastBitField) return;
    const std::vector<QCheckBox*> boxes = BoxesOfField(index);
    if (boxes.empty()) return; // still being built
    // Together with the signal blocker below, this keeps a box set from the text from writing back
    // to that text.
    settingBoxes_ = true;
    const QString text = SRMVariable[static_cast<size_t>(index)]->text();
    const uint32_t value = HexValue(text.toStdString());
    for (QCheckBox* box : boxes) {
        const QSignalBlocker quiet(box);
        // A half-typed word ticks nothing: at "100" all item boxes are clear, and at "1004" Bombs
        // (1000) and Coil Form (4) are ticked.
        box->setChecked(text.size() == 4 && (value & HexValue(Tag(*box).toStdString())) != 0);
    }
    settingBoxes_ = false;
}

void QuickLox1::BoxClicked(QCheckBox& box, int field) {
    if (settingBoxes_) return;
    QLineEdit& text = *SRMVariable[static_cast<size_t>(field)];
    uint32_t value = HexValue(text.text().toStdString());
    const uint32_t bit = HexValue(Tag(box).toStdString());
    // Adding and subtracting rely on the box having shown its bit's state before the click. From
    // 1004, unticking Coil Form gives 1000 and ticking Spring Ball gives 1006.
    value = box.isChecked() ? value + bit : value - bit;
    // The new text runs SRMVariable_Change, which sets all boxes of the word again from the
    // result.
    text.setText(QString::fromStdString(HexPad(static_cast<uint16_t>(value), 4)));
}

void QuickLox1::ItemsCheck_Click(int index) {
    // Box 13 belongs to the second set and so changes word 16, the collected items.
    BoxClicked(*ItemsCheck[static_cast<size_t>(index)], index < 11 ? 15 : 16);
}

void QuickLox1::BeamsCheck_Click(int index) {
    BoxClicked(*BeamsCheck[static_cast<size_t>(index)], index < 5 ? 17 : 18);
}

void QuickLox1::ExtraCheck_Click(int index) {
    BoxClicked(*ExtraCheck[static_cast<size_t>(index)], 19);
}

void QuickLox1::ShowPage(std::vector<QFrame*>& pages, int index) {
    // Pages are disabled as well as hidden, and all of them first, so that just the chosen one is
    // left usable. The index must be that of an existing page.
    for (QFrame* page : pages) {
        page->setVisible(false);
        page->setEnabled(false);
    }
    pages[static_cast<size_t>(index)]->setVisible(true);
    pages[static_cast<size_t>(index)]->setEnabled(true);
}

void QuickLox1::MainPage_Click(int index) {
    if (!state_.IsLoading) FocusTaker->setFocus();
    ShowPage(MainFrame, index);
    // A checkable button flips at each click. Setting all of them again keeps the button of the
    // shown page pressed when it is clicked a second time.
    for (int i = 0; i < kMainPages; ++i)
        MainPage[static_cast<size_t>(i)]->setChecked(i == index);
}

void QuickLox1::ItemPage_Click(int index) {
    if (!state_.IsLoading) FocusTaker->setFocus();
    ShowPage(SettingsFrame, index);
    // As for the main pages, this undoes the flip when the shown page's own button is clicked.
    for (int i = 0; i < kItemPages; ++i)
        ItemPage[static_cast<size_t>(i)]->setChecked(i == index);
}

void QuickLox1::EventSetting_Click(int index) {
    if (index == 0) {
        const QString text = PaddedEventText(EventValue->text());
        // Items are a "$" and four characters, so matching the end compares the whole number. An
        // event already listed adds nothing and leaves the selection alone.
        for (int i = 0; i < EventList->count(); ++i)
            if (EventList->itemText(i).endsWith(text)) return;
        EventList->addItem("$" + text);
        EventList->setCurrentIndex(EventList->count() - 1);
        EventList->setEnabled(true);
        return;
    }
    const int selected = EventList->currentIndex();
    // With an empty list the current index is -1 and there is nothing to remove.
    if (selected < 0) return;
    EventList->removeItem(selected);
    if (EventList->count() == 0) {
        EventList->setEnabled(false);
        return;
    }
    // The item after the removed one takes its index and becomes selected. When the last of three
    // goes, index 2 is cut to 1, the new last item.
    EventList->setCurrentIndex(std::min(selected, EventList->count() - 1));
}

void QuickLox1::SaveSRM_Click() {
    QuickLoxSettings settings = read_; // words 10-14, 20-22 and 25 as they were read
    auto& words = settings.Words;
    // toInt gives 0 for an empty box, so a cleared field is saved as 0; four digits reach 9999 at
    // most, which fits the signed word.
    for (int i = 0; i <= 9; ++i)
        words[static_cast<size_t>(i)] =
            static_cast<int16_t>(SRMVariable[static_cast<size_t>(i)]->text().toInt());
    // The word is signed but its 16 bits are kept: "8000" is stored as -32768 and stands for the
    // same bit.
    for (int i = kFirstBitField; i <= kLastBitField; ++i)
        words[static_cast<size_t>(i)] =
            static_cast<int16_t>(HexValue(SRMVariable[static_cast<size_t>(i)]->text().toStdString()));
    words[kQlInvulnerable] = SRMVariableCheck[0]->isChecked() ? 1 : 0;
    words[kQlRevealMaps] = SRMVariableCheck[1]->isChecked() ? 1 : 0;
    // The list replaces the events read. The last four characters leave out the "$", so "$001F" is
    // saved as 1F hex.
    settings.Events.clear();
    for (int i = 0; i < EventList->count(); ++i)
        settings.Events.push_back(
            static_cast<uint16_t>(HexValue(EventList->itemText(i).right(4).toStdString())));

    const std::string path = state_.Tables.Paths.QuickLoxIniPath.empty()
                                 ? FilesPath("testroom/QuickLox.ini").string()
                                 : state_.Tables.Paths.QuickLoxIniPath;
    const WriteStatus written = WriteQuickLoxSettings(path, settings);
    if (!written.ok) {
        // The window stays open so that nothing typed is lost.
        state_.Log.AddTaskLogLine("QuickLox settings not saved - " + written.message);
        state_.Log.AddTaskLogLine(NotWrittenLogLine(path, written.message));
        return;
    }
    // Reached only after a successful write, so an accepted dialog means that the settings are in
    // the file.
    accept();
}

void QuickLox1::CancelSRM_Click() {
    reject();
}
