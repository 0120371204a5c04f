/*
 * Lets the user pick an area and one of its load stations, edit the station's words as four-digit
 * hex and write them to the ROM. A pick runs down from SaveArea_Click through SaveIndex_Click to
 * LoadStation, which points the document at the entry and reloads it; the document's Changed
 * signal then fills the boxes through ShowDocument. The other way, each text change of a box goes
 * into the document, unless showing_ says that the box is being filled. The door search and the
 * PLM button set box texts, so their values take the same road as typed ones.
 */
#include "special/SaveEditor.h"

#include <QScopedValueRollback>

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "document/AppState.h"
#include "special/special_editor_host.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"

namespace {

// In the order of StationValues::Words. Index 1, the door, is addressed by number in
// SaveDoorSearch_Click and ReadPLMSave_Click, so a new order must be carried there too.
const char* const kCaptions[kStationWords] = {"Room ID",  "Door DDB", "Door BTS", "Screen X",
                                              "Screen Y", "Tavra Y",  "Tavra X"};
// At 15 twips a pixel. The PLM button's height is also the distance by which the bottom buttons
// move and the window grows, so the three stay in step.
constexpr int kPlmRowHeight = 18; // 270 twips

QString Hex4(uint16_t value) {
    return QString::fromStdString(HexPad(value, 4));
}

} // namespace

SaveEditor::SaveEditor(AppState& state, StationDocument& document, EditorServices& services,
                       SpecialEditorHost& host, int stationIndex)
    : SpecialEditorWindow("SaveEditor", " Save Station Editor", state.Log), state_(state),
      services_(services), host_(host), doc_(document) {
    BuildControls();
    // Part 1 is the same mask that the doc_.Change calls of this window pass.
    WatchAgainstRead(1, [this] { return doc_.Modified(); });
    // A read or a save of the document: the window shows what it now holds.
    connect(&doc_, &RomDocument::Changed, this, [this](unsigned parts) {
        // An edit of part 1 alone is already in its box; refilling on it would rewrite the text
        // under the user's caret.
        if (parts == RomDocument::kWhole) ShowDocument();
    });
    SetSaveControl(SaveCancel[0]);
    const QStringList areas = host_.AreaNames();
    for (int i = 0; i < kStationAreas; ++i)
        SaveArea->addItem(i < areas.size() ? areas[i] : QString::number(i));
    // The list has kStationAreas items, so a shown area outside them is brought to the nearest
    // one.
    SaveArea->setCurrentIndex(std::clamp(host_.ShownArea(), 0, kStationAreas - 1));
    SaveArea_Click();
    // SaveArea_Click has filled SaveIndex by now, so its count is the area's. With -1 or an index
    // past the end, the station already loaded stays and the PLM button remains hidden.
    if (stationIndex >= 0 && stationIndex < SaveIndex->count()) {
        SaveIndex->setCurrentIndex(stationIndex);
        SaveIndex_Click();
        // Save and Cancel go from y 206 to 224, which frees the 18 pixels where ReadPLMSave lies;
        // the window grows by the same 18, from 272 to 290.
        for (QPushButton* button : SaveCancel)
            button->move(button->x(), button->y() + kPlmRowHeight);
        setFixedSize(width(), height() + kPlmRowHeight);
        ReadPLMSave->show();
        plmButtonShown_ = true;
    }
    // The first focus on the station's first word: a list focused at the opening would take the
    // first wheel notch turned over it and show another station.
    SaveRoomData[0]->setFocus();
}

