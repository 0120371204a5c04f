// Room export and import ("MDB Tools"), raw and compressed data transfer ("ROM Data") and
// "Expand ROM". The sections' buttons are built here and placed in their sections of the
// "ROM Stuff" page.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "core/message_presenter.h"
#include "core/task_log.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "document/page_sections.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "tools/ExpandForm.h"
#include "tools/ImportRoomForm.h"
#include "tools/bin_transfer.h"
#include "tools/room_export.h"
#include "widgets/HexBox.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

// Each of the two values is a button's place in its two-element list and the index its click
// handler gets, so the lists below are sized for exactly these two.
constexpr int kImport = 0;
constexpr int kExport = 1;
constexpr const char* kRoomFileTitle = "Choose Import Room";
constexpr const char* kRoomFileFilter = "ROOM|*.room";
constexpr const char* kBinFilter = "Bin|*.bin";
// The sections of "ROM Stuff" that hold these tools.
constexpr size_t kMdbToolsSection = 2;
constexpr size_t kRomDataSection = 3;
// Places in twips inside a section, below its caption band.
constexpr int kLeftColumn = 90;
// The left button ends at 90 + 1665 = 1755 twips, so the gap between the columns is 90, the same
// as the left margin.
constexpr int kRightColumn = 1845;
constexpr int kButtonWidth = 1665;
constexpr int kButtonHeight = 360;
constexpr int kButtonGap = 60;
// The room buttons sit at the foot of "MDB Tools", leaving its upper part to the room scans.
constexpr int kMdbToolsHeight = 1560;
// 1560 - 45 - 360 = 1155: the buttons end at 1515, 45 twips above the section's foot.
constexpr int kRoomButtonsTop = kMdbToolsHeight - 45 - kButtonHeight;
constexpr int kBoxesTop = kPageSectionBandTwips + 75;
constexpr int kBoxHeight = 285;
constexpr int kBoxCaptionWidth = 720;
// By box index: the address box, then the size box. The caption's 720 and the wider box's 900 make
// 1620 of the 1755 twips of a column, which leaves 135 for a caption whose font asks for more.
constexpr int kBoxWidth[] = {900, 660};
constexpr int kBinButtonsTop = kBoxesTop + kBoxHeight + 105;
// Two button rows of 360 + 60 twips each put the caution row 840 below the first one.
constexpr int kCautionTop = kBinButtonsTop + 2 * (kButtonHeight + kButtonGap);

// The texts keep the list's order, so a position in the result is the same index in the combo box.
QStringList ItemsOf(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// An empty string means that nothing was chosen, and the callers stop on it. A null title leaves
// the dialog with the title it has.
std::string ChooseOpenFile(Vorna& owner, FileDialogRunner* runner, const char* title, const char* filter) {
    OpenSave dialog(owner, runner);
    if (title) dialog.SetDialogTitle(title);
    dialog.SetFilter(filter);
    if (!dialog.ShowOpen()) return {};
    return dialog.FileName().toStdString();
}

// A row of a section at `place` (in the section's twip layout) whose layout places its controls,
// `spacing` pixels apart.
QHBoxLayout& SectionRow(QWidget& section, const QRect& place, int spacing) {
    // The section owns the row widget and the row owns its layout, so the returned reference holds
    // as long as the section does. Callers get the row back through the layout's parentWidget().
    auto* row = new QWidget(&section);
    row->setGeometry(place);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return *layout;
}

} // namespace

