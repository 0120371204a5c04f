#pragma once
// A control of the main window reached as the user reaches it: its page chosen, the control
// scrolled into view, a box's text typed over key by key through the window system's input.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/AppState.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/system_input.h"

// Shows the page that holds `widget` and scrolls it into view.
inline void RevealOnItsPage(QWidget& main, QWidget& widget) {
    for (size_t page = 0;
         page < Drive(main).FindAll<QRadioButton>("PageOption").size() && !widget.isVisible(); ++page)
        ASSERT_TRUE(
            system_input::Click(*Drive(main).Find<QRadioButton>("PageOption", static_cast<int>(page))));
    ASSERT_TRUE(widget.isVisible());
    ASSERT_TRUE(system_input::ScrollIntoView(widget));
}

// The box clicked, its text selected with Ctrl+A and `text` typed over it, key by key.
inline void TypeOverShownBox(QWidget& main, QLineEdit& box, const std::string& text) {
    RevealOnItsPage(main, box);
    ASSERT_TRUE(system_input::Click(box));
    system_input::PressKey(*box.window(), Qt::Key_A, Qt::ControlModifier);
    for (const char c : text)
        system_input::PressKey(*box.window(), static_cast<Qt::Key>(std::toupper(c)), Qt::NoModifier,
                               QString(QChar(c)));
    ASSERT_EQ(box.text().toStdString(), text);
}

// The sample open on its first room, the file as it was then kept, and the room's state pointer
// section reached as the user reaches it.
class ShownSampleRoomTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc", .scriptMessages = true});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        original_ = ReadFile(romPath_);
    }
    // The file offset of a PC address.
    size_t At(int64_t pc) const { return static_cast<size_t>(program_->State.Rom.RomBase - 1 + pc); }

    void Reveal(QWidget& widget) { RevealOnItsPage(Main(), widget); }
    void TypeOver(QLineEdit& box, const std::string& text) { TypeOverShownBox(Main(), box, text); }
    // "Save Room Pointers" clicked.
    void SavePointers() {
        QPushButton& save = *Drive(Main()).Find<QPushButton>("CmdSavePointersCheck");
        Reveal(save);
        ASSERT_TRUE(system_input::Click(save));
    }

    std::vector<uint8_t> original_;
};
