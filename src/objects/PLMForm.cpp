// The PLM editor window: layout, opening and closing, the picture list and id box, the
// parameter boxes, the info text, the type frames with the instruction patch, the scroll-PLM
// and save-station buttons and the marker offsets.
#include "objects/PLMForm.h"
#include "objects/document_fields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/alert_table.h"
#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "core/space_text.h"
#include "core/task_log.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "document/rom_opening.h"
#include "objects/address_box.h"
#include "objects/enemies_folder.h"
#include "objects/hex_box_word.h"
#include "objects/plm_instructions.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "room/plm_offsets.h"
#include "room/scroll_plm.h"
#include "widgets/HexBox.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/door_pixmap.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"
#include "widgets/window_placement.h"

namespace fs = std::filesystem;

namespace {

constexpr char kNoInfoText[] = "[NO INFO FILE FOUND]";
constexpr char kVariablesHeading[] = "                Variables";
constexpr char kMainVariableHeading[] = "Main PLM Variable";
constexpr char kScrollEditTitle[] = " Level Editor - Editing Scroll PLM";
constexpr char kVariantRomMark = '?';
constexpr int kAlertScrollPLMEditor = 13;
constexpr int kAlertInvalidScrollPointer = 14;

} // namespace

std::function<void(PLMForm&)>& PLMForm::ShownHook() {
    static std::function<void(PLMForm&)> hook;
    return hook;
}

PLMForm::PLMForm(AppState& state, PLMFormHost host, QWidget* owner)
    : UnsavedEditsDialog(owner, "PLM Editor"),
      ownInstructions_(host.Instructions ? nullptr : std::make_unique<PLMInstructionsDocument>()),
      instructions_(host.Instructions ? *host.Instructions : *ownInstructions_), state_(state),
      host_(std::move(host)) {
    if (host_.Services) AskThrough(*host_.Services);
    setObjectName("PLMForm");
    setWindowTitle(" PLM Editor");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(TwipsToPixels(6240), TwipsToPixels(5400));

    FocusTaker = new QWidget(this);
    FocusTaker->setObjectName("FocusTaker");
    KeepOffTabChain(*FocusTaker);
    FocusTaker->setGeometry(-100, -100, 10, 10);
    // The editor opens with no box focused, as it did while the focus taker was its first Tab stop.
    FocusTaker->setFocus();

    BuildSelector();
    BuildVariables();
    BuildTypeFrames();
    BuildInfo();
    // Every box but the info text takes only hex keys.
    InstallWindowHexKeyFilter(*this, {PLMInfoText1});
    // The room's PLM entry: compared with the entry the room holds.
    WatchAgainstRead(kEntryEdits, [this] {
        const std::vector<PLMEntry>& entries = state_.Document.Room().PLMs.Entries;
        const int n = PLMIndex();
        return n >= 0 && n < static_cast<int>(entries.size()) &&
               !(EntryShown(entries[static_cast<size_t>(n)]) == entries[static_cast<size_t>(n)]);
    });
    // The instructions' argument of the PLM's class (door hits, upgrade flag, expansion value).
    WatchAgainstRead(kInstructionEdits, [this] { return instructions_.Modified(); });
    for (QLineEdit* box : {PLMDoorHits, PLMUpgFlag, PLMExpValue})
        connect(box, &QLineEdit::textChanged, this, [this, box] { StoreArgument(*box); });
    connect(&instructions_, &RomDocument::Changed, this, [this](unsigned parts) {
        if (parts == RomDocument::kWhole) ShowArgument();
    });
    Load();
}

PLMForm::~PLMForm() = default;

int PLMForm::PLMIndex() const {
    return host_.PLMIndex ? host_.PLMIndex() : 0;
}

std::string PLMForm::Folder() const {
    return state_.Tables.Paths.PLMFolder;
}

