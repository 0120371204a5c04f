/*
 * Presents the contents of a room file for editing before import: header values in boxes and
 * lists, and a tick for each part to take. The constructor builds the controls first and then
 * fills them from its own copy of the file. On the button press, Choice gathers ticks and header
 * values into one record, which goes to the Import callback together with the tileset and CRE set.
 * An empty answer from the callback closes the window; a text is a refusal and leaves it open for
 * another try.
 */
#include "tools/ImportRoomForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/hex_address.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

QString Hex(int value, int digits) {
    return QString::fromStdString(HexPad(value, digits));
}

// The cast keeps only the low 8 bits of the value in the box.
uint8_t ByteOf(const QLineEdit* box) {
    return static_cast<uint8_t>(HexValue(box->text().toStdString()));
}

} // namespace

ImportRoomForm::ImportRoomForm(QWidget* owner, const RoomFile& file, const QStringList& areas,
                               const QStringList& tilesets, const QStringList& creSets)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), file_(file) {
    setObjectName("ImportRoomForm");
    setWindowTitle(" Import Room");
    CentreAtFirstShow(*this, owner);
    setModal(true);
    auto* column = new QVBoxLayout(this);

    auto* headerFrame = NewFrame(this, "Room Header");
    auto* grid = new QGridLayout(headerFrame);
    // The five slots exist before any tick does, because the header's tick is made here and the
    // other four are put in by index further down.
    ImportData.assign(5, nullptr);
    ImportData[0] = NewCheckBox(headerFrame, nullptr, -1, "Import Header");
    grid->addWidget(ImportData[0], 0, 0, 1, 4);
    auto* areaLabel = NewLabel(headerFrame, "Area  Index");
    RegionCombo1 = new QComboBox(headerFrame);
    RegionCombo1->setObjectName("RegionCombo1");
    RegionCombo1->addItems(areas);
    grid->addWidget(areaLabel, 1, 0);
    grid->addWidget(RegionCombo1, 1, 1, 1, 3);
    // Each entry points at a member pointer, so the loop below can create the box and store it in
    // the right member.
    struct Box {
        QLineEdit** box;
        const char* name;
        const char* caption;
        int digits;
    };
    const Box boxes[] = {{&RoomIndexText, "RoomIndexText", "Room Index", 2},
                         {&Unknown4Text, "Unknown4Text", "CRE GFX Flag", 2},
                         {&WidthText, "WidthText", "Width", 1},
                         {&HeightText, "HeightText", "Height", 1},
                         {&XText, "XText", "Map X", 2},
                         {&YText, "YText", "Map Y", 2},
                         {&UpScrollerText, "UpScrollerText", "Up Scroll", 2},
                         {&DownScrollerText, "DownScrollerText", "Dn Scroll", 2}};
    // Rows 0 and 1 hold the header tick and the area list. Each box takes two columns, a caption
    // and a cell, so two fit in a row: the eight boxes fill rows 2 to 5, and row is 6 when the
    // tileset and CRE lists are placed.
    int row = 2;
    int col = 0;
    for (const Box& b : boxes) {
        grid->addWidget(NewLabel(headerFrame, b.caption), row, col);
        auto* box = NewTextBox(headerFrame, b.name, -1, {}, {}, b.digits);
        *b.box = box;
        auto* cell = new QHBoxLayout;
        cell->addWidget(NewLabel(headerFrame, "$"));
        cell->addWidget(box);
        grid->addLayout(cell, row, col + 1);
        col += 2;
        if (col == 4) {
            col = 0;
            ++row;
        }
    }
    StateGraphicSetCombo1 = new QComboBox(headerFrame);
    StateGraphicSetCombo1->setObjectName("StateGraphicSetCombo1");
    StateGraphicSetCombo1->addItems(tilesets);
    StateCRESetCombo1 = new QComboBox(headerFrame);
    StateCRESetCombo1->setObjectName("StateCRESetCombo1");
    StateCRESetCombo1->addItems(creSets);
    StateCRESetCombo1->setEnabled(false);
    grid->addWidget(NewLabel(headerFrame, "Tileset"), row, 0);
    grid->addWidget(StateGraphicSetCombo1, row, 1);
    grid->addWidget(NewLabel(headerFrame, "CRE Set"), row, 2);
    grid->addWidget(StateCRESetCombo1, row, 3);
    column->addWidget(headerFrame);

    auto* partsFrame = NewFrame(this, {});
    auto* parts = new QGridLayout(partsFrame);
    parts->addWidget(NewLabel(partsFrame, "Data Type"), 0, 0);
    parts->addWidget(NewLabel(partsFrame, "Size"), 0, 1);
    parts->addWidget(NewLabel(partsFrame, "Import Data ^"), 0, 2);
    const char* rows[] = {" Level Data", " Room Scrolls", " PLM Set", " Enemy Set"};
    const RoomFileSizes sizes = RoomFileSizesOf(file_);
    // The order must match the captions in rows and the tick numbers, since one index k serves
    // them all.
    const int shown[] = {sizes.LevelData, sizes.Scrolls, sizes.PLMs, sizes.Enemies};
    for (int k = 0; k < 4; ++k) {
        parts->addWidget(NewLabel(partsFrame, rows[k]), k + 1, 0);
        auto* size = NewTextBox(partsFrame, "ImportSize", k, Hex(shown[k], 4));
        size->setEnabled(false);
        ImportSize.push_back(size);
        parts->addWidget(size, k + 1, 1);
        // Ticks are numbered one above the sizes because tick 0 is the header: level data is size
        // 0 but tick 1, the enemy set size 3 but tick 4.
        auto* tick = NewCheckBox(partsFrame, "ImportData", k + 1, {});
        tick->setToolTip("Overwrite Data at Pointer");
        ImportData[static_cast<size_t>(k + 1)] = tick;
        parts->addWidget(tick, k + 1, 2);
    }
    NameControl(*ImportData[0], "ImportData", 0);
    // Everything is ticked at the start, so an import without changes takes the header and all
    // four parts.
    for (QCheckBox* tick : ImportData)
        tick->setChecked(true);
    column->addWidget(partsFrame);
    auto* import = NewButton(this, "ImportRoom", 0, "Import Room Data");
    ImportRoom.push_back(import);
    column->addWidget(import);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(import, &QPushButton::clicked, this, [this] { ImportRoom_Click(); });

    // The file's values in the boxes.
    const RoomHeaderRecord& h = file_.Header;
    RegionCombo1->setCurrentIndex(h.Area);
    RoomIndexText->setText(Hex(h.Index, 2));
    XText->setText(Hex(h.MapX, 2));
    YText->setText(Hex(h.MapY, 2));
    UpScrollerText->setText(Hex(h.UpScroller, 2));
    DownScrollerText->setText(Hex(h.DownScroller, 2));
    Unknown4Text->setText(Hex(h.SpecialGfx, 2));
    WidthText->setText(Hex(h.Width, 1));
    HeightText->setText(Hex(h.Height, 1));
    StateGraphicSetCombo1->setCurrentIndex(file_.Tileset);
    // A file without a CRE set leaves the list blank and disabled; ImportRoom_Click relies on the
    // disabled state to tell that there is no choice.
    if (file_.CreSet == kRoomFileNoChoice) {
        StateCRESetCombo1->setCurrentIndex(-1);
        StateCRESetCombo1->setEnabled(false);
    } else {
        StateCRESetCombo1->setCurrentIndex(file_.CreSet);
        StateCRESetCombo1->setEnabled(true);
    }
}

