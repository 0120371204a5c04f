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
#include <QTest>
#include <functional>
#include <memory>

#include "core/control_habits.h"
#include "core/hex_address.h"
#include "mainwindow/AppState.h"
#include "objects/SpeciesForm.h"
#include "support/program_fixture.h"
#include "support/sample_rom_species.h"

// The program on the sample ROM with its first room open; enemy editors are made on its state
// as the level editor makes them.
class SpeciesFormTest : public SampleProgramTest {
  protected:
    void Open(const SampleRomOptions& options = {}, const std::function<void(SampleRom&)>& change = {}) {
        Prepare(options, "Sample_v1.sfc", change);
        Start();
        alerts_->Buttons[11] = AlertButton::OK; // the PAL question
        OpenThroughMenu(romPath_);
        // The 3x2 room: its states have enemies.
        SetListIndex(*Main().MDBCombo, 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Room.HasRoom);
        ASSERT_FALSE(State().Room.Enemies.Entries.empty());
    }

    // An editor of enemy `index` (the entries grow to hold it).
    std::unique_ptr<SpeciesForm> Form(int index = 0) {
        auto& entries = State().Room.Enemies.Entries;
        if (static_cast<int>(entries.size()) <= index) entries.resize(static_cast<size_t>(index) + 1);
        SpeciesFormHost host;
        host.Link = &Main();
        host.FileDialogs = dialogs_;
        host.EnemyIndex = [index] { return index; };
        host.PaletteTypeIndex = paletteType_;
        return std::make_unique<SpeciesForm>(State(), std::move(host), nullptr);
    }

    EnemyPopulationEntry& Entry(int index = 0) {
        return State().Room.Enemies.Entries[static_cast<size_t>(index)];
    }

    std::vector<uint8_t> RomFile() const { return ReadFile(romPath_); }
    // Bytes of the image (no copier header) at a PC offset.
    std::vector<uint8_t> RomBytes(int64_t pc, int64_t count) const {
        return ReadFile(romPath_, State().Rom.RomBase - 1 + pc, count);
    }
    const AppState& State() const { return program_->State; }
    using SampleProgramTest::State;

    static void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    static void PressRow(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton) {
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
};