// The section frames in ROMFrame must exist before this runs. The search button of the debug tools
// must be made earlier too if it is to share the last row; otherwise that row is built without it.
void Vorna::BuildRomDataTools() {
    // Placed in twips below each section's caption band, as the sections themselves are.
    QFrame& mdbTools = *ROMFrame[kMdbToolsSection];
    RoomImportExport.assign(2, nullptr);
    // Export is made first because Qt's tab order follows the order of creation, and Export stands
    // on the left. The list gets its size beforehand since its second element is filled first.
    for (const int i : {kExport, kImport}) {
        auto* button = NewButton(&mdbTools, "RoomImportExport", i,
                                 i == kExport ? "Export Room Data" : "Import Room Data");
        button->setGeometry(TwipsRect(i == kExport ? kLeftColumn : kRightColumn, kRoomButtonsTop,
                                      kButtonWidth, kButtonHeight));
        RoomImportExport[static_cast<size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { RoomImportExport_Click(i); });
    }

    QFrame& romData = *ROMFrame[kRomDataSection];
    // One key filter serves both boxes; the section owns it.
    auto* filter = new HexKeyPressFilter(&romData);
    ImportExportBinText.assign(2, nullptr);
    const char* captions[] = {"Address", "Size"};
    const int digits[] = {6, 4};
    const int boxLeft[] = {kLeftColumn, kRightColumn};
    for (int i = 0; i < 2; ++i) {
        // The caption takes the width its font asks, at least its share of the column; the box
        // follows it.
        QHBoxLayout& row =
            SectionRow(romData, TwipsRect(boxLeft[i], kBoxesTop, kRightColumn - kLeftColumn, kBoxHeight), 0);
        QLabel* caption = NewLabel(row.parentWidget(), QString(captions[i]) + "  $");
        caption->setMinimumWidth(TwipsToPixels(kBoxCaptionWidth));
        row.addWidget(caption);
        // The box starts as a child of the section; adding it to the layout makes it a child of
        // the row widget.
        QLineEdit* box = NewHexBox(&romData, "ImportExportBinText", i, digits[i], filter);
        box->setFixedSize(TwipsToPixels(kBoxWidth[i]), TwipsToPixels(kBoxHeight));
        row.addWidget(box);
        // The stretch takes what is left of the width, so caption and box stay together at the
        // left.
        row.addStretch(1);
        ImportExportBinText[static_cast<size_t>(i)] = box;
    }
    ImportExportBin.assign(2, nullptr);
    ImportExportBinComp.assign(2, nullptr);
    for (const int i : {kExport, kImport}) {
        // Export takes the upper row and Import the one 420 twips below it, for the raw and the
        // compressed button alike.
        const int top = i == kExport ? kBinButtonsTop : kBinButtonsTop + kButtonHeight + kButtonGap;
        auto* raw =
            NewButton(&romData, "ImportExportBin", i, i == kExport ? "Export .BIN Data" : "Import .BIN Data");
        raw->setToolTip("Export / Import chunks of ROM data as .BIN");
        raw->setGeometry(TwipsRect(kLeftColumn, top, kButtonWidth, kButtonHeight));
        ImportExportBin[static_cast<size_t>(i)] = raw;
        connect(raw, &QPushButton::clicked, this, [this, i] { ImportExportBin_Click(i); });
        auto* packed = NewButton(&romData, "ImportExportBinComp", i,
                                 i == kExport ? "Decompress to .BIN" : "Recompress .BIN");
        packed->setToolTip("Export / Import compressed ROM data as .BIN");
        packed->setGeometry(TwipsRect(kRightColumn, top, kButtonWidth, kButtonHeight));
        ImportExportBinComp[static_cast<size_t>(i)] = packed;
        connect(packed, &QPushButton::clicked, this, [this, i] { ImportExportBinComp_Click(i); });
    }
    // "Use with caution" shares the last row with the compressed data search (made with the debug
    // tools), whose caption is wider than a column: the caution its caption's width, the button
    // the rest of the row.
    QHBoxLayout& caution = SectionRow(
        romData,
        TwipsRect(kLeftColumn, kCautionTop, kRightColumn + kButtonWidth - kLeftColumn, kButtonHeight),
        TwipsToPixels(kButtonGap));
    caution.addWidget(NewLabel(caution.parentWidget(), "Use with caution"));
    // The button is moved into the row only if it already belongs to this section. In the other
    // cases a stretch takes its place, so that the caution stays at the left.
    if (HexDataSearch.size() > 1 && HexDataSearch[1] && HexDataSearch[1]->parentWidget() == &romData)
        caution.addWidget(HexDataSearch[1], 1);
    else
        caution.addStretch(1);
}

