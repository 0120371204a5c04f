/*
 * Turns an alert number into an answer code, asking the user when no earlier answer stands in.
 * ShowAlert first looks for a remembered answer in the two masks of AlertSettings; failing that,
 * it composes the text, hands it to the presenter and lets ApplyAlertResponse translate the button
 * and record a tick. Recording and reading back use the same bit from AlertBit, so a change to
 * what is recorded must be matched in RememberedAlertAnswer. The program's own questions go
 * through the same presenter but leave the masks untouched.
 */
#include "core/alerts.h"

namespace {

// Alert 1's OK is never remembered as OK (see ApplyAlertResponse).
constexpr int kRoomTilemapTooLarge = 1;

bool IsYesNoCancel(int index, uint8_t subKind) {
    return ComposeAlert(index, subKind).Buttons == AlertButtons::YesNoCancel;
}

} // namespace

// An index outside 1-32 has bit 0, so it never counts as switched off and the alert is shown. For
// alert 5 the bit is 16: suppress 16 with answer 16 gives kAlertOK, suppress 16 with answer 0
// gives No or Cancel, depending on its button set.
std::optional<int> RememberedAlertAnswer(int index, AlertMode mode, const AlertSettings& settings) {
    const int32_t bit = AlertBit(index);
    if (mode != AlertMode::MayBeSuppressed || (settings.AlertSuppressMask & bit) == 0) return std::nullopt;
    // Alert 1's window never remembers OK, so an OK bit for it comes from a damaged settings
    // file: the alert is shown rather than answered for the user.
    if ((settings.AlertAnswerMask & bit) && index == kRoomTilemapTooLarge) return std::nullopt;
    if (settings.AlertAnswerMask & bit) return kAlertOK;
    return IsYesNoCancel(index, settings.AlertSubKind) ? kAlertNo : kAlertCancel;
}

int ApplyAlertResponse(const AlertContent& content, const AlertResponse& response, bool ignoreCheckOffered,
                       AlertSettings& settings) {
    const int32_t bit = AlertBit(content.Index);
    const bool ticked = ignoreCheckOffered && response.IgnoreChecked;
    // Bits are set here and never cleared, so remembering No or Cancel relies on the answer bit
    // being 0 already.
    auto switchOff = [&](bool rememberYes) {
        if (!ticked) return;
        settings.AlertSuppressMask |= bit;
        if (rememberYes) settings.AlertAnswerMask |= bit;
    };
    switch (response.Button) {
    case AlertButton::OK:
        switchOff(content.Index != kRoomTilemapTooLarge);
        return kAlertOK;
    case AlertButton::Cancel:
        if (content.Buttons != AlertButtons::YesNoCancel) switchOff(false);
        return kAlertCancel;
    case AlertButton::OKOnly:
        switchOff(true);
        return kAlertCancel;
    case AlertButton::Yes:
        switchOff(true);
        return kAlertYes;
    case AlertButton::No:
        switchOff(false);
        return kAlertNo;
    case AlertButton::CloseBox:
        break;
    }
    return kAlertCancel;
}

int ShowAlert(int index, AlertMode mode, AlertSettings& settings, AlertPresenter& presenter,
              const AlertDetails& details) {
    if (auto remembered = RememberedAlertAnswer(index, mode, settings)) return *remembered;
    const AlertContent content = ComposeAlert(index, settings.AlertSubKind, details);
    const bool offersCheck = mode == AlertMode::MayBeSuppressed;
    return ApplyAlertResponse(content, presenter.Present(content, offersCheck), offersCheck, settings);
}

namespace {

// A question of the program's own: never switched off, so it offers no "Don't show this again".
AlertContent OwnQuestion(int index, const std::string& caption, const std::string& line1,
                         const std::string& line2, AlertButtons buttons) {
    AlertContent content;
    content.Index = index;
    content.Caption = caption;
    content.Line1 = line1;
    content.Line2 = line2;
    content.Buttons = buttons;
    return content;
}

} // namespace

int AskQuestion(int index, const std::string& caption, const std::string& line1, const std::string& line2,
                AlertSettings& settings, AlertPresenter& presenter) {
    const AlertContent content = OwnQuestion(index, caption, line1, line2, AlertButtons::YesNoCancel);
    // With no box offered, switchOff returns at once and the settings stay as they were.
    return ApplyAlertResponse(content, presenter.Present(content, false), false, settings);
}

bool AskYesNo(int index, const std::string& caption, const std::string& line1, const std::string& line2,
              AlertPresenter& presenter) {
    return presenter.Present(OwnQuestion(index, caption, line1, line2, AlertButtons::YesNo), false).Button ==
           AlertButton::Yes;
}

bool AskLongerDataQuestion(AlertPresenter& presenter, const std::string& question) {
    // The question's last line goes under the rest, where every alert asks.
    const size_t lastBreak = question.find_last_of('\n');
    std::string line1 = question;
    std::string line2;
    if (lastBreak != std::string::npos) {
        line1 = question.substr(0, lastBreak);
        line2 = question.substr(lastBreak + 1);
    } else if (const size_t ask = question.rfind(". "); ask != std::string::npos) {
        line1 = question.substr(0, ask + 1);
        line2 = question.substr(ask + 2);
    }
    return AskYesNo(kLongerDataQuestion, " Longer Data", line1, line2, presenter);
}

void ResetAlertMessages(AlertSettings& settings) {
    // Both masks go together: an answer bit left behind would turn a later remembered No into Yes.
    settings.AlertSuppressMask = 0;
    settings.AlertAnswerMask = 0;
}