uint16_t PLMForm::ImageId(const QString& idText) const {
    PLMEntry probe;
    probe.Id = static_cast<uint16_t>(HexWordValue(idText.toStdString()));
    const int n = PLMIndex();
    const std::vector<PLMEntry>& entries = state_.Document.Room().PLMs.Entries;
    if (n >= 0 && n < static_cast<int>(entries.size())) probe.RomId = entries[static_cast<size_t>(n)].RomId;
    return PLMEntryRomId(probe, state_.Rom.IsPal);
}

// --- Layout -----------------------------------------------------------------------------------

void PLMForm::BuildSelector() {
    QGroupBox* frame = NewFrame(this, "PLM Selector", TwipsRect(15, 0, 2955, 2085));
    PLMList = new QListWidget(frame);
    PLMList->setObjectName("PLMList");
    PLMList->setFont(QFont("Courier New"));
    PLMList->setGeometry(TwipsRect(120, 240, 1200, 1095));
    PLMList->setUniformItemSizes(true);
    PLMList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(PLMList, &QListWidget::itemPressed, this, [this] { PLMList_Click(); });
    connect(PLMList, &QListWidget::currentRowChanged, this, [this] {
        if (!listAdjusting_ && !loading_) PLMList_Click();
    });

    PLMPreview = NewLabel(frame, "PLMPreview", -1, {}, TwipsRect(1440, 240, 1380, 1110));
    PLMPreview->setAlignment(Qt::AlignCenter);

    auto* fake = NewTextBox(frame, "PLMTypeFake", -1, {}, BoxTwips(1590, 1410, 4));
    fake->setEnabled(false);
    auto* dollar = NewDollarLabel(frame, BoxTwips(1590, 1410, 4));
    dollar->setObjectName("Enemylabel1_5");
    PLMType = NewTextBox(frame, "PLMType", -1, "0000", BoxTwips(1590, 1410, 4), 4);
    PLMType->setFrame(false);
    connect(PLMType, &QLineEdit::textEdited, this, [this] { PLMType_Change(); });

    // Beside the id box, left of "Save" and "Cancel".
    DefaultCheck =
        NewCheckBox(frame, "DefaultCheck", -1, "Use As Default", TwipsRect(60, 1410, 1380, kBoxTwips));
    connect(DefaultCheck, &QCheckBox::clicked, this, [this] { DefaultCheck_Click(); });

    SavePLM = NewButton(frame, "SavePLM", -1, "Save", ButtonTwips(1230, 1725, 735), ButtonKeys::NoFocus);
    CancelPLM =
        NewButton(frame, "CancelPLM", -1, "Cancel", ButtonTwips(2010, 1725, 735), ButtonKeys::NoFocus);
    connect(SavePLM, &QPushButton::clicked, this, [this] { SavePLM_Click(); });
    connect(CancelPLM, &QPushButton::clicked, this, [this] { CancelPLM_Click(); });
}

void PLMForm::BuildVariables() {
    QGroupBox* frame = NewFrame(this, "PLM Editor", TwipsRect(3000, 0, 3195, 1005));
    PLMInfoLabel0 = NewLabel(frame, kVariablesHeading, LabelTwips(120, 240, 2900));
    PLMInfoLabel0->setObjectName("PLMInfoLabel_0");
    HexLabel[0] = NewDollarLabel(frame, BoxTwips(420, 570, 4));
    HexLabel[0]->setObjectName("HexLabel_0");
    PLMVariable1 = NewTextBox(frame, "PLMVariable1", -1, "0000", BoxTwips(420, 570, 4), 4);
    HexLabel[1] = NewDollarLabel(frame, BoxTwips(1800, 570, 4));
    HexLabel[1]->setObjectName("HexLabel_1");
    PLMVariable2 = NewTextBox(frame, "PLMVariable2", -1, "0000", BoxTwips(1800, 570, 4), 4);
}

