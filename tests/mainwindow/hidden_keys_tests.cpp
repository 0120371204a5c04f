// The hidden key sequences and the walk they start, and the About window.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "core/key_state.h"
#include "core/program_version.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "document/hidden_keys.h"
#include "leveleditor/LevelEditor.h"
#include "main_window_fixture.h"
#include "mainwindow/AboutKo.h"
#include "menu_clicks.h"
#include "support/temp_folder.h"
#include "widgets/window_placement.h"

namespace {

// A keyboard the test sets key by key.
struct FakeKeys {
    // Codes of the keys now held. Tests change this set between polls, and the next poll sees the
    // change at once.
    std::set<int> Down;
    std::function<bool(int)> Reader() {
        // The function looks at Down when it is called, not when it is made. It keeps a pointer to
        // this object, so the FakeKeys must outlive it.
        return [this](int key) { return Down.count(key) > 0; };
    }
};

// Reads two decimal digits per code, so "6689" gives 66 and 89, and "00" gives 0, which callers
// take as a tick with no key. An empty text gives no codes and an odd last digit is ignored. The
// characters are not checked to be digits.
std::vector<int> Codes(const std::string& digits) {
    std::vector<int> codes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        codes.push_back((digits[i] - '0') * 10 + (digits[i + 1] - '0'));
    return codes;
}

// Types a sequence: each key pressed for one tick and released in the next (a "00" waits a
// tick with the keys up). Returns the sequence completed, if any.
int Type(HiddenKeyState& state, FakeKeys& keys, const std::string& digits) {
    // One poll is made per code. A release is seen only at the following poll, so the same code
    // twice running would look like one key held, unless a "00" stands between them.
    int completed = 0;
    for (int code : Codes(digits)) {
        keys.Down.clear();
        if (code != 0) keys.Down.insert(code);
        if (int done = PollHiddenKeySequences(state, keys.Reader())) completed = done;
        keys.Down.clear();
    }
    return completed;
}

// Sequences are numbered from 1 while the table counts from 0. A completed sequence has to leave
// the state idle, with both Timeout and Position at 0, ready for another.
TEST(HiddenKeySequences, EachSequenceCompletesWithItsNumber) {
    for (int number = 1; number <= 3; ++number) {
        HiddenKeyState state;
        FakeKeys keys;
        EXPECT_EQ(Type(state, keys, kHiddenKeySequences[number - 1]), number);
        EXPECT_EQ(state.Timeout, 0);
        EXPECT_EQ(state.Position, 0);
    }
}

TEST(HiddenKeySequences, WhatDropsASequenceAndWhatDoesNot) {
    const std::string digits = kHiddenKeySequences[1]; // 66 89 49 00 53 81 72 54 13
    struct Case {
        const char* Name;
        int Extra; // a key held down during the third code's tick
        bool Drops;
    };
    // The extra key is held together with the right third key, 49. Keys such as Enter or the
    // arrows are tolerated, while letters and digits spoil the sequence; 48 and 90 are the codes
    // of 0 and Z, the first digit and the last letter.
    const Case cases[] = {{"Enter", 13, false}, {"Shift", 16, false},   {"an arrow", 37, false},
                          {"F1", 112, false},   {"a letter", 65, true}, {"a digit", 48, true},
                          {"Z", 90, true}};
    for (const Case& c : cases) {
        HiddenKeyState state;
        FakeKeys keys;
        Type(state, keys, "6689");
        keys.Down = {49, c.Extra};
        PollHiddenKeySequences(state, keys.Reader());
        keys.Down.clear();
        if (c.Drops) {
            // A drop is read from Timeout alone, because Position can keep its old value until a
            // later idle tick clears it.
            EXPECT_EQ(state.Timeout, 0) << c.Name;
        } else {
            // The tolerated key did not use up a step: 66, 89 and 49 make three. Typing then goes
            // on with the "00" that waits for 49 to come up, and the remaining codes must still
            // complete sequence 2.
            EXPECT_EQ(state.Position, 3) << c.Name;
            EXPECT_EQ(Type(state, keys,
                           "0053817254"
                           "13"),
                      2)
                << c.Name;
        }
    }
}

TEST(HiddenKeySequences, AStartKeyThatDroppedASequenceStartsItsOwn) {
    HiddenKeyState state;
    FakeKeys keys;
    Type(state, keys, "6689");
    keys.Down = {57}; // the start key of sequence 3, unexpected here
    // This poll only drops the old sequence. The new one begins at the poll after it, so a start
    // key still held then counts without being pressed again.
    PollHiddenKeySequences(state, keys.Reader());
    EXPECT_EQ(state.Timeout, 0);
    PollHiddenKeySequences(state, keys.Reader()); // still down at the next tick
    EXPECT_EQ(state.Number, 3);
    EXPECT_EQ(state.Position, 1);
    keys.Down.clear();
    // The first code is cut off because the held key has already been taken as step 1.
    EXPECT_EQ(Type(state, keys, std::string(kHiddenKeySequences[2]).substr(2)), 3);
}

TEST(HiddenKeySequences, AHundredIdleTicksDropTheSequence) {
    HiddenKeyState state;
    FakeKeys keys;
    Type(state, keys, "6481");
    // An accepted key sets Timeout to 100 and an idle tick takes 1 off. After 99 ticks it is 1
    // with both steps kept, and the hundredth brings it to 0.
    for (int tick = 0; tick < 99; ++tick)
        PollHiddenKeySequences(state, keys.Reader());
    EXPECT_EQ(state.Timeout, 1);
    EXPECT_EQ(state.Position, 2);
    PollHiddenKeySequences(state, keys.Reader());
    EXPECT_EQ(state.Timeout, 0);
    // Idle now: the next tick without a start key clears the rest.
    PollHiddenKeySequences(state, keys.Reader());
    EXPECT_EQ(state.Position, 0);
    EXPECT_TRUE(state.Text.empty());
}

TEST(HiddenKeySequences, DoubleZeroWaitsForTheReleaseAndHoldingDoesNotDrop) {
    HiddenKeyState state;
    FakeKeys keys;
    Type(state, keys, "668949");
    // Three codes are in and the next is the "00", which cannot be met while 49 stays down. The 50
    // held ticks must neither advance the sequence nor count as a wrong key.
    keys.Down = {49};
    for (int tick = 0; tick < 50; ++tick)
        PollHiddenKeySequences(state, keys.Reader());
    EXPECT_EQ(state.Position, 3) << "held: still waiting";
    EXPECT_GT(state.Timeout, 0);
    keys.Down.clear();
    PollHiddenKeySequences(state, keys.Reader());
    EXPECT_EQ(state.Position, 4);
    // The release counts as an accepted step, so the full 100 ticks are available again for the
    // next key.
    EXPECT_EQ(state.Timeout, 100);
    // The "00" step leaves 49 here and does not put a 0 in its place.
    EXPECT_EQ(state.Keys[1], 49);
}

TEST(HiddenWalk, StartsRightOfTheCanvasAndWalksLeft) {
    PonyWalkState walk;
    // Starting away from 0 shows that StartPonyWalk leaves the frame counter alone, so the figure
    // takes up its steps where the last walk ended.
    walk.FrameCount = 40; // not reset by a new walk
    StartPonyWalk(walk, 640, 480, 0.5);
    // The walk begins 20 to the right of the canvas: 640 + 20.
    EXPECT_EQ(walk.Left, 660);
    EXPECT_EQ(walk.Top, 160 + 40); // floor(0.5 x 480 - 80) + 40
    StartPonyWalk(walk, 640, 100, 0.0);
    // The lowest and highest random values on a canvas 100 high give -80 and floor(99.9 - 80) = 19
    // before the 40 is added, so the top runs from -40 to 59.
    EXPECT_EQ(walk.Top, -80 + 40);
    StartPonyWalk(walk, 640, 100, 0.999);
    EXPECT_EQ(walk.Top, 19 + 40);

    const PonyStep first = AnimatePonyImage(walk);
    EXPECT_TRUE(first.Placed);
    EXPECT_DOUBLE_EQ(first.Left, 658.5);
    // The frame comes from the counter before it is advanced: the first step uses 40, the second
    // 41.
    EXPECT_EQ(first.VisibleFrame, 13); // 40 \ 3
    // Counts the step made just above, so that the total covers the whole walk.
    int ticks = 1;
    while (walk.Running) {
        const PonyStep step = AnimatePonyImage(walk);
        ++ticks;
        // The counter wraps at 48 and a frame lasts three ticks, giving frames 0 to 15. At tick 8
        // the counter is 47, frame 15; at tick 9 it is back to 0.
        EXPECT_EQ(step.VisibleFrame, ((40 + ticks - 1) % 48) / 3);
        if (!walk.Running) {
            EXPECT_LT(step.Left, -50);
        }
    }
    // After 473 steps the left is 660 - 709.5 = -49.5, not yet below -50, so one more step is
    // needed. That last step still reports its place; a call after the end places nothing.
    EXPECT_EQ(ticks, 474); // 660 - 1.5 x 474 = -51 is the first left below -50
    EXPECT_FALSE(AnimatePonyImage(walk).Placed);
}

// --- The window ---------------------------------------------------------------------------------

class HiddenKeysWindow : public MainWindowTest {
  protected:
    // Feeds the program's key state directly and runs the tick itself, without Qt key events or
    // the timer. The key must be down during the tick and up again before the next code, or two
    // letters would be held at once.
    void TypeInWindow(const std::string& digits) {
        for (int code : Codes(digits)) {
            if (code != 0) State().Keys.KeyPressed(code);
            Main().EasterEggTick();
            if (code != 0) State().Keys.KeyReleased(code);
        }
    }
};

TEST_F(HiddenKeysWindow, SequenceOneShowsDebugStuffOnce) {
    Vorna& main = Main();
    // The section may not be open when the sequence is typed, or there would be no growth to
    // measure.
    main.HideDebugSection();
    // The debug section belongs to this page, so the container takes the page's height only while
    // it is the one shown. The heights are noted before typing for comparison.
    Drive(main).Find<QRadioButton>("PageOption", 2)->click();
    const int page = Drive(main).Find<QStackedWidget>("RFContainer")->height();
    const int window = main.height();
    TypeInWindow(kHiddenKeySequences[0]);
    EXPECT_EQ(Drive(main).Find<QFrame>("ROMFrame", 5)->height(), TwipsToPixels(1680));
    EXPECT_EQ(main.SectionLayout().PageHeight[2], 7830 + 1725);
    EXPECT_EQ(Drive(main).Find<QStackedWidget>("RFContainer")->height(), TwipsToPixels(7830 + 1725));
    // The window grows by exactly as many pixels as the page container, so the rest of its layout
    // keeps its size.
    EXPECT_EQ(main.height() - window, Drive(main).Find<QStackedWidget>("RFContainer")->height() - page);
    // Typing the sequence again must not add the 1725 twips a second time, to the page or to the
    // window.
    TypeInWindow(kHiddenKeySequences[0]);
    EXPECT_EQ(main.SectionLayout().PageHeight[2], 7830 + 1725);
    EXPECT_EQ(main.height(), window + Drive(main).Find<QStackedWidget>("RFContainer")->height() - page);
}

TEST_F(HiddenKeysWindow, SequenceTwoWalksTheFigureUntilARoomLoads) {
    Vorna& main = Main();
    LevelEditor& editor = Windows().LevelEditorWindow();
    // Seeded before typing, because the walk draws its random start height in the tick that
    // completes the sequence.
    main.SeedHiddenRandom(7);
    TypeInWindow(kHiddenKeySequences[1]);
    ASSERT_TRUE(main.PonyWalk().Running);
    const int start = editor.RoomLevel->width() + 20;
    // The completing tick both starts the walk and makes its first step. With a canvas 640 wide
    // the start is 660, the step gives 658.5 and the label stands at 658.
    EXPECT_EQ(editor.PonyImage[0]->x(), static_cast<int>(std::floor(start - 1.5)));
    int shown = 0;
    // isVisibleTo asks whether a label would show if the canvas did, so the count holds even when
    // the editor window itself is hidden.
    for (QLabel* frame : editor.PonyImage)
        shown += frame->isVisibleTo(editor.RoomLevel) ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(editor.PonyImage[0]->pixmap().isNull());
    main.EasterEggTick();
    // Read from a different label than before: the frames have to move along together, so that a
    // change of frame does not make the figure jump.
    EXPECT_EQ(editor.PonyImage[3]->x(), static_cast<int>(std::floor(start - 3.0)));
    main.StopHiddenAnimation();
    const int left = editor.PonyImage[0]->x();
    // A tick after the stop must leave the figure where it was.
    main.EasterEggTick();
    EXPECT_EQ(editor.PonyImage[0]->x(), left);
}

// The keys of sequence 1 as a user types them: '@' is Shift+2 on a US layout, and 64 the code
// the sequence gives it.
TEST_F(HiddenKeysWindow, SequenceOneTypedOnTheKeyboardShowsDebugStuff) {
    Vorna& main = Main();
    main.HideDebugSection();
    ASSERT_LE(Drive(main).Find<QFrame>("ROMFrame", 5)->height(), 1);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_At, Qt::ShiftModifier}, {Qt::Key_Q, Qt::NoModifier},     {Qt::Key_K, Qt::NoModifier},
        {Qt::Key_4, Qt::NoModifier},     {Qt::Key_C, Qt::NoModifier},     {Qt::Key_T, Qt::NoModifier},
        {Qt::Key_2, Qt::NoModifier},     {Qt::Key_Return, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
        QTest::keyPress(&main, key, modifiers);
        // A tick has to fall between press and release, since keys are polled: without it the key
        // would be up again before anyone looked. The tick after the release lets the key be seen
        // up. QTest also sends Shift itself for '@', which a running sequence tolerates.
        main.HousekeepingTick().Advance(1);
        QTest::keyRelease(&main, key, modifiers);
        main.HousekeepingTick().Advance(1);
    }
    EXPECT_EQ(Drive(main).Find<QFrame>("ROMFrame", 5)->height(), TwipsToPixels(1680));
}

