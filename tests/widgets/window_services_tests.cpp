// The behaviour all windows share: program windows by title, the global keys, window cycling,
// auto focus, caption restore, the room-size caption, and switching windows off and on.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/key_state.h"
#include "core/tick_source.h"
#include "core/window_service_rules.h"
#include "support/main_window_link_stand_in.h"
#include "support/window_fixture.h"
#include "widgets/KeyStateFilter.h"
#include "widgets/WindowServices.h"

namespace {

using Action = ShortcutAction;

TEST(ProgramWindows, KnownByTheFirstNineCharactersOfTheirTitle) {
    // Nine characters are enough to tell " Tile Tab" from " Tileset ", and " Level Ed" is common
    // to the level editor and its size dialog. " Task Log" is exactly nine long, so cutting one
    // letter already makes it unknown.
    const std::vector<std::pair<const char*, int>> cases = {
        {" Vorna Ko 2.0", kMainWindow},
        {" Level Editor", kLevelEditorWindow},
        {" Level Editor Size", kLevelEditorWindow}, // the level-size dialog counts as the level editor
        {" Tile Table", kTileTableWindow},
        {" Tileset Editor       Saved", kTilesetEditorWindow},
        {" Task Log", kTaskLogWindow},
        {" Compressed Data Search", kCompressedSearchWindow},
        {"Level Editor", -1}, // no leading blank
        {" Task Lo", -1},     // shorter than the key
        {" Bad ROM Size", -1},
        {"", -1},
    };
    for (auto [title, index] : cases)
        EXPECT_EQ(ProgramWindowFromTitle(title), index) << title;
}

// ---- The global keys ----

class ShortcutKeys : public ::testing::Test {
  protected:
    // State and tracker are kept between calls, because a poll can tell a held key from a new
    // press only by what earlier polls left behind.
    std::vector<Action> Poll() { return PollShortcutKeys(state_, keys_); }
    WindowServicesState state_;
    KeyStateTracker keys_;
};

TEST_F(ShortcutKeys, AnFKeyActsOncePerPress) {
    keys_.KeyPressed(vk::F1 + 2);
    EXPECT_EQ(Poll(), (std::vector<Action>{{Action::LayersItem, 2}}));
    // The key is still down during these polls, so acting on the mere down state would repeat the
    // action five times.
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_TRUE(Poll().empty()) << "held F3 acts once";
    keys_.KeyReleased(vk::F1 + 2);
    EXPECT_TRUE(Poll().empty());
    keys_.KeyPressed(vk::F1 + 2);
    EXPECT_EQ(Poll(), (std::vector<Action>{{Action::LayersItem, 2}}));
}

TEST_F(ShortcutKeys, APressReleasedBetweenTwoPollsStillActs) {
    // The key is up again before the first poll, so its down state shows nothing; the tracker has
    // to remember the press until a poll takes it. F9 also shows that the item is not the key's
    // offset: offset 8 gives item 10.
    keys_.KeyPressed(vk::F1 + 8);
    keys_.KeyReleased(vk::F1 + 8);
    EXPECT_EQ(Poll(), (std::vector<Action>{{Action::LayersItem, 10}}));
    EXPECT_TRUE(Poll().empty());
}

TEST_F(ShortcutKeys, EachFKeyAloneAndWithCtrl) {
    for (int i = 0; i < 9; ++i) {
        keys_.KeyPressed(vk::F1 + i);
        EXPECT_EQ(Poll(), (std::vector<Action>{{Action::LayersItem, kFKeyLayersItems[i]}})) << "F" << i + 1;
        keys_.KeyReleased(vk::F1 + i);
        // Lets the release be polled before the next key goes down, so that each key of the loop
        // is judged alone. The result is not needed.
        Poll();
    }
    // The second argument is Control. It stays set for the whole second loop, so the same nine
    // keys are tried again with another meaning.
    keys_.SetModifiers(false, true, false);
    for (int i = 0; i < 9; ++i) {
        keys_.KeyPressed(vk::F1 + i);
        // Ctrl+F1 to Ctrl+F7 open windows 0 to 6. For the last two keys the list must be empty, so
        // Control also has to hold back the Layers action that the key has alone.
        const std::vector<Action> expected = i < 7 ? std::vector<Action>{{Action::OpenWindow, i}}
                                                   : std::vector<Action>{}; // Ctrl+F8, F9: nothing
        EXPECT_EQ(Poll(), expected) << "Ctrl+F" << i + 1;
        keys_.KeyReleased(vk::F1 + i);
        Poll();
    }
}

TEST_F(ShortcutKeys, TabCyclesOncePerPress) {
    keys_.KeyPressed(vk::Tab);
    EXPECT_EQ(Poll(), (std::vector<Action>{{Action::CycleWindows}}));
    EXPECT_TRUE(Poll().empty());
    keys_.KeyReleased(vk::Tab);
    EXPECT_TRUE(Poll().empty());
    keys_.KeyPressed(vk::Tab);
    keys_.KeyReleased(vk::Tab);
    EXPECT_EQ(Poll(), (std::vector<Action>{{Action::CycleWindows}}));
}

TEST(WindowCycle, NextVisibleWindow) {
    std::array<bool, kCycledWindowCount> visible{};
    // No flag is set here, not even the main window's, and the main window is still the answer:
    // the cycle always has somewhere to go.
    EXPECT_EQ(NextCycledWindow(kMainWindow, visible), kMainWindow) << "only the main window";
    visible[kLevelEditorWindow] = true;
    visible[kTaskLogWindow] = true;
    EXPECT_EQ(NextCycledWindow(kMainWindow, visible), kLevelEditorWindow);
    EXPECT_EQ(NextCycledWindow(kLevelEditorWindow, visible), kTaskLogWindow);
    EXPECT_EQ(NextCycledWindow(kTaskLogWindow, visible), kMainWindow);
    // The start of a step need not be visible itself. From these three the next stop is the main
    // window, although the level editor and the task log are both flagged visible.
    for (int editor : {kPLMEditorWindow, kEnemyEditorWindow, kCompressedSearchWindow})
        EXPECT_EQ(NextCycledWindow(editor, visible), kMainWindow);
}

// ---- Caption restore ----

TEST(CaptionRestore, AStatusStandsFor500TicksAfterItLastChanged) {
    CaptionRestoreState state;
    const std::string def = " Tileset Editor";
    // The tick that first sees the status is number 1, and ticks 1 to 500 leave it alone. The
    // restore comes with the 501st call, which hands back the default caption.
    for (int tick = 1; tick <= 500; ++tick)
        ASSERT_EQ(CaptionRestoreStep(" Tileset Editor  Saved", def, state, true), std::nullopt) << tick;
    EXPECT_EQ(CaptionRestoreStep(" Tileset Editor  Saved", def, state, true), def);
}

// The same status again after its restore (a save with the same result) stands its full time
// again, counted from the tick that first sees it.
TEST(CaptionRestore, TheSameStatusAgainAfterItsRestoreStandsItsTimeAgain) {
    CaptionRestoreState state;
    const std::string def = " Level Editor";
    const std::string status = def + "       Room Saved";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // In round 0 the state has not seen this caption, and 1 means that the very next tick must
        // look at it, not that a restore is due. In later rounds the caption is known and its
        // count was reset by the restore, so the full 501 ticks are left.
        EXPECT_EQ(CaptionTicksLeft(status, state), round == 0 ? 1 : 501);
        for (int tick = 1; tick <= 500; ++tick)
            ASSERT_EQ(CaptionRestoreStep(status, def, state, true), std::nullopt) << tick;
        EXPECT_EQ(CaptionRestoreStep(status, def, state, true), def);
    }
}