void PLMForm::BuildTypeFrames() {
    QWidget* sizeFrame = new QWidget(this);
    sizeFrame->setObjectName("PLMSizeFrame");
    sizeFrame->setGeometry(TwipsRect(3000, 1020, 3195, 2055));
    PLMTypeFrames = new QStackedWidget(sizeFrame);
    PLMTypeFrames->setObjectName("PLMTypeFrames");
    PLMTypeFrames->setGeometry(TwipsRect(0, 0, 3195, 1500));
    const char* captions[] = {"Standard PLM", "Upgrade PLM", "Expansion PLM",
                              "Door PLM",     "Scroll PLM",  "Save Station PLM"};
    for (int i = 0; i < 6; ++i) {
        auto* frame = NewFrame(nullptr, captions[i], {}, "PLMTypeFrame", i);
        PLMTypeFrame[static_cast<size_t>(i)] = frame;
        PLMTypeFrames->addWidget(frame);
    }
    auto* standard = NewLabel(PLMTypeFrame[0], "Standard PLM not editable No values to change ",
                              LabelTwips(120, 300, 2900, 600));
    standard->setWordWrap(true);

    // Upgrade
    NewDollarLabel(PLMTypeFrame[1], BoxTwips(270, 300, 4));
    PLMUpgFlag = NewTextBox(PLMTypeFrame[1], "PLMUpgFlag", -1, "0000", BoxTwips(270, 300, 4), 4);
    PLMUpgradeLabel = NewLabel(PLMTypeFrame[1], "Item Bitflag    Suit", LabelTwips(1200, 315, 1900));
    PLMUpgradeLabel->setObjectName("PLMUpgradeLabel");
    PLMUpgradeInfoLabel[0] =
        NewLabel(PLMTypeFrame[1], "Bitflag Sets $09A2 - $09A4", LabelTwips(120, 690, 2900));
    SavePLMData[1] = NewButton(PLMTypeFrame[1], "SavePLMData", 1, "Save PLM Instructions",
                               ButtonTwips(120, 1050, 2000), ButtonKeys::NoFocus);
    // Expansion
    NewDollarLabel(PLMTypeFrame[2], BoxTwips(270, 300, 4));
    PLMExpValue = NewTextBox(PLMTypeFrame[2], "PLMExpValue", -1, "0000", BoxTwips(270, 300, 4), 4);
    NewLabel(PLMTypeFrame[2], "Expansion Value", LabelTwips(1200, 315, 1900));
    PLMUpgradeInfoLabel[2] =
        NewLabel(PLMTypeFrame[2], "How much each item is worth", LabelTwips(120, 690, 2900));
    SavePLMData[2] = NewButton(PLMTypeFrame[2], "SavePLMData", 2, "Save PLM Instructions",
                               ButtonTwips(120, 1050, 2000), ButtonKeys::NoFocus);
    // Door
    NewDollarLabel(PLMTypeFrame[3], BoxTwips(270, 300, 4));
    PLMDoorHits = NewTextBox(PLMTypeFrame[3], "PLMDoorHits", -1, "00", BoxTwips(270, 300, 2), 2);
    NewLabel(PLMTypeFrame[3], "Door Strength Value", LabelTwips(1200, 315, 1900));
    PLMUpgradeInfoLabel[1] =
        NewLabel(PLMTypeFrame[3], "How many hits to open door", LabelTwips(120, 690, 2900));
    SavePLMData[0] = NewButton(PLMTypeFrame[3], "SavePLMData", 0, "Save PLM Instructions",
                               ButtonTwips(120, 1050, 2000), ButtonKeys::NoFocus);
    for (int i = 0; i < 3; ++i) {
        NameControl(*PLMUpgradeInfoLabel[static_cast<size_t>(i)], "PLMUpgradeInfoLabel", i);
        connect(SavePLMData[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { SavePLMData_Click(i); });
    }
    // Scroll and save station
    NewLabel(PLMTypeFrame[4], "Change Room Scrolls when PLM is touched ", LabelTwips(120, 300, 2900, 500))
        ->setWordWrap(true);
    EditPLMScroll = NewButton(PLMTypeFrame[4], "EditPLMScroll", -1, "Edit PLM Scroll Data",
                              ButtonTwips(120, 1050, 2400), ButtonKeys::NoFocus);
    connect(EditPLMScroll, &QPushButton::clicked, this, [this] { EditPLMScroll_Click(); });
    NewLabel(PLMTypeFrame[5], "Set Tavra' spawn point when loading game ", LabelTwips(120, 300, 2900, 500))
        ->setWordWrap(true);
    EditPLMSave = NewButton(PLMTypeFrame[5], "EditPLMSave", -1, "Edit Save Station Data",
                            ButtonTwips(120, 1050, 2400), ButtonKeys::NoFocus);
    connect(EditPLMSave, &QPushButton::clicked, this, [this] { EditPLMSave_Click(); });
    // As the window is laid out the scroll frame lies on top.
    PLMTypeFrames->setCurrentIndex(static_cast<int>(PLMFrame::Scroll));

    QGroupBox* offsets = NewFrame(sizeFrame, "PLM Offset", TwipsRect(0, 1440, 3195, 615));
    offsets->setObjectName("PLMOffsetFrame");
    const char* axes[] = {"X", "Y"};
    for (int i = 0; i < 2; ++i) {
        NewLabel(offsets, axes[i], LabelTwips(120 + 900 * i, 255, 150));
        PLMOffset[static_cast<size_t>(i)] =
            NewTextBox(offsets, "PLMOffset", i, "00", BoxTwips(300 + 900 * i, 240, 2), 2);
    }
    SavePLMOffset = NewButton(offsets, "SavePLMOffset", 0, "Save Offset", ButtonTwips(1920, 240, 1150),
                              ButtonKeys::NoFocus);
    connect(SavePLMOffset, &QPushButton::clicked, this, [this] { SavePLMOffset_Click(); });
}

void PLMForm::BuildInfo() {
    QGroupBox* frame = NewFrame(this, "PLM Info", TwipsRect(15, 3090, 6180, 2250));
    PLMInfoText1 = NewTextArea(frame, "PLMInfoText1", TwipsRect(120, 240, 5940, 1500));
    PLMInfoText1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const char* captions[] = {"Save PLM Info", "Load PLM Info", "..."};
    const int lefts[] = {120, 1800, 3480};
    for (int i = 0; i < 3; ++i) {
        QPushButton* button =
            NewButton(frame, "PLMInfoCommand1", i, captions[i],
                      ButtonTwips(lefts[i], 1830, i == 2 ? 600 : 1560), ButtonKeys::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { PLMInfoCommand1_Click(i); });
        PLMInfoCommand1[static_cast<size_t>(i)] = button;
    }
    PLMInfoCommand1[2]->setToolTip("Edit with Notepad");
}

// --- Opening and closing ----------------------------------------------------------------------

void PLMForm::Load() {
    loading_ = true;
    SetFormTopmost(host_.AlwaysOnTop, objectName());
    if (host_.AlwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!host_.Icon.isNull()) setWindowIcon(host_.Icon);
    const int n = PLMIndex();
    setWindowTitle(QString::fromStdString(" PLM Editor - PLM Index $" + HexPad(n, 2)));
    const WindowEdges& place = state_.Preferences.Stored.WindowPositions[kSlotPLMWindow];
    // No place kept yet: over the level editor that opens it.
    if (place.Left != 0 || place.Top != 0)
        PlaceAtStoredEdges(*this, place);
    else
        CentreWindowOn(*this, parentWidget());

    PLMOffsetLines = ReadPLMOffsetLines(fs::path(Folder()) / kPLMOffsetFileName);
    {
        const QSignalBlocker blocker(PLMList);
        PLMList->clear();
        for (const std::string& row : SpeciesListRows(Folder()))
            PLMList->addItem(QString::fromStdString(row));
    }
    const std::vector<PLMEntry>& entries = state_.Document.Room().PLMs.Entries;
    const bool valid = n >= 0 && n < static_cast<int>(entries.size());
    const PLMEntry entry = valid ? entries[static_cast<size_t>(n)] : PLMEntry{};
    const QString id = QString::fromStdString(HexPad(entry.Id, 4));
    loading_ = false;
    for (int row = 0; row + 1 < PLMList->count(); ++row) {
        if (!PLMList->item(row)->text().endsWith(id)) continue;
        {
            const QSignalBlocker blocker(PLMList);
            PLMList->setCurrentRow(row);
        }
        PLMList_Click();
        break;
    }
    SetBoxText(PLMType, id);
    SetBoxText(PLMVariable1, QString::fromStdString(HexPad(entry.Parameter, 4)));
    LoadPlmInfo();
    const bool longEntries = (state_.Rom.RomFlagBits & kLongPLMEntriesFlag) != 0;
    PLMVariable2->setEnabled(longEntries);
    PLMVariable2->setVisible(longEntries);
    HexLabel[1]->setEnabled(longEntries);
    HexLabel[1]->setVisible(longEntries);
    PLMInfoLabel0->setText(longEntries ? kVariablesHeading : kMainVariableHeading);
    SetBoxText(PLMVariable2, longEntries ? QString::fromStdString(HexPad(entry.Parameter2, 4)) : "0000");
}

void PLMForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ShownHook())
        QTimer::singleShot(0, this, [this] {
            if (ShownHook()) ShownHook()(*this);
        });
}

