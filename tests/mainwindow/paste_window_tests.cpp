// A paste into any multi-line text box of the program, by Ctrl+V, Shift+Insert or the box's
// context menu, with a clipboard that holds no text, leaves the box as it was; a clipboard holding
// text still pastes it.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "special/TextEditor1.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/scripted_messages.h"
#include "tools/DecompressionSearch.h"
#include "tools/ReportForm1.h"
#include "widgets/control_habits.h"
#include <QAction>
#include <QComboBox>

namespace {

// Brings up the windows that hold multi-line text boxes one after another and pastes into their
// boxes under different clipboard contents. A table gives each window's way of opening and the box
// names expected in it, while the boxes themselves are found by searching its child widgets. Each
// box gets a known text, goes through the pastes that must not alter it, then through pastes of
// real text that must. The helpers work on both Qt text box classes, and the clipboard is state
// shared by the whole process, so its content is set before each round and cleared at teardown.
class PasteIntoBoxes : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample();
        // The 3x2 room: it has enemies and PLMs.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    // The clipboard belongs to the application and outlives the fixture, so text left on it would
    // otherwise reach the next test.
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        SampleProgramTest::TearDown();
    }
};

// The two Qt classes share no text accessor, so the cast picks the right one. `box` must be one of
// them: the second cast is used unchecked.
QString BoxText(QWidget& box) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&box)) return plain->toPlainText();
    return qobject_cast<QTextEdit*>(&box)->toPlainText();
}

void SetBoxText(QWidget& box, const QString& text) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&box)) {
        plain->setPlainText(text);
        // Setting the text puts the cursor at the start; at the end, a paste of "5C" after "0A 1B"
        // appends.
        plain->moveCursor(QTextCursor::End);
        return;
    }
    auto* rich = qobject_cast<QTextEdit*>(&box);
    rich->setPlainText(text);
    rich->moveCursor(QTextCursor::End);
}

// Opens the box's context menu as a right click in it does and clicks its Paste item; says
// whether the item was there.
bool PasteFromContextMenu(QAbstractScrollArea& box) {
    const QPoint at(5, 5);
    // A scroll area gets its context menu events through the viewport. The event is handled before
    // sendEvent returns, so the popup is looked up right afterwards.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box.viewport()->mapToGlobal(at));
    QApplication::sendEvent(box.viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (QAction* action : menu->actions()) {
        // Qt may add the shortcut to the item's text after a tab, hence the prefix match.
        if (!action->text().startsWith("&Paste")) continue;
        // A disabled item still counts as there. The menu is closed because an open popup would be
        // picked up by the next lookup.
        if (action->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        else
            menu->close();
        return true;
    }
    menu->close();
    return false;
}

// Pastes by Ctrl+V, Shift+Insert and the context menu, calling `after` after each.
void PasteEveryWay(QAbstractScrollArea& box, const std::function<void()>& after) {
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    after();
    QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
    after();
    EXPECT_TRUE(PasteFromContextMenu(box));
    after();
}

// `Open` returns a plain pointer in both cases; `owned` keeps a directly built window alive for
// one pass of the loop.
struct BoxWindow {
    const char* Name;
    std::set<std::string> Boxes; // every multi-line text box of the window, by name
    // Opens the window; a window the registry does not keep goes to `owned`.
    std::function<QWidget*(std::unique_ptr<QWidget>& owned)> Open;
};

struct EmptyClipboard {
    const char* Name;
    std::function<void()> Set;
};

TEST_F(PasteIntoBoxes, APasteWithoutTextLeavesEveryMultiLineBoxAsItWas) {
    // Declared before the loop so that it outlives the report window that uses it.
    ScriptedMessages messages;
    const BoxWindow windows[] = {
        {"compressed data search",
         {"DataText"},
         [this](std::unique_ptr<QWidget>&) -> QWidget* {
             Drive(Main()).Find<QPushButton>("HexDataSearch", 1)->click();
             return Main().DecompressionSearchShown();
         }},
        {"feedback report",
         {"ReportText"},
         [&](std::unique_ptr<QWidget>& owned) -> QWidget* {
             owned = std::make_unique<ReportForm1>(nullptr, messages, State().Log, NetworkAddresses{});
             return owned.get();
         }},
        {"enemy editor",
         {"EnemyInfoText1"},
         [this](std::unique_ptr<QWidget>& owned) -> QWidget* {
             SpeciesFormHost host;
             host.Link = &Main();
             host.EnemyIndex = [] { return 0; };
             owned = std::make_unique<SpeciesForm>(State(), std::move(host), nullptr);
             return owned.get();
         }},
        {"PLM editor",
         {"PLMInfoText1"},
         [this](std::unique_ptr<QWidget>& owned) -> QWidget* {
             PLMFormHost host;
             host.PLMIndex = [] { return 0; };
             owned = std::make_unique<PLMForm>(State(), std::move(host), nullptr);
             return owned.get();
         }},
        {"intro text editor",
         {"TextDisplay"},
         [this](std::unique_ptr<QWidget>&) -> QWidget* {
             return OpenSpecialEditorFrom<TextEditor1>(*Drive(Main()).Find<QAction>("mnuTextEditor"),
                                                       "TextEditor1");
         }},
    };
    // Three ways of having no text: an empty clipboard, a data object without formats, and one
    // whose only format is binary.
    const EmptyClipboard clipboards[] = {
        {"nothing copied", [] { QGuiApplication::clipboard()->clear(); }},
        {"data without text", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
        {"data of another kind only",
         [] {
             // The clipboard takes ownership of the object, so each call must make a new one.
             auto* data = new QMimeData;
             data->setData("application/octet-stream", QByteArray("\x01\x02", 2));
             QGuiApplication::clipboard()->setMimeData(data);
         }},
    };
    for (const BoxWindow& w : windows) {
        SCOPED_TRACE(w.Name);
        std::unique_ptr<QWidget> owned;
        QWidget* window = w.Open(owned);
        ASSERT_TRUE(window);
        window->show();
        ProcessEvents();
        std::set<std::string> names;
        std::vector<QAbstractScrollArea*> boxes;
        for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
            // The search also returns lists, tables and other scroll areas, which are passed over.
            if (!qobject_cast<QPlainTextEdit*>(area) && !qobject_cast<QTextEdit*>(area)) continue;
            names.insert(area->objectName().toStdString());
            boxes.push_back(area);
        }
        // Comparing whole sets catches a box missing from the window as well as one missing from
        // the table.
        EXPECT_EQ(names, w.Boxes);
        for (QAbstractScrollArea* box : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            // Set once for all three clipboards, so a change made by one paste is not hidden by a
            // reset before the next.
            SetBoxText(*box, "0A 1B");
            for (const EmptyClipboard& c : clipboards) {
                SCOPED_TRACE(c.Name);
                c.Set();
                PasteEveryWay(*box, [&] { EXPECT_EQ(BoxText(*box).toStdString(), "0A 1B"); });
            }
            // Text on the clipboard goes in (the hex box spaces its digits its own way).
            QGuiApplication::clipboard()->setText("5C");
            QString before = BoxText(*box);
            PasteEveryWay(*box, [&] {
                const QString now = BoxText(*box);
                EXPECT_NE(now, before);
                EXPECT_TRUE(now.contains('5') && now.contains('C')) << now.toStdString();
                // Moves the reference on, so each of the three ways must change the text by
                // itself.
                before = now;
            });
        }
        window->hide();
    }
}

} // namespace
