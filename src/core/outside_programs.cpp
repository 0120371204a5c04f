#include "core/outside_programs.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "core/app_paths.h"
#include "platform/process_launcher.h"

namespace {

constexpr std::string_view kTextEditorKey = "TextEditor=";

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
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

std::filesystem::path OutsideProgramsPath() {
    return FilesPath("Ko_Programs.ini");
}

std::string ReadTextEditorSetting() {
    for (const std::string& line : ReadLines(OutsideProgramsPath()))
        if (line.starts_with(kTextEditorKey)) return line.substr(kTextEditorKey.size());
    return {};
}

bool WriteTextEditorSetting(const std::string& programPath) {
    std::vector<std::string> lines = ReadLines(OutsideProgramsPath());
    std::erase_if(lines, [](const std::string& line) { return line.starts_with(kTextEditorKey); });
    if (!programPath.empty()) lines.push_back(std::string(kTextEditorKey) + programPath);
    const std::filesystem::path path = OutsideProgramsPath();
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\r\n";
    return static_cast<bool>(out.flush());
}

bool OpenInTextEditor(const std::string& filePath, std::string* error) {
    return OpenInEditor(ReadTextEditorSetting(), filePath, error);
}
