// The alert window, offscreen: its texts, button sets and layout, and answers given by clicking.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/system_input.h"
#include "support/window_fixture.h"
#include "widgets/MsgboxForm.h"
#include "widgets/control_habits.h"
#include "widgets/window_placement.h"

namespace {

// Checks the alert window in two ways. Some tests build a MsgboxForm from ComposeAlert and read
// its labels, button frames and geometry directly. The others go through ShowAlert or the question
// helpers with an AlertWindowPresenter; these calls return only once the window is answered, so
// WhenShown has to queue the answer before the call. Each run of those uses fresh AlertSettings,
// whose masks then show what the window remembered.
template <typename T> T* Element(QWidget& form, const char* name, int index) {
    // The controls of a set share one object name, so the name finds them all and ControlIndex
    // picks one. No match gives nullptr, which several callers dereference without a check.
    for (T* control : form.findChildren<T*>(name))
        if (ControlIndex(*control) == index) return control;
    return nullptr;
}

class AlertWindowTest : public WindowTest {
  protected:
    // Runs `answer` on the alert window once it is shown modally.
    static void WhenShown(std::function<void(MsgboxForm&)> answer) {
        // The zero timer fires only when an event loop runs, which is the modal loop of the call
        // that follows. The callback is copied into the lambda because the parameter is gone by
        // then; test locals a callback captures by reference live on through that call.
        QTimer::singleShot(0, [answer] {
            MsgboxForm* form = nullptr;
            // The presenter creates the form itself, so the test has no pointer to it and looks it
            // up among the visible top-level windows.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<MsgboxForm*>(widget); shown && shown->isVisible())
                    form = shown;
            ASSERT_NE(form, nullptr) << "no alert window is shown";
            answer(*form);
            // An answer that leaves the window open would keep the modal loop running and hang the
            // test. ADD_FAILURE does not return, so the window is still closed after the failure
            // is recorded.
            if (form->isVisible()) {
                ADD_FAILURE() << "the alert window is still open";
                form->done(QDialog::Rejected);
            }
        });
    }
};

TEST_F(AlertWindowTest, ShowsTheAlertsTextsAndButtons) {
    MsgboxForm form(ComposeAlert(3, 0), true, false);
    form.show();
    ProcessEvents();

    EXPECT_EQ(form.windowTitle(), " Bad ROM Size");
    EXPECT_EQ(Element<QLabel>(form, "DescLabel", 0)->text(),
              "This ROM is not made up of complete Banks, or it has a Header that is not $200 bytes.");
    EXPECT_EQ(Element<QLabel>(form, "DescLabel", 1)->text(), "Treat this ROM as having a Header?");
    auto* check = form.findChild<QCheckBox*>("IgnoreCheck");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(check->text(), "Don't show this again");
    EXPECT_TRUE(form.findChild<QFrame*>("cmdYesNoCancelFrame")->isVisible());
    EXPECT_FALSE(form.findChild<QFrame*>("cmdOKCancelFrame")->isVisible());
    EXPECT_FALSE(form.findChild<QPushButton*>("cmdOKOnly")->isVisible());
    // The indexes are 1 for Yes, 2 for No and 0 for Cancel; the clicks in the later tests rely on
    // these numbers.
    EXPECT_EQ(Element<QPushButton>(form, "cmdYesNoCancel", 1)->text(), "Yes");
    EXPECT_EQ(Element<QPushButton>(form, "cmdYesNoCancel", 2)->text(), "No");
    EXPECT_EQ(Element<QPushButton>(form, "cmdYesNoCancel", 0)->text(), "Cancel");
    // 2805 x (1680 + 165) twips, taller only where a line needs more room in this face, and wider
    // only where the caption needs more room in the title bar.
    EXPECT_EQ(form.width(), std::max(187, TitleFitWidth(form)));
    EXPECT_GE(form.height(), 123);
}

TEST_F(AlertWindowTest, NoLineRunsIntoTheNextPart) {
    for (int index = kFirstAlert; index <= kLastAlert; ++index) {
        for (bool offersCheck : {true, false}) {
            AlertDetails details;
            // With every pointer bit set, the list of alert 12 is at its longest, the hardest case
            // for the layout.
            details.InvalidPointers.set();
            details.SizeText = "$1A40 bytes over $1800";
            MsgboxForm form(ComposeAlert(index, 0, details), offersCheck, false);
            std::vector<QWidget*> parts;
            for (int line = 0; line < 3; ++line)
                parts.push_back(Element<QLabel>(form, "DescLabel", line));
            parts.push_back(form.IgnoreCheck);
            parts.push_back(form.cmdOKCancelFrame);
            parts.push_back(form.cmdYesNoCancelFrame);
            parts.push_back(form.cmdOKOnly);
            std::vector<QWidget*> shown;
            // The form is not shown in this test, so isVisible would be false for every part;
            // isHidden still tells which parts belong to this alert.
            for (QWidget* part : parts)
                if (!part->isHidden()) shown.push_back(part);
            // Sorted from top to bottom, each part needs comparing only with the next one.
            std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            for (size_t i = 0; i + 1 < shown.size(); ++i) {
                auto* label = qobject_cast<QLabel*>(shown[i]);
                // A label's own height can be less than its wrapped text needs, so the text's
                // height at the label's width is what counts. Frames, buttons and the check box
                // use their real height.
                const int bottom =
                    shown[i]->y() + (label ? label->heightForWidth(label->width()) : shown[i]->height());
                EXPECT_LE(bottom, shown[i + 1]->y())
                    << "alert " << index << ": " << shown[i]->objectName().toStdString() << " runs into "
                    << shown[i + 1]->objectName().toStdString();
            }
            EXPECT_LE(shown.back()->y() + shown.back()->height(), form.height()) << "alert " << index;
        }
    }
}

TEST_F(AlertWindowTest, ModeZeroHidesTheBoxAndShortensTheWindow) {
    MsgboxForm form(ComposeAlert(31, 0), false, false);
    form.show();
    ProcessEvents();
    EXPECT_FALSE(form.findChild<QCheckBox*>("IgnoreCheck")->isVisible());
    EXPECT_TRUE(form.findChild<QFrame*>("cmdOKCancelFrame")->isVisible());
    // 1680 - 255 - 165 twips.
    EXPECT_EQ(form.height(), 84);
    // The button row moves up by the same 255 + 165 twips as the window shrinks: 885 / 15 = 59.
    EXPECT_EQ(form.findChild<QFrame*>("cmdOKCancelFrame")->y(), (1305 - 255 - 165) / 15);
}

TEST_F(AlertWindowTest, Alert12ListsTheInvalidPointers) {
    AlertDetails details;
    details.InvalidPointers.set(10).set(7).set(3);
    MsgboxForm form(ComposeAlert(12, 0, details), false, false);
    form.show();
    ProcessEvents();
    QLabel* list = Element<QLabel>(form, "DescLabel", 2);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->text(), " Room Scrolls\n Setup ASM\n Enemy GFX");
    // Three set bits give three lines of 13 pixels, 39 in all.
    EXPECT_EQ(list->height(), 3 * 13);
    // The second text sits at 1170 / 15 = 78 pixels.
    EXPECT_EQ(Element<QLabel>(form, "DescLabel", 1)->y(), (750 + 420) / 15);
}

