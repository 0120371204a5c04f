/*
 * Edits the room and equipment words of one demo, chosen by set and by name, and moves its
 * controller input to and from a text file. Choosing a demo stores set and number in the document
 * and reloads it; the document's change then fills the boxes, and typing in a box writes its word
 * back. The flag placesOk_ records whether the last read succeeded and gates saving, import and
 * export. The words wait in the document until the save button is pressed, whereas an import goes
 * straight into the ROM.
 */
#include "special/DemoEditor.h"

#include <QScopedValueRollback>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "core/space_text.h"
#include "document/AppState.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "widgets/HexBox.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"

namespace {

// The position is the binding: caption i labels box i, which edits word i of the entry. The order
// here must stay that of the stored words.
const char* const kRoomCaptions[kDemoRoomWords] = {"Room ID",  "Door Pointer", "Door ID",
                                                   "Screen X", "Screen Y",     "Tavra X",
                                                   "Tavra Y",  "Demo Length",  "Door ASM"};
const char* const kEquipCaptions[kDemoEquipWords] = {
    "Equipment", "Missiles", "Supers", "Powerbombs",
    "Energy",    "Beams",    "Beams",  "Demo Controller Input Pointer"};

// The cast keeps the low 16 bits of the parsed number.
uint16_t BoxWord(const QLineEdit* box) {
    return static_cast<uint16_t>(HexValue(box->text().toStdString()));
}

} // namespace

DemoEditor::DemoEditor(AppState& state, DemoDocument& document, EditorServices& services)
    : SpecialEditorWindow("DemoEditor", " Demo Scene Editor", state.Log), state_(state), services_(services),
      doc_(document) {
    // ExportInput opens its file through this member, so setting another function changes how the
    // text is shown without touching the export.
    OpenTextFile = [](const std::string& path, std::string* error) { return OpenInTextEditor(path, error); };
    BuildControls();
    // After a failed read the boxes hold placeholders, so there are no edits worth guarding even
    // if the document says it is modified.
    WatchAgainstRead(1, [this] { return placesOk_ && doc_.Modified(); });
    // A read or a save of the document: the window shows what it now holds.
    connect(&doc_, &RomDocument::Changed, this, [this](unsigned parts) {
        if (parts == RomDocument::kWhole) ShowDocument();
    });
    // A box typed, or filled by an import: the entry's word.
    for (size_t i = 0; i < kDemoRoomWords; ++i)
        connect(DemoDoorText[i], &QLineEdit::textChanged, this, [this, i] {
            // setText emits textChanged too. Without this check, filling the boxes after a read
            // would come back as edits to the document.
            if (showing_) return;
            const uint16_t value = BoxWord(DemoDoorText[i]);
            doc_.Change(1, [i, value](DemoValues& values) { values.Entries.Room[i] = value; });
        });
    for (size_t i = 0; i < kDemoEquipWords; ++i)
        connect(DemoItemText[i], &QLineEdit::textChanged, this, [this, i] {
            if (showing_) return;
            const uint16_t value = BoxWord(DemoItemText[i]);
            doc_.Change(1, [i, value](DemoValues& values) { values.Entries.Equip[i] = value; });
        });
    SetSaveControl(SaveDemo[0]);
    // Opening: set 1, which shows its first demo.
    DemoSet->setCurrentIndex(0);
    // Called by hand because setting an index from code does not emit activated. It runs after the
    // connections above, since the first read shows itself through the document's change.
    DemoSet_Click();
    // The first focus on the page shown: a list focused at the opening would take the first wheel
    // notch turned over it and show another demo.
    DemoPage[0]->setFocus();
}