TEST(CaptionRestore, AChangingStatusIsNeverRestoredAndAHeldCountWaits) {
    CaptionRestoreState state;
    const std::string def = " Level Editor";
    for (int tick = 0; tick < 1200; ++tick) {
        // The text differs on every tick, so the count starts over each time and 1200 ticks, more
        // than twice the usual wait, restore nothing.
        const std::string status = def + "  step " + std::to_string(tick);
        ASSERT_EQ(CaptionRestoreStep(status, def, state, true), std::nullopt);
    }
    CaptionRestoreState held;
    for (int tick = 0; tick < 1200; ++tick)
        ASSERT_EQ(CaptionRestoreStep(def + " x", def, held, false), std::nullopt);
    // The false passed above holds off the restore however many ticks go by. Once the caption is
    // the default there is nothing to restore, and the count is left at 0.
    EXPECT_EQ(CaptionRestoreStep(def, def, held, true), std::nullopt);
    EXPECT_EQ(held.Age, 0);
}

// Ticks skipped at rest and counted on afterwards restore a caption on the very tick that counting
// every tick does, however the skip is split.
TEST(CaptionRestore, SkippedTicksRestoreOnTheSameTickAsCountedOnes) {
    const std::string def = " Palette Editor";
    const std::string status = def + "  Saved";
    for (const int seen : {1, 2, 100, 499}) {
        CaptionRestoreState state;
        for (int tick = 0; tick < seen; ++tick)
            ASSERT_EQ(CaptionRestoreStep(status, def, state, true), std::nullopt);
        // With 100 ticks seen, 401 are left; skipping 400 leaves 1, and the step after that
        // restores on tick 501, just as if each tick had been run. With 499 seen, 2 are left and
        // only one is skipped.
        const int left = CaptionTicksLeft(status, state);
        EXPECT_EQ(left, 501 - seen) << seen; // the restore comes on tick 501
        // Rest until then: all but the last tick are skipped, the last one runs.
        SkipCaptionTicks(status, state, left - 1);
        EXPECT_EQ(CaptionTicksLeft(status, state), 1) << seen;
        EXPECT_EQ(CaptionRestoreStep(status, def, state, true), def) << seen;
    }
    // Skipping more than is left still leaves the restore to a tick; a caption not yet seen
    // is not counted on and is looked at by the next tick.
    CaptionRestoreState state;
    ASSERT_EQ(CaptionRestoreStep(status, def, state, true), std::nullopt);
    SkipCaptionTicks(status, state, 5000);
    EXPECT_EQ(CaptionRestoreStep(status, def, state, true), def);
    CaptionRestoreState unseen;
    SkipCaptionTicks(status, unseen, 5000);
    EXPECT_EQ(unseen.Age, 0);
    EXPECT_EQ(CaptionTicksLeft(status, unseen), 1);
}