void PLMForm::done(int result) {
    // Every way out: only the place survives the window.
    state_.Preferences.Stored.WindowPositions[kSlotPLMWindow] = StoredEdgesOf(*this);
    if (QWidget* owner = parentWidget()) {
        owner->raise();
        owner->activateWindow();
    }
    QDialog::done(result);
}

void PLMForm::MoveFocus() {
    if (state_.IsLoading || loading_) return;
    FocusTaker->setFocus();
}

// --- The list, the id and the default ---------------------------------------------------------

void PLMForm::PLMList_Click() {
    int row = PLMList->currentRow();
    if (row < 0) return;
    const int top = PLMList->verticalScrollBar()->value();
    if (row >= top + 6) PLMList->verticalScrollBar()->setValue(top + 1);
    if (row == PLMList->count() - 1) {
        // The blank last row stands for the row above it.
        listAdjusting_ = true;
        if (row == 0) {
            PLMList->setCurrentRow(-1);
            PLMList->clearSelection();
            listAdjusting_ = false;
            return;
        }
        PLMList->setCurrentRow(row - 1);
        listAdjusting_ = false;
        row = row - 1;
    }
    SetBoxText(PLMType, PLMList->item(row)->text().right(4));
}

void PLMForm::PLMType_Change() {
    const QString text = PLMType->text();
    if (text.size() < 4) return;
    LoadPlmInfo();
    AnalysePlmType(text); // the instructions of this id, as the ROM holds them
    const bool isDefault = HexWordValue(text.toStdString()) == state_.Preferences.Stored.DefaultPLMId;
    {
        const QSignalBlocker blocker(DefaultCheck);
        DefaultCheck->setChecked(isDefault);
    }
    DefaultCheck_Click();
}

