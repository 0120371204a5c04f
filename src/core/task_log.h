#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_services.h"

// The task log: the running record of what the program did to the ROM, one line per job, in
// the order added. It lives for the whole run; the Task Log window shows it and saves or loads
// it, and lines are added while that window is hidden too.
class TaskLog {
  public:
    enum class Change { Appended, Reset };
    using Observer = std::function<void(Change)>;

    // Appends the line unless it equals the last one (case counts), so a job repeated with the
    // same result adds one line as long as no other line came in between. Returns whether it
    // was appended.
    bool AddTaskLogLine(std::string_view line);

    const std::vector<std::string>& Lines() const { return lines_; }

    // Removes line `index`; an index outside the lines changes nothing.
    void ClearLine(int index);
    void ClearLog();
    // Puts these lines in place of all lines, as they are (no repeat check).
    void ReplaceLines(std::vector<std::string> lines);

    // One observer (the window that shows the log) hears every change.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    void Notify(Change change) const;

    std::vector<std::string> lines_;
    Observer observer_;
};

// The task-log line of a refusal or failure shown in a window's caption: the caption's text with
// its leading blanks dropped and each run of blanks (the caption's spacing) made one blank.
std::string CaptionLogLine(std::string_view caption);

// The task-log line of a file that could not be written: "Not written: <path> (<why>)".
std::string NotWrittenLogLine(const std::string& path, const std::string& why);

// Files/Temp/Kolog.txt.
std::filesystem::path TaskLogFilePath();

// Writes every line followed by CR LF, replacing the file's contents; the log is unchanged.
[[nodiscard]] WriteStatus SaveTaskLog(const TaskLog& log, const std::filesystem::path& file);

// Creates the file empty when it is missing. A file longer than 0 bytes replaces the lines
// with its lines up to the first empty line or its end (repeats are kept); an empty file leaves
// the log as it was. On failure the log is unchanged.
[[nodiscard]] WriteStatus LoadTaskLog(TaskLog& log, const std::filesystem::path& file);