// ---- Auto focus ----

class FakeFocus : public FocusTarget {
  public:
    std::string Active = "Vorna";
    std::string ActiveControl;
    // Names missing here count as not loaded. The pause test relies on PaletteEditor being absent.
    std::vector<std::string> Loaded = {"Vorna", "LevelEditor", "TileTable"};
    std::vector<std::string> Focused; // "Window" or "Window.Control"

    std::string ActiveWindowName() const override { return Active; }
    std::string ActiveControlName() const override { return ActiveControl; }
    bool WindowLoaded(const std::string& name) const override {
        return std::find(Loaded.begin(), Loaded.end(), name) != Loaded.end();
    }
    void FocusWindow(const std::string& name) override {
        Focused.push_back(name);
        // A window that takes the focus becomes the active one, so the code under test gets a true
        // answer if it asks again after focusing.
        Active = name;
    }
    void FocusControls(const std::string& form, const std::string& control) override {
        Focused.push_back(form + "." + control);
    }
};

TEST(AutoFocus, TheWindowUnderTheMouseTakesTheFocusOnThe15thTick) {
    AutoFocusState state;
    FakeFocus windows;
    RequestAutoFocus(state, windows, "LevelEditor", "RoomLevel");
    // Fourteen ticks must pass with nothing focused; the call after the loop is the 15th.
    for (int tick = 1; tick < 15; ++tick) {
        ProcessAutoFocus(state, windows);
        ASSERT_TRUE(windows.Focused.empty()) << tick;
    }
    ProcessAutoFocus(state, windows);
    // The window comes first and its control second. The delay of 0 afterwards means that no
    // request is waiting any more.
    EXPECT_EQ(windows.Focused, (std::vector<std::string>{"LevelEditor", "LevelEditor.RoomLevel"}));
    EXPECT_EQ(state.FocusDelay, 0);
}

TEST(AutoFocus, MovingOnRestartsTheCountAndMovingWithinDoesNot) {
    AutoFocusState state;
    FakeFocus windows;
    RequestAutoFocus(state, windows, "LevelEditor", "RoomLevel");
    for (int tick = 0; tick < 10; ++tick)
        ProcessAutoFocus(state, windows);
    RequestAutoFocus(state, windows, "LevelEditor", "MapHScroll1"); // same window: the count goes on
    // The second request for the same window is dropped whole: the ten ticks already counted
    // stand, and so does the control named first.
    EXPECT_EQ(state.FocusControlName, "RoomLevel");
    RequestAutoFocus(state, windows, "TileTable", "MenuPicture1"); // another window: restarts
    // Ten ticks ran for the level editor before. If they still counted, the fifth pass of this
    // loop would reach 15 and focus the new window too early.
    for (int tick = 1; tick < 15; ++tick)
        ProcessAutoFocus(state, windows);
    EXPECT_TRUE(windows.Focused.empty());
    ProcessAutoFocus(state, windows);
    EXPECT_EQ(windows.Focused.front(), "TileTable");
}

