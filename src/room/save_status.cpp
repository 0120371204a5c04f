/*
 * Turns the outcomes of a save's parts into one status and into the texts the user sees. Parts are
 * staged first, so their statuses can be combined before the commit, and StatusAfterCommit then
 * corrects the result once the commit's own outcome is known. SettleUnsavedFlags needs that final
 * status, since until then Written means only staged.
 */
#include "room/save_status.h"

void SaveReport::Merge(const SaveReport& later) {
    if (later.LevelEditorCaption) LevelEditorCaption = later.LevelEditorCaption;
    if (later.TilesetEditorCaption) TilesetEditorCaption = later.TilesetEditorCaption;
    TaskLogLines.insert(TaskLogLines.end(), later.TaskLogLines.begin(), later.TaskLogLines.end());
}

SaveStatus CombineSaveStatus(SaveStatus a, SaveStatus b) {
    if (a == SaveStatus::Failed || b == SaveStatus::Failed) return SaveStatus::Failed;
    if (a == SaveStatus::Refused || b == SaveStatus::Refused) return SaveStatus::Refused;
    return SaveStatus::Written;
}

SaveStatus StatusAfterCommit(SaveStatus staged, const WriteStatus& commit) {
    // A failed commit changes only a staged part; Refused and Failed keep their own meaning
    // whatever the commit did.
    if (staged == SaveStatus::Written && !commit.ok) return SaveStatus::Failed;
    return staged;
}

void SettleUnsavedFlags(SaveStatus status, bool& levelDataResizePending) {
    if (SaveClearsUnsavedChanges(status)) levelDataResizePending = false;
}

std::string SavedStateLogHead(std::string_view roomKeyText, std::string_view stateItemText) {
    const std::string_view code = stateItemText.substr(0, 4);
    // An empty text is handled apart because size() - 1 would wrap to a huge position and substr
    // would throw; substr(0, 4) above merely yields fewer characters.
    const std::string_view occurrence =
        stateItemText.empty() ? std::string_view{} : stateItemText.substr(stateItemText.size() - 1);
    return "Room $" + std::string(roomKeyText) + "  State $" + std::string(code) + "  " +
           std::string(occurrence);
}

SaveReport SaveFailureReport(std::string_view levelEditorTitle, std::string_view roomSizeText,
                             std::string_view roomKeyText, std::string_view stateItemText,
                             std::string_view what, std::string_view why) {
    SaveReport report;
    report.LevelEditorCaption = std::string(levelEditorTitle) + std::string(roomSizeText) + "       " +
                                std::string(what) + " Not Saved.   " + std::string(why);
    report.TaskLogLines.push_back(SavedStateLogHead(roomKeyText, stateItemText) + ": " + std::string(what) +
                                  " Not Saved - " + std::string(why));
    return report;
}
