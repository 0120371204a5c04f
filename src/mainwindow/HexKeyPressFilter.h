#pragma once
#include <QObject>

class QLineEdit;
class QWidget;

// Keeps typed characters to hex digits (a-f become A-F); Backspace, Enter and "." pass, and so
// do the keys that type no character (arrows, Delete, Tab). One filter serves many boxes.
class HexKeyPressFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A hex text box of `digits` characters at most, named as control `name` (index -1: not an
// array element), with the filter installed.
QLineEdit* NewHexTextBox(QWidget* parent, const char* name, int index, int digits, QObject* filter);