// Reads the controls as they stand at the call. The tileset and CRE set are not part of the
// record; ImportRoom_Click passes them separately.
RoomImportChoice ImportRoomForm::Choice() const {
    RoomImportChoice choice;
    choice.Header = ImportData[0]->isChecked();
    choice.LevelData = ImportData[1]->isChecked();
    choice.Scrolls = ImportData[2]->isChecked();
    choice.PLMs = ImportData[3]->isChecked();
    choice.Enemies = ImportData[4]->isChecked();
    // A reference into the result, so the values below land in what is returned. They are filled
    // in even when the header is not ticked, so the receiver has to look at choice.Header before
    // using them.
    RoomHeaderRecord& h = choice.HeaderValues;
    h.Index = ByteOf(RoomIndexText);
    // A list with nothing selected gives -1, which the cast alone would turn into 255; it becomes
    // area 0 instead.
    h.Area = static_cast<uint8_t>(std::max(RegionCombo1->currentIndex(), 0));
    h.MapX = ByteOf(XText);
    h.MapY = ByteOf(YText);
    h.Width = ByteOf(WidthText);
    h.Height = ByteOf(HeightText);
    h.UpScroller = ByteOf(UpScrollerText);
    h.DownScroller = ByteOf(DownScrollerText);
    return choice;
}

void ImportRoomForm::ImportRoom_Click() {
    // Until the owner has set the callback, a press does nothing and the window stays open.
    if (!Import) return;
    // A disabled list is passed on as -1, the same value as an enabled list with nothing selected.
    const int creSet = StateCRESetCombo1->isEnabled() ? StateCRESetCombo1->currentIndex() : -1;
    const std::string refused = Import(Choice(), StateGraphicSetCombo1->currentIndex(), creSet);
    if (!refused.empty()) {
        // Showing the reason is optional, but the window stays open after a refusal either way,
        // with the user's entries intact.
        if (Refused) Refused(refused);
        return;
    }
    accept();
}
