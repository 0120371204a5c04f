/*
 * Finds the program's windows among the application's top-level widgets and runs the services they
 * share on a tick: shortcut keys first, then auto focus, then the return of status captions to
 * their defaults. An event filter on the application marks a caption as changed when its window
 * gets a new title, and the restore steps pass over unmarked captions whose default is the same.
 * CaptionTicksLeft and SkipCaptionTicks let the caller leave out ticks and make up the count
 * afterwards. The counters, the current window and the focus requests live in the
 * WindowServicesState given to the constructor, which must outlive this object.
 */
#include "widgets/WindowServices.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>

#include "core/key_state.h"
#include "core/main_window_link.h"
#include "core/window_service_rules.h"

namespace {

// Types are compared whole, not by bits: Qt's window types share bits (Tool is Popup | Dialog, and
// a popup has the Window bit too), so a bit test would let menus and tool tips in.
bool IsForm(const QWidget* widget) {
    if (!widget->isWindow()) return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// An empty name selects every loaded window here, whereas FindForm finds nothing for it.
std::vector<QWidget*> NamedForms(const QString& formName) {
    std::vector<QWidget*> forms;
    for (QWidget* form : LoadedForms())
        if (formName.isEmpty() || form->objectName() == formName) forms.push_back(form);
    return forms;
}

QString ObjectNameOf(ManagedWindowIndex index) {
    // A string_view need not end in a null character, so its length is passed along.
    const std::string_view name = ManagedWindowRow(index).ObjectName;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

std::string ProgramTitle(const QWidget* window) {
    return window->windowTitle().toStdString();
}

// The nearest widget with a name, from `widget` up to its window.
QWidget* NamedControl(QWidget* widget) {
    // The climb ends at the window even when that has no name, so the result can be unnamed;
    // PointerOver drops that case.
    while (widget && widget->objectName().isEmpty() && !widget->isWindow())
        widget = widget->parentWidget();
    return widget;
}

// Auto focus acting on the real windows.
class FormFocus : public FocusTarget {
  public:
    // The active window is fixed for the life of the object, so all the answers given during one
    // request or one tick step speak of the same window, even after FocusWindow has brought
    // another forward.
    explicit FormFocus(QWidget* active) : active_(active) {}
    std::string ActiveWindowName() const override {
        return active_ ? active_->objectName().toStdString() : std::string();
    }
    std::string ActiveControlName() const override {
        QWidget* focus = QApplication::focusWidget();
        // A focus widget in some other window counts as no active control.
        if (!active_ || !focus || focus->window() != active_) return {};
        return focus->objectName().toStdString();
    }
    bool WindowLoaded(const std::string& formName) const override {
        return FindForm(QString::fromStdString(formName)) != nullptr;
    }
    void FocusWindow(const std::string& formName) override {
        QWidget* form = FindForm(QString::fromStdString(formName));
        // Auto focus never brings up a hidden window; it only raises one already shown.
        if (!form || !form->isVisible()) return;
        form->raise();
        form->activateWindow();
    }
    void FocusControls(const std::string& formName, const std::string& controlName) override {
        QWidget* form = FindForm(QString::fromStdString(formName));
        // An empty control name asks for the window alone. Otherwise all descendants of that name
        // are tried, and when several can take the focus the last one keeps it.
        if (!form || controlName.empty()) return;
        // A control that cannot take the focus is passed over.
        for (QWidget* control : form->findChildren<QWidget*>(QString::fromStdString(controlName)))
            if (control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
                control->setFocus(Qt::OtherFocusReason);
    }

  private:
    QWidget* active_;
};

// These index captions_ and must keep the order of its initializer in the constructor.
enum WatchedCaptionIndex { kLevelCaption, kTilesetCaption, kPaletteCaption };

} // namespace

// Sees every change of a window title in the application, as it is made.
class WindowServices::TitleWatch : public QObject {
  public:
    explicit TitleWatch(WindowServices& services) : services_(services) {
        // The application object must exist before the services are made, or no title change is
        // seen.
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The isWidgetType test is what makes the static_cast valid, since the filter sees events
        // of other objects too.
        if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType())
            services_.TitleChanged(static_cast<QWidget*>(watched));
        // The event is only observed: returning true would keep it from the window.
        return false;
    }

  private:
    WindowServices& services_;
};

std::vector<QWidget*> LoadedForms() {
    std::vector<QWidget*> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (IsForm(widget)) forms.push_back(widget);
    return forms;
}

QWidget* FindForm(const QString& formName) {
    if (formName.isEmpty()) return nullptr;
    for (QWidget* form : LoadedForms())
        if (form->objectName() == formName) return form;
    return nullptr;
}

void EnableForms(const QString& formName) {
    for (QWidget* form : NamedForms(formName))
        form->setEnabled(true);
}

// Calls are not counted: one EnableForms undoes several DisableForms.
void DisableForms(const QString& formName) {
    for (QWidget* form : NamedForms(formName))
        form->setEnabled(false);
}

void SetFormTopmost(bool onTop, const QString& formName) {
    for (QWidget* form : NamedForms(formName)) {
        Qt::WindowFlags wanted = form->windowFlags();
        if (wanted.testFlag(Qt::WindowStaysOnTopHint) == onTop) continue;
        wanted.setFlag(Qt::WindowStaysOnTopHint, onTop);
        // The flag is set, never changed through the widget's change of flags: that makes the
        // window anew, and puts it back with a move, which takes its place (the client area's
        // corner) for the frame's corner, so the window manager shows it a frame's margin lower
        // and to the right at every start. A window made for the system takes the flag on its own
        // native window; one not made yet takes it when it is made.
        form->overrideWindowFlags(wanted);
        if (QWindow* native = form->windowHandle()) native->setFlags(wanted);
    }
}

// Each caption starts as changed, so the first restore step that runs for it looks at its window.
// The title watch is the last member, hence destroyed first, before the captions it reports to.
WindowServices::WindowServices(WindowServicesState& state, KeyStateTracker& keys, MainWindowLink& mainWindow)
    : state_(state), keys_(keys), mainWindow_(mainWindow),
      activeWindow_([] { return QApplication::activeWindow(); }),
      captions_{WatchedCaption{ObjectNameOf(kManagedLevelEditor), {}, true, {}},
                WatchedCaption{ObjectNameOf(kManagedTilesetEditor), {}, true, {}},
                WatchedCaption{ObjectNameOf(kManagedPaletteEditor), {}, true, {}}},
      titleWatch_(std::make_unique<TitleWatch>(*this)) {}

// Defined here because the unique_ptr needs the complete TitleWatch to delete it.
WindowServices::~WindowServices() = default;

void WindowServices::TitleChanged(QWidget* window) {
    if (!IsForm(window)) return;
    for (WatchedCaption& watched : captions_) {
        if (window->objectName() != watched.FormName) continue;
        // The first window of the name is kept while it lives; the QPointer turns null when it is
        // destroyed, and the next one can then take its place.
        if (!watched.Form) watched.Form = window;
        watched.Changed = true;
    }
}

// The order matters: a window cycle in the first step sets the focus pause before ProcessAutoFocus
// runs in the same tick.
void WindowServices::RunTickSteps() {
    PollShortcutKeys();
    ProcessAutoFocus();
    RestoreLevelEditorCaption();
    RestoreTilesetEditorCaption();
    RestorePaletteEditorCaption();
}

// These conditions must match those of the three Restore functions, or the ticks counted here
// would belong to captions the tick does not look at. CaptionRestoreOff stops the level editor's
// caption alone; the other two depend on an open ROM.
template <typename Visit> void WindowServices::ForEachCountedCaption(Visit visit) const {
    if (!state_.CaptionRestoreOff)
        visit(captions_[kLevelCaption], state_.LevelEditorTitle + state_.RoomSizeText, state_.LevelCaption);
    if (!mainWindow_.RomIsOpen()) return;
    visit(captions_[kTilesetCaption], ManagedWindowTitle(kManagedTilesetEditor), state_.TilesetCaption);
    visit(captions_[kPaletteCaption], ManagedWindowTitle(kManagedPaletteEditor), state_.PaletteCaption);
}

std::optional<int> WindowServices::CaptionTicksLeft() const {
    std::optional<int> left;
    ForEachCountedCaption([&](const WatchedCaption& watched, const std::string& defaultCaption,
                              const CaptionRestoreState& counter) {
        if (!watched.Changed && defaultCaption == watched.LastDefault) return;
        int ticks = 1; // a changed title or default: the next tick looks at it
        if (watched.Form && defaultCaption == watched.LastDefault) {
            const std::string title = ProgramTitle(watched.Form);
            if (title != defaultCaption) ticks = ::CaptionTicksLeft(title, counter);
        }
        // The soonest caption decides: with 30 ticks left for one and 12 for another the result is
        // 12. For the first caption value_or supplies its own count.
        left = std::min(left.value_or(ticks), ticks);
    });
    return left;
}

void WindowServices::SkipCaptionTicks(int ticks) {
    ForEachCountedCaption(
        [&](const WatchedCaption& watched, const std::string& defaultCaption, CaptionRestoreState& counter) {
            // Without a window, or with a new default, there is no running count to advance; the
            // next restore step looks at the caption afresh.
            if (!watched.Form || defaultCaption != watched.LastDefault) return;
            ::SkipCaptionTicks(ProgramTitle(watched.Form), counter, ticks);
        });
}

// Recognises the window by its title. CurrentWindow is written only on success, so after false it
// still holds the last program window recognised.
bool WindowServices::IdentifyForegroundWindow() {
    // The active window is always one of ours: another program's window is never active here.
    QWidget* active = activeWindow_();
    if (!active) return false;
    const int index = ProgramWindowFromTitle(ProgramTitle(active));
    if (index < 0) return false;
    state_.CurrentWindow = static_cast<int16_t>(index);
    return true;
}

void WindowServices::PollShortcutKeys() {
    if (!IdentifyForegroundWindow()) {
        // Presses made while no program window was in front must not act later.
        keys_.ForgetPress(vk::Tab);
        for (int key = vk::F1; key <= vk::F9; ++key)
            keys_.ForgetPress(key);
        return;
    }
    for (const ShortcutAction& action : ::PollShortcutKeys(state_, keys_)) {
        switch (action.kind) {
        case ShortcutAction::CycleWindows:
            CycleProgramWindows();
            break;
        case ShortcutAction::LayersItem:
            mainWindow_.ClickLayersItem(action.index);
            break;
        case ShortcutAction::OpenWindow:
            mainWindow_.OpenWindows(action.index, false);
            break;
        }
    }
}

void WindowServices::CycleProgramWindows() {
    std::array<QWidget*, kCycledWindowCount> windows{};
    std::array<bool, kCycledWindowCount> visible{};
    QWidget* mainWindow = nullptr;
    for (QWidget* form : LoadedForms()) {
        const int index = ProgramWindowFromTitle(ProgramTitle(form));
        // The main window is noted even when hidden, so that the cycle can still fall back to it;
        // for the other windows only visible ones count, and the first of each index wins.
        if (index == kMainWindow && !mainWindow) mainWindow = form;
        if (index < 0 || index >= kCycledWindowCount || !form->isVisible() || windows[index]) continue;
        windows[index] = form;
        visible[index] = true;
    }
    // The result indexes `windows` directly, so it must be below kCycledWindowCount.
    const int next = NextCycledWindow(state_.CurrentWindow, visible);
    state_.CurrentWindow = static_cast<int16_t>(next);
    QWidget* target = windows[next] ? windows[next] : (next == kMainWindow ? mainWindow : nullptr);
    if (target) {
        target->raise();
        target->activateWindow();
    }
    state_.Focus.FocusPause = kFocusPauseAfterCycle;
}

void WindowServices::RequestAutoFocus(const QString& formName, const QString& controlName) {
    // The check also updates CurrentWindow, but only while auto focus is on, because the first
    // test ends the condition early.
    if (!mainWindow_.AutoFocusChecked() || !IdentifyForegroundWindow()) return;
    FormFocus target(activeWindow_());
    ::RequestAutoFocus(state_.Focus, target, formName.toStdString(), controlName.toStdString());
}

void WindowServices::PointerOver(QWidget* widget) {
    QWidget* control = NamedControl(widget);
    if (!control) return;
    QWidget* form = control->window();
    if (!IsForm(form) || form->objectName().isEmpty()) return;
    // Over an unnamed label in a named frame the request names the frame; over the window itself
    // the control name is empty.
    RequestAutoFocus(form->objectName(), control == form ? QString() : control->objectName());
}

// With no active window FormFocus gets a null pointer and answers with empty names.
void WindowServices::ProcessAutoFocus() {
    FormFocus target(activeWindow_());
    ::ProcessAutoFocus(state_.Focus, target);
}

void WindowServices::RestoreCaption(WatchedCaption& watched, const std::string& defaultCaption,
                                    CaptionRestoreState& counter, bool mayCount) {
    // A caption at its default stays there until its title or its default changes.
    if (!watched.Changed && defaultCaption == watched.LastDefault) return;
    // Recorded before the window is looked up, so a missing window is not searched for on every
    // tick, only after a title change or a new default.
    watched.LastDefault = defaultCaption;
    if (!watched.Form) watched.Form = FindForm(watched.FormName);
    QWidget* form = watched.Form;
    if (!form) {
        watched.Changed = false; // the window's first title wakes it
        return;
    }
    if (auto restored = CaptionRestoreStep(ProgramTitle(form), defaultCaption, counter, mayCount))
        form->setWindowTitle(QString::fromStdString(*restored));
    // This must follow setWindowTitle, whose change event reaches TitleChanged at once and sets
    // the mark again. A title still showing a status text keeps the mark, so the next tick goes on
    // counting; one equal to the default clears it.
    watched.Changed = ProgramTitle(form) != defaultCaption;
}

void WindowServices::RestoreLevelEditorCaption() {
    if (state_.CaptionRestoreOff) return;
    // The room size is part of the default, so a new size text alone wakes this caption. During
    // the save grace ticks the step runs but may not count.
    RestoreCaption(captions_[kLevelCaption], state_.LevelEditorTitle + state_.RoomSizeText,
                   state_.LevelCaption, mainWindow_.SaveGraceTicks() == 0);
}

void WindowServices::RestoreTilesetEditorCaption() {
    // A title change made while no ROM is open keeps its mark and is looked at once one is.
    if (!mainWindow_.RomIsOpen()) return;
    RestoreCaption(captions_[kTilesetCaption], ManagedWindowTitle(kManagedTilesetEditor),
                   state_.TilesetCaption, true);
}

void WindowServices::RestorePaletteEditorCaption() {
    if (!mainWindow_.RomIsOpen()) return;
    RestoreCaption(captions_[kPaletteCaption], ManagedWindowTitle(kManagedPaletteEditor),
                   state_.PaletteCaption, true);
}

std::string WindowServices::BuildRoomSizeText(bool openingRoom) {
    const bool show = mainWindow_.ShowRoomSizeChecked();
    std::optional<std::string> measured;
    // Calling an empty std::function would throw, so without a measurer the result stays nullopt,
    // the same as when the measurer cannot measure.
    if (show && measure_) measured = measure_(openingRoom);
    return ::BuildRoomSizeText(show, measured, state_.RoomSizeText);
}

void WindowServices::UpdateRoomSizeCaption(bool openingRoom) {
    if (!mainWindow_.ShowRoomSizeChecked()) return;
    // The text is built before the window is looked up, so the measurer runs even when the level
    // editor is not loaded.
    const std::string sizeText = BuildRoomSizeText(openingRoom);
    QWidget* editor = FindForm(ObjectNameOf(kManagedLevelEditor));
    if (!editor) return;
    const auto caption = RoomSizeCaption(ProgramTitle(editor), state_.LevelEditorTitle, sizeText);
    if (!caption) return;
    editor->setWindowTitle(QString::fromStdString(*caption));
    // The new size is not a status text: it must not restart the restore count.
    state_.LevelCaption.LastCaption = *caption;
}
