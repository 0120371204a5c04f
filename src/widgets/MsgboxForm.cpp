/*
 * Builds a modal alert from an AlertContent and reports which button answered it. The constructor
 * places the parts from the twips layout, shows the one button set the content asks for, then
 * stretches the window where the text needs more lines than the layout gave. A click on a shown
 * button ends in Answer, which stores the response and closes the dialog; the close box and Escape
 * store a CloseBox response instead. Present wraps this in one blocking call and hands back the
 * stored response.
 */
#include "widgets/MsgboxForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>

#include "core/twips.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

namespace L = alert_layout;

// The layout was drawn for a small 8-point face; text set larger overruns its boxes.
constexpr int kTextPixelSize = 10;
const QColor kBackColour(0xE0, 0xE0, 0xE0);
const QColor kTextColour(0x08, 0x08, 0x08);

QLabel* Line(QWidget* parent, int index, const QString& text, QRect geometry) {
    auto* label = NewLabel(parent, "DescLabel", index, text, geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

MsgboxForm::MsgboxForm(const AlertContent& content, bool offersIgnoreCheck, bool alwaysOnTop, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("MsgboxForm");
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, alwaysOnTop);
    setWindowTitle(QString::fromStdString(content.Caption));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackColour);
    colours.setColor(QPalette::WindowText, kTextColour);
    setPalette(colours);
    setAutoFillBackground(true);
    QFont face = font();
    face.setPixelSize(kTextPixelSize);
    setFont(face);

    const AlertLayout layout = LayOutAlert(content, offersIgnoreCheck);

    DescLabel.push_back(Line(this, 0, QString::fromStdString(content.Line1),
                             TwipsRect(L::kLine1Left, L::kLine1Top, L::kLine1Width, L::kLine1Height)));
    DescLabel.push_back(Line(this, 1, QString::fromStdString(content.Line2),
                             TwipsRect(L::kLine2Left, layout.Line2Top, L::kLine2Width, L::kLine2Height)));
    DescLabel[1]->setVisible(!content.Line2Hidden);
    // The list is indented by its own position, one caption a line.
    QStringList pointers;
    for (const std::string& line : content.PointerLines)
        pointers << QString::fromStdString(line);
    DescLabel.push_back(Line(this, 2, pointers.join('\n'),
                             TwipsRect(L::kListLeft, L::kListTop, L::kListWidth, layout.ListHeight)));
    DescLabel[2]->setVisible(layout.ListHeight > 0);

    IgnoreCheck = NewCheckBox(this, "IgnoreCheck", -1, "Don't show this again",
                              TwipsRect(L::kCheckLeft, layout.CheckTop, L::kCheckWidth, L::kCheckHeight));
    IgnoreCheck->setVisible(offersIgnoreCheck);
    IgnoreCheck->resize(std::max(IgnoreCheck->width(), IgnoreCheck->sizeHint().width()),
                        IgnoreCheck->height());

    cmdOKCancelFrame = new QFrame(this);
    NameControl(*cmdOKCancelFrame, "cmdOKCancelFrame");
    cmdOKCancelFrame->setGeometry(TwipsRect(L::kOKCancelLeft, layout.ButtonsTop,
                                            L::kOKCancelSecondLeft + L::kOKCancelButtonWidth,
                                            L::kButtonHeight));
    // The index is the one cmdOKCancel_Click decodes, not the screen order: Cancel is 0 but stands
    // to the right of OK.
    cmdOKCancel = {NewButton(cmdOKCancelFrame, "cmdOKCancel", 0, "Cancel",
                             TwipsRect(L::kOKCancelSecondLeft, 0, L::kOKCancelButtonWidth, L::kButtonHeight)),
                   NewButton(cmdOKCancelFrame, "cmdOKCancel", 1, "OK",
                             TwipsRect(0, 0, L::kOKCancelButtonWidth, L::kButtonHeight))};

    cmdYesNoCancelFrame = new QFrame(this);
    NameControl(*cmdYesNoCancelFrame, "cmdYesNoCancelFrame");
    cmdYesNoCancelFrame->setGeometry(TwipsRect(L::kYesNoCancelLeft, layout.ButtonsTop,
                                               L::kYesNoCancelCancelLeft + L::kYesNoCancelCancelWidth,
                                               L::kButtonHeight));
    // Button positions are relative to the frame, hence the top of 0. Index 0 is Cancel, 1 Yes and
    // 2 No, as cmdYesNoCancel_Click reads them.
    cmdYesNoCancel = {
        NewButton(cmdYesNoCancelFrame, "cmdYesNoCancel", 0, "Cancel",
                  TwipsRect(L::kYesNoCancelCancelLeft, 0, L::kYesNoCancelCancelWidth, L::kButtonHeight)),
        NewButton(cmdYesNoCancelFrame, "cmdYesNoCancel", 1, "Yes",
                  TwipsRect(0, 0, L::kYesNoButtonWidth, L::kButtonHeight)),
        NewButton(cmdYesNoCancelFrame, "cmdYesNoCancel", 2, "No",
                  TwipsRect(L::kNoLeft, 0, L::kYesNoButtonWidth, L::kButtonHeight))};

    cmdOKOnly = NewButton(this, "cmdOKOnly", -1, "OK",
                          TwipsRect(L::kOKOnlyLeft, layout.ButtonsTop, L::kOKOnlyWidth, L::kButtonHeight));

    // A Yes/No alert has no frame of its own: it uses the three-button frame with Cancel hidden.
    const bool yesNo = content.Buttons == AlertButtons::YesNo;
    cmdOKCancelFrame->setVisible(content.Buttons == AlertButtons::OKCancel);
    cmdYesNoCancelFrame->setVisible(content.Buttons == AlertButtons::YesNoCancel || yesNo);
    cmdYesNoCancel[0]->setVisible(!yesNo);
    cmdOKOnly->setVisible(content.Buttons == AlertButtons::OKOnly);
    // The window opens on the button that writes nothing, never on the "Don't show this again"
    // box: Return, Enter and Space answer it.
    QPushButton* safe = content.Buttons == AlertButtons::OKCancel      ? cmdOKCancel[0]
                        : content.Buttons == AlertButtons::YesNoCancel ? cmdYesNoCancel[0]
                        : yesNo                                        ? cmdYesNoCancel[2]
                                                                       : cmdOKOnly;
    safe->setDefault(true);
    safe->setFocus();

    for (int i = 0; i < static_cast<int>(cmdOKCancel.size()); ++i)
        connect(cmdOKCancel[i], &QPushButton::clicked, this, [this, i] { cmdOKCancel_Click(i); });
    for (int i = 0; i < static_cast<int>(cmdYesNoCancel.size()); ++i)
        connect(cmdYesNoCancel[i], &QPushButton::clicked, this, [this, i] { cmdYesNoCancel_Click(i); });
    connect(cmdOKOnly, &QPushButton::clicked, this, [this] { cmdOKOnly_Click(); });

    // This must follow the visibility calls above, since the measuring skips hidden parts, and
    // come before the size is fixed, which needs the added pixels.
    const int grownBy = MakeRoomForText(content);
    setFixedSize(TwipsToPixels(layout.WindowWidth), TwipsToPixels(layout.WindowHeight) + grownBy);
    // A caption longer than the window would be cut short by the title bar.
    WidenForTitle(*this);
}

