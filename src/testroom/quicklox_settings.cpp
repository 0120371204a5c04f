#include "testroom/quicklox_settings.h"

#include <system_error>

#include "platform/file_door.h"
#include "platform/file_replace.h"

namespace fs = std::filesystem;

QuickLoxSettings DefaultQuickLoxSettings() {
    QuickLoxSettings settings;
    settings.Words[kQlEnergy] = 99;
    settings.Words[kQlMaxEnergy] = 99;
    return settings;
}

QuickLoxRead ReadQuickLoxSettings(const fs::path& path) {
    QuickLoxRead read;
    read.Settings = DefaultQuickLoxSettings();
    // The test room's own file: never read through a link, a pipe or a folder.
    const DoorRead file = ReadThroughDoor(path, FileOwner::Program);
    if (!file.Ok()) {
        if (!file.Missing)
            read.LogLine = "Not read: " + file.Message + "; the default test-room settings are shown";
        return read;
    }
    const std::vector<uint8_t>& bytes = *file.Bytes;
    if (bytes.size() < kQuickLoxWordBytes) {
        read.LogLine = "QuickLox.ini is shorter than " + std::to_string(kQuickLoxWordBytes) +
                       " bytes; the default test-room settings are shown";
        return read;
    }
    auto word = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    for (int i = 0; i < kQuickLoxWordCount; ++i)
        read.Settings.Words[static_cast<size_t>(i)] = static_cast<int16_t>(word(static_cast<size_t>(i) * 2));
    // Element 0 of the event array (bytes 52-53) is no event.
    for (size_t at = kQuickLoxWordBytes + 2; at + 2 <= bytes.size(); at += 2)
        read.Settings.Events.push_back(word(at));
    read.FromFile = true;
    return read;
}

WriteStatus WriteQuickLoxSettings(const fs::path& path, const QuickLoxSettings& settings) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    for (const int16_t word : settings.Words)
        put(static_cast<uint16_t>(word));
    put(0);
    for (const uint16_t event : settings.Events)
        put(event);

    // Under the program folder its folders are made from the program folder down, never through a
    // link; elsewhere the folder the settings name is made as it stands.
    if (const WriteStatus folders = CheckProgramFolders(path); !folders.ok) return folders;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path.parent_path(), ec)))
        fs::create_directories(path.parent_path(), ec);
    const WriteStatus written = ReplaceOrCreateFile(path.string(), bytes, FileOwner::Program);
    if (!written.ok) return {false, written.message};
    return {};
}
