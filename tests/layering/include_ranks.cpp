#include "include_ranks.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr int kEditorRank = 6;

struct LibraryEntry {
    const char* Name;
    int Rank;
};

// A library's rank is its place in the table. The codec is the platform's lowest part, a library of
// its own so that its tests can be built without the rest.
constexpr LibraryEntry kLibraries[] = {
    {"vorna_codec", 0},   {"vorna_platform", 1}, {"vorna_model", 2}, {"vorna_widgets", 3},
    {"vorna_windows", 4}, {"vorna_app", 5},      {"vorna-ko", 6},
};
// The libraries up to this rank are the model's and never link Qt Widgets.
constexpr int kModelLibraryRank = 2;

struct FolderEntry {
    const char* Name;
    int Rank;
    // The targets its files go into: one library, the editor folders' model files aside (and
    // app's executable, and platform's codec).
    const char* Targets[2];
};

constexpr FolderEntry kFolders[] = {
    {"platform", 0, {"vorna_platform", "vorna_codec"}},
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

// The file of src/ a quoted include of `includer` reaches first: the compiler looks beside the
// includer before it looks in src/. Empty for an angled include or none there.
std::filesystem::path BesideIncluder(const std::filesystem::path& includer, const Include& include) {
    if (include.Angled) return {};
    const std::filesystem::path beside = (includer.parent_path() / include.Header).lexically_normal();
    return std::filesystem::is_regular_file(beside) ? beside : std::filesystem::path();
}

// The rule the way an include of `file` names its header breaks; empty when it names a header of
// src/ from src/ ("folder/file.h") or another library's header. A header named beside the
// includer, or through "." or "..", would escape the ranks, which read the folder from the name.
std::string BrokenForm(const std::filesystem::path& srcRoot, const std::filesystem::path& file,
                       const Include& include) {
    namespace fs = std::filesystem;
    const fs::path header(include.Header);
    if (header.empty()) return {};
    const std::string first = header.begin()->string();
    const bool ours = !include.Angled || FolderRank(first) >= 0 || fs::is_directory(srcRoot / first);
    if (ours && std::any_of(header.begin(), header.end(),
                            [](const fs::path& part) { return part == "." || part == ".."; }))
        return "a header of src/ is named from src/, without . or ..";
    const fs::path beside = BesideIncluder(file, include);
    if (!beside.empty() && file.parent_path() != srcRoot)
        return "a header of src/ is named from src/ with its folder (" +
               beside.lexically_relative(srcRoot).generic_string() + ")";
    return {};
}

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

// The repository's CMakeLists.txt (`srcRoot`'s parent's) and then each one under `srcRoot`, in
// order.
std::vector<std::filesystem::path> CMakeListsOf(const std::filesystem::path& srcRoot) {
    namespace fs = std::filesystem;
    std::vector<fs::path> lists;
    const fs::path repo = srcRoot.parent_path();
    if (fs::exists(repo / "CMakeLists.txt")) lists.push_back(repo / "CMakeLists.txt");
    std::vector<fs::path> folderLists;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(srcRoot))
        if (entry.is_regular_file() && entry.path().filename() == "CMakeLists.txt")
            folderLists.push_back(entry.path());
    std::sort(folderLists.begin(), folderLists.end());
    lists.insert(lists.end(), folderLists.begin(), folderLists.end());
    return lists;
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
            const std::string form = BrokenForm(srcRoot, file, include);
            if (!form.empty()) {
                ++check.IncludesRead;
                check.Failures.push_back(name + ":" + std::to_string(line) + ": includes " + header + ": " +
                                         form);
                continue;
            }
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
    const std::vector<fs::path> lists = CMakeListsOf(srcRoot);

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

namespace {

namespace fs = std::filesystem;

// The library each file of src/ goes into by the CMake lists (its first target of the table of
// libraries), by its path relative to the repository ("src/core/alerts.cpp").
std::map<std::string, std::string> SourceLibraries(const fs::path& srcRoot) {
    const fs::path repo = srcRoot.parent_path();
    const std::string srcName = srcRoot.filename().generic_string();
    std::map<std::string, std::string> libraries;
    for (const fs::path& list : CMakeListsOf(srcRoot)) {
        const fs::path listFolder = list.parent_path().lexically_relative(repo);
        for (const CMakeCommand& command : ReadCMakeCommands(list)) {
            if (command.Name != "target_sources" && command.Name != "add_library" &&
                command.Name != "add_executable")
                continue;
            if (command.Args.empty() || LibraryRank(command.Args[0]) < 0) continue;
            for (size_t i = 1; i < command.Args.size(); ++i) {
                if (IsKeyword(command.Args[i])) continue;
                const fs::path source = SourcePath(command.Args[i], listFolder);
                const fs::path inSrc = source.lexically_relative(srcName);
                if (inSrc.empty() || *inSrc.begin() == "..") continue;
                libraries.emplace(source.generic_string(), command.Args[0]);
            }
        }
    }
    return libraries;
}

// The include lines of one file of src/.
struct SourceFile {
    const FolderEntry* Folder = nullptr; // null for a folder not in the table of ranks
    std::vector<std::pair<int, Include>> Includes;
};

// Works out which library each file of src/ belongs to. A .cpp file goes into the library the
// CMake lists put it in; a header belongs with the .cpp of its name. A header with no .cpp of its
// name belongs to its folder's library; in a folder whose files go into two libraries it belongs to
// the lower one unless what it includes reaches higher, and then to the highest library reached.
class LibraryOfFile {
  public:
    LibraryOfFile(const fs::path& srcRoot, const std::set<std::string>& qtWidgetsHeaders)
        : srcRoot_(srcRoot), srcName_(srcRoot.filename().generic_string()),
          qtWidgetsHeaders_(qtWidgetsHeaders), libraries_(SourceLibraries(srcRoot)) {}

    const std::map<std::string, SourceFile>& Files() {
        if (files_.empty()) ReadFiles();
        return files_;
    }

    bool IsQtWidgetsHeader(const std::string& header) const {
        return header == "QtWidgets" || header.rfind("QtWidgets/", 0) == 0 ||
               qtWidgetsHeaders_.count(header) > 0;
    }

    // The file of src/ an include of `includer` ("src/graphics/tile_files.cpp") reaches
    // ("src/core/alerts.h"); empty for another library's header or a file that is not there.
    std::string FileOf(const std::string& includer, const Include& include) const {
        const fs::path beside = BesideIncluder(srcRoot_.parent_path() / includer, include);
        if (!beside.empty())
            return (fs::path(srcName_) / beside.lexically_relative(srcRoot_)).generic_string();
        const size_t slash = include.Header.find('/');
        if (slash == std::string::npos) return {};
        const std::string folder = include.Header.substr(0, slash);
        if (include.Angled && FolderRank(folder) < 0 && !fs::is_directory(srcRoot_ / folder)) return {};
        if (!fs::is_regular_file(srcRoot_ / include.Header)) return {};
        return (fs::path(srcName_) / include.Header).lexically_normal().generic_string();
    }

    // The rank of the library of `file`; -1 when it has none (a folder not in the table, a .cpp
    // file the lists leave out).
    int Rank(const std::string& file) {
        const auto known = ranks_.find(file);
        if (known != ranks_.end()) return known->second;
        const auto found = Files().find(file);
        if (found == files_.end() || !found->second.Folder) return ranks_[file] = -1;
        const FolderEntry& folder = *found->second.Folder;
        const fs::path path(file);
        if (path.extension() == ".cpp") return ranks_[file] = ListedRank(file);
        const std::string source = fs::path(path).replace_extension(".cpp").generic_string();
        if (libraries_.count(source)) return ranks_[file] = ListedRank(source);
        if (libraries_.count(file)) return ranks_[file] = ListedRank(file);
        int rank = LibraryRank(folder.Targets[0]);
        if (folder.Targets[1]) rank = std::min(rank, LibraryRank(folder.Targets[1]));
        ranks_[file] = rank; // while its includes are read: an include cycle ends here
        if (!folder.Targets[1]) return rank;
        for (const auto& [line, include] : found->second.Includes) {
            if (IsQtWidgetsHeader(include.Header)) rank = std::max(rank, kModelLibraryRank + 1);
            const std::string included = FileOf(file, include);
            if (!included.empty()) rank = std::max(rank, Rank(included));
        }
        return ranks_[file] = rank;
    }

    // True when the CMake lists put `file` into no library they name.
    bool Unlisted(const std::string& file) const { return !libraries_.count(file); }

    // True when `file` is a header whose library comes from its includes.
    bool Reaches(const std::string& file) {
        const fs::path path(file);
        if (path.extension() == ".cpp" || libraries_.count(file)) return false;
        if (libraries_.count(fs::path(path).replace_extension(".cpp").generic_string())) return false;
        const auto found = Files().find(file);
        return found != files_.end() && found->second.Folder && found->second.Folder->Targets[1];
    }

  private:
    int ListedRank(const std::string& file) const {
        const auto found = libraries_.find(file);
        return found == libraries_.end() ? -1 : LibraryRank(found->second);
    }

    void ReadFiles() {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(srcRoot_)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            const fs::path relative = entry.path().lexically_relative(srcRoot_);
            SourceFile& file = files_[(fs::path(srcName_) / relative).generic_string()];
            if (relative.has_parent_path()) file.Folder = FindFolder(relative.begin()->string());
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                const Include include = IncludedHeader(text);
                if (!include.Header.empty()) file.Includes.emplace_back(line, include);
            }
        }
    }

    fs::path srcRoot_;
    std::string srcName_;
    const std::set<std::string>& qtWidgetsHeaders_;
    std::map<std::string, std::string> libraries_;
    std::map<std::string, SourceFile> files_;
    std::map<std::string, int> ranks_;
};

} // namespace

