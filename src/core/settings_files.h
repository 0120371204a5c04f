#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/alerts.h"

// The two settings files kept in Files/ beside the program, "Ko_Config.ini" (window layout, the
// last room and four paths) and "Ko_Settings.ini" (preferences, 55 bytes). Both are binary
// records written field by field, little-endian, whatever their extension says.
//
// "Ko_Config.ini":
//   [0, 8)     four i16 offsets of the text records: ROM path (always 187), emulator path,
//              assembler path, save-RAM folder
//   [8, 16)    open windows, byte i = item i of the Windows menu checked (byte 7 unused)
//   [16, 46)   section states of the main window, 1 collapsed, 0 expanded
//   [46, 114)  17 i32 left edges in twips, by window slot
//   [114, 182) 17 i32 top edges in twips, by window slot
//   [182, 187) the last room's key, 5 characters (5 zero bytes when none)
//   [187, ...) four text records: i16 type; type 8 is followed by an i16 length n and n bytes
//              of text, type 0 (a value never set) by nothing.
//
// "Ko_Settings.ini": one field per offset of ProgramSettings below, 55 bytes.
//
// Both are written in place: a writer overwrites the bytes it writes and leaves any further
// bytes of an existing file as they were.

inline constexpr int kSettingsOpenWindowCount = 7; // items 0-6 of the Windows menu
inline constexpr int kSettingsOpenWindowBytes = 8;
inline constexpr int kSettingsSectionCount = 30; // sections 0-9, 10-19 and 20-29 of the three pages
inline constexpr int kSettingsWindowSlotCount = 17;
inline constexpr int kSettingsRoomKeyLength = 5;
inline constexpr int kSettingsOverwritePointerCount = 11;
inline constexpr int kSettingsQuickBtsSlotCount = 2;

inline constexpr int kConfigFixedSize = 187; // where the first text record starts
inline constexpr int kSettingsFileSize = 55;

// Window slots of the position arrays.
enum WindowSlot : int {
    kSlotMainWindow = 0,
    kSlotLevelEditor = 1,
    kSlotTileTable = 2,
    kSlotMapEditor = 3,
    kSlotFXEditor = 4,
    kSlotTilesetEditor = 5,
    kSlotPaletteEditor = 6,
    kSlotTaskLog = 7,
    kSlotPLMWindow = 12,
    kSlotEnemyWindow = 13,
};

// A menu check mark as stored: $FF checked, $00 not.
inline constexpr uint8_t kCheckMarkOn = 0xFF;
inline constexpr uint8_t kCheckMarkOff = 0x00;
inline constexpr uint8_t CheckMarkByte(bool checked) {
    return checked ? kCheckMarkOn : kCheckMarkOff;
}

// Byte 0 of "Ko_Settings.ini": 0 asks about updates at start-up, 255 does not.
inline constexpr uint8_t kUpdatePromptOn = 0;
inline constexpr uint8_t kUpdatePromptOff = 255;

// The Level Editor Size index written when no item of its menu is checked.
inline constexpr uint8_t kLevelSizeNoneChecked = 5;

struct WindowEdges {
    int32_t Left = 0; // twips
    int32_t Top = 0;
    bool operator==(const WindowEdges&) const = default;
};

// Every value the settings files keep. The defaults are what a missing file gives.
struct ProgramSettings {
    // "Ko_Config.ini"
    std::array<uint8_t, kSettingsOpenWindowCount> OpenWindows{}; // 1: the window was open
    std::array<uint8_t, kSettingsSectionCount> SectionStates{};
    std::array<WindowEdges, kSettingsWindowSlotCount> WindowPositions{};
    std::string LastRoomKey;                 // empty: no room was ever selected
    std::string RomPath;                     // empty: no ROM open; always stored as text
    std::optional<std::string> EmulatorPath; // nullopt: never chosen (stored as type 0)
    std::optional<std::string> AssemblerPath;
    std::optional<std::string> SaveRamFolder;