TEST(AutoFocus, InTheActiveWindowAControlTakesTheFocusAtOnce) {
    AutoFocusState state;
    FakeFocus windows;
    windows.ActiveControl = "MDBCombo";
    RequestAutoFocus(state, windows, "Vorna", "MDBCombo");
    EXPECT_EQ(state.FocusDelay, 0) << "already focused: no request";
    RequestAutoFocus(state, windows, "Vorna", "TestCodeList1");
    // One tick is enough inside the active window, and only the control is recorded: the window
    // has the focus already and is not focused again.
    ProcessAutoFocus(state, windows);
    EXPECT_EQ(windows.Focused, (std::vector<std::string>{"Vorna.TestCodeList1"}));
}

TEST(AutoFocus, APauseAndAnUnloadedWindowKeepItOff) {
    AutoFocusState state;
    FakeFocus windows;
    RequestAutoFocus(state, windows, "PaletteEditor", "PalettePicture");
    EXPECT_EQ(state.FocusDelay, 0);
    state.FocusPause = kFocusPauseAfterCycle;
    RequestAutoFocus(state, windows, "LevelEditor", "RoomLevel");
    // The pause is used up before the delay starts to count: 100 ticks of pause and 14 of delay
    // bring nothing, and the tick after them, the 115th, moves the focus.
    for (int tick = 0; tick < 100 + 14; ++tick)
        ProcessAutoFocus(state, windows);
    EXPECT_TRUE(windows.Focused.empty());
    ProcessAutoFocus(state, windows);
    EXPECT_FALSE(windows.Focused.empty());
}

// ---- Room size ----

TEST(RoomSizeText, First29CharactersOfTheMeasuredText) {
    std::string kept = "previous";
    // The label takes 16 of the 29 characters, which leaves 13 for the measured text. Twenty are
    // cut to 13, while the five of $0A00 are filled up with eight blanks, so the size text always
    // has the same length in a caption.
    EXPECT_EQ(BuildRoomSizeText(true, std::string(20, 'x'), kept), "    Room Size = " + std::string(13, 'x'));
    EXPECT_EQ(kept.size(), kRoomSizeTextLength);
    EXPECT_EQ(BuildRoomSizeText(true, std::string("$0A00"), kept), "    Room Size = $0A00        ");
    // Without a new measurement the text kept from the last call is used again. Switching the
    // display off, in the next call, also empties the kept text.
    EXPECT_EQ(BuildRoomSizeText(true, std::nullopt, kept), "    Room Size = $0A00        ") << "kept";
    EXPECT_EQ(BuildRoomSizeText(false, std::string("$0A00"), kept), "");
    EXPECT_EQ(kept, "");
}

TEST(RoomSizeText, TheNewSizeKeepsAStatusBehindIt) {
    const std::string title = " Level Editor";
    const std::string oldSize = "    Room Size = $0800        ";
    const std::string newSize = "    Room Size = $0A00        ";
    // The title is 13 characters and the size text 29, so whatever follows character 42 is the
    // status and is carried over unchanged. This works only because the old and the new size text
    // are equally long.
    EXPECT_EQ(RoomSizeCaption(title + oldSize + "       Saved", title, newSize),
              title + newSize + "       Saved");
    EXPECT_EQ(RoomSizeCaption(title + oldSize, title, newSize), title + newSize);
    EXPECT_EQ(RoomSizeCaption(title, title, newSize), std::nullopt) << "shorter captions stay as they are";
}

// ---- Key state ----

TEST(KeyState, QtKeysAsVirtualKeys) {
    // Each row holds the Qt key, whether it came from the keypad, and the expected code. The
    // keypad flag splits keys that Qt names alike: 7 gives 55 or 103, plus gives 187 or 107.
    // Shifted symbols go back to their key, so the exclamation mark gives the code of 1, and a key
    // without a code gives 0.
    const std::vector<std::tuple<int, bool, int>> cases = {
        {Qt::Key_A, false, 65},          {Qt::Key_Z, false, 90},           {Qt::Key_7, false, 55},
        {Qt::Key_7, true, 103},          {Qt::Key_F1, false, 112},         {Qt::Key_F12, false, 123},
        {Qt::Key_Tab, false, 9},         {Qt::Key_Backtab, false, 9},      {Qt::Key_Space, false, 32},
        {Qt::Key_PageUp, false, 33},     {Qt::Key_Home, false, 36},        {Qt::Key_Down, false, 40},
        {Qt::Key_Equal, false, 187},     {Qt::Key_Plus, false, 187},       {Qt::Key_Plus, true, 107},
        {Qt::Key_QuoteLeft, false, 192}, {Qt::Key_AsciiTilde, false, 192}, {Qt::Key_Exclam, false, 49},
        {Qt::Key_Control, false, 17},    {Qt::Key_Shift, false, 16},       {Qt::Key_Alt, false, 18},
        {Qt::Key_Escape, false, 27},     {Qt::Key_unknown, false, 0},
    };
    for (auto [qtKey, keypad, expected] : cases)
        EXPECT_EQ(VirtualKeyFromQtKey(qtKey, keypad), expected) << std::hex << qtKey;
}

