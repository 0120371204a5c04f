#include "include_ranks.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr int kEditorRank = 6;

struct LibraryEntry {
    const char* Name;
    int Rank;
};

constexpr LibraryEntry kLibraries[] = {
    {"vorna_platform", 0}, {"vorna_model", 1}, {"vorna_widgets", 2},
    {"vorna_windows", 3},  {"vorna_app", 4},   {"vorna-ko", 5},
};
// The libraries up to this rank are the model's and never link Qt Widgets.
constexpr int kModelLibraryRank = 1;

struct FolderEntry {
    const char* Name;
    int Rank;
    // The targets its files go into: one library, the editor folders' model files aside (and
    // app's executable).
    const char* Targets[2];
};

constexpr FolderEntry kFolders[] = {
    {"platform", 0, {"vorna_platform"}},
    {"core", 1, {"vorna_model"}},
    {"room", 2, {"vorna_model"}},
    {"render", 3, {"vorna_model"}},
    {"document", 4, {"vorna_model"}},
    {"widgets", 5, {"vorna_widgets"}},
    {"areamap", kEditorRank, {"vorna_windows", "vorna_model"}},
    {"graphics", kEditorRank, {"vorna_windows", "vorna_model"}},
    {"leveleditor", kEditorRank, {"vorna_windows", "vorna_model"}},
    {"objects", kEditorRank, {"vorna_windows", "vorna_model"}},
    {"special", kEditorRank, {"vorna_windows", "vorna_model"}},
    {"testroom", kEditorRank, {"vorna_windows", "vorna_model"}},
    {"tools", kEditorRank, {"vorna_windows", "vorna_model"}},
    {"mainwindow", 7, {"vorna_windows"}},
    {"app", 8, {"vorna_app", "vorna-ko"}},
};

const FolderEntry* FindFolder(const std::string& name) {
    for (const FolderEntry& entry : kFolders)
        if (name == entry.Name) return &entry;
    return nullptr;
}

// The rank of a library; -1 for one not in the table.
int LibraryRank(const std::string& name) {
    for (const LibraryEntry& entry : kLibraries)
        if (name == entry.Name) return entry.Rank;
    return -1;
}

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

struct Include {
    std::string Header;
    bool Angled = false; // <...> rather than "..."
};

// The header of an `#include "..."` or `#include <...>` line (spaces allowed around the '#');
// an empty header for any other line.
Include IncludedHeader(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
    const bool angled = line[at] == '<';
    const size_t end = line.find(angled ? '>' : '"', at + 1);
    if (end == std::string::npos) return {};
    return {line.substr(at + 1, end - at - 1), angled};
}

// One command of a CMakeLists.txt: its name in lower case, its arguments and the line it starts on.
struct CMakeCommand {
    std::string Name;
    std::vector<std::string> Args;
    int Line = 0;
};

// The commands of a CMakeLists.txt, comments left out; a quoted argument loses its quotes.
std::vector<CMakeCommand> ReadCMakeCommands(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<CMakeCommand> commands;
    CMakeCommand* open = nullptr; // the command whose arguments are being read
    int depth = 0;                // parentheses open inside it
    int line = 1;
    std::string word;
    int wordLine = 1;
    auto endWord = [&] {
        if (word.empty()) return;
        if (open) {
            open->Args.push_back(word);
        } else {
            commands.push_back({word, {}, wordLine});
            std::transform(commands.back().Name.begin(), commands.back().Name.end(),
                           commands.back().Name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        word.clear();
    };
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '#') {
            endWord();
            while (at < text.size() && text[at] != '\n')
                ++at;
            ++line;
        } else if (c == '"') {
            if (word.empty()) wordLine = line;
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                if (text[at] == '\\' && at + 1 < text.size()) ++at;
                if (text[at] == '\n') ++line;
                word += text[at];
            }
        } else if (c == '(') {
            if (open) {
                ++depth;
                word += c;
            } else {
                endWord();
                if (!commands.empty()) open = &commands.back();
                depth = 0;
            }
        } else if (c == ')') {
            if (open && depth > 0) {
                --depth;
                word += c;
            } else {
                endWord();
                open = nullptr;
            }
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            endWord();
            if (c == '\n') ++line;
        } else {
            if (word.empty()) wordLine = line;
            word += c;
        }
    }
    endWord();
    return commands;
}

bool IsKeyword(const std::string& arg) {
    static const char* const kKeywords[] = {"PRIVATE", "PUBLIC", "INTERFACE",        "STATIC", "SHARED",
                                            "OBJECT",  "MODULE", "EXCLUDE_FROM_ALL", "WIN32"};
    return std::any_of(std::begin(kKeywords), std::end(kKeywords),
                       [&](const char* keyword) { return arg == keyword; });
}

