#pragma once
#include <QObject>
#include <functional>
#include <unordered_map>

class QWidget;
class KeyStateTracker;

// Watches every input event of the application, before any window handles it: key presses and
// releases keep the key-state tracker current (Shift, Ctrl and Alt from the modifiers that every
// input event carries), and the mouse entering a widget is passed on for auto
// focus. Every key counts as up again whenever a release may have gone elsewhere: when focus
// goes to another program, when one of the program's windows is activated, and when a modal
// dialog closes. It never consumes an event.
class KeyStateFilter : public QObject {
    Q_OBJECT
  public:
    explicit KeyStateFilter(KeyStateTracker& keys, QObject* parent = nullptr);

    // Installs the filter on the application; the filter's destruction removes it.
    void Install();
    void SetPointerHandler(std::function<void(QWidget*)> handler) { pointer_ = std::move(handler); }

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ReleaseAll();

    KeyStateTracker& keys_;
    std::function<void(QWidget*)> pointer_;
    // The code each held key was pressed as, by the key's scan code: its release may name
    // another symbol (Shift let go first turns the release of '@' into one of '2').
    std::unordered_map<quint32, int> heldByScanCode_;
};