// Lets the two description lines grow to their wrapped height and pushes down what lies below.
// Returns the pixels added, 0 when the text fits. The pointer list is not measured, as its height
// comes from the layout.
int MsgboxForm::MakeRoomForText(const AlertContent& content) {
    // Everything at or below `top` moves down by `by` pixels.
    auto moveDown = [this](int top, int by) {
        if (by <= 0) return;
        for (QWidget* part : {static_cast<QWidget*>(DescLabel[1]), static_cast<QWidget*>(DescLabel[2]),
                              static_cast<QWidget*>(IgnoreCheck), static_cast<QWidget*>(cmdOKCancelFrame),
                              static_cast<QWidget*>(cmdYesNoCancelFrame), static_cast<QWidget*>(cmdOKOnly)})
            if (part->y() >= top) part->move(part->x(), part->y() + by);
    };
    auto needed = [](const QLabel* label) { return label->heightForWidth(label->width()); };
    QWidget* buttons = content.Buttons == AlertButtons::OKCancel ? static_cast<QWidget*>(cmdOKCancelFrame)
                       : content.Buttons == AlertButtons::OKOnly ? static_cast<QWidget*>(cmdOKOnly)
                                                                 : static_cast<QWidget*>(cmdYesNoCancelFrame);
    // The top of the nearest shown part below `after`, or of the button row when there is none.
    // isHidden is asked because isVisible is false for every part until the dialog itself is
    // shown.
    auto nextTop = [&](const QWidget* after) {
        int top = buttons->y();
        for (const QWidget* part :
             {static_cast<const QWidget*>(DescLabel[1]), static_cast<const QWidget*>(DescLabel[2]),
              static_cast<const QWidget*>(IgnoreCheck)})
            if (part != after && !part->isHidden() && part->y() > after->y()) top = std::min(top, part->y());
        return top;
    };

    int grown = 0;
    for (QLabel* line : {DescLabel[0], DescLabel[1]}) {
        if (line->isHidden()) continue;
        // With a line at y 10, the next part at 40 and a needed height of 44, the room is 30 and
        // the excess 14: the parts from y 11 down move by 14, and the window grows by 14. Text
        // that overruns its label but fits the room moves nothing.
        const int room = nextTop(line) - line->y();
        const int excess = needed(line) - room;
        line->resize(line->width(), std::max(line->height(), needed(line)));
        if (excess > 0) {
            // The + 1 leaves the line itself in place, as the second line is among the parts
            // moveDown can move.
            moveDown(line->y() + 1, excess);
            grown += excess;
        }
    }
    return grown;
}

