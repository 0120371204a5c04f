#pragma once
#include <QApplication>
#include <functional>
#include <string>

// The program's application object. An exception that escapes the handling of an event (a
// window's command, a timer, a key) ends that event's work instead of the program: the text of
// the exception goes to the failure handler, and the event loop goes on. The writers stage a
// command's writes and commit them whole at its end, so a command that stops this way has
// written nothing. Likewise a limit on the size of the files the process writes makes a write
// fail (EFBIG, reported like a full disk) instead of ending the program halfway through it:
// SIGXFSZ is ignored from the start. It also carries the wheel guard (wheel_guard.h): a wheel
// changes a control's value only while the control has the focus.
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Receives the text of an exception that escaped an event; while none is set, the text goes to
// the standard error stream. The program sets it once its windows exist and clears it (with an
// empty function) before they go.
void SetEscapedExceptionHandler(std::function<void(const std::string& what)> handler);