// Shift+Esc gathers every window; an Esc whose release went elsewhere must not stay down.
TEST_F(HiddenKeysWindow, HeldKeysAreLetGoWhenAWindowIsActivatedOrAModalDialogCloses) {
    Vorna& main = Main();
    const QPoint place(400, 300);
    // Tells whether Esc is still thought to be down: if it were, Shift alone would make up
    // Shift+Esc and the main window would leave its place. Shift is released again so that it does
    // not carry over into the next check.
    const auto shiftAloneGathers = [&] {
        main.move(place);
        QTest::keyPress(&main, Qt::Key_Shift, Qt::ShiftModifier);
        main.HousekeepingTick().Advance(1);
        QTest::keyRelease(&main, Qt::Key_Shift, Qt::NoModifier);
        return main.pos() != place;
    };
    // Esc goes down in the main window; its release never reaches the program.
    QTest::keyPress(&main, Qt::Key_Escape);
    ASSERT_TRUE(State().Keys.IsDown(vk::Escape));
    LevelEditor& editor = Windows().LevelEditorWindow();
    editor.show();
    editor.activateWindow();
    // Activation comes from the window system a little later, so the test waits for it before
    // looking at the keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_FALSE(State().Keys.IsDown(vk::Escape));
    EXPECT_FALSE(shiftAloneGathers());

    // Esc closes the About box as it goes down; its release goes to whatever window is next.
    bool shown = false;
    // Queued before the menu item is triggered, because the modal box keeps trigger() from
    // returning; the timer fires inside the box's own event loop. A failed ASSERT leaves only this
    // lambda, so the flag tells the test that the keys were really sent.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        shown = true;
        QTest::keyPress(about, Qt::Key_Escape);
    });
    Drive(main).Find<QAction>("mnuAbout")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(State().Keys.IsDown(vk::Escape));
    EXPECT_FALSE(shiftAloneGathers());

    // Both keys held together still gather the windows.
    QTest::keyPress(&main, Qt::Key_Escape, Qt::ShiftModifier);
    main.HousekeepingTick().Advance(1);
    QTest::keyRelease(&main, Qt::Key_Escape, Qt::ShiftModifier);
    // The last call of shiftAloneGathers put the window at this place and found it unmoved, so any
    // move now comes from the two keys together.
    EXPECT_NE(main.pos(), place);
}