void Vorna::mnuExpandRom_Click() {
    if (!state_.Rom.IsOpen()) return;
    // The whole dialog runs as the ROM command: pending edits are asked about before it opens, and
    // the open room is read again after it closes, even if nothing was expanded.
    RunRomCommand([this] {
        ExpandForm form(state_, windows_.Alerts(), this);
        form.exec();
    });
}

// --- .BIN transfer

void Vorna::ImportExportBin_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    const std::string address = ImportExportBinText[0]->text().toStdString();
    BinTransferResult result;
    if (index == kExport) {
        // Export asks for no file: the name is made from the ROM's folder and base name. It also
        // goes without RunRomCommand, so there is no question about edits and no reload.
        const BinFilePlace place{state_.Tables.Paths.RomFolder, state_.Tables.Paths.RomBaseName};
        result = ExportBin(state_.Rom, place, address, ImportExportBinText[1]->text().toStdString());
    } else {
        const std::string file = ChooseOpenFile(*this, windows_.FileDialogs(), nullptr, kBinFilter);
        if (file.empty()) return;
        // The lambda has run by the time RunRomCommand returns, so it may fill the local result by
        // reference. Cancelling here or at the file choice returns before the log, which therefore
        // gets a line only for a transfer that was tried.
        if (!RunRomCommand([&] { result = ImportBin(state_.Rom, address, file); })) return;
    }
    state_.Log.AddTaskLogLine(result.LogLine);
    if (!result.NotWritten.empty()) state_.Log.AddTaskLogLine(result.NotWritten);
}

// Runs as the raw transfer does, but takes only the address: the Size box is not read in either
// direction.
void Vorna::ImportExportBinComp_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    const std::string address = ImportExportBinText[0]->text().toStdString();
    BinTransferResult result;
    if (index == kExport) {
        const BinFilePlace place{state_.Tables.Paths.RomFolder, state_.Tables.Paths.RomBaseName};
        result = DecompressToBin(state_.Rom, place, address);
    } else {
        const std::string file = ChooseOpenFile(*this, windows_.FileDialogs(), nullptr, kBinFilter);
        if (file.empty()) return;
        if (!RunRomCommand([&] { result = RecompressBin(state_.Rom, address, file); })) return;
    }
    state_.Log.AddTaskLogLine(result.LogLine);
    if (!result.NotWritten.empty()) state_.Log.AddTaskLogLine(result.NotWritten);
}

// --- Room export and import

void Vorna::RoomImportExport_Click(int index) {
    // Both directions work on the open room, so an open ROM alone is not enough.
    if (!state_.Rom.IsOpen() || !state_.Document.Room().HasRoom) return;
    MessagePresenter& messages = windows_.Messages();
    if (index == kExport) {
        const RoomPick& pick = state_.Document.Choice();
        const RoomFile file =
            RoomFileOf(state_.Document.Room(), pick.ShownTileset, pick.CreSetsOn ? pick.CreSet : -1);
        const std::filesystem::path path = RoomFilePath(state_.Rom.RomPath, pick.LoadedKey);
        const WriteStatus written = WriteRoomFile(path, file);
        if (!written.ok) {
            messages.Show({"Room not exported", written.message, MessageIcon::Critical});
            state_.Log.AddTaskLogLine(NotWrittenLogLine(path.string(), written.message));
            return;
        }
        state_.Log.AddTaskLogLine("Room $" + pick.LoadedKey + " exported to " + path.string());
        return;
    }

    const std::string chosen = ChooseOpenFile(*this, windows_.FileDialogs(), kRoomFileTitle, kRoomFileFilter);
    if (chosen.empty()) return;
    // The limits are the item counts of the same three lists whose texts the form is given below.
    const RoomFileLimits limits{RegionCombo1->count(), StateGraphicSetCombo1->count(),
                                StateCRESetCombo1->count()};
    const RoomFileRead read = ReadRoomFile(chosen, limits);
    if (!read.File) {
        messages.Show({"Room not imported", chosen + "\n\n" + read.Message, MessageIcon::Warning});
        return;
    }
    LevelEditor& editor = windows_.LevelEditorWindow();
    // The form and its callbacks refer to locals of this method, which is sound because exec()
    // returns only after the form has closed.
    ImportRoomForm form(&editor, *read.File, ItemsOf(*RegionCombo1), ItemsOf(*StateGraphicSetCombo1),
                        ItemsOf(*StateCRESetCombo1));
    form.Refused = [&messages](const std::string& why) {
        messages.Show({"Room not imported", why, MessageIcon::Warning});
    };
    // An empty string tells the form that the import went through; other text is the reason it did
    // not.
    form.Import = [this, &read](const RoomImportChoice& choice, int tileset, int creSet) -> std::string {
        // Imported into a copy of the room, which replaces it when the import went through.
        OpenRoom imported = state_.Document.Room();
        const RoomImportResult result = ImportRoomFile(imported, *read.File, choice);
        // Leaving here drops only the copy, so a failed import leaves the open room as it was.
        if (!result.Ok) return result.Message;
        // The document must take the room first, because ShowImportedRoom reads the header and the
        // list lengths from it.
        state_.Document.ReplaceRoom(imported);
        ShowImportedRoom(choice, result, tileset, creSet);
        return {};
    };
    form.exec();
}

