// The two settings files: byte layout, round trips, writing in place, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/settings_files.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first: the bytes 4A 03 read with width 2 give 0x034A. The width may be 4 at most, as
// value has 32 bits. at() throws past the end, so a result that came out too short fails the test
// instead of being read out of bounds.
uint32_t ReadLE(const Bytes& bytes, size_t offset, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
    return value;
}

// The reverse of ReadLE: 0x7FF0 with width 2 stores F0, then 7F. Bits above the width are dropped,
// and the buffer never grows, since at() throws past its end.
void PutLE(Bytes& bytes, size_t offset, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every stored value set to something other than its default.
ProgramSettings FullSettings() {
    ProgramSettings s;
    for (int i = 0; i < kSettingsOpenWindowCount; ++i)
        s.OpenWindows[i] = i % 2;
    for (int i = 0; i < kSettingsSectionCount; ++i)
        s.SectionStates[i] = (i % 3 == 0) ? 1 : 0;
    for (int i = 0; i < kSettingsWindowSlotCount; ++i)
        s.WindowPositions[i] = {1000 * i + 15, -30 * i};
    s.LastRoomKey = "791F8";
    s.RomPath = "/home/user/roms/hack_v2.sfc";
    s.EmulatorPath = "/usr/bin/emu";
    // Never chosen, next to a SaveRamFolder that is set but empty. The files have to keep these
    // two states apart for the round trip to match.
    s.AssemblerPath = std::nullopt;
    s.SaveRamFolder = "";
    s.UpdatePrompt = kUpdatePromptOff;
    s.LevelSizeIndex = 4;
    s.CustomViewWidth = 7;
    s.CustomViewHeight = 3;
    s.LevelTileSizeIndex = 2;
    s.TableTileSizeIndex = 1;
    s.MapTileSizeIndex = 1;
    s.BrightnessIndex = 2;
    s.DoSnap = s.MovePossessors = s.ShowEnemyPLMIndex = s.ShowEnemyPLMBox = kCheckMarkOn;
    s.EnableMode7 = s.AutoFocus = s.AlwaysOnTop = kCheckMarkOn;
    s.PaletteTypeIndex = 2;
    s.MapFullMap = 1;
    s.QuickBtsWords = {0x034A, 0x0112};
    s.SaveWarning = s.ShowRoomSize = s.ShowSpecialBTS = kCheckMarkOn;
    // Above 0x7FFF, so it is negative as int16_t. It comes back equal only if the two stored bytes
    // are read as a signed value again.
    s.DefaultPLMId = static_cast<int16_t>(0xB63B);
    s.DefaultSpeciesId = 0x0E3F;
    s.AlertSuppressMask = static_cast<int32_t>(0x80000105);
    s.AlertAnswerMask = 0x00000104;
    s.DebugSectionShown = 1;
    s.MapShowIcons = 1;
    s.OverwritePointer = {1, 0, 1, 1, 0, 2, 1, 0, 0, 1, 1};
    // Survives the round trip only because RomPath is set above; without a ROM this value is
    // written as 0.
    s.ClipboardSelect = 1;
    return s;
}

// --- "Ko_Settings.ini" ---------------------------------------------------------------------

struct SettingsFieldCase {
    const char* name;
    std::function<void(ProgramSettings&)> set;
    size_t offset;
    size_t width;
    // The raw unsigned value expected in the file, so a negative setting appears in two's
    // complement: -2 in two bytes is 0xFFFE.
    uint32_t stored;
};

class SettingsFileLayout : public ::testing::TestWithParam<SettingsFieldCase> {};

TEST_P(SettingsFileLayout, FieldLandsAtItsOffset) {
    const SettingsFieldCase& c = GetParam();
    ProgramSettings settings;
    settings.RomPath = "rom.sfc"; // byte 53 is only kept while a ROM is open
    const Bytes defaults = BuildSettingsBytes(settings);
    c.set(settings);
    const Bytes bytes = BuildSettingsBytes(settings);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kSettingsFileSize));
    EXPECT_EQ(ReadLE(bytes, c.offset, c.width), c.stored);
    // Nothing else moved: every other byte is still the default's (0, but "Check Unsaved
    // Changes", which starts on).
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i >= c.offset && i < c.offset + c.width) continue;
        EXPECT_EQ(bytes[i], i == 25 ? kCheckMarkOn : 0) << "byte " << i;
        EXPECT_EQ(bytes[i], defaults[i]) << "byte " << i;
    }
    ProgramSettings back;
    // The path is not part of this file, so it is copied over by hand; otherwise the comparison of
    // the whole structs below would fail.
    back.RomPath = settings.RomPath;
    EXPECT_EQ(ParseSettingsBytes(bytes, back), SettingsFileState::Complete);
    EXPECT_EQ(back, settings);
}