TEST_F(HiddenKeysWindow, TheSettingsRecordDebugStuffAsShown) {
    Vorna& main = Main();
    main.HideDebugSection();
    EXPECT_LE(Drive(main).Find<QFrame>("ROMFrame", 5)->height(), 1);
    TypeInWindow(kHiddenKeySequences[0]);
    // A closed section is at most one pixel high, 15 twips at 96 dpi, so the limit of 100 tells it
    // clearly from the open one with its 1680.
    EXPECT_GT(PixelsToTwips(Drive(main).Find<QFrame>("ROMFrame", 5)->height()), 100);
}

TEST(AboutWindow, ReadsTheVersionWithATwoDigitRevision) {
    // Only the revision is padded, and two digits are a minimum: 7 becomes 07, while 123 stays
    // whole and the 0 in the middle stays a single digit.
    EXPECT_EQ(VersionLabelText({1, 0, 7}), "Version 1.0.07");
    EXPECT_EQ(VersionLabelText({2, 3, 45}), "Version 2.3.45");
    EXPECT_EQ(VersionLabelText({1, 2, 123}), "Version 1.2.123");
}

// Receives the addresses that the desktop services would open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // In the order they were opened, which the tests compare.
    std::vector<QUrl> Opened;
  public slots:
    // QDesktopServices calls this slot by the name given to setUrlHandler, so renaming it means
    // changing those strings too.
    void Open(const QUrl& url) { Opened.push_back(url); }
};

