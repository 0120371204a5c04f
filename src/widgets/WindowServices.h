#pragma once
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class KeyStateTracker;
class MainWindowLink;
struct CaptionRestoreState;
struct WindowServicesState;

// The program's loaded windows: every top-level window, shown or hidden (not menus, tool tips
// or other popups).
std::vector<QWidget*> LoadedForms();
// The loaded window whose objectName is formName, or nullptr.
QWidget* FindForm(const QString& formName);

// Switch every loaded window (or each one named formName) on or off, around file dialogs and
// long jobs.
void EnableForms(const QString& formName = {});
void DisableForms(const QString& formName = {});
// Puts every loaded window (or each one named formName) into the topmost band or takes it out,
// without moving or activating it: a window keeps its native window, its frame and its place.
void SetFormTopmost(bool onTop, const QString& formName = {});

// The behaviour all windows share, applied on each housekeeping tick: the global keys, auto
// focus and the restore of status captions; and the room-size part of the level editor's
// caption. Only the program's own windows count as "in front": another program's window, even
// one whose title looks like ours, is never taken for one of them. A caption is looked at only
// from its window's change of title until it is back to its default, so a tick of a program at
// rest touches no window.
class WindowServices {
  public:
    // The room-data measurer behind the room-size caption; nullopt when it cannot measure.
    using RoomSizeMeasurer = std::function<std::optional<std::string>(bool openingRoom)>;

    WindowServices(WindowServicesState& state, KeyStateTracker& keys, MainWindowLink& mainWindow);
    ~WindowServices();
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    // The window in front: the application's active window unless a test names its own.
    void SetActiveWindowQuery(std::function<QWidget*()> query) { activeWindow_ = std::move(query); }
    void SetRoomSizeMeasurer(RoomSizeMeasurer measurer) { measure_ = std::move(measurer); }

    // The housekeeping tick's steps, in their order: PollShortcutKeys, ProcessAutoFocus and the
    // three caption restores.
    void RunTickSteps();
    // The ticks until the next caption restore the tick must run (1: the next tick has a caption
    // to look at); nothing when no caption waits.
    std::optional<int> CaptionTicksLeft() const;
    // Counts the waiting captions on by `ticks` ticks that did not run.
    void SkipCaptionTicks(int ticks);

    bool IdentifyForegroundWindow();
    void PollShortcutKeys();
    void CycleProgramWindows();
    void RequestAutoFocus(const QString& formName, const QString& controlName);
    // The mouse entered or moved over `widget`: a focus request for its window and its nearest
    // named control, when "Auto Focus Windows" is on and a program window is in front.
    void PointerOver(QWidget* widget);
    void ProcessAutoFocus();
    void RestoreLevelEditorCaption();
    void RestoreTilesetEditorCaption();
    void RestorePaletteEditorCaption();
    std::string BuildRoomSizeText(bool openingRoom);
    void UpdateRoomSizeCaption(bool openingRoom);

  private:
    // A window whose status caption the tick restores.
    struct WatchedCaption {
        QString FormName;
        QPointer<QWidget> Form;  // found at the first look, kept while it lives
        bool Changed = true;     // its title or default changed since the tick last saw it as default
        std::string LastDefault; // the default caption at the tick's last look
    };
    class TitleWatch;

    // Each watched caption whose restore is on, with its default and count.
    template <typename Visit> void ForEachCountedCaption(Visit visit) const;
    void TitleChanged(QWidget* window);
    void RestoreCaption(WatchedCaption& watched, const std::string& defaultCaption,
                        CaptionRestoreState& counter, bool mayCount);

    WindowServicesState& state_;
    KeyStateTracker& keys_;
    MainWindowLink& mainWindow_;
    std::function<QWidget*()> activeWindow_;
    RoomSizeMeasurer measure_;
    std::array<WatchedCaption, 3> captions_;
    std::unique_ptr<TitleWatch> titleWatch_;
};