// Pastes stmt into the body of a lambda whose parameter is called s, which is why each statement
// starts with "s.". A comma outside round brackets would split the statement into two macro
// arguments.
#define FIELD(name, stmt, offset, width, stored)                                                             \
    SettingsFieldCase {                                                                                      \
        name, [](ProgramSettings& s) { stmt; }, offset, width, stored                                        \
    }

// Each case changes one setting, so a field that moves or widens fails under its own name.
// OverwritePointer is checked at index 0 (byte 42) and index 10 (byte 52), which fixes it at one
// byte per entry. The lambda at the end supplies the test names, which must be unique and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Offsets, SettingsFileLayout,
    ::testing::Values(FIELD("UpdatePrompt", s.UpdatePrompt = kUpdatePromptOff, 0, 1, 0xFF),
                      FIELD("LevelSize", s.LevelSizeIndex = 4, 1, 1, 4),
                      FIELD("CustomViewWidth", s.CustomViewWidth = 0x0109, 2, 2, 0x0109),
                      FIELD("CustomViewHeight", s.CustomViewHeight = -2, 4, 2, 0xFFFE),
                      FIELD("LevelTileSize", s.LevelTileSizeIndex = 5, 6, 1, 5),
                      FIELD("TableTileSize", s.TableTileSizeIndex = 1, 7, 1, 1),
                      FIELD("MapTileSize", s.MapTileSizeIndex = 1, 8, 1, 1),
                      FIELD("Brightness", s.BrightnessIndex = 2, 9, 1, 2),
                      FIELD("DoSnap", s.DoSnap = kCheckMarkOn, 10, 1, 0xFF),
                      FIELD("MovePossessors", s.MovePossessors = kCheckMarkOn, 11, 1, 0xFF),
                      FIELD("ShowIndex", s.ShowEnemyPLMIndex = kCheckMarkOn, 12, 1, 0xFF),
                      FIELD("ShowBoxes", s.ShowEnemyPLMBox = kCheckMarkOn, 13, 1, 0xFF),
                      FIELD("EnableMode7", s.EnableMode7 = kCheckMarkOn, 14, 1, 0xFF),
                      FIELD("AutoFocus", s.AutoFocus = kCheckMarkOn, 15, 1, 0xFF),
                      FIELD("AlwaysOnTop", s.AlwaysOnTop = kCheckMarkOn, 16, 1, 0xFF),
                      FIELD("PaletteType", s.PaletteTypeIndex = 2, 19, 1, 2),
                      FIELD("MapFullMap", s.MapFullMap = 1, 20, 1, 1),
                      FIELD("QuickBts0", s.QuickBtsWords[0] = 0x034A, 21, 2, 0x034A),
                      FIELD("QuickBts1", s.QuickBtsWords[1] = 0x0112, 23, 2, 0x0112),
                      FIELD("SaveWarning", s.SaveWarning = kCheckMarkOff, 25, 1, 0x00),
                      FIELD("ShowRoomSize", s.ShowRoomSize = kCheckMarkOn, 26, 1, 0xFF),
                      FIELD("DefaultPLMId", s.DefaultPLMId = static_cast<int16_t>(0xB63B), 27, 2, 0xB63B),
                      FIELD("DefaultSpeciesId", s.DefaultSpeciesId = 0x0E3F, 29, 2, 0x0E3F),
                      FIELD("SuppressMask", s.AlertSuppressMask = static_cast<int32_t>(0x80000001), 31, 4,
                            0x80000001),
                      FIELD("AnswerMask", s.AlertAnswerMask = 0x00C00004, 35, 4, 0x00C00004),
                      FIELD("ShowSpecialBTS", s.ShowSpecialBTS = kCheckMarkOn, 39, 1, 0xFF),
                      FIELD("DebugSection", s.DebugSectionShown = 1, 40, 1, 1),
                      FIELD("MapShowIcons", s.MapShowIcons = 1, 41, 1, 1),
                      FIELD("OverwritePointer0", s.OverwritePointer[0] = 1, 42, 1, 1),
                      FIELD("OverwritePointer10", s.OverwritePointer[10] = 2, 52, 1, 2),
                      FIELD("ClipboardSelect", s.ClipboardSelect = 1, 53, 1, 1)),
    [](const auto& info) { return std::string(info.param.name); });

