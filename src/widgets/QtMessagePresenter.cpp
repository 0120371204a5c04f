/*
 * Turns the core's message and text requests into modal Qt dialogs and returns the answer; each
 * call blocks until its dialog closes and asks the owner callback again for the parent.
 */
#include "widgets/QtMessagePresenter.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

bool QtMessagePresenter::Show(const MessageBoxRequest& request) {
    QMessageBox box(
        IconOf(request.icon), QString::fromStdString(request.title), QString::fromStdString(request.text),
        request.yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner_ ? owner_() : nullptr);
    const int answer = box.exec();
    // An OK box gives true however it is closed, because its only button is also its escape
    // button; a Yes/No box gives true for Yes alone.
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

std::optional<std::string> QtMessagePresenter::AskText(const TextRequest& request) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        owner_ ? owner_() : nullptr, QString::fromStdString(request.title),
        QString::fromStdString(request.prompt), QLineEdit::Normal, QString::fromStdString(request.text), &ok);
    // Accepting an empty field returns an empty string, so nullopt always means Cancel.
    if (!ok) return std::nullopt;
    return text.toStdString();
}
