#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_access.h"

// What one part of Save Room did. Savers stage their writes into the caller's transaction, so
// Written means "staged": the part reaches the ROM when that transaction commits.
enum class SaveStatus {
    Written, // staged whole; written by the commit
    Refused, // the user declined (alert 1 or 4 answered Cancel); nothing of this part was staged
    Failed,  // could not be saved (compression, a corrupt list, a failed commit); reported
};

// The texts a save shows: the level editor's caption (whole), the tileset editor's caption and
// the task-log lines, in the order they arose. A caption left out stays as it is.
struct SaveReport {
    std::optional<std::string> LevelEditorCaption;
    std::optional<std::string> TilesetEditorCaption;
    std::vector<std::string> TaskLogLines;

    // Takes the other report's captions (when it has them) and appends its lines.
    void Merge(const SaveReport& later);
};

// The status of several parts together: any failure fails the whole, else any refusal refuses it.
[[nodiscard]] SaveStatus CombineSaveStatus(SaveStatus a, SaveStatus b);

// A staged part is written only when its transaction commits.
[[nodiscard]] SaveStatus StatusAfterCommit(SaveStatus staged, const WriteStatus& commit);

// Only a save that wrote everything ends the unsaved state: after a refusal or a failure the
// edits are still only in memory, so closing or switching rooms must still ask about them.
inline bool SaveClearsUnsavedChanges(SaveStatus status) {
    return status == SaveStatus::Written;
}
void SettleUnsavedFlags(SaveStatus status, bool& levelDataResizePending);

// The state as the log names it: "Room $" key, two blanks, "State $" the first 4 characters of
// the state list's item, two blanks and its last character.
std::string SavedStateLogHead(std::string_view roomKeyText, std::string_view stateItemText);

// A failure of a save: the level editor's caption (title, room-size text, seven blanks, what was
// not saved and why) and the matching task-log line.
[[nodiscard]] SaveReport SaveFailureReport(std::string_view levelEditorTitle, std::string_view roomSizeText,
                                           std::string_view roomKeyText, std::string_view stateItemText,
                                           std::string_view what, std::string_view why);