void Vorna::ShowImportedRoom(const RoomImportChoice& choice, const RoomImportResult& result, int tileset,
                             int creSet) {
    const RoomHeaderRecord& header = state_.Document.Room().Room.RoomHeader;
    const auto hex = [](int value, int digits) { return QString::fromStdString(HexPad(value, digits)); };
    // Without the header, the boxes, the area, the tileset and the CRE set stay as they are; the
    // lists and the size below are handled either way.
    if (choice.Header) {
        SetText(*RoomIndexText1, hex(header.Index, 2), [this] { RoomIndexText1_Change(); });
        {
            const QSignalBlocker quiet(RegionCombo1);
            // The area is set before the tileset is chosen: drawing a tileset looks at the area
            // list, as area 6 has a short tile table.
            RegionCombo1->setCurrentIndex(header.Area);
        }
        // The padding matches the digits each box was built for: two for the map place and the
        // scrollers, one for width and height.
        XText1->setText(hex(header.MapX, 2));
        YText1->setText(hex(header.MapY, 2));
        WidthText1->setText(hex(header.Width, 1));
        HeightText1->setText(hex(header.Height, 1));
        UpScrollerText1->setText(hex(header.UpScroller, 2));
        DownScrollerText1->setText(hex(header.DownScroller, 2));
        SetListIndex(*StateGraphicSetCombo1, tileset, [this] { StateGraphicSetCombo1_Click(); });
        // The imported header, area and tileset are the user's choice: the saves write them.
        state_.Document.SetHeaderValue(&RoomHeaderRecord::Index, header.Index);
        state_.Document.SetHeaderValue(&RoomHeaderRecord::Area, header.Area);
        state_.Document.SetTileset(tileset);
        // No CRE set: the list is shown without a choice and its handler does not run, since there
        // is no set to draw.
        if (creSet < 0) {
            const QSignalBlocker quiet(StateCRESetCombo1);
            StateCRESetCombo1->setCurrentIndex(-1);
        } else {
            SetListIndex(*StateCRESetCombo1, creSet, [this] { StateCRESetCombo1_Click(); });
        }
    }
    // An imported list is wanted as long as it came.
    const OpenRoom& imported = state_.Document.Room();
    // The wanted length is the count of entries that came: a list of 12 PLMs sets 12. A list that
    // was not taken keeps the length wanted before.
    if (result.PLMsTaken)
        state_.Document.SetWantedLength(RoomPart::PLMs, static_cast<int>(imported.PLMs.Entries.size()));
    if (result.EnemiesTaken)
        state_.Document.SetWantedLength(RoomPart::Enemies, static_cast<int>(imported.Enemies.Entries.size()));
    // The flag is only raised here, so a resize already pending survives an import of the same
    // size. Save Room Header then reloads the state for the new size, while ReloadOpenRoom clears
    // the flag.
    if (result.SizeChanged) state_.Document.SetLevelDataResizePending(true);
}