TEST_F(AlertWindowTest, AButtonActsOnlyWhileItsSetIsShown) {
    MsgboxForm form(ComposeAlert(3, 0), true, false);
    // Alert 3 shows the Yes/No/Cancel set, so handlers of the two hidden sets must leave the
    // response at CloseBox, even when called directly. Only the third call, on the shown set,
    // changes it.
    form.cmdOKCancel_Click(1);
    form.cmdOKOnly_Click();
    EXPECT_EQ(form.Response().Button, AlertButton::CloseBox);
    form.cmdYesNoCancel_Click(2);
    EXPECT_EQ(form.Response().Button, AlertButton::No);
}

TEST_F(AlertWindowTest, ClickedAnswerWithTheBoxTicked) {
    AlertSettings settings;
    AlertWindowPresenter presenter;
    WhenShown([](MsgboxForm& form) {
        form.findChild<QCheckBox*>("IgnoreCheck")->setChecked(true);
        Element<QPushButton>(form, "cmdYesNoCancel", 2)->click();
    });
    EXPECT_EQ(ShowAlert(3, AlertMode::MayBeSuppressed, settings, presenter), kAlertNo);
    // The mask holds the bit of alert 3 and no other. A remembered No leaves the answer mask at 0,
    // so the suppress bit alone has to bring back the No below.
    EXPECT_EQ(settings.AlertSuppressMask, AlertBit(3));
    EXPECT_EQ(settings.AlertAnswerMask, 0);
    // Remembered: answered without a window (none is scripted to answer it).
    EXPECT_EQ(ShowAlert(3, AlertMode::MayBeSuppressed, settings, presenter), kAlertNo);
}

