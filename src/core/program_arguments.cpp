#include "core/program_arguments.h"

#include <filesystem>
#include <vector>

#include "core/app_paths.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramsFile() {
    return FilesPath("Ko_Programs.ini");
}

} // namespace

std::string ReadProgramArguments(std::string_view key, std::string_view fallback) {
    const std::string prefix = std::string(key) + "=";
    for (const std::string& line : ReadTextLines(ProgramsFile(), FileOwner::Program))
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    return std::string(fallback);
}

namespace {

// Rewrites the file without `key`'s line, then with `line` when there is one; the other lines
// stay. Written whole (ReplaceOrCreateFile), so a failed write keeps the old file.
bool ReplaceProgramLine(std::string_view key, const std::string* line, std::string* error) {
    const fs::path path = ProgramsFile();
    const std::string prefix = std::string(key) + "=";
    std::string unread;
    std::vector<std::string> lines = ReadTextLines(path, FileOwner::Program, &unread);
    // Something there that cannot be read as the program's own file (a folder, a pipe, a link, no
    // permission, too large) is kept and said: rewritten, the file would lose its other lines.
    if (!unread.empty()) {
        if (error) *error = unread;
        return false;
    }
    std::erase_if(lines, [&](const std::string& kept) { return kept.starts_with(prefix); });
    if (line) lines.push_back(*line);
    std::string text;
    for (const std::string& kept : lines)
        text += kept + "\r\n";
    // The program's own file: a link at its name (or its folder) is replaced, never written through.
    const WriteStatus written =
        ReplaceOrCreateFile(path.string(), std::string_view(text), FileOwner::Program);
    if (!written.ok && error) *error = written.message;
    return written.ok;
}

} // namespace

bool WriteProgramArguments(std::string_view key, std::string_view arguments, std::string* error) {
    const std::string line = std::string(key) + "=" + std::string(arguments);
    return ReplaceProgramLine(key, &line, error);
}

bool ForgetProgramSetting(std::string_view key, std::string* error) {
    return ReplaceProgramLine(key, nullptr, error);
}