TEST(KeyState, ModifiersAndReleases) {
    KeyStateTracker keys;
    keys.SetModifiers(true, false, false);
    EXPECT_TRUE(keys.IsDown(vk::Shift));
    EXPECT_FALSE(keys.IsDown(vk::Control));
    keys.KeyPressed(vk::Space);
    // Releasing everything must also drop presses not yet taken. Otherwise the Space pressed
    // before the focus was lost would act at the next poll.
    keys.ReleaseAll();
    EXPECT_FALSE(keys.IsDown(vk::Space));
    EXPECT_FALSE(keys.TakePress(vk::Space)) << "released by losing the focus";
    // Codes outside the range of virtual keys, below and above it, are answered with false.
    EXPECT_FALSE(keys.IsDown(-1));
    EXPECT_FALSE(keys.IsDown(300));
}

// ---- Ticks ----

TEST(Ticks, AdvancedByHand) {
    TickSource ticks;
    std::string order;
    ticks.AddListener([&] {
        order += 'a';
        if (order == "a") ticks.AddListener([&] { order += 'b'; }); // added during a tick: runs from the next
    });
    ticks.Advance(3);
    // The first tick gives "a" and only registers the second listener; ticks two and three give
    // "ab" each. The inner test holds just once, as the string is never "a" again, so the second
    // listener is added a single time.
    EXPECT_EQ(order, "aabab");
    EXPECT_EQ(ticks.TicksRun(), 3);
    EXPECT_EQ(TickSource::kTickIntervalMs, 16);
}

// A resting source wakes at the events it picks and at no other; once the source is gone its
// watch is gone too, so an event after it reaches nothing of it.
using TickSourceTest = WindowTest;

TEST_F(TickSourceTest, WakesAtThePickedEventsAndStopsWatchingWhenGone) {
    QObject target; // a plain object: the events need not be complete
    // The source is never told of this object, so being woken by it shows that the source watches
    // events wherever in the application they are sent.
    const auto send = [&target](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(&target, &event);
    };
    auto ticks = std::make_unique<TickSource>();
    ticks->WakeAtEvents([](QEvent::Type type) { return type == QEvent::KeyPress; });
    ticks->Start();
    ticks->Rest();
    ASSERT_TRUE(ticks->IsResting());
    send(QEvent::MouseMove);
    EXPECT_TRUE(ticks->IsResting()) << "woken by an event it does not pick";
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_FALSE(ticks->IsResting());
    EXPECT_TRUE(ticks->IsRunning());
    // Put to rest again first, so that the source is destroyed in the very state in which it waits
    // for events.
    ticks->Rest();
    ticks.reset();
    QCoreApplication::sendEvent(&target, &key); // the sanitizer build sees any use of the freed source
}

// ---- On real windows ----

class WindowServicesTest : public WindowTest {
  protected:
    WindowServicesTest() : services_(state_, keys_, link_) {
        // The test names the active window through active_ and so does not depend on which window
        // the platform activates. The query reads the member at each call, so a test can change it
        // between polls.
        services_.SetActiveWindowQuery([this] { return active_; });
    }

    // The services look windows up by object name, while the title decides which program window
    // one counts as. The widget lives on the heap, so the reference stays good when the vector
    // grows, but not after its entry is removed.
    QWidget& Window(const char* name, const char* title, bool shown = true) {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(name);
        window->setWindowTitle(title);
        if (shown) window->show();
        windows_.push_back(std::move(window));
        return *windows_.back();
    }

    WindowServicesState state_;
    KeyStateTracker keys_;
    MainWindowLinkStandIn link_;
    // Declared after the state, keys and link it is built from, so these exist before it and
    // outlive it. The windows are declared later still and are destroyed before the services.
    WindowServices services_;
    QWidget* active_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> windows_;
};

TEST_F(WindowServicesTest, ACaptionIsRestoredAfter501HandAdvancedTicks) {
    QWidget& editor = Window("LevelEditor", " Level Editor");
    // Starts from a caption that has not been seen, so the count begins with the first tick after
    // the title is set.
    state_.LevelCaption = {};
    // For the level editor the size text is part of the default caption. The restore below
    // therefore takes away only "Saved Room" and its blanks.
    state_.RoomSizeText = "    Room Size = $0A00        ";
    TickSource ticks;
    ticks.AddListener([this] { services_.RunTickSteps(); });

    editor.setWindowTitle(" Level Editor    Room Size = $0A00               Saved Room");
    ticks.Advance(500);
    EXPECT_TRUE(editor.windowTitle().endsWith("Saved Room")) << "not at 500";
    ticks.Advance(1);
    EXPECT_EQ(editor.windowTitle(), " Level Editor    Room Size = $0A00        ");
}

