/*
 * Creates throwaway folders for tests and points the program's home variable at them. The folder
 * member exists before the TempAppFolder constructor body runs, and is removed only after the
 * destructor body has put the variable back.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "support/sample_rom.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorna-test-XXXXXX").string();
    // mkdtemp fills in the X's of pattern in place, so path_ is taken from it afterwards. On
    // failure path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        return;
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // The error_code overload keeps a filesystem error from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

TempAppFolder::TempAppFolder() {
    // Copied before setenv can invalidate the pointer; an unset variable leaves the optional
    // empty.
    if (const char* home = std::getenv(kAppHomeVariable)) previousHome_ = home;
    std::error_code ec;
    for (const char* folder : FilesTreeFolders()) {
        fs::create_directories(FilesFolder() / folder, ec);
        if (ec)
            ADD_FAILURE() << "cannot create " << (FilesFolder() / folder).string() << ": " << ec.message();
    }
    setenv(kAppHomeVariable, Path().c_str(), 1);
}

TempAppFolder::TempAppFolder(const SampleRom& rom) : TempAppFolder() {
    if (!WriteTables(rom)) ADD_FAILURE() << "cannot write the sample tables under " << FilesFolder().string();
}

TempAppFolder::~TempAppFolder() {
    if (previousHome_)
        setenv(kAppHomeVariable, previousHome_->c_str(), 1);
    else
        unsetenv(kAppHomeVariable);
}

bool TempAppFolder::WriteTables(const SampleRom& rom) const {
    return rom.WriteFilesTree(FilesFolder());
}

fs::path TempAppFolder::WriteRom(const SampleRom& rom, std::string_view fileName) const {
    fs::path path = Path() / fileName;
    if (!rom.WriteFile(path)) {
        ADD_FAILURE() << "cannot write the sample ROM to " << path.string();
        return {};
    }
    return path;
}