TEST_F(HiddenKeysWindow, AboutOpensFromTheMenuBelowTheMainWindowAndItsLinksOpen) {
    Vorna& main = Main();
    main.move(100, 120);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutKo*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->windowTitle(), " About Vorna Ko");
        // At 15 twips to the pixel the offset is 22 across and 85 down, which puts the box at
        // (122, 205) for a main window at (100, 120).
        EXPECT_EQ(about->pos(), main.pos() + QPoint(TwipsToPixels(330), TwipsToPixels(1275)));
        // Its twips, wider where the title bar needs the room for its caption.
        EXPECT_EQ(about->size(),
                  QSize(std::max(TwipsToPixels(3075), TitleFitWidth(*about)), TwipsToPixels(3105)));
        EXPECT_EQ(about->VersionLabel->text().toStdString(), VersionLabelText(RunningVersion()));
        ASSERT_EQ(about->LinkLabel.size(), 4u);
        EXPECT_EQ(about->LinkLabel[2]->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(about->LinkLabel[2], Qt::LeftButton);
        // Ends the modal loop; without it trigger() below would not return.
        about->reject();
    });
    Drive(main).Find<QAction>("mnuAbout")->trigger();
    // The handler is taken away before the catcher it points to is destroyed.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_TRUE(seen);
    ASSERT_EQ(catcher.Opened.size(), 1u);
    EXPECT_EQ(catcher.Opened[0].host(), "vorna-ko.example.org");
}