std::set<std::string> QtWidgetsHeaders(const std::filesystem::path& qtInclude) {
    std::set<std::string> headers;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(qtInclude / "QtWidgets", error))
        if (entry.is_regular_file()) headers.insert(entry.path().filename().string());
    // The few names Qt Widgets keeps for classes that moved to Qt GUI (<qaction.h>) are theirs.
    for (const char* module : {"QtGui", "QtCore"})
        for (const fs::directory_entry& entry : fs::directory_iterator(qtInclude / module, error))
            headers.erase(entry.path().filename().string());
    return headers;
}

IncludeCheck CheckIncludeLibraries(const std::filesystem::path& srcRoot,
                                   const std::set<std::string>& qtWidgetsHeaders) {
    IncludeCheck check;
    LibraryOfFile libraries(srcRoot, qtWidgetsHeaders);
    for (const auto& [name, file] : libraries.Files()) {
        ++check.FilesRead;
        if (!file.Folder) continue; // the table of ranks names it already
        if (fs::path(name).extension() == ".cpp" && libraries.Unlisted(name)) {
            check.Failures.push_back(name + ": goes into no library of the CMake lists");
            continue;
        }
        const int rank = libraries.Rank(name);
        if (rank < 0) continue;
        const std::string library = kLibraries[rank].Name;
        for (const auto& [line, include] : file.Includes) {
            const std::string where =
                name + ":" + std::to_string(line) + ": includes " + include.Header + ": ";
            if (libraries.IsQtWidgetsHeader(include.Header)) {
                ++check.IncludesRead;
                if (rank <= kModelLibraryRank)
                    check.Failures.push_back(where + "a file of " + library + " never includes Qt Widgets");
                continue;
            }
            const std::string included = libraries.FileOf(name, include);
            if (included.empty()) continue;
            ++check.IncludesRead;
            const int includedRank = libraries.Rank(included);
            if (includedRank <= rank) continue;
            const std::string higher = kLibraries[includedRank].Name;
            check.Failures.push_back(where + "a file of " + library + " may not include a header of " +
                                     higher +
                                     (libraries.Reaches(included) ? ", which its includes reach" : ""));
        }
    }
    return check;
}