// The tick looks at a caption only after a change: each change it must still see.
TEST_F(WindowServicesTest, EveryChangeOfACaptionOrItsDefaultIsSeenByTheTick) {
    QWidget& editor = Window("LevelEditor", " Level Editor");
    state_.LevelCaption = {};
    link_.RomOpen = true;
    TickSource ticks;
    ticks.AddListener([this] { services_.RunTickSteps(); });
    ticks.Advance(600); // at rest

    editor.setWindowTitle(" Level Editor  first status");
    ticks.Advance(300);
    editor.setWindowTitle(" Level Editor  second status");
    // The second status came 300 ticks after the first. If the count had gone on, the restore
    // would fall within these 500 ticks; it has to come with the next one.
    ticks.Advance(500);
    EXPECT_EQ(editor.windowTitle(), " Level Editor  second status") << "a new status restarts the count";
    ticks.Advance(1);
    EXPECT_EQ(editor.windowTitle(), " Level Editor");

    // The default changes under an unchanged title: the old one is a status now.
    state_.LevelEditorTitle = " Level Editor  scroll edit";
    ticks.Advance(501);
    EXPECT_EQ(editor.windowTitle(), " Level Editor  scroll edit");

    // A window made after the tick has looked for it, and one made again after its first went.
    ticks.Advance(10);
    QWidget& palette = Window("PaletteEditor", " Palette Editor  Saved");
    ticks.Advance(501);
    EXPECT_EQ(palette.windowTitle(), " Palette Editor");
    // Destroys the palette window, and the reference to it must not be used from here on. The next
    // window has the same name, so a window remembered from an earlier lookup must be given up and
    // the new one found.
    windows_.pop_back();
    QWidget& again = Window("PaletteEditor", " Palette Editor");
    // Lets the tick find the new window while it still has its default caption, so that the title
    // set next is seen as a change.
    ticks.Advance(10);
    again.setWindowTitle(" Palette Editor  Saved again");
    ticks.Advance(501);
    EXPECT_EQ(again.windowTitle(), " Palette Editor");
}

TEST_F(WindowServicesTest, CaptionRestoreWaitsForGraceRomAndHeldKeys) {
    QWidget& editor = Window("LevelEditor", " Level Editor  status");
    QWidget& tileset = Window("TilesetEditor", " Tileset Editor  status");
    state_.LevelCaption = {};
    link_.Grace = 100;
    // Two reasons are tested at once: the grace holds the level editor, and the missing ROM holds
    // the tileset editor. Six hundred ticks are more than the 501 after which either would be
    // restored.
    for (int tick = 0; tick < 600; ++tick)
        services_.RunTickSteps();
    EXPECT_EQ(editor.windowTitle(), " Level Editor  status") << "held during the grace after a save";
    EXPECT_EQ(tileset.windowTitle(), " Tileset Editor  status") << "no ROM open";

    link_.Grace = 0;
    link_.RomOpen = true;
    // Now the grace is over and a ROM is open, so only this switch can still hold a caption. It
    // holds the level editor's alone; the tileset editor is restored in the same loop.
    state_.CaptionRestoreOff = true;
    for (int tick = 0; tick < 600; ++tick)
        services_.RunTickSteps();
    EXPECT_EQ(editor.windowTitle(), " Level Editor  status") << "a held key's caption stays";
    EXPECT_EQ(tileset.windowTitle(), " Tileset Editor");
}

TEST_F(WindowServicesTest, KeysActOnlyWhileAProgramWindowIsInFront) {
    QWidget& main = Window("Vorna", " Vorna Ko");
    QWidget& alert = Window("MsgboxForm", " Bad ROM Size");
    keys_.KeyPressed(vk::F1 + 1);
    active_ = nullptr; // another program in front
    services_.PollShortcutKeys();
    active_ = &alert; // our alert window is not one of the program windows
    // F2 is down during both polls and neither may act. They must still use the press up, or it
    // would fire at the next poll, when the main window is in front.
    services_.PollShortcutKeys();
    EXPECT_TRUE(link_.LayersClicks.empty());
    keys_.KeyReleased(vk::F1 + 1);
    active_ = &main;
    services_.PollShortcutKeys();
    EXPECT_TRUE(link_.LayersClicks.empty()) << "a press made meanwhile does not act later";

    keys_.SetModifiers(false, true, false);
    keys_.KeyPressed(vk::F1 + 6);
    services_.PollShortcutKeys();
    EXPECT_EQ(link_.OpenWindowsCalls, std::vector<int>{6}) << "Ctrl+F7 switches the task log";
}

