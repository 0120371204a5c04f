#pragma once
#include <QString>
#include <vector>

class QWidget;
class AlertPresenter;
class MainWindowLink;
class FileDialogRunner;
class MessagePresenter;

// What every editor window gets from the program around it: the window its dialogs belong to,
// the numbered alerts, the file dialogs and the message boxes (tests put scripted ones in their
// place), and the list of open special editors. The program's window registry provides it; an
// editor that needs more of the program takes a host interface of its own besides.
class EditorServices {
  public:
    virtual ~EditorServices() = default;

    // The main window as the editors' file dialogs know it (made at its first use).
    virtual MainWindowLink& DialogLink() = 0;
    virtual AlertPresenter& Alerts() = 0;
    // nullptr for the system's dialogs.
    virtual FileDialogRunner* FileDialogs() const = 0;
    virtual MessagePresenter& Messages() = 0;
    // Gives `controlName` of window `formName` the focus when the pointer rests there; nothing
    // while the main window is not made.
    virtual void RequestAutoFocus(const QString& formName, const QString& controlName) = 0;

    // The special editors: kept while open, closed together when another ROM opens.
    virtual void RegisterSpecialEditor(QWidget* window) = 0;
    // The open special editor of that object name; nullptr when none is open.
    virtual QWidget* OpenSpecialEditor(const QString& objectName) const = 0;
    virtual std::vector<QWidget*> OpenSpecialEditors() const = 0;
};