// The path, relative to the repository, of a source named in the CMakeLists.txt of `listFolder`
// (relative to the repository too).
std::filesystem::path SourcePath(const std::string& arg, const std::filesystem::path& listFolder) {
    for (const char* root : {"${CMAKE_SOURCE_DIR}/", "${PROJECT_SOURCE_DIR}/"})
        if (arg.rfind(root, 0) == 0) return std::filesystem::path(arg.substr(std::string(root).size()));
    const std::string current = "${CMAKE_CURRENT_SOURCE_DIR}/";
    if (arg.rfind(current, 0) == 0) return (listFolder / arg.substr(current.size())).lexically_normal();
    return (listFolder / arg).lexically_normal();
}

} // namespace

int FolderRank(const std::string& folder) {
    const FolderEntry* entry = FindFolder(folder);
    return entry ? entry->Rank : -1;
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
            const Include include = IncludedHeader(text);
            const std::string& header = include.Header;
            const size_t slash = header.find('/');
            if (slash == std::string::npos) continue;
            const std::string to = header.substr(0, slash);
            // <gtest/gtest.h> and <QtWidgets/QWidget> are other libraries' headers; a folder of
            // src/ is ours however it is written.
            if (include.Angled && FolderRank(to) < 0 && !fs::is_directory(srcRoot / to)) continue;
            ++check.IncludesRead;
            const std::string rule = BrokenRule(folder, to);
            if (!rule.empty())
                check.Failures.push_back(name + ":" + std::to_string(line) + ": includes " + header + ": " +
                                         rule);
        }
    }
    return check;
}

LibraryCheck CheckFolderLibraries(const std::filesystem::path& srcRoot) {
    namespace fs = std::filesystem;
    LibraryCheck check;
    const fs::path repo = srcRoot.parent_path();
    std::vector<fs::path> lists;
    if (fs::exists(repo / "CMakeLists.txt")) lists.push_back(repo / "CMakeLists.txt");
    std::vector<fs::path> folderLists;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(srcRoot))
        if (entry.is_regular_file() && entry.path().filename() == "CMakeLists.txt")
            folderLists.push_back(entry.path());
    std::sort(folderLists.begin(), folderLists.end());
    lists.insert(lists.end(), folderLists.begin(), folderLists.end());

    const std::string srcName = srcRoot.filename().generic_string();
    std::map<std::string, std::string> targetOfSource; // the first target each source went into
    for (const fs::path& list : lists) {
        ++check.ListsRead;
        const fs::path listFolder = list.parent_path().lexically_relative(repo);
        const std::string listName = (listFolder / "CMakeLists.txt").lexically_normal().generic_string();
        for (const CMakeCommand& command : ReadCMakeCommands(list)) {
            if (command.Args.empty()) continue;
            const std::string& target = command.Args[0];
            const std::string where = listName + ":" + std::to_string(command.Line) + ": ";
            if (command.Name == "target_link_libraries") {
                const int rank = LibraryRank(target);
                if (rank < 0) continue;
                for (size_t i = 1; i < command.Args.size(); ++i) {
                    const std::string& linked = command.Args[i];
                    const int linkedRank = LibraryRank(linked);
                    if (linkedRank >= rank)
                        check.Failures.push_back(where + target + " links " + linked + ": " + target +
                                                 " ranks below " + linked + " and may not link it");
                    if (linked == "Qt6::Widgets" && rank <= kModelLibraryRank)
                        check.Failures.push_back(where + target + " links " + linked +
                                                 ": the model never reaches Qt Widgets");
                }
                continue;
            }
            if (command.Name != "target_sources" && command.Name != "add_library" &&
                command.Name != "add_executable")
                continue;
            for (size_t i = 1; i < command.Args.size(); ++i) {
                const std::string& arg = command.Args[i];
                if (IsKeyword(arg)) continue;
                const fs::path source = SourcePath(arg, listFolder);
                const std::string extension = source.extension().string();
                if (extension != ".cpp" && extension != ".h") continue;
                // Only the files of src/ belong to a folder of the table.
                const fs::path inSrc = source.lexically_relative(srcName);
                if (inSrc.empty() || *inSrc.begin() == "..") continue;
                ++check.SourcesRead;
                const std::string file = source.generic_string();
                const std::string folder =
                    inSrc.has_parent_path() ? inSrc.begin()->string() : std::string("src/");
                const std::string what = where + "puts " + file + " into " + target + ": ";
                const FolderEntry* entry = FindFolder(folder);
                if (!entry) {
                    check.Failures.push_back(what + "folder " + folder + " is not in the table of ranks");
                    continue;
                }
                if (LibraryRank(target) < 0) {
                    check.Failures.push_back(what + target + " is not in the table of libraries");
                    continue;
                }
                const auto& targets = entry->Targets;
                if (std::none_of(std::begin(targets), std::end(targets),
                                 [&](const char* allowed) { return allowed && target == allowed; })) {
                    std::string rule = folder + "'s files go into " + targets[0];
                    if (targets[1]) rule += std::string(" and ") + targets[1];
                    check.Failures.push_back(what + rule);
                    continue;
                }
                const auto [first, added] = targetOfSource.emplace(file, target);
                if (!added && first->second != target)
                    check.Failures.push_back(what + "it already goes into " + first->second +
                                             ", and a file goes into one library");
            }
        }
    }
    return check;
}