TEST_F(WindowServicesTest, TabCyclesTheVisibleProgramWindows) {
    std::map<int, QWidget*> byIndex;
    byIndex[kMainWindow] = &Window("Vorna", " Vorna Ko");
    byIndex[kLevelEditorWindow] = &Window("LevelEditor", " Level Editor");
    // Not shown, so the cycle has to step over it on its way from the level editor to the task
    // log.
    Window("TileTable", " Tile Table", false);
    byIndex[kTaskLogWindow] = &Window("VornaLogEdit1", " Task Log");
    active_ = byIndex[kMainWindow];
    std::vector<int> visited;
    for (int press = 0; press < 4; ++press) {
        // Pressed and released before the poll, so each pass is one short tap. Four taps go from
        // the main window to the level editor, the task log, back to the main window and on to the
        // level editor.
        keys_.KeyPressed(vk::Tab);
        keys_.KeyReleased(vk::Tab);
        services_.PollShortcutKeys();
        visited.push_back(state_.CurrentWindow);
        active_ = byIndex[state_.CurrentWindow]; // the window brought to the front becomes active
        services_.PollShortcutKeys();            // Tab is seen up again
    }
    EXPECT_EQ(visited,
              (std::vector<int>{kLevelEditorWindow, kTaskLogWindow, kMainWindow, kLevelEditorWindow}));
    EXPECT_EQ(state_.Focus.FocusPause, kFocusPauseAfterCycle);

    // With only the main window shown, Tab brings it to the front each time.
    byIndex[kLevelEditorWindow]->hide();
    byIndex[kTaskLogWindow]->hide();
    // The last tap left the level editor as the current window, and it has just been hidden. The
    // cycle is called directly here, without a key.
    state_.CurrentWindow = kMainWindow;
    services_.CycleProgramWindows();
    EXPECT_EQ(state_.CurrentWindow, kMainWindow);
}

TEST_F(WindowServicesTest, AutoFocusFollowsTheMenuItem) {
    QWidget& main = Window("Vorna", " Vorna Ko");
    Window("LevelEditor", " Level Editor");
    active_ = &main;
    services_.RequestAutoFocus("LevelEditor", "RoomLevel");
    // A delay of 0 means that no request was taken. With the menu item on, the same call starts
    // the count at 1.
    EXPECT_EQ(state_.Focus.FocusDelay, 0) << "\"Auto Focus Windows\" is off";
    link_.AutoFocus = true;
    services_.RequestAutoFocus("LevelEditor", "RoomLevel");
    EXPECT_EQ(state_.Focus.FocusDelay, 1);
    EXPECT_EQ(state_.Focus.FocusFormName, "LevelEditor");
}

TEST_F(WindowServicesTest, UpdateRoomSizeCaptionDoesNotRestartTheCount) {
    QWidget& editor = Window("LevelEditor", "");
    state_.RoomSizeText = "    Room Size = $0800        ";
    editor.setWindowTitle(QString::fromStdString(state_.LevelEditorTitle + state_.RoomSizeText) +
                          "       Saved");
    services_.SetRoomSizeMeasurer(
        [](bool opening) { return std::optional<std::string>(opening ? "$0A00" : "?"); });
    services_.UpdateRoomSizeCaption(true);
    EXPECT_EQ(editor.windowTitle(), " Level Editor    Room Size = $0A00               Saved");
    // The caption written here is noted as already seen. Otherwise the next tick would take the
    // new size for a new status and give "Saved" its full time again.
    EXPECT_EQ(state_.LevelCaption.LastCaption, editor.windowTitle().toStdString());
    link_.ShowRoomSize = false;
    EXPECT_EQ(services_.BuildRoomSizeText(false), "");
}

