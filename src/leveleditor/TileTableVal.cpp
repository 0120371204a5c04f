/*
 * Builds a small modal form of two identical columns and moves one block's four bytes between it
 * and a defaults file. The constructor has to create the columns before it calls Form_Load, which
 * writes into their widgets. From then on the scroll bars and BTS boxes are the working copy:
 * VScroll1_Change derives the name and picture from a bar, and the event filter vets the keys
 * typed into a BTS box. SaveCancel_Click reads the same widgets back when it saves.
 */
#include "leveleditor/TileTableVal.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "core/task_log.h"
#include "room/default_block_types.h"
#include "room/level_data.h"
#include "widgets/HexBox.h"
#include "widgets/block_brush_kit.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

constexpr int kTypeMask = 0x0F;
constexpr int kBtsDigits = 2;
constexpr const char* kColumnHeadings[TileTableVal::kColumns] = {"Left Click", "Right Click"};

// The layout of one column, in pixels from the column's frame.
constexpr int kColumnWidth = 150;
constexpr int kColumnHeight = 190;
constexpr int kColumnGap = 8;

// The leading hex digits of a BTS text; an empty text, or one that starts otherwise, gives 0.
uint8_t BtsOfText(const QString& text) {
    int value = 0;
    for (const QChar ch : text) {
        const int digit = HexDigitValue(ch.toLatin1());
        if (digit < 0) break;
        // The mask keeps the last two digits of a longer text: "1F" gives 1, then 1 * 16 + 15 =
        // 31, and a third digit would push the 1 out.
        value = (value * 16 + digit) & 0xFF;
    }
    return static_cast<uint8_t>(value);
}

} // namespace

TileTableVal::TileTableVal(std::filesystem::path defaultsFile, int block, QWidget* owner)
    : QDialog(owner), file_(std::move(defaultsFile)), block_(block) {
    setObjectName("TileTableVal");
    CentreAtFirstShow(*this, owner);
    setWindowTitle("Tile Table Defaults");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    for (int i = 0; i < kColumns; ++i)
        BuildColumn(i);

    const int buttonsTop = kColumnGap * 2 + kColumnHeight;
    // The position of a caption is the index its button hands to SaveCancel_Click, so this order
    // decides which button saves.
    const char* captions[kColumns] = {"Save", "Cancel"};
    for (int i = 0; i < kColumns; ++i) {
        auto* button = NewButton(this, "SaveCancel", i, captions[i]);
        button->setGeometry(kColumnGap + i * (kColumnWidth + kColumnGap), buttonsTop, kColumnWidth, 26);
        connect(button, &QPushButton::clicked, this, [this, i] { SaveCancel_Click(i); });
        SaveCancel[static_cast<size_t>(i)] = button;
    }
    SaveProblem = NewLabel(this, "SaveProblem", -1, {});
    SaveProblem->setWordWrap(true);
    SaveProblem->setGeometry(kColumnGap, buttonsTop + 30, kColumns * kColumnWidth + kColumnGap, 40);
    // Hidden explicitly, since a child widget otherwise appears together with its dialog; a failed
    // save shows it.
    SaveProblem->hide();
    // The strip of the problem label is counted in even while it is hidden, so showing it needs no
    // resize: 2 * 158 + 8 = 324 wide, 206 + 74 = 280 high.
    setFixedSize(kColumns * (kColumnWidth + kColumnGap) + kColumnGap, buttonsTop + 74);

    Form_Load();
}

