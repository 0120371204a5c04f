/*
 * Keeps two flags for each key, one for being held and one for a press not yet taken, and
 * translates Qt key codes into the virtual key codes that index them. Key events and SetModifiers
 * set the flags, while IsDown and TakePress read them. The separate press flag lets a tap that
 * begins and ends between two reads still be seen. The translators return 0 for a key they don't
 * know.
 */
#include "core/key_state.h"

#include <Qt>
#include <utility>

void KeyStateTracker::KeyPressed(int key) {
    if (!Valid(key)) return;
    down_[key] = true;
    pressed_[key] = true;
}

void KeyStateTracker::KeyReleased(int key) {
    // The press flag stays set, so a key already released can still be reported once by TakePress.
    if (Valid(key)) down_[key] = false;
}

void KeyStateTracker::SetModifiers(bool shift, bool ctrl, bool alt) {
    const std::array<std::pair<int, bool>, 3> modifiers = {
        {{vk::Shift, shift}, {vk::Control, ctrl}, {vk::Menu, alt}}};
    for (auto [key, isDown] : modifiers) {
        // Only a change from up to down counts as a press, so repeated calls with Shift held add
        // no new ones. The old state must be read before the next line overwrites it.
        if (isDown && !down_[key]) pressed_[key] = true;
        down_[key] = isDown;
    }
}

void KeyStateTracker::ReleaseAll() {
    down_.fill(false);
    // Untaken presses go too; otherwise an earlier tap would be reported after the reset.
    pressed_.fill(false);
}

bool KeyStateTracker::IsDown(int key) const {
    return Valid(key) && down_[key];
}

bool KeyStateTracker::TakePress(int key) {
    if (!Valid(key)) return false;
    // A held key answers true on every call. After release, a pending press answers true once and
    // is then used up.
    const bool result = down_[key] || pressed_[key];
    pressed_[key] = false;
    return result;
}

void KeyStateTracker::ForgetPress(int key) {
    // The held flag is untouched, so TakePress still returns true while the key is down.
    if (Valid(key)) pressed_[key] = false;
}

namespace {

// Shifted digits on a US layout: ')' is Shift+0, '!' Shift+1, and so on.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

int VirtualKeyOfSymbol(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return vk::Semicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return vk::Equals;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return vk::Comma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return vk::Minus;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return vk::Period;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return vk::Slash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return vk::Grave;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return vk::OpenBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return vk::Backslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return vk::CloseBracket;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return vk::Quote;
    default:
        break;
    }
    for (int digit = 0; digit < 10; ++digit)
        if (qtKey == kShiftedDigits[digit]) return vk::Digit0 + digit;
    return 0;
}

int VirtualKeyOfKeypad(int qtKey) {
    // Relies on the digits being consecutive in both code sets.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return vk::Multiply;
    case Qt::Key_Plus:
        return vk::Add;
    case Qt::Key_Minus:
        return vk::Subtract;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return vk::Decimal;
    case Qt::Key_Slash:
        return vk::Divide;
    case Qt::Key_Enter:
        return vk::Return;
    default:
        return 0;
    }
}

} // namespace

int VirtualKeyFromQtKey(int qtKey, bool keypad) {
    if (keypad) {
        // A result of 0 falls through to the common table, so keypad keys such as Home or Left get
        // the same code as their main-block twins.
        if (int key = VirtualKeyOfKeypad(qtKey)) return key;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vk::LetterA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Digit0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vk::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return vk::Shift;
    case Qt::Key_Control:
        return vk::Control;
    case Qt::Key_Alt:
        return vk::Menu;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_PageUp:
        return vk::PageUp;
    case Qt::Key_PageDown:
        return vk::PageDown;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Home:
        return vk::Home;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    default:
        return VirtualKeyOfSymbol(qtKey);
    }
}

int TrackedKeyFromQtKey(int qtKey, bool keypad) {
    // '@' must be caught first, as VirtualKeyFromQtKey would turn it into the digit 2 through the
    // shifted digits.
    return qtKey == Qt::Key_At ? kAtSignKey : VirtualKeyFromQtKey(qtKey, keypad);
}