TEST_F(AlertWindowTest, OKOfAnInformationAlertAnswersZero) {
    AlertSettings settings;
    AlertWindowPresenter presenter;
    WhenShown([](MsgboxForm& form) { form.findChild<QPushButton*>("cmdOKOnly")->click(); });
    // OK on a single-button alert returns the same value as Cancel, so a caller cannot tell the
    // two apart by the result.
    EXPECT_EQ(ShowAlert(5, AlertMode::MayBeSuppressed, settings, presenter), kAlertCancel);
    EXPECT_EQ(settings.AlertSuppressMask, 0);
}

// Enter presses the focused button, or the only one; with several and none focused (the box
// has the focus) it presses the default button, the one that writes nothing.
TEST_F(AlertWindowTest, EnterAnswersTheFocusedOrOnlyButton) {
    struct Case {
        int Alert;
        const char* Focused; // the button given the focus first, nullptr: the check box
        int Index;
        int Answer;
        bool Remembered; // the ticked box switched the alert off (a Cancel of Yes/No/Cancel does not)
    };
    // The first and last cases both return kAlertCancel with the box ticked and focused, yet only
    // the first is remembered: alert 5 is answered by its only button, alert 3 by the default
    // Cancel.
    for (const Case& c :
         {Case{5, nullptr, -1, kAlertCancel, true}, Case{5, "cmdOKOnly", -1, kAlertCancel, true},
          Case{3, "cmdYesNoCancel", 2, kAlertNo, true}, Case{3, "cmdYesNoCancel", 1, kAlertYes, true},
          Case{3, nullptr, -1, kAlertCancel, false}}) {
        AlertSettings settings;
        AlertWindowPresenter presenter;
        bool answered = false;
        WhenShown([&](MsgboxForm& form) {
            auto* check = form.findChild<QCheckBox*>("IgnoreCheck");
            check->setChecked(true);
            // An index of -1 matches cmdOKOnly, which stands alone and is not part of an indexed
            // set.
            QWidget* focus = c.Focused ? static_cast<QWidget*>(Element<QPushButton>(form, c.Focused, c.Index))
                                       : static_cast<QWidget*>(check);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            // Recorded before the fallback close below, which would itself return Cancel and so
            // look like a correct answer in the cases that expect one.
            answered = !form.isVisible();
            if (!answered) form.close();
        });
        EXPECT_EQ(ShowAlert(c.Alert, AlertMode::MayBeSuppressed, settings, presenter), c.Answer)
            << c.Alert << " " << (c.Focused ? c.Focused : "box");
        EXPECT_TRUE(answered) << c.Alert << " " << (c.Focused ? c.Focused : "box");
        // An answer by a button records the ticked box as that button's rule says.
        EXPECT_EQ(settings.AlertSuppressMask != 0, c.Remembered);
    }
}

