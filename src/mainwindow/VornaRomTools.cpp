// Room export and import ("MDB Tools"), raw and compressed data transfer ("ROM Data") and
// "Expand ROM". The sections' buttons are built here and placed in their sections of the
// "ROM Stuff" page.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/HexBox.h"
#include "core/OpenSave.h"
#include "core/control_habits.h"
#include "core/hex_address.h"
#include "core/message_boxes.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "tools/ExpandForm.h"
#include "tools/ImportRoomForm.h"
#include "tools/bin_transfer.h"
#include "tools/room_export.h"

namespace {

constexpr int kImport = 0;
constexpr int kExport = 1;
constexpr const char* kRoomFileTitle = "Choose Import Room";
constexpr const char* kRoomFileFilter = "ROOM|*.room";
constexpr const char* kBinFilter = "Bin|*.bin";

// The section of the "ROM Stuff" page named `name` (ROMFrame(index) when the page has it),
// else a plain frame of this file's own in the page.
QWidget& SectionOf(QFrame& page, int index, const char* caption) {
    for (QFrame* frame : page.findChildren<QFrame*>("ROMFrame"))
        if (ControlIndex(*frame) == index) return *frame;
    if (!page.layout()) new QVBoxLayout(&page);
    auto* frame = new QFrame(&page);
    frame->setObjectName(QString("RomToolSection%1").arg(index));
    auto* column = new QVBoxLayout(frame);
    column->addWidget(new QLabel(caption, frame));
    page.layout()->addWidget(frame);
    return *frame;
}

void AddToSection(QWidget& section, QWidget* control) {
    if (!section.layout()) new QVBoxLayout(&section);
    section.layout()->addWidget(control);
}

QStringList ItemsOf(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

std::string ChooseOpenFile(Vorna& owner, FileDialogRunner* runner, const char* title, const char* filter) {
    OpenSave dialog(owner, runner);
    if (title) dialog.SetDialogTitle(title);
    dialog.SetFilter(filter);
    if (!dialog.ShowOpen()) return {};
    const std::string path = dialog.FileName().toStdString();
    return path.substr(0, path.find('\0'));
}

} // namespace

void Vorna::BuildRomDataTools() {
    QFrame& page = *PageFrame[2];
    QWidget& mdbTools = SectionOf(page, 2, "MDB Tools");
    RoomImportExport.assign(2, nullptr);
    for (const int i : {kExport, kImport}) {
        auto* button = new QPushButton(i == kExport ? "Export Room Data" : "Import Room Data", &mdbTools);
        NameControl(*button, "RoomImportExport", i);
        RoomImportExport[static_cast<size_t>(i)] = button;
        AddToSection(mdbTools, button);
        connect(button, &QPushButton::clicked, this, [this, i] { RoomImportExport_Click(i); });
    }

    QWidget& romData = SectionOf(page, 3, "ROM Data");
    auto* boxes = new QWidget(&romData);
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* filter = new HexKeyPressFilter(boxes);
    ImportExportBinText.assign(2, nullptr);
    const char* captions[] = {"Address", "Size"};
    const int digits[] = {6, 4};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(new QLabel(captions[i], boxes), i, 0);
        grid->addWidget(new QLabel("$", boxes), i, 1);
        ImportExportBinText[static_cast<size_t>(i)] =
            NewHexBox(boxes, "ImportExportBinText", i, digits[i], filter);
        grid->addWidget(ImportExportBinText[static_cast<size_t>(i)], i, 2);
    }
    AddToSection(romData, boxes);
    AddToSection(romData, new QLabel("Export / Import\nchunks of ROM\ndata as .BIN", &romData));
    ImportExportBin.assign(2, nullptr);
    ImportExportBinComp.assign(2, nullptr);
    for (const int i : {kExport, kImport}) {
        auto* button = new QPushButton(i == kExport ? "Export .BIN Data" : "Import .BIN Data", &romData);
        NameControl(*button, "ImportExportBin", i);
        ImportExportBin[static_cast<size_t>(i)] = button;
        AddToSection(romData, button);
        connect(button, &QPushButton::clicked, this, [this, i] { ImportExportBin_Click(i); });
    }
    AddToSection(romData, new QLabel("Export / Import\ncompressed ROM \ndata as .BIN", &romData));
    for (const int i : {kExport, kImport}) {
        auto* button = new QPushButton(i == kExport ? "Decompress to .BIN" : "Recompress .BIN", &romData);
        NameControl(*button, "ImportExportBinComp", i);
        ImportExportBinComp[static_cast<size_t>(i)] = button;
        AddToSection(romData, button);
        connect(button, &QPushButton::clicked, this, [this, i] { ImportExportBinComp_Click(i); });
    }
    AddToSection(romData, new QLabel("Use with caution", &romData));

    mnuExpandRom->setProperty(kCommandPendingProperty, false);
    connect(mnuExpandRom, &QAction::triggered, this, [this] { mnuExpandRom_Click(); });
}

void Vorna::mnuExpandRom_Click() {
    if (!state_.Rom.IsOpen()) return;
    ExpandForm form(state_, windows_.Alerts(), this);
    form.exec();
}

// --- .BIN transfer