namespace {

// The class a line of code defines at its start ("class LevelEditor : public ...", "class
// TileTable {"); empty for any other line, a forward declaration among them.
std::string DefinedClass(const std::string& line) {
    std::istringstream words(line);
    std::string keyword;
    std::string name;
    if (!(words >> keyword) || keyword != "class" || !(words >> name)) return {};
    const size_t end = name.find_first_of(":{");
    std::string rest = end == std::string::npos ? std::string() : name.substr(end);
    name = name.substr(0, end);
    if (rest.empty()) words >> rest;
    if (rest == "final") words >> rest;
    if (name.empty() || rest.empty() || (rest[0] != ':' && rest[0] != '{')) return {};
    return name;
}

// The class or struct a forward declaration names ("class LevelEditor;"); empty for any other line.
std::string DeclaredClass(const std::string& line) {
    std::istringstream words(line);
    std::string keyword;
    std::string name;
    if (!(words >> keyword) || (keyword != "class" && keyword != "struct") || !(words >> name)) return {};
    if (name.empty() || name.back() != ';') return {};
    name.pop_back();
    return name;
}

bool IsHostInterface(const std::string& file, const SourceFile& source) {
    const fs::path path(file);
    const std::string stem = path.stem().string();
    return source.Folder && source.Folder->Rank == kEditorRank && path.extension() == ".h" &&
           stem.size() > 5 && stem.compare(stem.size() - 5, 5, "_host") == 0;
}

std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);)
        lines.push_back(text);
    return lines;
}

} // namespace