#undef FIELD

TEST(SettingsFile, ClipboardSelectIsZeroWithoutARom) {
    ProgramSettings settings;
    settings.ClipboardSelect = 1;
    EXPECT_EQ(BuildSettingsBytes(settings)[53], 0);
}

TEST(SettingsFile, ReservedBytesAreWrittenAsZero) {
    // The second argument stands for the bytes already in the file. The 0xAA in it must not show
    // through in the reserved bytes, although bytes past the end of the settings are kept.
    const Bytes bytes = BuildSettingsBytes(FullSettings(), Bytes(kSettingsFileSize, 0xAA));
    EXPECT_EQ(bytes[17], 0);
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[54], 0);
}

TEST(SettingsFile, ShortFileSuppliesWhatItHolds) {
    const ProgramSettings full = FullSettings();
    const Bytes bytes = BuildSettingsBytes(full);
    // The lengths cut at chosen places: 3 leaves one of the two CustomViewWidth bytes, and 34
    // leaves three of the four AlertSuppressMask bytes at 31 to 34. 54 holds every field and lacks
    // only reserved byte 54, yet still counts as Short.
    for (size_t length : {size_t{0}, size_t{1}, size_t{3}, size_t{21}, size_t{34}, size_t{54}}) {
        ProgramSettings read;
        EXPECT_EQ(ParseSettingsBytes(std::span(bytes).first(length), read), SettingsFileState::Short);
        // A field cut by the end of the file is not read at all.
        EXPECT_EQ(read.UpdatePrompt, length > 0 ? full.UpdatePrompt : kUpdatePromptOn) << length;
        EXPECT_EQ(read.CustomViewWidth, length >= 4 ? full.CustomViewWidth : 0) << length;
        EXPECT_EQ(read.AlertSuppressMask, length >= 35 ? full.AlertSuppressMask : 0) << length;
        EXPECT_EQ(read.ClipboardSelect, length > 53 ? full.ClipboardSelect : 0) << length;
    }
}

// --- "Ko_Config.ini" -------------------------------------------------------------------------

TEST(ConfigFile, FixedPartLayout) {
    // The layout checked here: four offset words at 0 to 7, window flags from 8, section flags
    // from 16, 17 left positions from 46, 17 top positions from 46 + 4 * 17 = 114, and the room
    // key at 114 + 4 * 17 = 182. Lefts and tops are two separate arrays, not pairs. The first
    // record follows the five key bytes, at 187.
    ProgramSettings s;
    s.OpenWindows[0] = 1;
    s.OpenWindows[6] = 1;
    s.SectionStates[3] = 1;
    s.SectionStates[29] = 1;
    s.WindowPositions[kSlotMainWindow] = {1500, 2250};
    s.WindowPositions[kSlotEnemyWindow] = {-45, 0x12345678};
    s.WindowPositions[16] = {7, 9};
    s.LastRoomKey = "791F8";
    const Bytes bytes = BuildConfigBytes(s);

    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[14], 1);
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes[16 + 3], 1);
    EXPECT_EQ(bytes[16 + 29], 1);
    EXPECT_EQ(ReadLE(bytes, 46, 4), 1500u);
    EXPECT_EQ(ReadLE(bytes, 114, 4), 2250u);
    // The enemy window is slot 13. Its negative position is stored in two's complement, so it is
    // compared as unsigned.
    EXPECT_EQ(ReadLE(bytes, 46 + 4 * 13, 4), static_cast<uint32_t>(-45));
    EXPECT_EQ(ReadLE(bytes, 114 + 4 * 13, 4), 0x12345678u);
    EXPECT_EQ(ReadLE(bytes, 46 + 4 * 16, 4), 7u);
    EXPECT_EQ(ReadLE(bytes, 114 + 4 * 16, 4), 9u);
    EXPECT_EQ(std::string(bytes.begin() + 182, bytes.begin() + 187), "791F8");
    EXPECT_EQ(ReadLE(bytes, 0, 2), 187u);
}

