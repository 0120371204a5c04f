#pragma once
// A control of the main window reached as the user reaches it: its page chosen, the control
// scrolled into view, a box's text typed over key by key through the window system's input.
#include <QLineEdit>
#include <QRadioButton>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

#include "support/main_window_driver.h"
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