void Vorna::ImportExportBin_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    const std::string address = ImportExportBinText[0]->text().toStdString();
    BinTransferResult result;
    if (index == kExport) {
        const BinFilePlace place{state_.Tables.Paths.RomFolder, state_.Tables.Paths.RomBaseName};
        result = ExportBin(state_.Rom, place, address, ImportExportBinText[1]->text().toStdString());
    } else {
        const std::string file = ChooseOpenFile(*this, windows_.FileDialogs(), nullptr, kBinFilter);
        if (file.empty()) return;
        result = ImportBin(state_.Rom, address, file);
    }
    state_.Log.AddTaskLogLine(result.LogLine);
}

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
        result = RecompressBin(state_.Rom, address, file);
    }
    state_.Log.AddTaskLogLine(result.LogLine);
}

// --- Room export and import

void Vorna::RoomImportExport_Click(int index) {
    if (!state_.Rom.IsOpen() || !state_.Room.HasRoom) return;
    MessagePresenter& messages = windows_.Messages();
    if (index == kExport) {
        const int creSet = StateCRESetCombo1->isEnabled() ? StateCRESetCombo1->currentIndex() : -1;
        const RoomFile file = RoomFileOf(state_.Room, StateGraphicSetCombo1->currentIndex(), creSet);
        const std::filesystem::path path =
            RoomFilePath(state_.Rom.RomPath, MDBCombo->currentText().toStdString());
        const FileStatus written = WriteRoomFile(path, file);
        if (!written.ok) messages.Show({"Room not exported", written.message, MessageIcon::Critical});
        return;
    }

    const std::string chosen = ChooseOpenFile(*this, windows_.FileDialogs(), kRoomFileTitle, kRoomFileFilter);
    if (chosen.empty()) return;
    const RoomFileLimits limits{RegionCombo1->count(), StateGraphicSetCombo1->count(),
                                StateCRESetCombo1->count()};
    const RoomFileRead read = ReadRoomFile(chosen, limits);
    if (!read.File) {
        messages.Show({"Room not imported", chosen + "\n\n" + read.Message, MessageIcon::Warning});
        return;
    }
    LevelEditor& editor = windows_.LevelEditorWindow();
    ImportRoomForm form(&editor, *read.File, ItemsOf(*RegionCombo1), ItemsOf(*StateGraphicSetCombo1),
                        ItemsOf(*StateCRESetCombo1));
    form.Refused = [&messages](const std::string& why) {
        messages.Show({"Room not imported", why, MessageIcon::Warning});
    };
    form.Import = [this, &read](const RoomImportChoice& choice, int tileset, int creSet) -> std::string {
        const RoomImportResult result = ImportRoomFile(state_.Room, *read.File, choice);
        if (!result.Ok) return result.Message;
        ShowImportedRoom(choice, result, tileset, creSet);
        return {};
    };
    form.exec();
    RefreshObjectMarkers(false, 0, LevelEditor::kPlmMarkerCount);
    RefreshObjectMarkers(true, 0, LevelEditor::kEnemyMarkerCount);
}

void Vorna::ShowImportedRoom(const RoomImportChoice& choice, const RoomImportResult& result, int tileset,
                             int creSet) {
    const RoomHeaderRecord& header = state_.Room.Room.RoomHeader;
    const auto hex = [](int value, int digits) { return QString::fromStdString(HexPad(value, digits)); };
    if (choice.Header) {
        SetText(*RoomIndexText1, hex(header.Index, 2), [this] { RoomIndexText1_Change(); });
        {
            const QSignalBlocker quiet(RegionCombo1);
            RegionCombo1->setCurrentIndex(header.Area);
        }
        XText1->setText(hex(header.MapX, 2));
        YText1->setText(hex(header.MapY, 2));
        WidthText1->setText(hex(header.Width, 1));
        HeightText1->setText(hex(header.Height, 1));
        UpScrollerText1->setText(hex(header.UpScroller, 2));
        DownScrollerText1->setText(hex(header.DownScroller, 2));
        SetRoomViewSize(state_.Geometry.TileSize, header.Width, header.Height);
        SetListIndex(*StateGraphicSetCombo1, tileset, [this] { StateGraphicSetCombo1_Click(); });
        if (creSet < 0) {
            const QSignalBlocker quiet(StateCRESetCombo1);
            StateCRESetCombo1->setCurrentIndex(-1);
        } else {
            SetListIndex(*StateCRESetCombo1, creSet, [this] { StateCRESetCombo1_Click(); });
        }
    } else if (result.SizeChanged) {
        SetRoomViewSize(state_.Geometry.TileSize, header.Width, header.Height);
    }
    const auto showCount = [this](int bar, int count) {
        QScrollBar& scroll = *PLMEnemyScroll[static_cast<size_t>(bar)];
        {
            const QSignalBlocker quiet(scroll);
            scroll.setValue(count);
        }
        SetTag(scroll, QString::number(count));
        PLMEnemyScroll_Change(bar);
    };
    if (result.PLMsTaken) showCount(0, static_cast<int>(state_.Room.PLMs.Entries.size()));
    if (result.EnemiesTaken) showCount(1, static_cast<int>(state_.Room.Enemies.Entries.size()));
    RedrawLevelView();
    // The import changed the editor's room, not the ROM: leaving it asks to save.
    state_.Unsaved.RoomChanged = true;
    if (result.SizeChanged) state_.Unsaved.LevelDataResizePending = true;
}