void PLMForm::DefaultCheck_Click() {
    if (DefaultCheck->isChecked())
        state_.Preferences.Stored.DefaultPLMId = HexWordValue(PLMType->text().toStdString());
}

PLMEntry PLMForm::EntryShown(const PLMEntry& stored) const {
    PLMEntry entry = stored;
    entry.Id = WordOf(PLMType);
    entry.Parameter = WordOf(PLMVariable1);
    entry.Parameter2 = PLMVariable2->isEnabled() ? WordOf(PLMVariable2) : 0;
    return entry;
}

bool PLMForm::SaveEdits() {
    // Each part with its own save: the instructions first, since the entry's save closes the window.
    if (EditedParts() & kInstructionEdits) {
        const std::string classText = Tag(*PLMList).toStdString();
        SavePLMData_Click(classText == kPLMClassUpgrade ? 1 : classText == kPLMClassExpansion ? 2 : 0);
        if (EditedParts() & kInstructionEdits) return false;
    }
    SavePLM_Click();
    return true;
}

void PLMForm::SavePLM_Click() {
    MoveFocus();
    const int n = PLMIndex();
    const std::vector<PLMEntry>& entries = state_.Document.Room().PLMs.Entries;
    if (n >= 0 && n < static_cast<int>(entries.size()))
        state_.Document.SetPLM(n, EntryShown(entries[static_cast<size_t>(n)]));
    done(QDialog::Accepted);
}

