/*
 * Keeps the log lines in memory and carries them to and from a text file. Whatever changes the
 * lines calls Notify last, so the observer already sees the new state. Loading collects the file's
 * lines in a separate vector and hands them over in one step, which gives the observer a single
 * Reset.
 */
#include "core/task_log.h"

#include <sstream>

#include "core/app_paths.h"
#include "core/rom_access.h"
#include "platform/file_door.h"
#include "platform/file_read.h"

bool TaskLog::AddTaskLogLine(std::string_view line) {
    if (!lines_.empty() && lines_.back() == line) return false;
    lines_.emplace_back(line);
    Notify(Change::Appended);
    return true;
}

std::string CaptionLogLine(std::string_view caption) {
    std::string line;
    for (const char c : caption) {
        // Drops a blank at the start or after another blank, so "  Not   saved  " becomes "Not
        // saved " and at most one trailing blank is left to remove below.
        if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += c;
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void TaskLog::ClearLine(int index) {
    if (index < 0 || index >= static_cast<int>(lines_.size())) return;
    lines_.erase(lines_.begin() + index);
    // Reset, not Appended: the lines after the erased one have moved down by one index.
    Notify(Change::Reset);
}

void TaskLog::ClearLog() {
    lines_.clear();
    Notify(Change::Reset);
}

void TaskLog::ReplaceLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    Notify(Change::Reset);
}

void TaskLog::Notify(Change change) const {
    // Calling an empty std::function throws, so a log without an observer needs this test.
    if (observer_) observer_(change);
}

std::string NotWrittenLogLine(const std::string& path, const std::string& why) {
    return "Not written: " + path + (why.empty() ? "" : " (" + why + ")");
}

std::filesystem::path TaskLogFilePath() {
    return FilesPath("Temp/Kolog.txt");
}

WriteStatus SaveTaskLog(const TaskLog& log, const std::filesystem::path& file) {
    std::string text;
    for (const std::string& line : log.Lines())
        text += line + "\r\n";
    // Written whole or not at all: a failed save keeps the last saved log.
    const WriteStatus written =
        ReplaceOrCreateFile(file.string(), std::string_view(text), FileOwner::Program);
    if (!written.ok)
        return {false, "Could not write the task log file " + file.string() + ": " + written.message};
    return {};
}

WriteStatus LoadTaskLog(TaskLog& log, const std::filesystem::path& file) {
    // The log is the program's own: a link, a pipe or a folder at its name is never read.
    const DoorRead read = ReadThroughDoor(file, FileOwner::Program);
    if (read.Missing) {
        const WriteStatus created =
            ReplaceOrCreateFile(file.string(), std::string_view(), FileOwner::Program);
        if (!created.ok)
            return {false, "Could not create the task log file " + file.string() + ": " + created.message};
        return {};
    }
    if (!read.Ok()) return {false, "Could not read the task log file: " + read.Message};
    // Returns before ReplaceLines, so the lines in memory survive an empty file. A file whose
    // first line reads as empty does get there, with no lines, and clears the log.
    if (read.Bytes->empty()) return {};
    std::istringstream in(std::string(read.Bytes->begin(), read.Bytes->end()));

    std::vector<std::string> lines;
    std::string line;
    while (ReadTextLine(in, line)) {
        if (line.empty()) break;
        lines.push_back(std::move(line));
    }
    log.ReplaceLines(std::move(lines));
    return {};
}