void DemoEditor::BuildControls() {
    setFixedSize(360, 400);
    DemoSet = new QComboBox(this);
    DemoSet->setObjectName("DemoSet");
    DemoSet->addItems({"Demo Set 1", "Demo Set 2", "Demo Set 3"});
    DemoSet->setGeometry(8, 8, 120, 22);
    connect(DemoSet, &QComboBox::activated, this, [this] { DemoSet_Click(); });
    DemoIndex = new QComboBox(this);
    DemoIndex->setObjectName("DemoIndex");
    DemoIndex->setGeometry(136, 8, 216, 22);
    // activated comes from the user's choice alone, so DemoSet_Click can refill this list without
    // starting a load for it.
    connect(DemoIndex, &QComboBox::activated, this, [this] { DemoIndex_Click(); });

    const char* pages[2] = {"Demo Room", "Demo Equipment"};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(this, "DemoPage", i, pages[i], QRect(8 + 120 * i, 36, 116, 22));
        connect(button, &QPushButton::clicked, this, [this, i] { DemoPage_Click(i); });
        DemoPage[i] = button;
        auto* frame = NewFrame(this, pages[i], QRect(8, 62, 344, 250), "DemoFrame", i);
        DemoFrame[i] = frame;
    }
    auto* filter = new HexKeyPressFilter(this);
    for (int i = 0; i < kDemoRoomWords; ++i) {
        NewLabel(DemoFrame[0], kRoomCaptions[i], QRect(8, 20 + 24 * i, 110, 20));
        DemoDoorText[i] = NewHexBox(DemoFrame[0], "DemoDoorText", i, 4, filter);
        DemoDoorText[i]->setGeometry(124, 20 + 24 * i, 60, 20);
    }
    // Box 6 goes to row 5 at x = 190, beside box 5, which ends at 124 + 60 = 184; both sit at y =
    // 20 + 24 * 5 = 140. Its label is skipped because box 5 already carries it.
    for (int i = 0; i < 7; ++i) {
        // The two beam words share a row, each with its own box.
        const int row = i < 6 ? i : 5;
        const int x = i == 6 ? 190 : 124;
        if (i != 6) NewLabel(DemoFrame[1], kEquipCaptions[i], QRect(8, 20 + 24 * row, 110, 20));
        DemoItemText[i] = NewHexBox(DemoFrame[1], "DemoItemText", i, 4, filter);
        DemoItemText[i]->setGeometry(x, 20 + 24 * row, 60, 20);
    }
    auto* input = NewFrame(DemoFrame[1], "Controller Input", QRect(4, 164, 336, 82), "ControllerInput", -1);
    NewLabel(input, kEquipCaptions[7], QRect(6, 18, 200, 20));
    // Sits in the inner frame but keeps index 7 of the same array, so the connections and
    // ShowEntries treat it like the other equipment words.
    DemoItemText[7] = NewHexBox(input, "DemoItemText", 7, 4, filter);
    DemoItemText[7]->setGeometry(210, 18, 60, 20);
    const char* imports[3] = {"Import Input .SMV", "Import .TXT", "Export .TXT"};
    for (int i = 0; i < 3; ++i) {
        auto* button = NewButton(input, "ImportDemo", i, imports[i], QRect(6 + 110 * i, 46, 106, 24));
        connect(button, &QPushButton::clicked, this, [this, i] { ImportDemo_Click(i); });
        ImportDemo[i] = button;
    }
    // Input from an emulator's movie file is not supported.
    ImportDemo[0]->setEnabled(false);

    auto* note = NewLabel(
        this, "The Demo Scene Editor requires external data from an Emulator's .SMV file to use properly.",
        QRect(8, 316, 344, 20));
    note->setWordWrap(true);
    note->resize(344, 32);
    NewLabel(this, "You will need a patch to collect input data for Ko.", QRect(8, 346, 344, 20));
    MakeDemoROM = NewButton(this, "MakeDemoROM", -1, "Create Demo ROM", QRect(8, 370, 110, 24));
    MakeDemoROM->setEnabled(false);
    const char* saves[2] = {"Save Demo", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(this, "SaveDemo", i, saves[i], QRect(172 + 90 * i, 370, 86, 24));
        connect(button, &QPushButton::clicked, this, [this, i] { SaveDemo_Click(i); });
        SaveDemo[i] = button;
    }
    // Both frames occupy the same rectangle, so one of them has to be hidden from the start.
    DemoPage_Click(0);
}

void DemoEditor::DemoSet_Click() {
    // A refusal returns before the demo list is cleared, so the list still belongs to the demo on
    // show.
    if (!MayShowChosenItem(*this, *DemoSet)) return;
    const int set = std::max(0, DemoSet->currentIndex());
    DemoIndex->clear();
    for (const char* name : DemoNames(set))
        DemoIndex->addItem(name);
    DemoIndex->setCurrentIndex(0);
    // The new set's first demo is loaded through the same handler as a user's choice.
    DemoIndex_Click();
}

void DemoEditor::DemoIndex_Click() {
    if (!MayShowChosenItem(*this, *DemoIndex)) return;
    LoadDemo();
}

void DemoEditor::LoadDemo() {
    const int set = std::max(0, DemoSet->currentIndex());
    const int demo = std::max(0, DemoIndex->currentIndex());
    // The choice must be stored before Reload, which takes no set or demo of its own and reads the
    // one the document names.
    doc_.Choose([set, demo](DemoValues& values) {
        values.Set = set;
        values.Demo = demo;
    });
    std::string error;
    // Shown through the document's change.
    if (doc_.Reload(state_.Rom, &error)) return;
    // With the flag down, saving, import and export return at once, so the default words shown
    // next cannot reach the ROM. ShowDocument raises it again after a good read.
    placesOk_ = false;
    ShowEntries({});
    ImportDemo[1]->setEnabled(false);
    ImportDemo[2]->setEnabled(false);
    ShowLoadFailure(error);
}

