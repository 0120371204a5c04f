#include "core/program_arguments.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/app_paths.h"

namespace fs = std::filesystem;

namespace {

fs::path ProgramsFile() {
    return FilesPath("Ko_Programs.ini");
}

std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::string ReadProgramArguments(std::string_view key, std::string_view fallback) {
    const std::string prefix = std::string(key) + "=";
    for (const std::string& line : Lines(ProgramsFile()))
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    return std::string(fallback);
}

namespace {

// Rewrites the file without `key`'s line, then with `line` when there is one; the other lines
// stay. Written beside the file and renamed over it, so a failed write keeps the old file.
bool ReplaceProgramLine(std::string_view key, const std::string* line) {
    const fs::path path = ProgramsFile();
    const std::string prefix = std::string(key) + "=";
    std::vector<std::string> lines = Lines(path);
    std::erase_if(lines, [&](const std::string& kept) { return kept.starts_with(prefix); });
    if (line) lines.push_back(*line);
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    const fs::path temporary = path.parent_path() / (path.filename().string() + ".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& kept : lines)
            out << kept << "\r\n";
        out.close();
        if (!out) {
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) fs::remove(temporary, ignored);
    return !ec;
}

} // namespace

bool WriteProgramArguments(std::string_view key, std::string_view arguments) {
    const std::string line = std::string(key) + "=" + std::string(arguments);
    return ReplaceProgramLine(key, &line);
}

bool ForgetProgramSetting(std::string_view key) {
    return ReplaceProgramLine(key, nullptr);
}
