// The alert policy (answers, "Don't show this again" masks) and the alert texts, without windows.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/alerts.h"

namespace {

// Answers alerts from a script and records what was shown.
class ScriptedPresenter : public AlertPresenter {
  public:
    // Answers are taken from the front, one for each alert shown.
    std::deque<AlertResponse> Script;
    // Shown and CheckOffered grow together, so entry i of both belongs to the same alert.
    std::vector<AlertContent> Shown;
    std::vector<bool> CheckOffered;

    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override {
        Shown.push_back(content);
        CheckOffered.push_back(offersIgnoreCheck);
        // With the script used up, the alert is closed by its close box, which records nothing. An
        // alert too many thus does not crash a test; it shows up in the size of Shown.
        if (Script.empty()) return {AlertButton::CloseBox, false};
        // Copied before the pop, which destroys the front element.
        AlertResponse response = Script.front();
        Script.pop_front();
        return response;
    }
};

// With kMay the suppress mask may answer in place of the window and the check box is offered. With
// kAlways neither happens.
constexpr auto kMay = AlertMode::MayBeSuppressed;
constexpr auto kAlways = AlertMode::AlwaysShown;

// One alert answered with "Don't show this again" ticked, then asked again with mode -1.
struct TickedCase {
    // Used as the suffix of the gtest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int index;
    AlertButton button;
    // Answers are 0 for Cancel or the close box, 1 for OK or Yes, and 2 for No. An alert with a
    // single OK button differs: see its row below.
    int shownAnswer;
    // True when the ticked answer sets the alert's suppress bit. When false, laterAnswer is not
    // checked.
    bool switchedOff;
    int laterAnswer; // when switched off: answered without showing
};

class AlertTicked : public ::testing::TestWithParam<TickedCase> {};

TEST_P(AlertTicked, AnswersAndRemembers) {
    const TickedCase& c = GetParam();
    AlertSettings settings;
    ScriptedPresenter presenter;
    // The second entry serves the cases where the alert comes up again. For a switched-off alert
    // it stays unused, and the size of Shown proves that.
    presenter.Script = {{c.button, true}, {AlertButton::CloseBox, false}};

    EXPECT_EQ(ShowAlert(c.index, kMay, settings, presenter), c.shownAnswer);
    const int later = ShowAlert(c.index, kMay, settings, presenter);
    if (c.switchedOff) {
        EXPECT_EQ(later, c.laterAnswer);
        EXPECT_EQ(presenter.Shown.size(), 1u) << "a switched-off alert is not shown";
    } else {
        EXPECT_EQ(presenter.Shown.size(), 2u) << "the alert is still shown";
    }
}

// The rows cover each kind of button set with its remembered and its unremembered answers. Where
// shownAnswer and laterAnswer differ, the answer given at the window is not the one replayed
// later: alert 1 returns 1 and then 0, alert 5 returns 0 and then 1.
INSTANTIATE_TEST_SUITE_P(
    Policy, AlertTicked,
    ::testing::Values(TickedCase{"Alert3No", 3, AlertButton::No, 2, true, 2},
                      TickedCase{"Alert3Yes", 3, AlertButton::Yes, 1, true, 1},
                      // Alert 1's OK is remembered as Cancel: an oversized room is never written unasked.
                      TickedCase{"Alert1OK", 1, AlertButton::OK, 1, true, 0},
                      TickedCase{"Alert1Cancel", 1, AlertButton::Cancel, 0, true, 0},
                      TickedCase{"Alert22OK", 22, AlertButton::OK, 1, true, 1},
                      TickedCase{"Alert11Cancel", 11, AlertButton::Cancel, 0, true, 0},
                      // An OK-only alert answers 0 when shown and 1 when remembered.
                      TickedCase{"OKOnlyAlert5", 5, AlertButton::OKOnly, 0, true, 1},
                      // A remembered No of any Yes/No/Cancel alert stays No, not Cancel.
                      TickedCase{"Alert10No", 10, AlertButton::No, 2, true, 2},
                      TickedCase{"Alert8No", 8, AlertButton::No, 2, true, 2},
                      // Cancel of a Yes/No/Cancel alert is never remembered.
                      TickedCase{"Alert3Cancel", 3, AlertButton::Cancel, 0, false, 0},
                      TickedCase{"Alert24Cancel", 24, AlertButton::Cancel, 0, false, 0},
                      // The close box answers Cancel and records nothing, even with the box ticked.
                      TickedCase{"CloseBoxOC", 31, AlertButton::CloseBox, 0, false, 0},
                      TickedCase{"CloseBoxYNC", 9, AlertButton::CloseBox, 0, false, 0},
                      TickedCase{"CloseBoxOKOnly", 21, AlertButton::CloseBox, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlertPolicy, UntickedAnswersChangeNoMask) {
    const std::vector<std::pair<int, AlertButton>> answers = {
        {1, AlertButton::OK}, {3, AlertButton::No}, {9, AlertButton::Yes}, {5, AlertButton::OKOnly}};
    for (auto [index, button] : answers) {
        // Fresh settings for each pair, so a bit left by one answer cannot hide behind another.
        AlertSettings settings;
        ScriptedPresenter presenter;
        presenter.Script = {{button, false}};
        ShowAlert(index, kMay, settings, presenter);
        EXPECT_EQ(settings.AlertSuppressMask, 0) << index;
        EXPECT_EQ(settings.AlertAnswerMask, 0) << index;
    }
}

// The program's own questions: each has a number of its own past the numbered alerts (Save
// Room's "Room Changed In The ROM" and the windows' "Bytes Changed In The ROM" are two), none
// offers "Don't show this again", and an answer to one leaves the masks as they were.
TEST(AlertPolicy, OwnQuestionsHaveTheirOwnNumbersAndAreNeverSwitchedOff) {
    // The list is kept by hand: a new question of this kind has to be added here to be checked.
    const std::vector<int> questions = {kListGrowthQuestion,       kMendedLevelBlockQuestion,
                                        kRefusedSaveNotice,        kSaveWindowChangesQuestion,
                                        kRoomChangedInRomQuestion, kRomChangedSinceReadQuestion};
    for (size_t i = 0; i < questions.size(); ++i) {
        EXPECT_GT(questions[i], kLastAlert) << questions[i];
        // Starting at i + 1 compares each pair once and no question with itself.
        for (size_t j = i + 1; j < questions.size(); ++j)
            EXPECT_NE(questions[i], questions[j]) << "questions " << i << " and " << j << " share a number";
        AlertSettings settings;
        ScriptedPresenter presenter;
        // Both answers come with the tick set. If the first were remembered, the second call would
        // return Yes without showing; getting No proves that the presenter was asked again.
        presenter.Script = {{AlertButton::Yes, true}, {AlertButton::No, true}};
        EXPECT_EQ(AskQuestion(questions[i], " Caption", "line 1", "line 2", settings, presenter), kAlertYes);
        EXPECT_EQ(AskQuestion(questions[i], " Caption", "line 1", "line 2", settings, presenter), kAlertNo);
        // Two entries mean two showings, and false in both means the box was offered in neither.
        EXPECT_EQ(presenter.CheckOffered, (std::vector<bool>{false, false})) << questions[i];
        EXPECT_EQ(settings.AlertSuppressMask, 0) << questions[i];
        EXPECT_EQ(settings.AlertAnswerMask, 0) << questions[i];
    }
}

TEST(AlertPolicy, ModeZeroIgnoresTheMasksAndOffersNoBox) {
    AlertSettings settings;
    // -1 sets all 32 bits, so every numbered alert counts as switched off with OK or Yes
    // remembered. That is the strongest case mode 0 has to override.
    settings.AlertSuppressMask = -1;
    settings.AlertAnswerMask = -1;
    ScriptedPresenter presenter;
    // A tick reported anyway is not recorded: the box was not offered.
    presenter.Script = {{AlertButton::Cancel, true}};

    // Cancel can only have come from the presenter, since the masks would have answered OK.
    EXPECT_EQ(ShowAlert(31, kAlways, settings, presenter), kAlertCancel);
    ASSERT_EQ(presenter.Shown.size(), 1u);
    EXPECT_FALSE(presenter.CheckOffered[0]);
    EXPECT_EQ(settings.AlertSuppressMask, -1);
    // A recorded Cancel would have cleared alert 31's answer bit, so an unchanged -1 shows that
    // the tick was dropped.
    EXPECT_EQ(settings.AlertAnswerMask, -1);
}

TEST(AlertPolicy, RememberedAnswersComeFromTheMasks) {
    AlertSettings settings;
    // Three alerts are switched off, but only 15 has its answer bit set. A clear answer bit means
    // Cancel for alert 7 and No for alert 9, because the latter has Yes, No and Cancel buttons.
    settings.AlertSuppressMask = AlertBit(7) | AlertBit(9) | AlertBit(15);
    settings.AlertAnswerMask = AlertBit(15);
    ScriptedPresenter presenter;

    EXPECT_EQ(ShowAlert(15, kMay, settings, presenter), kAlertOK);
    EXPECT_EQ(ShowAlert(7, kMay, settings, presenter), kAlertCancel);
    EXPECT_EQ(ShowAlert(9, kMay, settings, presenter), kAlertNo);
    EXPECT_TRUE(presenter.Shown.empty());
    // An empty result means that the alert has to be shown: here because of the mode, on the next
    // line because alert 10's suppress bit is clear.
    EXPECT_EQ(RememberedAlertAnswer(9, kAlways, settings), std::nullopt);
    EXPECT_EQ(RememberedAlertAnswer(10, kMay, settings), std::nullopt);

    // Alert 1's window never remembers OK: such a bit (from a damaged settings file) is not taken.
    settings.AlertSuppressMask |= AlertBit(1);
    settings.AlertAnswerMask |= AlertBit(1);
    // Alert 1 stays visible although it is marked as switched off, so the user is asked again
    // instead of an OK being taken from the mask.
    EXPECT_EQ(RememberedAlertAnswer(1, kMay, settings), std::nullopt);
}

TEST(AlertPolicy, TheLastAlertBitIsTheSignBit) {
    // Alert n uses bit n - 1, so 1 to 32 fill the 32-bit mask. Numbers outside that range give 0,
    // which marks nothing when it is combined with a mask.
    EXPECT_EQ(AlertBit(1), 1);
    EXPECT_EQ(AlertBit(31), 0x40000000);
    EXPECT_EQ(AlertBit(32), INT32_MIN);
    EXPECT_EQ(AlertBit(0), 0);
    EXPECT_EQ(AlertBit(33), 0);

    AlertSettings settings;
    // With just the top bit set the masks are negative. Code testing a bit must compare with != 0;
    // a > 0 test would miss alert 32.
    settings.AlertSuppressMask = INT32_MIN;
    settings.AlertAnswerMask = INT32_MIN;
    ScriptedPresenter presenter;
    EXPECT_EQ(ShowAlert(32, kMay, settings, presenter), kAlertOK);
    EXPECT_TRUE(presenter.Shown.empty());
}

TEST(AlertPolicy, ResetShowsEveryAlertAgain) {
    AlertSettings settings;
    ScriptedPresenter presenter;
    // The first answer is ticked and switches alert 9 off. Without the reset the second call would
    // be answered from the masks, and Shown would stay at one entry.
    presenter.Script = {{AlertButton::Yes, true}, {AlertButton::Yes, false}};
    ShowAlert(9, kMay, settings, presenter);
    ResetAlertMessages(settings);
    EXPECT_EQ(settings.AlertSuppressMask, 0);
    EXPECT_EQ(settings.AlertAnswerMask, 0);
    ShowAlert(9, kMay, settings, presenter);
    EXPECT_EQ(presenter.Shown.size(), 2u);
}

TEST(AlertPolicy, ServiceUsesTheVariantByte) {
    AlertSettings settings;
    // The service's ShowAlert takes no variant, so the caller must set this byte first. Variant 5
    // of alert 4 is the Mode 7 caption checked below.
    settings.AlertSubKind = 5;
    ScriptedPresenter presenter;
    presenter.Script = {{AlertButton::OK, false}};
    AlertService alerts(settings, presenter);
    EXPECT_EQ(alerts.ShowAlert(4, kAlways), kAlertOK);
    ASSERT_EQ(presenter.Shown.size(), 1u);
    EXPECT_EQ(presenter.Shown[0].Caption, " Mode 7 Tilemap Too Large");
}

// ---- Texts and layout ----

TEST(AlertTable, EveryKnownAlertHasACaptionLineAndButtons) {
    for (int index = kFirstAlert; index <= kLastAlert; ++index) {
        const AlertContent content = ComposeAlert(index, 0);
        // These numbers lie inside the valid range but have no text of their own. They still get a
        // caption and a first line, so the checks below hold for them too.
        const bool unknown = index == 17 || index == 23 || (index >= 25 && index <= 27);
        EXPECT_EQ(content.Known, !unknown) << index;
        // ASSERT, not EXPECT, because the next check reads the first character.
        ASSERT_FALSE(content.Caption.empty()) << index;
        EXPECT_EQ(content.Caption[0], ' ') << "captions begin with a blank: " << index;
        // Alert 20 builds its first line from the bank counts in AlertDetails, and none are passed
        // here.
        if (index != 20) {
            EXPECT_FALSE(content.Line1.empty()) << index;
        }
    }
}

struct TextCase {
    int index;
    uint8_t subKind;
    const char* caption;
    AlertButtons buttons;
    int layoutTwips;
};

class AlertTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(AlertTexts, CaptionButtonsAndLayout) {
    const TextCase& c = GetParam();
    const AlertContent content = ComposeAlert(c.index, c.subKind);
    EXPECT_EQ(content.Caption, c.caption);
    EXPECT_EQ(content.Buttons, c.buttons);
    EXPECT_EQ(content.LayoutTwips, c.layoutTwips);
}

// The variant can change more than the caption: alert 2 has only an OK button and no shift as
// variant 1, but OK and Cancel and a shift of 165 as variant 2.
INSTANTIATE_TEST_SUITE_P(
    AlertTable, AlertTexts,
    ::testing::Values(TextCase{1, 0, " Room Tilemap Too Large", AlertButtons::OKCancel, 0},
                      TextCase{2, 1, " Invalid Room Dimensions", AlertButtons::OKOnly, 0},
                      TextCase{2, 2, " Room Dimensions Too Large", AlertButtons::OKCancel, 165},
                      TextCase{3, 0, " Bad ROM Size", AlertButtons::YesNoCancel, 165},
                      TextCase{4, 3, " SCE Tilesheet Too Large", AlertButtons::OKCancel, 0},
                      TextCase{8, 0, " Save Map Changes", AlertButtons::YesNoCancel, -165},
                      TextCase{14, 0, " Invalid Scroll PLM Pointer", AlertButtons::OKOnly, -330},
                      TextCase{15, 1, " Create Area Screenshot", AlertButtons::OKCancel, 0},
                      // A stale variant byte from another alert shows variant 0.
                      TextCase{4, 9, " CRE Tile Table Too Large", AlertButtons::OKCancel, 0},
                      TextCase{31, 3, " Reset Messages", AlertButtons::OKCancel, -165}));

TEST(AlertTable, ComposedLines) {
    AlertDetails details;
    details.SizeText = "$1234 / $1200";
    // The alert states the banks added, not the banks requested: 10 - 4 = 6, written as two hex
    // digits.
    details.RequestedBanks = 10;
    details.RemainingBanks = 4;
    EXPECT_EQ(ComposeAlert(2, 2, details).Line1,
              "Increasing this room's dimensions will cause the Level Data to go over the allocated limit.\n"
              "Size: $1234 / $1200");
    EXPECT_EQ(ComposeAlert(20, 0, details).Line1,
              "Added $06 banks to the ROM. To add the remaining $04 banks, the ROM format must be changed.");
    EXPECT_TRUE(ComposeAlert(14, 0).Line2Hidden);
    EXPECT_TRUE(ComposeAlert(16, 0).Line2Hidden);
    EXPECT_FALSE(ComposeAlert(13, 0).Line2Hidden);
}

TEST(AlertTable, UnknownAlertsNameTheirBit) {
    const AlertContent content = ComposeAlert(17, 0);
    EXPECT_FALSE(content.Known);
    EXPECT_EQ(content.Caption, " Unknown Alert Message");
    // The number shown is the alert's mask bit, not its index: 17 uses bit 16, which is $00010000.
    // Index 40 has no bit and shows zeros.
    EXPECT_EQ(content.Line1, "Unknown Alert Message index $00010000.");
    EXPECT_EQ(content.Buttons, AlertButtons::OKOnly);
    EXPECT_EQ(ComposeAlert(40, 0).Line1, "Unknown Alert Message index $00000000.");
}

TEST(AlertTable, InvalidPointersAreListedInTheAlertsOrder) {
    AlertDetails details;
    // The bits are set out of order on purpose. The lines follow neither this order nor the bit
    // numbers, as bit 7 (Room Scrolls) comes before bit 2 (Doors).
    details.InvalidPointers.set(2); // Doors
    details.InvalidPointers.set(7); // Room Scrolls
    details.InvalidPointers.set(0); // Level Data
    const AlertContent content = ComposeAlert(12, 0, details);
    EXPECT_EQ(content.PointerLines, (std::vector<std::string>{" Level Data", " Room Scrolls", " Doors"}));
    // Each pointer line adds 195 twips to a base of -165, so three lines give 585 - 165 = 420.
    EXPECT_EQ(content.LayoutTwips, 3 * 195 - 165);
}

TEST(AlertLayoutTest, ModeZeroAndAlert12Lists) {
    // Alert 12 without a marked pointer: line 2 goes up 165, buttons and bottom 165 + 255.
    const AlertLayout none = LayOutAlert(ComposeAlert(12, 0), false);
    EXPECT_EQ(none.Line2Top, 750 - 165);
    EXPECT_EQ(none.ButtonsTop, 1305 - 165 - 255);
    EXPECT_EQ(none.WindowHeight, 1680 - 165 - 255);
    EXPECT_EQ(none.ListHeight, 0);

    AlertDetails three;
    // Any three bits do: the layout depends on how many pointers are marked, not on which.
    three.InvalidPointers.set(1).set(9).set(10);
    const AlertLayout listed = LayOutAlert(ComposeAlert(12, 0, three), false);
    EXPECT_EQ(listed.Line2Top, 750 + 420);
    EXPECT_EQ(listed.ButtonsTop, 1305 + 420 - 255);
    EXPECT_EQ(listed.WindowHeight, 1680 + 420 - 255);
    EXPECT_EQ(listed.ListHeight, 3 * 195);

    // With the check box the buttons keep their place.
    const AlertLayout withBox = LayOutAlert(ComposeAlert(3, 0), true);
    // Alert 3 has a shift of 165, which moves the check box, the buttons and the window's bottom
    // alike. The 255 is not taken off, since the box fills that space.
    EXPECT_EQ(withBox.CheckTop, 1005 + 165);
    EXPECT_EQ(withBox.ButtonsTop, 1305 + 165);
    EXPECT_EQ(withBox.WindowHeight, 1680 + 165);
}

} // namespace