// A program folder whose network.ini gives the help items these addresses.
constexpr const char* kGuideAddress = "https://help.example.net/guide/";
constexpr const char* kDownloadAddress = "https://help.example.net/download/";
void WriteHelpAddresses(const TempAppFolder& folder) {
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement and the next click can read it.
    std::ofstream(folder.FilePath("network.ini"))
        << "[Help]\nGuideUrl=" << kGuideAddress << "\nManualUpdateUrl=" << kDownloadAddress << "\n";
}

// The help items open the addresses network.ini gives them, read at each click; without one an
// item opens nothing and says so in the task log.
TEST_F(HiddenKeysWindow, HelpItemsOpenTheAddressesOfNetworkIniOrSayTheyHaveNone) {
    Vorna& main = Main();
    TempAppFolder folder;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainHelp")},
                    Drive(main).Find<QAction>("mnuHelpGuide"));
    ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainHelp")},
                    Drive(main).Find<QAction>("mnuManualUpdate"));
    EXPECT_TRUE(catcher.Opened.empty());
    const std::vector<std::string>& log = State().Log.Lines();
    ASSERT_GE(log.size(), 2u);
    // Counted from the end, as the log can hold earlier lines. The two refusals stand in the order
    // of the clicks, and each names the key that has to be set.
    EXPECT_EQ(log[log.size() - 2],
              "Not opened: \"Vorna Ko Help Guide (KHG)\" has no address; set GuideUrl in "
              "the [Help] section of Files/network.ini");
    EXPECT_EQ(log.back(),
              "Not opened: \"Manual Ko Update\" has no address; set ManualUpdateUrl in the [Help] "
              "section of Files/network.ini");

    // Written while the same window stays open: the second round of clicks must find the addresses
    // without a restart.
    WriteHelpAddresses(folder);
    ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainHelp")},
                    Drive(main).Find<QAction>("mnuHelpGuide"));
    ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainHelp")},
                    Drive(main).Find<QAction>("mnuManualUpdate"));
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.Opened, (std::vector<QUrl>{QUrl(kGuideAddress), QUrl(kDownloadAddress)}));
}