void TileTableVal::BuildColumn(int index) {
    const auto i = static_cast<size_t>(index);
    auto* frame = new QFrame(this);
    NameControl(*frame, "Container", index);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(kColumnGap + index * (kColumnWidth + kColumnGap), kColumnGap, kColumnWidth,
                       kColumnHeight);
    Container[i] = frame;

    auto* heading = NewLabel(frame, "DescLabel", index, kColumnHeadings[index], QRect(8, 4, 134, 18));
    DescLabel[i] = heading;

    auto* scroll = new QScrollBar(Qt::Vertical, frame);
    NameControl(*scroll, "VScroll1", index);
    // Set before the signal is connected: VScroll1_Change uses the picture and the name box of
    // this column, which are still null here.
    scroll->setRange(0, kBlockTypeCount - 1);
    scroll->setGeometry(8, 26, 17, 96);
    connect(scroll, &QScrollBar::valueChanged, this, [this, index] { VScroll1_Change(index); });
    VScroll1[i] = scroll;

    auto* picture = NewLabel(frame, "PatternPreview", index, {});
    picture->setScaledContents(true);
    picture->setGeometry(34, 26, 96, 96);
    PatternPreview[i] = picture;

    auto* name = NewTextBox(frame, "PatternText", index);
    name->setEnabled(false);
    name->setAlignment(Qt::AlignCenter);
    name->setGeometry(8, 128, 134, 22);
    PatternText[i] = name;

    auto* hexLabel = NewTextBox(frame, "HexLabel", index, "BTS $");
    hexLabel->setReadOnly(true);
    hexLabel->setFrame(false);
    hexLabel->setFocusPolicy(Qt::NoFocus);
    hexLabel->setGeometry(8, 158, 60, 22);
    HexLabel[i] = hexLabel;

    auto* bts = NewTextBox(frame, "BTS_List1", index, "00");
    bts->setMaxLength(kBtsDigits);
    bts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bts->setGeometry(70, 158, 40, 22);
    // Routes the box's events through eventFilter first; without it the typed keys would not be
    // checked for hex digits.
    bts->installEventFilter(this);
    BTS_List1[i] = bts;
}

void TileTableVal::Form_Load() {
    const TileTableDefaultsRead read = ReadTileTableDefaults(file_);
    // A failed read does not stop the load: the reason is kept for LoadProblem and the columns are
    // filled all the same.
    loadProblem_ = read.Problem;
    const TileTableBlockDefaults block = BlockDefaultsOf(read.Bytes, block_);
    const BlockTypePair pairs[kColumns] = {block.Left, block.Right};
    for (int i = 0; i < kColumns; ++i) {
        const auto n = static_cast<size_t>(i);
        {
            // The bar holds 0-15 only: a type byte above 15 shows by its low 4 bits, as the
            // brush uses it.
            const QSignalBlocker quiet(VScroll1[n]);
            VScroll1[n]->setValue(pairs[i].Type & kTypeMask);
        }
        // Called by hand because the signal was blocked above. A bar set to the value it already
        // has, such as 0 on a new bar, would send none anyway, and the name and picture would stay
        // blank.
        VScroll1_Change(i);
        BTS_List1[n]->setText(QString::fromStdString(HexPad(pairs[i].Bts, kBtsDigits)));
    }
}

void TileTableVal::VScroll1_Change(int index) {
    if (index < 0 || index >= kColumns) return;
    const auto i = static_cast<size_t>(index);
    const int type = VScroll1[i]->value();
    PatternText[i]->setText(QString::fromUtf8(BlockTypeName(static_cast<BlockType>(type & kTypeMask))));
    PatternPreview[i]->setPixmap(BlockTypePixmap(type));
}

void TileTableVal::SaveCancel_Click(int index) {
    if (index == 0) {
        TileTableBlockDefaults defaults;
        BlockTypePair* pairs[kColumns] = {&defaults.Left, &defaults.Right};
        for (size_t i = 0; i < kColumns; ++i) {
            // The type comes from the bar, so the high 4 bits of a loaded type byte are not kept:
            // $1A is shown as type $A and saved as $0A.
            pairs[i]->Type = static_cast<uint8_t>(VScroll1[i]->value());
            pairs[i]->Bts = BtsOfText(BTS_List1[i]->text());
        }
        const std::string problem = SaveTileTableBlockDefaults(file_, block_, defaults);
        if (!problem.empty()) {
            SaveProblem->setText(QString::fromStdString(problem));
            SaveProblem->show();
            // Log may be left unset by the owner, and calling an empty std::function throws.
            if (Log) Log(NotWrittenLogLine(file_.string(), problem));
            return;
        }
        accept();
    } else if (index == 1) {
        reject();
    }
}

bool TileTableVal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Returning true ends the key's handling here, so the line edit does not process it a second
    // time; other keys go on to the box.
    if (box && FilterHexKeyInto(*box, *static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}
