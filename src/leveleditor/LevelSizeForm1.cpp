/*
 * Builds a small modal dialog of fixed size and turns the text of its two boxes into numbers the
 * caller owns. The constructor lays out the controls, then fills the boxes from the caller's two
 * values, which it holds by reference. Keys for the width box pass through the event filter first.
 * A button click stores or discards the text, sets the result and ends the dialog, and
 * ShowLevelSizeForm wraps that whole life in one blocking call.
 */
#include "leveleditor/LevelSizeForm1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/hex_address.h"
#include "document/level_view_model.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

// The design, in twips.
constexpr int kWindowWidth = 2820;
constexpr int kWindowHeight = 1890;
constexpr int kPromptLeft = 120, kPromptTop = 90, kPromptWidth = 2580, kPromptHeight = 450;
constexpr int kCaptionLeft = 360, kCaptionWidth = 720, kRowHeight = 285;
constexpr int kBoxLeft = 1200, kBoxWidth = 375;
constexpr int kWidthRowTop = 660, kHeightRowTop = 1020;
constexpr int kButtonTop = 1440, kButtonWidth = 1095, kButtonHeight = 345;
// The second button ends at 1485 + 1095 = 2580, which leaves 240 of the 2820 window width, the
// same margin as left of the first.
constexpr int kOKLeft = 240, kCancelLeft = 1485;
constexpr int kPromptLabel = 0, kWidthLabel = 8, kHeightLabel = 11;

} // namespace

// Both references are kept for the dialog's whole life, so the caller's variables must outlive it.
LevelSizeForm1::LevelSizeForm1(int16_t& customViewWidth, int16_t& customViewHeight, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      customViewWidth_(customViewWidth), customViewHeight_(customViewHeight) {
    setObjectName("LevelSizeForm1");
    setModal(true);
    setWindowTitle(" Level Editor Size");

    // Twelve slots, of which only 0, 8 and 11 get a label. The others stay null, so a loop over
    // the vector must check each pointer.
    DescLabel.assign(kHeightLabel + 1, nullptr);
    DescLabel[kPromptLabel] =
        NewLabel(this, "DescLabel", kPromptLabel, "    Enter the size to use    for the Level Editor",
                 TwipsRect(kPromptLeft, kPromptTop, kPromptWidth, kPromptHeight));
    DescLabel[kPromptLabel]->setAlignment(Qt::AlignCenter);
    DescLabel[kPromptLabel]->setWordWrap(true);
    DescLabel[kWidthLabel] =
        NewLabel(this, "DescLabel", kWidthLabel,
                 "Width:", TwipsRect(kCaptionLeft, kWidthRowTop, kCaptionWidth, kRowHeight));
    DescLabel[kHeightLabel] =
        NewLabel(this, "DescLabel", kHeightLabel,
                 "Height:", TwipsRect(kCaptionLeft, kHeightRowTop, kCaptionWidth, kRowHeight));
    WidthText1 =
        NewTextBox(this, "WidthText1", -1, {}, TwipsRect(kBoxLeft, kWidthRowTop, kBoxWidth, kRowHeight), 1);
    HeightText1 =
        NewTextBox(this, "HeightText1", -1, {}, TwipsRect(kBoxLeft, kHeightRowTop, kBoxWidth, kRowHeight), 1);
    for (QLineEdit* box : {WidthText1, HeightText1})
        box->setAlignment(Qt::AlignRight);
    // Only the width box filters its keys; the height box takes any one character.
    WidthText1->installEventFilter(this);

    // The position in these arrays is also the index the click handler receives, so "OK" must stay
    // first.
    const char* captions[] = {"OK", "Cancel"};
    const int lefts[] = {kOKLeft, kCancelLeft};
    for (int i = 0; i < 2; ++i) {
        auto* button = NewButton(this, "cmdOKCancel", i, captions[i],
                                 TwipsRect(lefts[i], kButtonTop, kButtonWidth, kButtonHeight));
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdOKCancel_Click(i); });
        cmdOKCancel.push_back(button);
    }

    setFixedSize(TwipsRect(0, 0, kWindowWidth, kWindowHeight).size());
    CentreWindowOn(*this, nullptr);
    Form_Load();
}

void LevelSizeForm1::Form_Load() {
    WidthText1->setText(QString::fromStdString(LevelSizeBoxText(customViewWidth_)));
    HeightText1->setText(QString::fromStdString(LevelSizeBoxText(customViewHeight_)));
}

bool LevelSizeForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WidthText1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A paste would bring in what the typed keys may not.
        if (key->matches(QKeySequence::Paste)) return true;
        // Only typed characters are filtered. Tab, Esc, Enter, Backspace, the arrows and the
        // Ctrl shortcuts (select all, copy, undo) work as in any box.
        const QString text = key->text();
        // Enter and Backspace carry control characters and the arrows carry no text, so none of
        // them count as typed.
        const bool typed = text.size() == 1 && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (typed) {
            // The filter reports through its reference argument: 0 means the key is refused and
            // swallowed here. Any other value lets the original event go on unchanged.
            int keyAscii = text.at(0).unicode();
            FilterHexKeyPress(keyAscii, true);
            if (keyAscii == 0) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LevelSizeForm1::cmdOKCancel_Click(int index) {
    if (index == 0) {
        customViewWidth_ = static_cast<int16_t>(LevelSizeBoxValue(WidthText1->text().toStdString()));
        customViewHeight_ = static_cast<int16_t>(LevelSizeBoxValue(HeightText1->text().toStdString()));
        // Taken from the stored values, so it must follow both writes. For example, 3 and 4 give
        // 12 and the dialog ends as accepted. Two int16_t factors cannot overflow the int product.
        result_ = customViewWidth_ * customViewHeight_;
    } else {
        result_ = 0;
    }
    done(result_ != 0 ? QDialog::Accepted : QDialog::Rejected);
}

// The exec code is ignored because the caller needs the product. A close from the title bar runs
// no click handler, so the result keeps its initial 0.
int ShowLevelSizeForm(int16_t& customViewWidth, int16_t& customViewHeight, QWidget* parent) {
    LevelSizeForm1 dialog(customViewWidth, customViewHeight, parent);
    dialog.exec();
    return dialog.Result();
}

// Enter answers the focused button, or the only one shown, as Space does.
void LevelSizeForm1::keyPressEvent(QKeyEvent* event) {
    // Keys not used up here reach QDialog, which keeps Esc closing the dialog.
    if (PressButtonForEnter(*this, *event)) return;
    QDialog::keyPressEvent(event);
}
