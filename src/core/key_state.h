#pragma once
#include <array>

// The state of the keyboard as the windows' handlers and the housekeeping tick read it: which
// keys are down now, and which went down since they were last asked about. Keys are Windows
// virtual-key codes, the codes every key table of the program is written in. An application-
// wide event filter feeds it; tests feed it by hand.

namespace vk {
inline constexpr int Backspace = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18;
inline constexpr int Escape = 27, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
inline constexpr int Digit0 = 48, LetterA = 65, Numpad0 = 96;
inline constexpr int Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
inline constexpr int F1 = 112, F9 = 120, F11 = 122, F12 = 123;
inline constexpr int Semicolon = 186, Equals = 187, Comma = 188, Minus = 189, Period = 190, Slash = 191;
inline constexpr int Grave = 192, OpenBracket = 219, Backslash = 220, CloseBracket = 221, Quote = 222;
} // namespace vk

// The masks the mouse and key handlers take: button 1 left, 2 right, 4 middle (summed while the
// pointer moves); shift 1 Shift, 2 Ctrl, 4 Alt.
inline constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
inline constexpr int kShiftHeld = 1, kCtrlHeld = 2, kAltHeld = 4;

class KeyStateTracker {
  public:
    static constexpr int kKeyCount = 256;

    void KeyPressed(int key);
    void KeyReleased(int key);
    // Shift, Ctrl and Alt follow the keyboard modifiers that every input event carries, so they
    // are right even when their own key event went to another program.
    void SetModifiers(bool shift, bool ctrl, bool alt);
    // Focus left the program: no release will be seen, so every key counts as up.
    void ReleaseAll();

    bool IsDown(int key) const;
    // Down now, or went down since the last TakePress of this key (a press and release between
    // two ticks is not lost). Clears the remembered press.
    bool TakePress(int key);
    // Forgets the remembered press of the key.
    void ForgetPress(int key);

  private:
    static bool Valid(int key) { return key > 0 && key < kKeyCount; }
    std::array<bool, kKeyCount> down_{};
    std::array<bool, kKeyCount> pressed_{};
};

// The virtual-key code of a Qt key (0 when the program has no use for it). `keypad`: the key
// came from the numeric keypad. Shifted symbols give their key's code on a US layout.
int VirtualKeyFromQtKey(int qtKey, bool keypad);

// '@' has no virtual-key code of its own (on a US layout it is Shift+2, code 50); the hidden key
// sequences name it by its character code, which no key has.
inline constexpr int kAtSignKey = 64;
// The code the key state keeps for a Qt key: its virtual-key code, except that '@' is
// kAtSignKey. The editors' key handlers keep VirtualKeyFromQtKey, so Shift+2 still types a 2.
int TrackedKeyFromQtKey(int qtKey, bool keypad);
