#include "widgets/GuardedApplication.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <utility>

#include "widgets/wheel_guard.h"

namespace {

std::function<void(const std::string&)>& EscapedExceptionHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

void ReportEscapedException(const std::string& what) {
    // A handler that fails itself must not take the program down with it.
    try {
        if (const auto& handler = EscapedExceptionHandler()) {
            handler(what);
            return;
        }
    } catch (...) {
    }
    std::fprintf(stderr, "vorna-ko: a command stopped: %s\n", what.c_str());
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    // A wheel meant for a page never changes the value of a control it passes over.
    InstallWheelGuard();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        ReportEscapedException("there was not enough memory for it");
    } catch (const std::exception& error) {
        ReportEscapedException(error.what());
    } catch (...) {
        ReportEscapedException("an unknown error");
    }
    return false;
}

void SetEscapedExceptionHandler(std::function<void(const std::string& what)> handler) {
    EscapedExceptionHandler() = std::move(handler);
}
