#pragma once
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "objects/SpeciesForm.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_species.h"
#include "support/typing.h"
#include "widgets/control_habits.h"

// The program on the sample ROM with its first room open; enemy editors are made on its state
// as the level editor makes them.
class SpeciesFormTest : public SampleProgramTest {
  protected:
    void Open(const SampleRomOptions& options = {}, const std::function<void(SampleRom&)>& change = {}) {
        OpenSample({.options = options, .change = change, .beforeOpen = [this] {
                        alerts_->Buttons[11] = AlertButton::OK;
                    }}); // the PAL question
        // The 3x2 room: its states have enemies.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ASSERT_FALSE(State().Document.Room().Enemies.Entries.empty());
    }

    // An editor of enemy `index` (the entries grow to hold it).
    std::unique_ptr<SpeciesForm> Form(int index = 0) {
        auto& entries = State().Document.RoomInPlace().Enemies.Entries;
        if (static_cast<int>(entries.size()) <= index) entries.resize(static_cast<size_t>(index) + 1);
        SpeciesFormHost host;
        host.Link = &Main();
        host.FileDialogs = dialogs_;
        host.EnemyIndex = [index] { return index; };
        host.PaletteTypeIndex = paletteType_;
        auto form = std::make_unique<SpeciesForm>(State(), std::move(host), nullptr);
        form->ShowNotSaved = [this](const std::string& why) { notSaved_.push_back(why); };
        return form;
    }

    EnemyPopulationEntry& Entry(int index = 0) {
        return State().Document.RoomInPlace().Enemies.Entries[static_cast<size_t>(index)];
    }

    std::vector<uint8_t> RomFile() const { return ReadFile(romPath_); }
    // The file `before` with `bytes` in place at the image's PC offset `pc`.
    std::vector<uint8_t> WithBytes(std::vector<uint8_t> before, int64_t pc,
                                   const std::vector<uint8_t>& bytes) const {
        std::copy(bytes.begin(), bytes.end(), before.begin() + (State().Rom.RomBase - 1 + pc));
        return before;
    }
    // A task log line holds `part`.
    bool LoggedPart(const std::string& part) const {
        for (const std::string& line : State().Log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Bytes of the image (no copier header) at a PC offset.
    std::vector<uint8_t> RomBytes(int64_t pc, int64_t count) const {
        return ReadFile(romPath_, State().Rom.RomBase - 1 + pc, count);
    }
    const AppState& State() const { return program_->State; }
    using SampleProgramTest::State;

    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    // Shown and active, so that the keyboard focus moves as it does for the user.
    static void ShowActive(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A double click as the user makes it: a click, then the second press that is the double
    // click, and its release.
    static void DoubleClick(QWidget* widget, QPoint at) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }
    static void DoubleClickRow(QListWidget* list, int row) {
        list->scrollToItem(list->item(row)); // as the user brings the row into view first
        DoubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());
    }
    // A click on a scroll bar's arrow: one step up (step 1) or down (-1). Sent as its own events:
    // a bar ignores a press while QTest still counts a button of an earlier test as held.
    static void StepBar(QScrollBar* bar, int step) {
        const QPointF at(step > 0 ? bar->width() - 3 : 3, bar->height() / 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(bar, &event);
        }
    }
    // Picks a row of a drop-down list with the keys, as the user may.
    static void ChooseRow(QComboBox* combo, int row) {
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    static void PressRow(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton) {
        list->scrollToItem(list->item(row)); // as the user brings the row into view first
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mousePress(list->viewport(), button, {}, rect.center());
        QTest::mouseRelease(list->viewport(), button, {}, rect.center());
    }
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }

    int paletteType_ = 0;
    std::vector<std::string> notSaved_; // what "Save" showed when it kept the window open
};
