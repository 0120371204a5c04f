/*
 * Lists the species a folder has pictures for and finds their picture and text files. Names are
 * compared in upper case, so "a0b0.gif" is found whatever its letter case. SpeciesPicturePath and
 * SpeciesInfoPath both search through FolderFile, which returns a path even when no such file
 * exists.
 */
#include "objects/enemies_folder.h"

#include <algorithm>
#include <cctype>

#include "core/file_services.h"
#include "core/hex_address.h"

namespace fs = std::filesystem;

namespace {

bool IsSpeciesName(const std::string& stem) {
    if (stem.size() != 4) return false;
    for (char c : stem)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Letters sort after digits in ASCII, so this admits 8000 to FFFF and turns away 7FFF.
    return stem[0] >= '8';
}

} // namespace

std::vector<std::string> SpeciesListRows(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string name = UpperCase(it->path().filename().string());
        if (name.size() > 4 && name.ends_with(".GIF")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> rows;
    for (const std::string& name : names) {
        const std::string stem = name.substr(0, name.size() - 4);
        if (IsSpeciesName(stem)) rows.push_back("$" + stem);
    }
    // The blank row ends the list even when the folder can't be read.
    rows.push_back(" ");
    return rows;
}

fs::path FolderFile(const fs::path& folder, std::string_view name) {
    const std::string wanted = UpperCase(std::string(name));
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (UpperCase(it->path().filename().string()) == wanted) return it->path();
    return folder / std::string(name);
}

fs::path SpeciesPicturePath(const fs::path& folder, std::string_view id) {
    const fs::path own = FolderFile(folder, std::string(id) + ".gif");
    // A missing or empty picture gives way to Unknown.gif.
    if (FileHasBytes(own)) return own;
    return FolderFile(folder, "Unknown.gif");
}

fs::path SpeciesInfoPath(const fs::path& folder, std::string_view boxText) {
    return FolderFile(folder, std::string(boxText) + ".txt");
}