TEST(ConfigFile, NoRoomKeyIsFiveZeroBytes) {
    const Bytes bytes = BuildConfigBytes(ProgramSettings{});
    for (size_t i = 182; i < 187; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    ProgramSettings back;
    // Starts with a wrong key, so the empty result shows that the parser cleared it and did not
    // just leave the field alone.
    back.LastRoomKey = "xxxxx";
    ParseConfigBytes(bytes, back);
    EXPECT_EQ(back.LastRoomKey, "");
}

TEST(ConfigFile, NoRomOpenIsAnEmptyTextRecord) {
    // The word at 0 points to the ROM path record. A text record is a type word, a length word and
    // the characters, so an empty one takes 4 bytes and the emulator record starts at 187 + 4 =
    // 191.
    const Bytes bytes = BuildConfigBytes(ProgramSettings{});
    EXPECT_EQ(ReadLE(bytes, 0, 2), 187u);
    EXPECT_EQ(ReadLE(bytes, 187, 2), 8u) << "type 8, text";
    EXPECT_EQ(ReadLE(bytes, 189, 2), 0u) << "length 0";
    EXPECT_EQ(ReadLE(bytes, 2, 2), 191u);
}

TEST(ConfigFile, NeverSetPathIsTypeZeroOfTwoBytes) {
    ProgramSettings s; // emulator, assembler and save-RAM folder never chosen
    // A record of type 0 has no length word. After the empty ROM path at 187 the three records
    // therefore start at 191, 193 and 195, and the file ends at 197.
    const Bytes bytes = BuildConfigBytes(s);
    const uint32_t emulator = ReadLE(bytes, 2, 2);
    EXPECT_EQ(ReadLE(bytes, emulator, 2), 0u);
    EXPECT_EQ(ReadLE(bytes, 4, 2), emulator + 2);
    EXPECT_EQ(ReadLE(bytes, 6, 2), emulator + 4);
    EXPECT_EQ(bytes.size(), emulator + 6);
}

TEST(ConfigFile, EightCharacterRomPathPutsSecondOffsetAt199) {
    ProgramSettings s;
    s.RomPath = "a/bc.sfc";
    s.EmulatorPath = "emu";
    const Bytes bytes = BuildConfigBytes(s);
    // The ROM path record takes 4 + 8 bytes from 187, so the emulator record is at 199. That one
    // takes 4 + 3 bytes, which puts the assembler record at 206.
    EXPECT_EQ(ReadLE(bytes, 2, 2), 199u);
    EXPECT_EQ(std::string(bytes.begin() + 191, bytes.begin() + 199), "a/bc.sfc");
    EXPECT_EQ(ReadLE(bytes, 199, 2), 8u);
    EXPECT_EQ(ReadLE(bytes, 201, 2), 3u);
    EXPECT_EQ(ReadLE(bytes, 4, 2), 206u);
}

TEST(ConfigFile, EmptyAndNeverSetPathsStayApart) {
    ProgramSettings s;
    s.EmulatorPath = "";
    s.AssemblerPath = std::nullopt;
    ProgramSettings back;
    EXPECT_EQ(ParseConfigBytes(BuildConfigBytes(s), back), SettingsFileState::Complete);
    EXPECT_EQ(back.EmulatorPath, std::optional<std::string>(""));
    EXPECT_EQ(back.AssemblerPath, std::nullopt);
}

TEST(ConfigFile, StoredRomPathIsReadAlone) {
    TempFolder folder;
    const fs::path file = folder / "Ko_Config.ini";
    EXPECT_EQ(ReadStoredRomPath(file), "") << "no file";
    ProgramSettings s;
    s.RomPath = "/roms/Redux_v1.smc";
    ASSERT_TRUE(WriteConfigFile(file, s));
    EXPECT_EQ(ReadStoredRomPath(file), "/roms/Redux_v1.smc");
}

// --- Round trips and writing in place ----------------------------------------------------------

TEST(SettingsRoundTrip, EveryValueComesBackThroughBothFiles) {
    TempFolder folder;
    const ProgramSettings saved = FullSettings();
    ASSERT_TRUE(WriteConfigFile(folder / "Ko_Config.ini", saved));
    ASSERT_TRUE(WriteSettingsFile(folder / "Ko_Settings.ini", saved));
    EXPECT_EQ(ReadFile(folder / "Ko_Settings.ini").size(), static_cast<size_t>(kSettingsFileSize));

    // Both files fill this one struct, so it equals the saved one only if together they carry
    // every field.
    ProgramSettings loaded;
    EXPECT_EQ(ReadConfigFile(folder / "Ko_Config.ini", loaded), SettingsFileState::Complete);
    EXPECT_EQ(ReadSettingsFile(folder / "Ko_Settings.ini", loaded), SettingsFileState::Complete);
    EXPECT_EQ(loaded, saved);
    // Load, save, byte-identical files.
    const Bytes config = ReadFile(folder / "Ko_Config.ini");
    ASSERT_TRUE(WriteConfigFile(folder / "Ko_Config.ini", loaded));
    EXPECT_EQ(ReadFile(folder / "Ko_Config.ini"), config);
}

TEST(SettingsRoundTrip, WritingKeepsFurtherBytesOfTheExistingFile) {
    TempFolder folder;
    const fs::path config = folder / "Ko_Config.ini";
    const fs::path settingsFile = folder / "Ko_Settings.ini";
    ProgramSettings long_;
    long_.RomPath = "/a/rather/long/path/to/the/rom/image.sfc";
    ASSERT_TRUE(WriteConfigFile(config, long_));
    const Bytes before = ReadFile(config);
    // Longer than the settings file and filled with a value that is easy to spot, so bytes the
    // writer touches past its own end would show.
    WriteFileBytes(settingsFile, Bytes(60, 0xEE));

    ProgramSettings short_;
    short_.RomPath = "/r.sfc";
    ASSERT_TRUE(WriteConfigFile(config, short_));
    ASSERT_TRUE(WriteSettingsFile(settingsFile, short_));

    const Bytes after = ReadFile(config);
    // Writing goes over the start of the existing file and does not shorten it, so the shorter
    // path leaves the size as it was.
    ASSERT_EQ(after.size(), before.size());
    // The fixed part of 187 bytes, a 4-byte record header, the 6 characters of "/r.sfc" and three
    // 2-byte records for paths never set: 203 bytes. From there on the old content must remain.
    const size_t written = 187 + 4 + 6 + 2 * 3;
    EXPECT_TRUE(std::equal(after.begin() + written, after.end(), before.begin() + written));
    ProgramSettings back;
    // The old bytes at the end do no harm, because the records are found through the offset words
    // and not by reading on to the end.
    EXPECT_EQ(ReadConfigFile(config, back), SettingsFileState::Complete);
    EXPECT_EQ(back.RomPath, "/r.sfc");

    const Bytes settingsBytes = ReadFile(settingsFile);
    ASSERT_EQ(settingsBytes.size(), 60u);
    for (size_t i = kSettingsFileSize; i < 60; ++i)
        EXPECT_EQ(settingsBytes[i], 0xEE) << i;
}

TEST(SettingsRoundTrip, NoFilesLeaveTheDefaults) {
    // Points the program folder at an empty temporary one, so the calls below find no files at
    // first and cannot touch a user's real settings.
    TempAppFolder app;
    ProgramSettings settings;
    const SettingsLoadReport report = LoadSettingsFiles(settings);
    EXPECT_EQ(report.Config, SettingsFileState::Missing);
    EXPECT_EQ(report.Settings, SettingsFileState::Missing);
    EXPECT_EQ(settings, ProgramSettings{});
    EXPECT_EQ(settings.UpdatePrompt, kUpdatePromptOn);
    EXPECT_EQ(settings.EmulatorPath, std::nullopt);

    const SettingsSaveReport saved = SaveSettingsFiles(FullSettings());
    EXPECT_TRUE(saved.ConfigWritten);
    EXPECT_TRUE(saved.SettingsWritten);
    EXPECT_TRUE(fs::exists(app.FilePath("Ko_Config.ini")));
    EXPECT_TRUE(fs::exists(app.FilePath("Ko_Settings.ini")));
    ProgramSettings loaded;
    (void)LoadSettingsFiles(loaded);
    EXPECT_EQ(loaded, FullSettings());
}

TEST(SettingsRoundTrip, UnwritablePlaceWritesNothingAndSaysSo) {
    TempFolder folder;
    // A plain file used as a folder makes opening anything below it fail for every user, which
    // missing write permission would not do for root.
    WriteFileBytes(folder / "blocker", Bytes{1, 2, 3});
    EXPECT_FALSE(WriteConfigFile(folder / "blocker" / "Ko_Config.ini", FullSettings()));
    EXPECT_FALSE(WriteSettingsFile(folder / "blocker" / "Ko_Settings.ini", FullSettings()));
    EXPECT_EQ(ReadFile(folder / "blocker"), (Bytes{1, 2, 3}));
}

TEST(SettingsRoundTrip, AlertMasksTravelWithTheSettings) {
    AlertSettings alerts;
    alerts.AlertSuppressMask = 0x41;
    alerts.AlertAnswerMask = 0x01;
    ProgramSettings settings;
    CopyAlertMasksFrom(alerts, settings);
    AlertSettings back;
    CopyAlertMasksTo(settings, back);
    EXPECT_EQ(back.AlertSuppressMask, 0x41);
    EXPECT_EQ(back.AlertAnswerMask, 0x01);
}

// --- Damaged files ---------------------------------------------------------------------------

// A config file whose emulator record (at 191, after an empty ROM path) is damaged.
struct BadRecordCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

class ConfigBadRecord : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(ConfigBadRecord, KeepsThatPathAtItsDefault) {
    // The ROM path stays empty, so the emulator record has its type at 191, its length at 193 and
    // its 12 characters at 195 to 206. The damage cases below count on these positions.
    ProgramSettings good;
    good.EmulatorPath = "/usr/bin/emu";
    good.AssemblerPath = "/usr/bin/asm";
    Bytes bytes = BuildConfigBytes(good);
    GetParam().damage(bytes);

    ProgramSettings read;
    // Differs from both the stored path and the unset state, so overwriting it and clearing it
    // would each be noticed.
    read.EmulatorPath = "default";
    EXPECT_EQ(ParseConfigBytes(bytes, read), SettingsFileState::BadRecord);
    EXPECT_EQ(read.EmulatorPath, std::optional<std::string>("default"));
}

// The words are signed, so offset 0x8000 and length 0xFFFF are negative, and offset 100 lies
// inside the 187-byte fixed part. The resizes cut the record at each stage: 192 leaves one byte of
// the type, 194 one byte of the length, and 200 five of the 12 characters. Byte 197 is the third
// character.
INSTANTIATE_TEST_SUITE_P(
    Damage, ConfigBadRecord,
    ::testing::Values(BadRecordCase{"OffsetPastEnd", [](Bytes& b) { PutLE(b, 2, 0x7FF0, 2); }},
                      BadRecordCase{"OffsetIntoFixedPart", [](Bytes& b) { PutLE(b, 2, 100, 2); }},
                      BadRecordCase{"NegativeOffset", [](Bytes& b) { PutLE(b, 2, 0x8000, 2); }},
                      BadRecordCase{"UnknownType", [](Bytes& b) { PutLE(b, 191, 3, 2); }},
                      BadRecordCase{"NegativeLength", [](Bytes& b) { PutLE(b, 193, 0xFFFF, 2); }},
                      BadRecordCase{"LengthPastEnd", [](Bytes& b) { PutLE(b, 193, 0x4000, 2); }},
                      BadRecordCase{"TypeCutByEnd", [](Bytes& b) { b.resize(192); }},
                      BadRecordCase{"LengthCutByEnd", [](Bytes& b) { b.resize(194); }},
                      BadRecordCase{"TextCutByEnd", [](Bytes& b) { b.resize(200); }},
                      BadRecordCase{"ZeroByteInText", [](Bytes& b) { b[197] = 0; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigDamage, OffsetZeroOrOneMeansNeverWritten) {
    Bytes bytes = BuildConfigBytes(FullSettings());
    // Sets the emulator's offset word to 1 and the assembler's to 0. Neither counts as damage: the
    // state stays Complete, the path keeps what the caller had, and the ROM path is still read.
    PutLE(bytes, 2, 1, 2);
    PutLE(bytes, 4, 0, 2);
    ProgramSettings read;
    read.EmulatorPath = "kept";
    EXPECT_EQ(ParseConfigBytes(bytes, read), SettingsFileState::Complete);
    EXPECT_EQ(read.EmulatorPath, std::optional<std::string>("kept"));
    EXPECT_EQ(read.RomPath, FullSettings().RomPath);
}

TEST(ConfigDamage, TruncatedFileSuppliesOnlyWholeFields) {
    const ProgramSettings full = FullSettings();
    const Bytes bytes = BuildConfigBytes(full);
    for (size_t length :
         {size_t{0}, size_t{1}, size_t{9}, size_t{47}, size_t{120}, size_t{184}, size_t{186}}) {
        // A new struct for each length, so a value seen below comes from this cut and not from a
        // longer or shorter one. Length 9 stops just before OpenWindows[1], 47 leaves one byte of
        // the first left position, and 186 leaves four of the five key characters, which are then
        // dropped as a whole.
        ProgramSettings read;
        const SettingsFileState state = ParseConfigBytes(std::span(bytes).first(length), read);
        EXPECT_TRUE(state == SettingsFileState::Short) << length;
        EXPECT_EQ(read.OpenWindows[1], length > 9 ? full.OpenWindows[1] : 0) << length;
        EXPECT_EQ(read.WindowPositions[0].Left, length >= 50 ? full.WindowPositions[0].Left : 0) << length;
        EXPECT_EQ(read.LastRoomKey, "") << length;
        EXPECT_EQ(read.RomPath, "") << length;
    }
}

// Random bytes of random lengths in both files: reading never reaches outside them (the
// sanitizer build checks that), and a save afterwards writes files that read back whole.
TEST(SettingsDamage, GarbageFilesReadSafelyAndTheNextSaveIsGood) {
    // The seed is fixed, so a failing round can be repeated.
    std::mt19937 random(20261212);
    for (int round = 0; round < 200; ++round) {
        TempFolder folder;
        const fs::path config = folder / "Ko_Config.ini";
        const fs::path settingsFile = folder / "Ko_Settings.ini";
        // 0 to 399 bytes, so some files end inside the 187-byte fixed part and others reach well
        // into the records.
        Bytes garbage(random() % 400);
        for (auto& b : garbage)
            b = static_cast<uint8_t>(random());
        // Every other round keeps purely random offsets. The size check is needed because the four
        // offset words take 8 bytes.
        if (round % 2 == 0 && garbage.size() >= 8) {
            // Offset words that point into the file make the record checks do real work.
            for (int i = 0; i < 4; ++i)
                PutLE(garbage, 2 * i, 187 + random() % 200, 2);
        }
        WriteFileBytes(config, garbage);
        WriteFileBytes(settingsFile,
                       Bytes(garbage.begin(), garbage.begin() + std::min<size_t>(garbage.size(), 60)));

        ProgramSettings loaded;
        // The returned states are ignored, since random bytes may give any of them; what matters
        // is the save that follows.
        ReadConfigFile(config, loaded);
        ReadSettingsFile(settingsFile, loaded);

        // Writes over the garbage in place, so some of it may remain behind the new records. Both
        // files must still read back as Complete.
        ASSERT_TRUE(WriteConfigFile(config, loaded));
        ASSERT_TRUE(WriteSettingsFile(settingsFile, loaded));
        ProgramSettings again;
        EXPECT_EQ(ReadConfigFile(config, again), SettingsFileState::Complete) << round;
        EXPECT_EQ(ReadSettingsFile(settingsFile, again), SettingsFileState::Complete) << round;
        // Without a ROM the clipboard choice is saved as 0, so the expected value is brought in
        // line before comparing. Garbage may have set it while leaving the ROM path empty.
        loaded.ClipboardSelect = loaded.RomPath.empty() ? 0 : loaded.ClipboardSelect;
        EXPECT_EQ(again, loaded) << round;
    }
}

} // namespace