void MsgboxForm::cmdOKCancel_Click(int index) {
    // isVisibleTo asks whether the frame would show along with the dialog, so a click signal from
    // a button set not on offer gives no answer.
    if (!cmdOKCancelFrame->isVisibleTo(this)) return;
    Answer(index == 1 ? AlertButton::OK : AlertButton::Cancel);
}

void MsgboxForm::cmdYesNoCancel_Click(int index) {
    // Both checks are needed: in a Yes/No alert the frame shows while its Cancel button is hidden.
    if (!cmdYesNoCancelFrame->isVisibleTo(this) ||
        !cmdYesNoCancel[static_cast<size_t>(index)]->isVisibleTo(this))
        return;
    Answer(index == 1 ? AlertButton::Yes : index == 2 ? AlertButton::No : AlertButton::Cancel);
}

void MsgboxForm::cmdOKOnly_Click() {
    if (!cmdOKOnly->isVisibleTo(this)) return;
    Answer(AlertButton::OKOnly);
}

// answered_ is set before done() so that neither closeEvent nor reject can replace the chosen
// response with CloseBox. The dialog result is Accepted for every button, Cancel included; only
// response_ tells them apart.
void MsgboxForm::Answer(AlertButton button) {
    response_.Button = button;
    response_.IgnoreChecked = IgnoreCheck->isVisibleTo(this) && IgnoreCheck->isChecked();
    answered_ = true;
    done(QDialog::Accepted);
}

void MsgboxForm::showEvent(QShowEvent* event) {
    // On a free area of 1920 by 1040 at the origin, a 300 by 200 window goes to 810, 420: the
    // centres are 959, 519 and 149, 99.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

// The close box (and Escape) answers Cancel and leaves the masks alone.
void MsgboxForm::closeEvent(QCloseEvent* event) {
    if (!answered_) response_ = {AlertButton::CloseBox, false};
    QDialog::closeEvent(event);
}

// Escape comes straight here without a close event, while QDialog's closeEvent calls this for a
// visible dialog; both overrides store the same response.
void MsgboxForm::reject() {
    if (!answered_) response_ = {AlertButton::CloseBox, false};
    QDialog::reject();
}

AlertWindowPresenter::AlertWindowPresenter(QWidget* owner, std::function<bool()> alwaysOnTop)
    : owner_(owner), alwaysOnTop_(std::move(alwaysOnTop)) {}

AlertResponse AlertWindowPresenter::Present(const AlertContent& content, bool offersIgnoreCheck) {
    MsgboxForm form(content, offersIgnoreCheck, alwaysOnTop_ && alwaysOnTop_(), owner_);
    // An alert may come while a long job has switched the windows off; it must stay usable.
    form.setEnabled(true);
    // Blocks until the dialog ends. The result of exec() is not used, as it does not tell which
    // button was pressed.
    form.exec();
    return form.Response();
}

// Enter answers the focused button, or the only one shown, as Space does.
void MsgboxForm::keyPressEvent(QKeyEvent* event) {
    // A key not taken here goes on to QDialog, which turns Escape into reject().
    if (PressButtonForEnter(*this, *event)) return;
    QDialog::keyPressEvent(event);
}
