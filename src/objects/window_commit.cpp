/*
 * Joins a window's save to the check of whether the file changed since the window read it.
 */
#include "objects/window_commit.h"

#include <utility>

SaveCommit CommitOverRead(UnsavedEdits& window, const RomBytesAsRead& read, AsReadSave& outcome) {
    // Set before any commit runs, so a save refused earlier is not taken for an answer to the
    // question.
    outcome = AsReadSave::Written;
    // The window and outcome are held by reference and must outlive the returned commit; the read
    // is copied.
    return [&window, read, &outcome](RomWriteTransaction& transaction) {
        const AsReadSaveResult saved = SaveResultOf(CommitAsRead(transaction, window, read));
        outcome = saved.Outcome;
        if (saved.Outcome == AsReadSave::Written) return WriteStatus{};
        return WriteStatus{false, saved.Status.message};
    };
}

RomBytesAsRead AsReadOrNow(RomBytesAsRead read, const RomProfile& profile, int64_t start, int64_t end) {
    if (read.Covers(start, end)) return read;
    // A part that starts elsewhere and runs into the range is not the window's read of it.
    std::erase_if(read.Parts,
                  [&](const RomBytesAsRead::Part& part) { return part.Start < end && start < part.End; });
    // If the image cannot be opened, the result still lacks this range.
    if (const std::optional<RomReader> rom = RomReader::Open(profile)) read.Add(*rom, "bytes", start, end);
    return read;
}
