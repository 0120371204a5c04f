/*
 * Shows the open ROM's size and the size it would have after adding a typed number of banks, then
 * carries out the expansion on request. The preview works from the file length read when the
 * dialog loads, whereas the expansion itself gets the ROM and the bank count and does not use the
 * previewed figure. Questions that come up during the expansion are answered through callbacks
 * that show alerts. The dialog closes itself only after a successful write.
 */
#include "tools/ExpandForm.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "tools/rom_expansion.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

QString SizeText(int64_t size) {
    return "$" + QString::fromStdString(HexPad(size, 6));
}

} // namespace

ExpandForm::ExpandForm(AppState& state, AlertPresenter& alerts, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), state_(state),
      alerts_(alerts) {
    setObjectName("ExpandForm");
    setWindowTitle(" Expand ROM");
    CentreAtFirstShow(*this, nullptr);
    setModal(true);
    auto* grid = new QGridLayout(this);
    const char* captions[] = {"Current Size", "New Size", "Banks To Add"};
    for (int i = 0; i < 3; ++i) {
        auto* label = NewLabel(this, "DescLabel", i, captions[i]);
        DescLabel.push_back(label);
        grid->addWidget(label, i, 0);
    }
    // Both size texts are stand-by values that Form_Load replaces before the constructor returns.
    ROMSize = NewLabel(this, "ROMSize", -1, "$300000");
    NewROMSize = NewLabel(this, "NewROMSize", -1, "$308000");
    for (QLabel* label : {ROMSize, NewROMSize}) {
        label->setFont(FixedFont());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    grid->addWidget(ROMSize, 0, 1, 1, 2);
    grid->addWidget(NewROMSize, 1, 1, 1, 2);
    // Element 0 stays null, so code that walks this list has to check for it.
    HexLabel.assign(2, nullptr);
    HexLabel[1] = NewTextBox(this, "HexLabel", 1, "$");
    HexLabel[1]->setReadOnly(true);
    HexLabel[1]->setEnabled(false);
    HexLabel[1]->setMaximumWidth(20);
    Banks = NewHexBox(this, "Banks", -1, 2, nullptr, false);
    Banks->setText("01");
    Banks->setFont(FixedFont());
    Banks->setAlignment(Qt::AlignRight);
    grid->addWidget(HexLabel[1], 2, 1);
    grid->addWidget(Banks, 2, 2);
    auto* buttons = new QHBoxLayout;
    ExpandROM = NewButton(this, "ExpandROM", -1, "Expand ROM");
    Cancel = NewButton(this, "Cancel", -1, "Cancel");
    buttons->addWidget(ExpandROM);
    buttons->addWidget(Cancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(Banks, &QLineEdit::textChanged, this, [this] { Banks_Change(); });
    connect(ExpandROM, &QPushButton::clicked, this, [this] { ExpandROM_Click(); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last because it needs the labels and the Banks box. The box got its "01" before its
    // signal was connected, so the first preview comes from here, when length_ is known.
    Form_Load();
}

void ExpandForm::Form_Load() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(state_.Rom.RomPath, ec);
    // On an error file_size returns the largest unsigned value, so the length is taken as 0 and
    // the dialog shows $000000.
    length_ = ec ? 0 : static_cast<int64_t>(size);
    ROMSize->setText(SizeText(length_));
    Banks_Change();
}

void ExpandForm::Banks_Change() {
    // The count is read as hex, so "10" means 16 banks; the mask keeps it within 0 to 255.
    const int banks = static_cast<int>(HexValue(Banks->text().toStdString()) & 0xFF);
    NewROMSize->setText(SizeText(ExpandedSizePreview(length_, banks, state_.Rom.RomBase)));
}

void ExpandForm::ExpandROM_Click() {
    const int banks = static_cast<int>(HexValue(Banks->text().toStdString()) & 0xFF);
    ExpansionAsk ask;
    // The answer goes back into the running expansion: true only when the alert yields OK, any
    // other result counts as a no.
    ask.Convert = [this](int alert, int asked, int remaining) {
        AlertDetails details;
        details.RequestedBanks = asked;
        details.RemainingBanks = static_cast<int16_t>(remaining);
        return ShowAlert(alert, AlertMode::MayBeSuppressed, state_.Alerts, alerts_, details) == kAlertOK;
    };
    // Only informs; there is no answer to hand back.
    ask.LimitReached = [this] {
        ShowAlert(kMaximumSizeAlert, AlertMode::MayBeSuppressed, state_.Alerts, alerts_);
    };
    const ExpansionResult result = ExpandRom(state_.Rom, banks, ask);
    // Logged before the result is checked, so a failed expansion leaves its line in the task log
    // too.
    state_.Log.AddTaskLogLine(result.Plan.LogLine);
    if (!result.Written.ok) {
        // Shown as a refused save is, and the dialog stays: the task log may be closed.
        AlertContent content;
        content.Index = kRefusedSaveNotice;
        content.Caption = " Not Expanded";
        content.Line1 = result.Plan.LogLine;
        content.Line2Hidden = true;
        content.Buttons = AlertButtons::OKOnly;
        alerts_.Present(content, false);
        return;
    }
    accept();
}
