#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/alert_table.h"

// Numbered alerts: the answer policy of `ShowAlert`, the "Don't show this again" masks and the
// presenter through which an alert is shown. The policy needs no window: a presenter shows the
// alert (the alert window in the program, a script in tests) and reports the button pressed.

// The alert masks kept with the settings, and the variant byte that callers of alerts 2, 4 and
// 15 set before showing them.
struct AlertSettings {
    int32_t AlertSuppressMask = 0; // bit index - 1: the alert is not shown again
    int32_t AlertAnswerMask = 0;   // bit index - 1: its remembered answer is OK or Yes
    uint8_t AlertSubKind = 0;
};

// Mode -1 offers the "Don't show this again" box and honours it; mode 0 always shows the alert,
// without the box, and leaves the masks alone.
enum class AlertMode : int16_t { AlwaysShown = 0, MayBeSuppressed = -1 };

// The answers of `ShowAlert`.
inline constexpr int kAlertCancel = 0; // also the OK of a shown one-button alert
inline constexpr int kAlertOK = 1;     // OK or Yes
inline constexpr int kAlertYes = 1;
inline constexpr int kAlertNo = 2;

// What closed the alert window: one of its buttons, or the close box of its title bar (the
// Escape key counts as the close box).
enum class AlertButton { OK, Cancel, Yes, No, OKOnly, CloseBox };

struct AlertResponse {
    AlertButton Button = AlertButton::CloseBox;
    bool IgnoreChecked = false; // "Don't show this again" was ticked
};

// Shows an alert and waits for it to be answered.
class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    virtual AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) = 0;
};

// The answer of a switched-off alert asked with mode -1 (nullopt: the alert is to be shown).
// A remembered OK or Yes answers 1, except on alert 1, which is then shown (its window never
// remembers OK); otherwise a Yes/No/Cancel alert answers No and any other alert Cancel.
std::optional<int> RememberedAlertAnswer(int index, AlertMode mode, const AlertSettings& settings);

// The answer of a button, recording a ticked "Don't show this again" in the masks:
// - OK/Cancel: the alert is switched off; OK is remembered, except on alert 1, whose OK is
//   remembered as Cancel so that an oversized room is never written unasked.
// - OK alone: switched off and remembered as OK; the shown alert answers 0.
// - Yes/No/Cancel: Yes and No are switched off and remembered; Cancel only answers, it is never
//   remembered (it means "not now", and remembering it would refuse the job for good).
// - The close box answers Cancel and records nothing.
// A tick is ignored when the box was not offered.
int ApplyAlertResponse(const AlertContent& content, const AlertResponse& response, bool ignoreCheckOffered,
                       AlertSettings& settings);

// Asks alert `index`: the remembered answer when it is switched off and mode is -1, otherwise
// the answer of the presenter's window.
int ShowAlert(int index, AlertMode mode, AlertSettings& settings, AlertPresenter& presenter,
              const AlertDetails& details = {});

// "Reset Alert Messages": every alert is shown again.
void ResetAlertMessages(AlertSettings& settings);

// Questions of the program's own, beyond the numbered alerts: shown through the same presenter
// with Yes/No/Cancel, never switched off. Their numbers lie past the numbered alerts.
inline constexpr int kListGrowthQuestion = 101; // a list would grow over the bytes after it
// Level data would be written over a block its load mended: unlisted, shared or cut short.
inline constexpr int kMendedLevelBlockQuestion = 102;
// A save was refused or failed: its reason, with OK alone.
inline constexpr int kRefusedSaveNotice = 103;
// An editor window holds edits not yet written: "Save <window> changes?"
inline constexpr int kSaveWindowChangesQuestion = 104;
// Save Room found bytes the open room was read from changed in the ROM since they were read.
inline constexpr int kRoomChangedInRomQuestion = 105;
// The same for the other windows' saves: the bytes a window read where its save writes changed.
// A number of its own: the two questions name different things and are scripted apart.
inline constexpr int kRomChangedSinceReadQuestion = 106;
// A window's save would write data longer than the place it was read from: Yes or No.
inline constexpr int kLongerDataQuestion = 107;

// Asks a question of the program's own: Yes answers kAlertYes, anything else kAlertNo or
// kAlertCancel as the buttons say.
int AskQuestion(int index, const std::string& caption, const std::string& line1, const std::string& line2,
                AlertSettings& settings, AlertPresenter& presenter);

// Asks a question of the program's own with Yes and No alone: true for Yes; No, the close box
// and Escape answer No.
bool AskYesNo(int index, const std::string& caption, const std::string& line1, const std::string& line2,
              AlertPresenter& presenter);

// The question before a save writes data longer than the place it was read from (`question`: what
// grows, what the bytes past it hold, and a last line "Save anyway?"): " Longer Data" with Yes and
// No, No the default. True for Yes.
bool AskLongerDataQuestion(AlertPresenter& presenter, const std::string& question);

// The masks and the presenter together, for the windows and jobs that ask alerts.
class AlertService {
  public:
    AlertService(AlertSettings& settings, AlertPresenter& presenter)
        : settings_(settings), presenter_(presenter) {}
    int ShowAlert(int index, AlertMode mode, const AlertDetails& details = {}) {
        return ::ShowAlert(index, mode, settings_, presenter_, details);
    }
    int AskQuestion(int index, const std::string& caption, const std::string& line1,
                    const std::string& line2) {
        return ::AskQuestion(index, caption, line1, line2, settings_, presenter_);
    }
    bool AskYesNo(int index, const std::string& caption, const std::string& line1, const std::string& line2) {
        return ::AskYesNo(index, caption, line1, line2, presenter_);
    }
    AlertSettings& Settings() { return settings_; }

  private:
    AlertSettings& settings_;
    AlertPresenter& presenter_;
};