HostCheck CheckHostInterfaces(const std::filesystem::path& srcRoot,
                              const std::set<std::string>& qtWidgetsHeaders) {
    HostCheck check;
    LibraryOfFile libraries(srcRoot, qtWidgetsHeaders);
    const int windowsRank = LibraryRank("vorna_windows");
    std::map<std::string, std::string> windowClasses; // class -> the header that defines it
    for (const auto& [name, file] : libraries.Files()) {
        if (fs::path(name).extension() != ".h" || libraries.Rank(name) < windowsRank) continue;
        for (const std::string& line : LinesOf(srcRoot.parent_path() / name))
            if (const std::string defined = DefinedClass(line); !defined.empty())
                windowClasses.emplace(defined, name);
    }
    check.WindowClassesKnown = static_cast<int>(windowClasses.size());

    const std::string rule = ": a host hands over answers and commands, never a window";
    for (const auto& [name, file] : libraries.Files()) {
        if (!IsHostInterface(name, file)) continue;
        ++check.HostsRead;
        for (const auto& [line, include] : file.Includes) {
            const std::string where = name + ":" + std::to_string(line) + ": includes " + include.Header;
            if (libraries.IsQtWidgetsHeader(include.Header)) {
                check.Failures.push_back(where + " of Qt Widgets" + rule);
                continue;
            }
            const std::string included = libraries.FileOf(name, include);
            const int rank = included.empty() ? -1 : libraries.Rank(included);
            if (rank > kModelLibraryRank)
                check.Failures.push_back(where + ", a header of " + kLibraries[rank].Name + rule);
        }
        const std::vector<std::string> lines = LinesOf(srcRoot.parent_path() / name);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string declared = DeclaredClass(lines[i]);
            const auto window = windowClasses.find(declared);
            if (window == windowClasses.end()) continue;
            check.Failures.push_back(name + ":" + std::to_string(i + 1) + ": declares " + declared + " of " +
                                     window->second + rule);
        }
    }
    return check;
}