void SaveEditor::BuildControls() {
    setFixedSize(260, 272);
    SaveArea = new QComboBox(this);
    SaveArea->setObjectName("SaveArea");
    SaveArea->setGeometry(8, 8, 140, 22);
    // activated comes from the user's choice only, not from setCurrentIndex, so code that sets an
    // index calls the handler itself.
    connect(SaveArea, &QComboBox::activated, this, [this] { SaveArea_Click(); });
    SaveIndex = new QComboBox(this);
    SaveIndex->setObjectName("SaveIndex");
    SaveIndex->setGeometry(156, 8, 96, 22);
    connect(SaveIndex, &QComboBox::activated, this, [this] { SaveIndex_Click(); });
    auto* filter = new HexKeyPressFilter(this);
    // Row k starts at 38 + 24 * k: the door's row at 62, level with the search button, and the
    // seventh at 182, ending at 202, just above the buttons at 206.
    for (int k = 0; k < kStationWords; ++k) {
        NewLabel(this, kCaptions[k], QRect(8, 38 + 24 * k, 90, 20));
        SaveRoomData[k] = NewHexBox(this, "SaveRoomData", k, 4, filter);
        SaveRoomData[k]->setGeometry(104, 38 + 24 * k, 60, 20);
        // Typed, or set by the door search or the PLM: the station's word.
        connect(SaveRoomData[k], &QLineEdit::textChanged, this, [this, k](const QString& text) {
            if (showing_) return;
            const auto word = static_cast<uint16_t>(HexValue(text.toStdString()));
            doc_.Change(1, [k, word](StationValues& values) { values.Words[static_cast<size_t>(k)] = word; });
        });
    }
    SaveDoorSearch = NewButton(this, "SaveDoorSearch", -1, "Find Door DDB ", QRect(170, 62, 84, 20));
    connect(SaveDoorSearch, &QPushButton::clicked, this, [this] { SaveDoorSearch_Click(); });
    // In the row that the two bottom buttons leave free when they move down for a PLM's station;
    // hidden under them otherwise, so that no edge of it shows or takes a click between them.
    ReadPLMSave = NewButton(this, "ReadPLMSave", -1, "Use Current Save Station PLM Location",
                            QRect(8, 206, 244, kPlmRowHeight));
    ReadPLMSave->hide();
    connect(ReadPLMSave, &QPushButton::clicked, this, [this] { ReadPLMSave_Click(); });
    const char* captions[2] = {"Save", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(this, "SaveCancel", i, captions[i], QRect(8 + 124 * i, 206, 120, 30));
        connect(button, &QPushButton::clicked, this, [this, i] { SaveCancel_Click(i); });
        SaveCancel[i] = button;
    }
}

// The room's address is the last four characters of its key, read as hex: a key ending in 91F8
// gives $91F8. A shorter key is taken whole.
uint16_t SaveEditor::RoomId() const {
    const QString key = host_.PickedRoomKey();
    return static_cast<uint16_t>(HexValue(key.right(4).toStdString()));
}

void SaveEditor::SaveArea_Click() {
    // Asked before anything is touched: on a refusal the station list and the boxes stay as they
    // are.
    if (!MayShowChosenItem(*this, *SaveArea)) return;
    const int count = StationCount(SaveArea->currentIndex());
    SaveIndex->clear();
    for (int i = 0; i < count; ++i)
        SaveIndex->addItem(QString::fromStdString("Save $" + HexPad(i, 2)));
    // An area without stations gets index -1, which LoadStation takes as nothing to read.
    SaveIndex->setCurrentIndex(count > 0 ? 0 : -1);
    SaveIndex_Click();
}

void SaveEditor::SaveIndex_Click() {
    if (!MayShowChosenItem(*this, *SaveIndex)) return;
    LoadStation();
}

void SaveEditor::LoadStation() {
    const int area = SaveArea->currentIndex(), index = SaveIndex->currentIndex();
    // Shown when the index is -1, where no reload is made that could give a reason.
    std::string error = "the area has no stations";
    if (index >= 0) {
        // The area and index must be in the document before Reload, which reads the entry they
        // name.
        doc_.Choose([area, index](StationValues& values) {
            values.Area = area;
            values.Index = index;
        });
        // Shown through the document's change.
        if (doc_.Reload(state_.Rom, &error)) return;
    } else {
        doc_.Clear();
    }
    {
        // The zeroes only blank the boxes; without showing_ they would enter the document as
        // edits.
        const QScopedValueRollback quiet(showing_, true);
        for (QLineEdit* box : SaveRoomData)
            box->setText(Hex4(0));
    }
    ShowLoadFailure(error);
}

void SaveEditor::ShowDocument() {
    if (!doc_.Loaded()) return;
    {
        const QScopedValueRollback quiet(showing_, true);
        for (int k = 0; k < kStationWords; ++k)
            SaveRoomData[k]->setText(Hex4(doc_.Shown().Words[static_cast<size_t>(k)]));
    }
    ShowGoodLoad();
}

