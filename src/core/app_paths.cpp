#include "core/app_paths.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/file_door.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHomeVariable = "VORNA_KO_HOME";
constexpr const char* kFilesFolderName = "Files";

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::vector<std::string_view> SplitComponents(std::string_view relative) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find_first_of("/\\", start), relative.size());
        const std::string_view part = relative.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The entry of `folder` named `name`: the exact name when it exists, else the first entry (in
// name order) that matches ignoring case, else `name` as written.
fs::path FindEntry(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    const fs::path exact = folder / name;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameNameIgnoringCase(it->path().filename().string(), name)) matches.push_back(it->path());
    }
    if (matches.empty()) return exact;
    return *std::ranges::min_element(matches);
}

} // namespace

// The door checks the folders below the program folder before it opens or writes a name of the
// program's own there.
[[maybe_unused]] static const bool kAppFolderGivenToTheDoor = (SetProgramFolderSource(&AppFolder), true);

fs::path AppFolder() {
    if (const char* home = std::getenv(kHomeVariable); home && *home) return fs::path(home);
    if (QCoreApplication::instance()) return fs::path(QCoreApplication::applicationDirPath().toStdString());
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    return fs::current_path(ec);
}

fs::path FilesFolder() {
    return ResolveCaseInsensitive(AppFolder(), kFilesFolderName);
}

fs::path ResolveCaseInsensitive(const fs::path& base, std::string_view relative) {
    fs::path resolved = base;
    bool existing = true; // once a component is missing, nothing below it can exist
    for (std::string_view part : SplitComponents(relative)) {
        if (!existing || part == "..") {
            resolved /= part;
            continue;
        }
        resolved = FindEntry(resolved, part);
        std::error_code ec;
        existing = fs::exists(resolved, ec);
    }
    return resolved;
}

fs::path FilesPath(std::string_view relative) {
    return ResolveCaseInsensitive(FilesFolder(), relative);
}