void PLMForm::CancelPLM_Click() {
    done(QDialog::Rejected);
}

// --- Info text --------------------------------------------------------------------------------

void PLMForm::LoadPlmInfo() {
    const fs::path file = SpeciesInfoPath(Folder(), PLMType->text().toStdString());
    std::error_code error;
    const bool exists = fs::is_regular_file(file, error);
    const auto length = exists ? fs::file_size(file, error) : 0;
    if (!exists || length == 0) {
        fs::remove(file, error);
        PLMInfoText1->setPlainText(kNoInfoText);
        return;
    }
    // Read through the door: a pipe swapped in at the name is never waited on.
    const std::optional<std::string> read = ReadTextThroughDoor(file, FileOwner::User);
    if (!read) {
        PLMInfoText1->setPlainText(kNoInfoText);
        return;
    }
    QString text = QString::fromLocal8Bit(read->data(), static_cast<qsizetype>(read->size()));
    text.replace("\r\n", "\n");
    PLMInfoText1->setPlainText(text);
}

void PLMForm::PLMInfoCommand1_Click(int index) {
    MoveFocus();
    const fs::path file = SpeciesInfoPath(Folder(), PLMType->text().toStdString());
    std::error_code error;
    switch (index) {
    case 0: {
        QString text = PLMInfoText1->toPlainText();
        text.replace("\n", "\r\n");
        const QByteArray bytes = (text + "\r\n").toLocal8Bit();
        const WriteStatus written = ReplaceOrCreateFile(
            file.string(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (!written.ok) {
            RefuseSave("PLM info not saved: can't write " + file.string());
            Log(NotWrittenLogLine(file.string(), written.message));
        }
        break;
    }
    case 1:
        LoadPlmInfo();
        break;
    case 2: {
        // Opened empty; without it the text editor starts a new file of that name itself.
        if (!fs::exists(file, error)) (void)ReplaceOrCreateFile(file.string(), std::string_view());
        std::string why;
        if (!OpenInTextEditor(file.string(), &why)) Log("PLM info not opened: " + why);
        break;
    }
    default:
        break;
    }
}

// --- Class and patch --------------------------------------------------------------------------

void PLMForm::ShowPlmTypeFrame(int kind) {
    for (QGroupBox* frame : PLMTypeFrame)
        frame->setEnabled(false);
    PLMTypeFrame[static_cast<size_t>(kind)]->setEnabled(true);
    PLMTypeFrames->setCurrentIndex(kind);
}

void PLMForm::AnalysePlmType(const QString& idText) {
    const std::string id = idText.toStdString();
    PLMPreview->setPixmap(PixmapThroughDoor(SpeciesPicturePath(Folder(), id), FileOwner::User));
    for (const std::string& line : PLMOffsetLines) {
        if (line.size() < 4 || line.compare(0, 4, id) != 0) continue;
        if (line.size() >= 7) SetBoxText(PLMOffset[0], QString::fromStdString(line.substr(5, 2)));
        if (line.size() >= 6) SetBoxText(PLMOffset[1], QString::fromStdString(line.substr(line.size() - 2)));
        break;
    }
    // The other layout numbers its PLMs in its own way: no class is read there.
    if (state_.Rom.RomVariantByte == kVariantRomMark) return;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        Log("PLM class not read: " + error);
        return;
    }
    instructions_.SetId(ImageId(idText));
    instructions_.Load(*rom); // shows the argument
    const PLMAnalysis& analysis = instructions_.Analysis();
    if (!analysis.Problem.empty()) Log(analysis.Problem);
    ShowPlmTypeFrame(static_cast<int>(analysis.Frame));
}

void PLMForm::ReloadFromFile() {
    AnalysePlmType(PLMType->text());
}

QLineEdit* PLMForm::ArgumentBox() const {
    if (!instructions_.HasArgument()) return nullptr;
    switch (instructions_.Analysis().Frame) {
    case PLMFrame::Upgrade:
        return PLMUpgFlag;
    case PLMFrame::Expansion:
        return PLMExpValue;
    case PLMFrame::Door:
        return PLMDoorHits;
    default:
        return nullptr;
    }
}

void PLMForm::ShowArgument() {
    const PLMAnalysis& analysis = instructions_.Analysis();
    SetTag(*PLMList, QString::fromStdString(analysis.ClassText));
    QLineEdit* box = ArgumentBox();
    if (!box) return;
    SetBoxText(box, QString::fromStdString(HexPad(instructions_.Argument(), box == PLMDoorHits ? 2 : 4)));
    if (analysis.Frame == PLMFrame::Upgrade) {
        PLMUpgradeLabel->setText(QString::fromStdString(analysis.UpgradeLabel));
        PLMUpgradeInfoLabel[0]->setText(QString::fromStdString(analysis.UpgradeInfoLabel));
    }
}

void PLMForm::StoreArgument(const QLineEdit& typed) {
    if (ArgumentBox() == &typed)
        instructions_.SetArgument(static_cast<uint16_t>(HexValue(typed.text().toStdString())));
}

void PLMForm::SavePLMData_Click(int index) {
    MoveFocus();
    // The id names the header whose list is patched: a half-typed id names another one.
    if (!CompleteHexBox(PLMType->text().toStdString(), 4)) {
        RefuseSave("PLM instructions not saved: the PLM id needs 4 hex digits");
        return;
    }
    // Each button patches the class of its own frame, and only when the last analysis found it.
    const char* frameClass = index == 0 ? kPLMClassDoor : index == 1 ? kPLMClassUpgrade : kPLMClassExpansion;
    const std::string classText = Tag(*PLMList).toStdString();
    if (classText != frameClass) {
        if (classText == kPLMClassUpgrade || classText == kPLMClassExpansion || classText == kPLMClassDoor)
            RefuseSave(std::string("PLM instructions not saved: the PLM is of the class ") + classText +
                       ", not " + frameClass);
        return;
    }
    const auto edited = EditedRanges(instructions_);
    const DocumentSaveResult result = instructions_.SaveArgument(state_.Rom, AskingWindow(*this));
    switch (result.Outcome) {
    case DocumentSaveOutcome::Refused:
    case DocumentSaveOutcome::Failed:
        RefuseSave("PLM instructions not saved: " + result.Message);
        return;
    case DocumentSaveOutcome::Written:
        // The other windows show what this save wrote.
        ReadWindowsAgain(this);
        for (const auto& [start, end] : result.WrittenRanges.empty() ? edited : result.WrittenRanges)
            ShowSaved(*this,
                      "PLM $" + PLMType->text().toStdString() +
                          " instructions saved: " + PcRangeText(start, end) + " in " + state_.Rom.RomPath,
                      state_.Log);
        return;
    default:
        return;
    }
}

// --- Scroll PLM, save station, offsets --------------------------------------------------------

void PLMForm::EditPLMSave_Click() {
    MoveFocus();
    const QString text = PLMVariable1->text();
    const int station = static_cast<int>(HexValue(text.right(2).toStdString()) & 0xFF);
    // The PLM Editor ends here: its edits are asked about first, and Cancel keeps it open.
    if (!MayCloseWindow(*this)) return;
    hide();
    if (host_.ShowSaveStationEditor)
        host_.ShowSaveStationEditor(station);
    else
        Log("Save station editor not available: station " + std::to_string(station) + " not shown");
    done(QDialog::Rejected);
}

void PLMForm::EditPLMScroll_Click() {
    MoveFocus();
    const QString text = PLMVariable1->text();
    const auto alert = [this](int index) {
        if (host_.ShowAlert) host_.ShowAlert(index);
    };
    // Only addresses from $8000 up (negative as a signed word) name a list.
    if (text.size() < 4 || HexWordValue(text.toStdString()) >= 0) {
        alert(kAlertInvalidScrollPointer);
        return;
    }
    alert(kAlertScrollPLMEditor);
    // The changes are read into a copy that replaces the room's in one change of the screens
    // it changed.
    RoomScrolls scrolls = state_.Document.Room().Scrolls;
    std::fill(scrolls.ScrollPLMChanges.begin(), scrolls.ScrollPLMChanges.end(), uint8_t{0});
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    const uint16_t parameter = WordOf(PLMVariable1);
    if (rom) {
        // The bank is read again: the code that holds it may have been patched since opening.
        if (state_.Rom.RomVariantByte == kVariantRomMark)
            state_.Rom.ScrollPlmBank = kVariantRomBanks;
        else if (const std::optional<uint8_t> bank = rom->Byte(kScrollPlmBankPc))
            state_.Rom.ScrollPlmBank = *bank;
        const ScrollChangeLoad load =
            LoadScrollPLMChanges(*rom, state_.Rom, parameter, scrolls, state_.RoomSaving.ScrollPLM);
        if (!load.Problem.empty()) Log(load.Problem);
    } else {
        state_.RoomSaving.ScrollPLM.ScrollPLMDataPointer = {parameter, state_.Rom.ScrollPlmBank};
        Log("Scroll changes not read: " + error);
    }
    state_.Document.SetScrolls(scrolls);
    state_.WindowServices.LevelEditorTitle = kScrollEditTitle;
    if (host_.StartScrollPLMEdit) host_.StartScrollPLMEdit();
    SavePLM_Click();
}

void PLMForm::SavePLMOffset_Click() {
    MoveFocus();
    const std::vector<std::string> lines =
        ReplacePLMOffsetLines(PLMOffsetLines, PLMType->text().toStdString(),
                              PLMOffset[0]->text().toStdString(), PLMOffset[1]->text().toStdString());
    std::string error;
    const fs::path file = fs::path(Folder()) / kPLMOffsetFileName;
    if (!WritePLMOffsetFile(file.string(), lines, &error)) {
        RefuseSave("PLM offsets not saved: " + error);
        Log(NotWrittenLogLine(file.string(), error));
        return;
    }
    PLMOffsetLines = lines;
    ShowSaved(*this, "PLM $" + PLMType->text().toStdString() + " offsets saved to " + file.string(),
              state_.Log);
}

// --- Shared helpers ---------------------------------------------------------------------------

void PLMForm::SetBoxText(QLineEdit* box, const QString& text) {
    const bool changed = box->text() != text;
    {
        const QSignalBlocker blocker(box);
        box->setText(text);
    }
    if (changed && box == PLMType) PLMType_Change();
}

void PLMForm::Log(const std::string& line) {
    state_.Log.AddTaskLogLine(line);
}

void PLMForm::RefuseSave(const std::string& line) {
    Log(line);
    if (host_.Services) ShowRefusedSaveAlert(*host_.Services, line);
}
