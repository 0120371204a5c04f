/*
 * Drives the real alert window from inside its own modal loop. Present notes the alert's number,
 * looks up the scripted answer and queues a click on the matching button, then blocks in exec
 * until that click closes the form and its response can be returned. ButtonFor turns an answer
 * into whichever button row the form is showing.
 */
#pragma once
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "core/alerts.h"
#include "widgets/MsgboxForm.h"
#include "widgets/control_habits.h"

// Shows every alert in the real alert window, modally, and answers it by clicking the button
// scripted for its number (Cancel, or OK where it stands alone, when none is), recording the
// alerts asked in order.
struct ClickedAlerts : AlertPresenter {
    std::map<int, AlertButton> Buttons;
    std::vector<int> Asked;

    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override {
        Asked.push_back(content.Index);
        const auto found = Buttons.find(content.Index);
        const AlertButton answer = found == Buttons.end() ? AlertButton::Cancel : found->second;
        MsgboxForm form(content, offersIgnoreCheck, false);
        // Queued before exec, because exec does not return until the form closes; the zero timer
        // fires once the modal loop runs. With form as context object, the callback cannot outlive
        // it.
        QTimer::singleShot(0, &form, [&form, answer] {
            QPushButton* button = ButtonFor(form, answer);
            if (!button || !button->isVisible()) {
                ADD_FAILURE() << "alert " << form.windowTitle().toStdString() << " has no such button shown";
                // Without this the modal loop would wait forever and hang the test run.
                form.done(QDialog::Rejected);
                return;
            }
            QTest::mouseClick(button, Qt::LeftButton);
            if (form.isVisible()) {
                ADD_FAILURE() << "the click did not answer alert " << form.windowTitle().toStdString();
                form.done(QDialog::Rejected);
            }
        });
        form.exec();
        return form.Response();
    }

    int Count(int index) const { return static_cast<int>(std::count(Asked.begin(), Asked.end(), index)); }

  private:
    static QPushButton* Element(const std::vector<QPushButton*>& buttons, int index) {
        for (QPushButton* button : buttons)
            if (button && ControlIndex(*button) == index) return button;
        return nullptr;
    }
    static QPushButton* ButtonFor(MsgboxForm& form, AlertButton answer) {
        if (!form.cmdYesNoCancelFrame->isHidden()) {
            // Yes is control 1 and No is control 2; other answers, OK included, fall to control 0.
            const int index = answer == AlertButton::Yes ? 1 : answer == AlertButton::No ? 2 : 0;
            return Element(form.cmdYesNoCancel, index);
        }
        if (!form.cmdOKCancelFrame->isHidden())
            return Element(form.cmdOKCancel, answer == AlertButton::OK || answer == AlertButton::Yes ? 1 : 0);
        return form.cmdOKOnly;
    }
};
