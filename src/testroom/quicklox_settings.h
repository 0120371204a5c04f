#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_services.h"

// The test-room settings file QuickLox.ini: 26 little-endian signed words, then an event array
// whose element 0 is written as 0 and never read, then one word per event number.
inline constexpr int kQuickLoxWordCount = 26;
inline constexpr size_t kQuickLoxWordBytes = 52;

// Words of the settings the program reads by name.
enum QuickLoxWord : int {
    kQlEnergy = 0,
    kQlMaxEnergy = 1,
    kQlReserve = 8,
    kQlMaxReserve = 9,
    kQlEquippedItems = 15,
    kQlExtraBits = 19,
    kQlCodePatch = 22,
    kQlInvulnerable = 23,
    kQlRevealMaps = 24,
};

struct QuickLoxSettings {
    std::array<int16_t, kQuickLoxWordCount> Words{};
    std::vector<uint16_t> Events; // in list order, element 0 of the file left out
};

// Energy 99, maximum energy 99, the rest 0, no events.
QuickLoxSettings DefaultQuickLoxSettings();

struct QuickLoxRead {
    QuickLoxSettings Settings;
    bool FromFile = false; // false: the defaults (the file is missing or too short)
    std::string LogLine;   // a task-log line when the file was there but too short
};
// Never creates or changes the file. A file shorter than 52 bytes counts as missing.
QuickLoxRead ReadQuickLoxSettings(const std::filesystem::path& path);

// Writes the 26 words, a zero word and the events through a file beside it renamed over it, so
// a failed write keeps the old settings.
[[nodiscard]] WriteStatus WriteQuickLoxSettings(const std::filesystem::path& path,
                                                const QuickLoxSettings& settings);