// Each button set opens with the focus on the button that writes nothing (the "Don't show this
// again" box offered or not), and Return, Space or Escape, sent as the window system sends them,
// give that answer: the box is never ticked by them.
TEST_F(AlertWindowTest, TheFocusOpensOnTheDefaultButtonAndTheKeysAnswerIt) {
    struct Case {
        const char* Name;
        // Lets one loop run the three entry points, ShowAlert, AskQuestion and
        // AskLongerDataQuestion, although their signatures differ.
        std::function<int(AlertSettings&, AlertPresenter&)> Ask;
        const char* Default; // the object name and index of the default button
        int Index;
        int Answer; // of Return and Space
    };
    const Case cases[] = {
        {"OK/Cancel with the box",
         [](AlertSettings& s, AlertPresenter& p) { return ShowAlert(1, AlertMode::MayBeSuppressed, s, p); },
         "cmdOKCancel", 0, kAlertCancel},
        {"Yes/No/Cancel with the box",
         [](AlertSettings& s, AlertPresenter& p) { return ShowAlert(3, AlertMode::MayBeSuppressed, s, p); },
         "cmdYesNoCancel", 0, kAlertCancel},
        {"OK alone with the box",
         [](AlertSettings& s, AlertPresenter& p) { return ShowAlert(30, AlertMode::MayBeSuppressed, s, p); },
         "cmdOKOnly", -1, kAlertCancel},
        {"Yes/No/Cancel without the box",
         [](AlertSettings& s, AlertPresenter& p) {
             return AskQuestion(kListGrowthQuestion, " Grows", "a", "b", s, p);
         },
         "cmdYesNoCancel", 0, kAlertCancel},
        {"Yes/No",
         [](AlertSettings&, AlertPresenter& p) {
             // This question returns a bool, mapped here to the alert answers so that it compares
             // like the others. A No and a dismissed window both come out as kAlertNo.
             return AskLongerDataQuestion(p, "A needs 9 bytes.\nSave anyway?") ? kAlertYes : kAlertNo;
         },
         "cmdYesNoCancel", 2, kAlertNo},
    };
    for (const Case& c : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(c.Name) + ", key " + std::to_string(key));
            // New settings for each key, so that no answer remembered from an earlier round can
            // keep the window from opening.
            AlertSettings settings;
            AlertWindowPresenter presenter;
            QString focused;
            bool onDefault = false;
            bool cancelShown = true;
            WhenShown([&](MsgboxForm& form) {
                // The focus is read before any key is sent, and the results go into locals because
                // they are checked after the window has closed.
                QWidget* focus = form.focusWidget();
                QPushButton* expected = Element<QPushButton>(form, c.Default, c.Index);
                focused = focus ? focus->objectName() : QString();
                onDefault = focus == expected && expected->isDefault();
                cancelShown = Element<QPushButton>(form, "cmdYesNoCancel", 0)->isVisible();
                system_input::PressKey(form, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
            });
            const int answer = c.Ask(settings, presenter);
            EXPECT_TRUE(onDefault) << "the focus was on " << focused.toStdString();
            // Escape means Cancel where that button exists. The Yes/No question has none, so there
            // Escape must give No, the same as Return and Space.
            EXPECT_EQ(answer, key == Qt::Key_Escape && c.Answer != kAlertNo ? kAlertCancel : c.Answer);
            EXPECT_EQ(settings.AlertSuppressMask, 0) << "the box was ticked";
            // Among these cases only the plain Yes/No question has No as its default, so the
            // answer serves to pick it out.
            if (c.Answer == kAlertNo) {
                EXPECT_FALSE(cancelShown) << "Yes/No shows no Cancel";
            }
        }
    }
}

TEST_F(AlertWindowTest, TheCloseBoxMeansCancelAndSetsNoMask) {
    for (AlertMode mode : {AlertMode::MayBeSuppressed, AlertMode::AlwaysShown}) {
        AlertSettings settings;
        AlertWindowPresenter presenter;
        WhenShown([](MsgboxForm& form) {
            // The box is ticked even in the mode that does not offer it, so the empty masks below
            // show that closing the window records nothing despite the tick.
            if (auto* check = form.findChild<QCheckBox*>("IgnoreCheck")) check->setChecked(true);
            form.close();
        });
        EXPECT_EQ(ShowAlert(9, mode, settings, presenter), kAlertCancel);
        EXPECT_EQ(settings.AlertSuppressMask, 0);
        EXPECT_EQ(settings.AlertAnswerMask, 0);
    }
}

TEST_F(AlertWindowTest, StaysUsableWhileItsOwnerIsSwitchedOff) {
    QWidget owner;
    owner.setObjectName("Vorna");
    // Qt passes a parent's disabled state on to child widgets but not to separate windows; the
    // alert must stay clickable while its owner is disabled.
    owner.setEnabled(false);
    AlertSettings settings;
    // The callable stands for the "Always On Top" setting; returning true must give the form the
    // stay-on-top flag read below.
    AlertWindowPresenter presenter(&owner, [] { return true; });
    bool enabled = false;
    bool onTop = false;
    WhenShown([&](MsgboxForm& form) {
        enabled = form.isEnabled();
        onTop = form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Index 1 of the OK/Cancel set is OK and 0 is Cancel.
        Element<QPushButton>(form, "cmdOKCancel", 1)->click();
    });
    EXPECT_EQ(ShowAlert(22, AlertMode::AlwaysShown, settings, presenter), kAlertOK);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(onTop) << "the alert follows \"Always On Top\"";
}

} // namespace