void DemoEditor::ShowEntries(const DemoEntries& entries) {
    // Restores the earlier value on leaving the method, so a later return or exception cannot
    // leave the boxes cut off from the document.
    const QScopedValueRollback quiet(showing_, true);
    for (size_t i = 0; i < kDemoRoomWords; ++i)
        DemoDoorText[i]->setText(QString::fromStdString(HexPad(entries.Room[i], 4)));
    for (size_t i = 0; i < kDemoEquipWords; ++i)
        DemoItemText[i]->setText(QString::fromStdString(HexPad(entries.Equip[i], 4)));
}

void DemoEditor::ShowDocument() {
    if (!doc_.Loaded()) return;
    placesOk_ = true;
    ShowEntries(doc_.Shown().Entries);
    ImportDemo[1]->setEnabled(true);
    ImportDemo[2]->setEnabled(true);
    ShowGoodLoad();
}

void DemoEditor::DemoPage_Click(int index) {
    for (int i = 0; i < 2; ++i)
        DemoFrame[i]->setVisible(i == index);
}

void DemoEditor::SaveDemo_Click(int index) {
    if (index == 1) {
        // The user's own Cancel gives the edits up unasked.
        doc_.Reload(state_.Rom);
        // The window does not own the document, so closing alone would leave the edits in it; the
        // reload has to come first.
        close();
        return;
    }
    if (!placesOk_) return;
    SaveDocument(doc_, state_.Rom);
}

void DemoEditor::ImportDemo_Click(int index) {
    if (!placesOk_) return;
    if (index == 1) ImportInput();
    if (index == 2) ExportInput();
}

void DemoEditor::ExportInput() {
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        ShowNotSaved(error);
        return;
    }
    // The input is read from the ROM afresh, as the document's boxes hold the pointer to it and
    // not the input itself.
    const DemoInput input = ReadDemoInput(*rom, Places().InputPc);
    const std::string path = DemoInputFilePath(state_.Rom.RomPath, DemoIndex->currentText().toStdString());
    // The view refers to a temporary string that lives until this call has returned, so it must
    // not be kept beyond it.
    const WriteStatus written = ReplaceOrCreateFile(path, std::string_view(DemoInputText(input.Words)));
    if (!written.ok) {
        ShowNotWritten("Export failed: cannot write " + path, path, written.message);
        return;
    }
    // Puts the plain caption back before the file is opened, so that a problem with opening it is
    // shown last and stays visible.
    setWindowTitle(BaseCaption());
    if (!OpenTextFile(path, &error)) ShowProblem(path + " not opened: " + error);
}

void DemoEditor::ImportInput() {
    OpenSave dialog(services_.DialogLink(), services_.FileDialogs());
    dialog.SetFilter("Text|*.txt");
    if (!dialog.ShowOpen()) return;
    std::string path = dialog.FileName().toStdString();
    if (path.empty()) return;
    std::string readProblem;
    const std::optional<std::string> text = ReadTextThroughDoor(path, FileOwner::User, &readProblem);
    if (!text) {
        ShowProblem("Import failed: " + (readProblem.empty() ? "cannot read " + path : readProblem));
        return;
    }
    const std::vector<uint16_t> words = ParseDemoInputText(*text);
    std::vector<uint8_t> bytes;
    // The ROM stores words low byte first: $1234 becomes $34, $12.
    for (const uint16_t word : words) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        ShowNotSaved(error);
        return;
    }
    // The list owns its bytes up to and including its terminator; a longer import asks.
    const DemoInput old = ReadDemoInput(*rom, Places().InputPc);
    // One past the last byte of the bank, so input that ends exactly there still fits. Starting 16
    // bytes before it, 8 words pass and 9 are refused. Beyond that point the data would run into
    // the next bank.
    const int64_t bankEnd = rom->SnesToPc(0xFFFF, kDemoEquipBank) + 1;
    if (Places().InputPc + static_cast<int64_t>(bytes.size()) > bankEnd) {
        ShowNotSaved("the imported input would run past the end of bank $91");
        return;
    }
    SpaceGuard guard;
    // The old length counts words, so it is doubled: a list of 10 words owns 20 bytes, and an
    // import of up to 20 bytes stays within them.
    guard.MeasurePlace("Demo input", Places().InputPc, 2 * static_cast<int64_t>(old.Words.size()));
    // Written to the ROM right away and not through the document, so Cancel, which just reads the
    // document again, does not take an import back.
    const GuardedSaveResult result =
        SaveGuardedWrites(state_.Rom, guard, {{Places().InputPc, bytes}}, AskLongerData);
    if (result.Outcome != GuardedSaveOutcome::Saved)
        ShowNotSaved("import of " + path + ": " + result.Message);
    else
        ShowSaved(result.Written);
}

QWidget* ShowDemoEditor(AppState& state, DemoDocument& document, EditorServices& services) {
    return ShowSpecialEditor(services, "DemoEditor", [&state, &document, &services] {
        return new DemoEditor(state, document, services);
    });
}