TEST_F(WindowServicesTest, FormsSwitchedOffAndOnByName) {
    QWidget& main = Window("Vorna", " Vorna Ko");
    QWidget& editor = Window("LevelEditor", " Level Editor", false);
    // With a name only that window is switched; without one, as below, the call goes to all of
    // them.
    DisableForms("LevelEditor");
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(editor.isEnabled());
    DisableForms();
    EXPECT_FALSE(main.isEnabled());
    EnableForms();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(editor.isEnabled()) << "hidden windows are loaded windows too";

    // Qt hides a widget when its window flags change, so a window that was visible has to be shown
    // again afterwards, and one that was hidden must not be.
    SetFormTopmost(true);
    EXPECT_TRUE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(main.isVisible()) << "a shown window stays shown";
    EXPECT_FALSE(editor.isVisible()) << "a hidden one stays hidden";
    SetFormTopmost(false, "Vorna");
    EXPECT_FALSE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowServicesTest, TheEventFilterFeedsTheKeyState) {
    KeyStateFilter filter(keys_);
    filter.Install();
    std::vector<QWidget*> entered;
    filter.SetPointerHandler([&](QWidget* widget) { entered.push_back(widget); });
    QWidget& window = Window("LevelEditor", " Level Editor");
    auto* box = new QLineEdit(&window);

    // Control gets no key event of its own: its state comes from the modifiers that the F5 event
    // carries. The final release has no modifier, and that lets Control go as well.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier);
    QApplication::sendEvent(box, &press);
    EXPECT_TRUE(keys_.IsDown(vk::F1 + 4));
    EXPECT_TRUE(keys_.IsDown(vk::Control));
    // The last argument marks an auto-repeat. Qt sends such releases while a key is held, and
    // taking one for real would turn a held key into many presses.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_F5, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(box, &repeatRelease);
    EXPECT_TRUE(keys_.IsDown(vk::F1 + 4)) << "an auto-repeat release is not a release";
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    EXPECT_FALSE(keys_.IsDown(vk::F1 + 4));
    EXPECT_FALSE(keys_.IsDown(vk::Control));

    // The pointer handler is given the widget that was entered, here the box itself and not the
    // window around it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(box, &enter);
    EXPECT_EQ(entered, std::vector<QWidget*>{box});
}

// '@' is kept as 64 (the editors still see Shift+2 as 2), and its release is found by its scan
// code even when Shift went up first and the release names '2'.
TEST_F(WindowServicesTest, TheAtSignIsHeldAsItsOwnCodeUntilItsKeyComesUp) {
    EXPECT_EQ(TrackedKeyFromQtKey(Qt::Key_At, false), kAtSignKey);
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_At, false), vk::Digit0 + 2);
    EXPECT_EQ(TrackedKeyFromQtKey(Qt::Key_2, false), vk::Digit0 + 2);
    KeyStateFilter filter(keys_);
    filter.Install();
    QWidget& window = Window("Vorna", " Vorna Ko");
    constexpr quint32 kScanCodeOf2 = 11;
    // The press names '@' and the release further down names '2', so the scan code 11 is the only
    // thing the two share. Going by the name alone would release '2', which was never down, and
    // leave '@' held for good.
    QKeyEvent at(QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier, kScanCodeOf2, 0, 0, "@");
    QApplication::sendEvent(&window, &at);
    EXPECT_TRUE(keys_.IsDown(kAtSignKey));
    EXPECT_FALSE(keys_.IsDown(vk::Digit0 + 2));
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50, 0, 0);
    QApplication::sendEvent(&window, &shiftUp);
    QKeyEvent twoUp(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, kScanCodeOf2, 0, 0, "2");
    QApplication::sendEvent(&window, &twoUp);
    EXPECT_FALSE(keys_.IsDown(kAtSignKey));
    EXPECT_FALSE(keys_.IsDown(vk::Shift));
}

// A key whose release went elsewhere is let go when a window is activated or a modal dialog
// closes.
TEST_F(WindowServicesTest, ActivationAndAModalCloseLetEveryKeyGo) {
    KeyStateFilter filter(keys_);
    filter.Install();
    QWidget& window = Window("Vorna", " Vorna Ko");
    // Step 0 lets the key go by activating the window, step 1 by closing a modal dialog. The key
    // is pressed anew in each, so the second does not lean on the first.
    for (const int step : {0, 1}) {
        SCOPED_TRACE(step);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &escape);
        ASSERT_TRUE(keys_.IsDown(vk::Escape));
        if (step == 0) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&window, &activate);
        } else {
            QDialog dialog(&window);
            dialog.setModal(true);
            dialog.show();
            // Pressed again once the dialog is up, because showing it may already have let the key
            // go. The assertion makes sure that it is down, so only the hiding can account for the
            // release.
            QApplication::sendEvent(&window, &escape);
            ASSERT_TRUE(keys_.IsDown(vk::Escape));
            dialog.hide();
        }
        EXPECT_FALSE(keys_.IsDown(vk::Escape));
        // The press is dropped together with the down state, so the Escape that was held earlier
        // cannot act later as a fresh one.
        EXPECT_FALSE(keys_.TakePress(vk::Escape));
    }
}

} // namespace