    // "Ko_Settings.ini", by offset
    uint8_t UpdatePrompt = kUpdatePromptOn;    // 0
    uint8_t LevelSizeIndex = 0;                // 1: 0 "2x1", 1 "3x2", 2 "4x3", 4 "Cutsom"
    int16_t CustomViewWidth = 0;               // 2, screens
    int16_t CustomViewHeight = 0;              // 4
    uint8_t LevelTileSizeIndex = 0;            // 6
    uint8_t TableTileSizeIndex = 0;            // 7
    uint8_t MapTileSizeIndex = 0;              // 8
    uint8_t BrightnessIndex = 0;               // 9: 0 Normal, 1 Bright, 2 Brightest
    uint8_t DoSnap = kCheckMarkOff;            // 10 "Snap Enemies to Grid"
    uint8_t MovePossessors = kCheckMarkOff;    // 11
    uint8_t ShowEnemyPLMIndex = kCheckMarkOff; // 12
    uint8_t ShowEnemyPLMBox = kCheckMarkOff;   // 13
    uint8_t EnableMode7 = kCheckMarkOff;       // 14
    uint8_t AutoFocus = kCheckMarkOff;         // 15
    uint8_t AlwaysOnTop = kCheckMarkOff;       // 16
    // 17, 18: always 0
    uint8_t PaletteTypeIndex = 0;                                     // 19: 0 .TPL, 1 .FTP, 2 .PAL
    uint8_t MapFullMap = 0;                                           // 20, a check box value
    std::array<uint16_t, kSettingsQuickBtsSlotCount> QuickBtsWords{}; // 21, 23 (0 = empty slot)
    uint8_t SaveWarning = kCheckMarkOn;     // 25 "Check Unsaved Changes": on until the user turns it off
    uint8_t ShowRoomSize = kCheckMarkOff;   // 26
    int16_t DefaultPLMId = 0;               // 27
    int16_t DefaultSpeciesId = 0;           // 29
    int32_t AlertSuppressMask = 0;          // 31
    int32_t AlertAnswerMask = 0;            // 35
    uint8_t ShowSpecialBTS = kCheckMarkOff; // 39
    uint8_t DebugSectionShown = 0;          // 40
    uint8_t MapShowIcons = 0;               // 41, a check box value
    std::array<uint8_t, kSettingsOverwritePointerCount> OverwritePointer{}; // 42-52, check box values
    uint8_t ClipboardSelect = 0; // 53, kept only while a ROM is open
    // 54: always 0

    bool operator==(const ProgramSettings&) const = default;
};

// The settings while the program runs. `Stored` is the image as last loaded or saved; the
// values that no control holds live there and the rest of the program reads and sets them there
// (the three tool paths, LastRoomKey, CustomViewWidth and CustomViewHeight, DefaultPLMId and
// DefaultSpeciesId, MapFullMap and MapShowIcons, PLMWindowPos and EnemyWindowPos in slots 12 and
// 13). A value whose control is missing rides along to the next save unchanged.
struct SettingsState {
    ProgramSettings Stored;
    int16_t LightBulbMode = 1; // the tilesets' brightness: 1 Normal, 2 Bright, 3 Brightest
};

// The alert masks travel with the settings.
void CopyAlertMasksFrom(const AlertSettings& alerts, ProgramSettings& settings);
void CopyAlertMasksTo(const ProgramSettings& settings, AlertSettings& alerts);

// What reading a file found. Values a file does not supply keep what they held.
enum class SettingsFileState {
    Missing,   // no file (or it cannot be read): nothing changed
    Complete,  // every field read
    Short,     // the file ended early: the fields it holds were read
    BadRecord, // a text record's offset, type or length does not fit the file: that path kept
};

// Reads the fields that lie wholly inside `bytes`. A text record is taken only when its offset
// is at or past the fixed part, its type is 0 or 8, and its length fits the bytes.
SettingsFileState ParseConfigBytes(std::span<const uint8_t> bytes, ProgramSettings& settings);
SettingsFileState ParseSettingsBytes(std::span<const uint8_t> bytes, ProgramSettings& settings);

// The file images to write over `existing` (the current file, or empty): the fields overwrite
// their bytes and any further bytes of `existing` stay.
std::vector<uint8_t> BuildConfigBytes(const ProgramSettings& settings, std::vector<uint8_t> existing = {});
std::vector<uint8_t> BuildSettingsBytes(const ProgramSettings& settings, std::vector<uint8_t> existing = {});

// The ROM path record alone, as the main window reads it to reopen the last ROM: empty when the
// file, its first offset word or the record is missing or does not fit the file.
std::string ReadStoredRomPath(const std::filesystem::path& configFile);

// Missing also when the file cannot be read; then why, naming it, in *problem (empty when the
// file is simply not there).
SettingsFileState ReadConfigFile(const std::filesystem::path& file, ProgramSettings& settings,
                                 std::string* problem = nullptr);
SettingsFileState ReadSettingsFile(const std::filesystem::path& file, ProgramSettings& settings,
                                   std::string* problem = nullptr);
// False (and why in *error) when the file cannot be written; an existing file is then left as
// it was. A file that already holds the bytes is not written again.
[[nodiscard]] bool WriteConfigFile(const std::filesystem::path& file, const ProgramSettings& settings,
                                   std::string* error = nullptr);
[[nodiscard]] bool WriteSettingsFile(const std::filesystem::path& file, const ProgramSettings& settings,
                                     std::string* error = nullptr);

// The two files under the program's Files/ folder.
std::filesystem::path ConfigFilePath();   // Files/Ko_Config.ini
std::filesystem::path SettingsFilePath(); // Files/Ko_Settings.ini

struct SettingsLoadReport {
    SettingsFileState Config = SettingsFileState::Missing;
    SettingsFileState Settings = SettingsFileState::Missing;
    std::vector<std::string> LogLines; // "Not read: ..." for a file that is there but cannot be read
};
struct SettingsSaveReport {
    bool ConfigWritten = false;
    bool SettingsWritten = false;
    std::vector<std::string> LogLines; // "Not written" for each file that could not be written
};

// Both files, from and to their places in Files/.
[[nodiscard]] SettingsLoadReport LoadSettingsFiles(ProgramSettings& settings);
[[nodiscard]] SettingsSaveReport SaveSettingsFiles(const ProgramSettings& settings);
