#pragma once
#include <QObject>
#include <functional>

class QWidget;
class KeyStateTracker;

// Watches every input event of the application, before any window handles it: key presses and
// releases keep the key-state tracker current (Shift, Ctrl and Alt from the modifiers that every
// input event carries), and the mouse entering a widget is passed on for auto
// focus. Losing the focus to another program releases every key, whose releases will not be
// seen. It never consumes an event.
class KeyStateFilter : public QObject {
    Q_OBJECT
  public:
    explicit KeyStateFilter(KeyStateTracker& keys, QObject* parent = nullptr);

    // Installs the filter on the application; the filter's destruction removes it.
    void Install();
    void SetPointerHandler(std::function<void(QWidget*)> handler) { pointer_ = std::move(handler); }

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KeyStateTracker& keys_;
    std::function<void(QWidget*)> pointer_;
};
