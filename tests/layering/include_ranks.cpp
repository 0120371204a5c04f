#include "include_ranks.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr int kEditorRank = 6;

struct FolderEntry {
    const char* Name;
    int Rank;
};

constexpr FolderEntry kFolders[] = {
    {"platform", 0},
    {"core", 1},
    {"room", 2},
    {"render", 3},
    {"document", 4},
    {"widgets", 5},
    {"areamap", kEditorRank},
    {"graphics", kEditorRank},
    {"leveleditor", kEditorRank},
    {"objects", kEditorRank},
    {"special", kEditorRank},
    {"testroom", kEditorRank},
    {"tools", kEditorRank},
    {"mainwindow", 7},
    {"app", 8},
};

// The rule an include from `from` of a header in `to` breaks; empty when it keeps the ranks.
std::string BrokenRule(const std::string& from, const std::string& to) {
    const int fromRank = FolderRank(from);
    const int toRank = FolderRank(to);
    if (fromRank < 0) return "folder " + from + " is not in the table of ranks";
    if (from == to) return {};
    if (toRank < 0) return "folder " + to + " is not in the table of ranks";
    if (toRank > fromRank) return from + " ranks below " + to + " and may not include it";
    if (toRank == fromRank)
        return "the editor folders " + from + " and " + to + " share a rank and never include each other";
    return {};
}

// The header of an `#include "..."` line (spaces allowed around the '#'); empty for any other line.
std::string QuotedInclude(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return {};
    const size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return {};
    return line.substr(at + 1, end - at - 1);
}

} // namespace

int FolderRank(const std::string& folder) {
    for (const FolderEntry& entry : kFolders)
        if (folder == entry.Name) return entry.Rank;
    return -1;
}

IncludeCheck CheckIncludeRanks(const std::filesystem::path& srcRoot) {
    namespace fs = std::filesystem;
    IncludeCheck check;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(srcRoot)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        ++check.FilesRead;
        const fs::path relative = file.lexically_relative(srcRoot);
        const std::string name = (srcRoot.filename() / relative).generic_string();
        // A file directly in src/ belongs to no folder of the table.
        const std::string folder =
            relative.has_parent_path() ? relative.begin()->string() : std::string("src/");
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            const std::string header = QuotedInclude(text);
            const size_t slash = header.find('/');
            if (slash == std::string::npos) continue;
            ++check.IncludesRead;
            const std::string rule = BrokenRule(folder, header.substr(0, slash));
            if (!rule.empty())
                check.Failures.push_back(name + ":" + std::to_string(line) + ": includes " + header + ": " +
                                         rule);
        }
    }
    return check;
}