void SaveEditor::SaveCancel_Click(int index) {
    if (index == 1) {
        // The user's own Cancel gives the edits up unasked.
        doc_.Reload(state_.Rom);
        // close() asks about unsaved edits, so the reload that drops them has to come first.
        close();
        return;
    }
    if (!doc_.Loaded()) return;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        ShowNotSaved(error);
        return;
    }
    bool raise = false;
    // Stations $00 to $07 are saved without a question. From $08 on it is asked, but only while
    // the ROM's limit word still holds the default.
    if (rom->Word(kStationLimitPc) == kStationLimitDefault && SaveIndex->currentIndex() > 7) {
        const int answer = ShowAlert(10, AlertMode::MayBeSuppressed, state_.Alerts, services_.Alerts());
        if (answer == kAlertCancel) return;
        raise = answer == kAlertYes;
    }
    // Set on every save, also to false, so that a Yes given for an earlier save does not carry
    // over to this one.
    doc_.Change(1, [raise](StationValues& values) { values.RaiseLimit = raise; });
    SaveDocument(doc_, state_.Rom);
}

void SaveEditor::SaveDoorSearch_Click() {
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) return;
    const std::optional<int64_t> door = FindDoorInto(*rom, RoomId(), state_.EditorKeys.PickedDoorOffset);
    if (!door) {
        ShowAlert(18, AlertMode::MayBeSuppressed, state_.Alerts, services_.Alerts());
        return;
    }
    // Remembered as the starting value of the next search. When none is found, both this offset
    // and the box keep what they had.
    state_.EditorKeys.PickedDoorOffset = *door;
    SaveRoomData[1]->setText(Hex4(DoorAddress(*door)));
}

// Takes the first save-station PLM of the open room; without one, nothing changes. The door is an
// input here, read from its box and left there, while the other boxes get the derived words.
void SaveEditor::ReadPLMSave_Click() {
    for (const PLMEntry& plm : state_.Document.Room().PLMs.Entries) {
        if (plm.Id != kSaveStationPlmId) continue;
        const uint16_t door = static_cast<uint16_t>(HexValue(SaveRoomData[1]->text().toStdString()));
        const StationWords words = StationFromPlm(RoomId(), plm.X, plm.Y, door);
        for (int k = 0; k < kStationWords; ++k)
            if (k != 1) SaveRoomData[k]->setText(Hex4(words[k]));
        return;
    }
}

QWidget* ShowSaveEditor(AppState& state, StationDocument& document, EditorServices& services,
                        SpecialEditorHost& host, int stationIndex) {
    // The station index counts only when a window is made; one already open keeps its station.
    return ShowSpecialEditor(services, "SaveEditor",
                             [&] { return new SaveEditor(state, document, services, host, stationIndex); });
}

std::function<void(SaveEditor&)>& SaveEditorShownHook() {
    static std::function<void(SaveEditor&)> hook;
    return hook;
}

void RunSaveEditorModal(AppState& state, StationDocument& document, EditorServices& services,
                        SpecialEditorHost& host, int stationIndex) {
    // A modeless one of the menu would hold other values: it goes first, once its edits are
    // asked about. Cancel keeps it and its edits, and the modal one is not shown.
    if (QPointer<QWidget> open = services.OpenSpecialEditor("SaveEditor")) {
        if (!MayCloseWindow(*open)) return;
        // Deleted at once, as a close would only schedule the deletion and the old window could
        // still be there when the new one is registered under the same name.
        delete open.data();
    }
    // The window deletes itself on closing, so the pointer must turn null with it; the hook below
    // may already close it.
    QPointer<SaveEditor> editor = new SaveEditor(state, document, services, host, stationIndex);
    editor->AttachServices(services);
    services.RegisterSpecialEditor(editor);
    editor->setWindowModality(Qt::ApplicationModal);
    editor->show();
    if (SaveEditorShownHook()) SaveEditorShownHook()(*editor);
    if (!editor) return;
    // Until it is closed (its deletion may wait for the caller's own event loop).
    QEventLoop loop;
    // Sleeps until an event arrives, then tests again. A closed window is hidden before it is
    // deleted, hence both conditions.
    while (editor && editor->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}
