#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/settings_apply.h"

class QFrame;
struct Program;

// The loading window shown while the program starts: borderless, "Loading", centred, not in the
// task bar. Of its two frames, which differ only in their picture, the process number picks one.
class IntroLoading : public QWidget {
  public:
    explicit IntroLoading(int64_t processId);

    std::array<QFrame*, 2> IntroFrame{};
    std::array<QWidget*, 2> IntroPicture{}; // the frame's picture, drawn at its paint
    int ShownFrame() const { return shownFrame_; }

  private:
    int shownFrame_ = 0;
};

// While it lives, hides the loading window as soon as any dialog or other window of the program
// is shown, so that a question asked during the start is never hidden under it.
class IntroYieldsToDialogs : public QObject {
  public:
    explicit IntroYieldsToDialogs(QWidget& intro);
    ~IntroYieldsToDialogs() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& intro_;
};

// The frame a process number shows: the lowest bit of the number divided by 7 and rounded (no
// process number gives an exact half).
int IntroFrameIndex(int64_t processId);

// The name of the running system, and the extra height in twips that the main window, the level
// editor and the tile table add to the heights they compute for themselves.
struct SystemVersion {
    std::string Name;
    int OsExtraHeight = 0;
};
SystemVersion GetWindowsVersionName();
// The rule for Windows versions: the name of the table ("Windows 7" for 6.1, "Unknown Version"
// for any version not listed) and 75 twips from version 6.2 on (the digits "62" and up).
SystemVersion WindowsVersion(int major, int minor);

struct StartHooks {
    // The update routine, run silently at start-up; true when the user took an update and the
    // program is to end. Missing: there is no update to look for.
    std::function<bool()> CheckForUpdates;
    SettingsApplyHooks Settings;
};

struct StartResult {
    bool Ended = false; // the update routine ended the program
    SystemVersion Version;
    SettingsLoadReport Settings;
};

// The start routine: the loading window, the program's look (form font, greyed text that
// reads) for every window made after it, the system's version, the start-up flag raised, the
// update routine, the settings (which create the main window, whose load reopens the last ROM,
// and reselect the last room), the main window shown as a fixed tool window, the managed
// windows that were open, the loading window closed and the flag lowered.
[[nodiscard]] StartResult Main(Program& program, const StartHooks& hooks = {});

// The update check at start-up: true when the updater was started and the program is to end.
bool RunStartupUpdateCheck(Program& program);

// Main, then the application's event loop until the main window's close sequence has run.
int RunStartRoutine(Program& program, const StartHooks& hooks = {});

// The arguments after the program's name without the application's own options (-platform
// offscreen, -style=fusion, --reverse, ...) and their values, which the application takes out
// when it is made. The program reads its own options from the rest before that, so that --help
// and an unknown option need no display.
std::vector<std::string> WithoutApplicationOptions(const std::vector<std::string>& arguments);