// The help items and the About box's links, with no browser to open them: a task-log line each.
TEST_F(HiddenKeysWindow, AddressesThatNoBrowserOpensAreSaidInTheLog) {
    Vorna& main = Main();
    TempAppFolder folder;
    WriteHelpAddresses(folder);
    // A handler that cannot take the address stands for a desktop without a browser.
    UrlCatcher noBrowser;
    // The slot does not exist, so the call by name fails and openUrl returns false, which is what
    // the program has to notice. The addresses themselves are present, so these lines come from
    // the failed opening and not from a missing setting.
    QDesktopServices::setUrlHandler("https", &noBrowser, "NoSuchBrowser");
    Drive(main).Find<QAction>("mnuHelpGuide")->trigger();
    Drive(main).Find<QAction>("mnuManualUpdate")->trigger();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutKo*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = true;
        QTest::mouseClick(about->LinkLabel[3], Qt::LeftButton);
        about->reject();
    });
    Drive(main).Find<QAction>("mnuAbout")->trigger();
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_TRUE(seen);
    const std::vector<std::string>& log = State().Log.Lines();
    ASSERT_GE(log.size(), 3u);
    // The last three lines follow the order of the actions: the guide, the manual update, then the
    // link clicked in the About box. The size check above keeps the iterator from running before
    // the start.
    const std::vector<std::string> tail(log.end() - 3, log.end());
    for (const std::string& line : tail)
        EXPECT_EQ(line.rfind("Not opened: ", 0), 0u) << line;
    EXPECT_EQ(tail[0], NotOpenedAddressLine(kGuideAddress));
    EXPECT_EQ(tail[1], NotOpenedAddressLine(kDownloadAddress));
    EXPECT_NE(tail[2].find("vorna-ko.example.org/forum/"), std::string::npos) << tail[2];
}

} // namespace

#include "hidden_keys_tests.moc"
#include "support/main_window_driver.h"
#include <QFrame>
#include <QMenu>
