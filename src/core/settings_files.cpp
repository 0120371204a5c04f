/*
 * Loads and saves the program's settings as two little-endian binary files, one with a fixed part
 * followed by text records and one with a fixed part alone. Loading reads a file's bytes and
 * parses them over a ProgramSettings that already holds its defaults, so whatever the bytes lack
 * keeps its earlier value. Saving starts from the file's present bytes, overlays the current
 * values and replaces the file when the result differs. The parse and build functions work on
 * bytes in memory and share one set of offsets, so a layout change has to be made on both sides.
 */
#include "core/settings_files.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <system_error>

#include "core/app_paths.h"
#include "core/task_log.h"
#include "platform/file_door.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

namespace fs = std::filesystem;

namespace {

// "Ko_Config.ini" offsets.
constexpr size_t kConfigRecordOffsets = 0; // 4 x i16
constexpr int kConfigRecordCount = 4;      // ROM path, emulator, assembler, save-RAM folder
constexpr size_t kConfigOpenWindows = 8;
constexpr size_t kConfigSections = 16;
// The edges are two separate tables of four-byte values, all lefts and then all tops. The 68 bytes
// from here to the top edges hold 17 entries, as do the 68 from there to the room key.
constexpr size_t kConfigLeftEdges = 46;
constexpr size_t kConfigTopEdges = 114;
constexpr size_t kConfigRoomKey = 182;
// The text records begin right after the room key, so the fixed size has to end exactly where the
// key does.
static_assert(kConfigRoomKey + kSettingsRoomKeyLength == kConfigFixedSize);

// Text record type codes.
constexpr int16_t kRecordNeverSet = 0;
constexpr int16_t kRecordText = 8;
constexpr size_t kRecordTypeSize = 2;
constexpr size_t kRecordLengthSize = 2;

// "Ko_Settings.ini" offsets.
constexpr size_t kSetUpdatePrompt = 0;
constexpr size_t kSetLevelSize = 1;
constexpr size_t kSetCustomWidth = 2;
constexpr size_t kSetCustomHeight = 4;
constexpr size_t kSetLevelTileSize = 6;
constexpr size_t kSetTableTileSize = 7;
constexpr size_t kSetMapTileSize = 8;
constexpr size_t kSetBrightness = 9;
constexpr size_t kSetDoSnap = 10;
constexpr size_t kSetMovePossessors = 11;
constexpr size_t kSetShowIndex = 12;
constexpr size_t kSetShowBoxes = 13;
constexpr size_t kSetEnableMode7 = 14;
constexpr size_t kSetAutoFocus = 15;
constexpr size_t kSetAlwaysOnTop = 16;
constexpr size_t kSetReserved17 = 17;
constexpr size_t kSetReserved18 = 18;
constexpr size_t kSetPaletteType = 19;
constexpr size_t kSetMapFullMap = 20;
constexpr size_t kSetQuickBts = 21; // 2 x i16
constexpr size_t kSetSaveWarning = 25;
constexpr size_t kSetShowRoomSize = 26;
constexpr size_t kSetDefaultPLM = 27;
constexpr size_t kSetDefaultSpecies = 29;
constexpr size_t kSetSuppressMask = 31;
constexpr size_t kSetAnswerMask = 35;
constexpr size_t kSetShowSpecialBTS = 39;
constexpr size_t kSetDebugSection = 40;
constexpr size_t kSetMapShowIcons = 41;
constexpr size_t kSetOverwritePointer = 42; // 11 bytes
constexpr size_t kSetClipboardSelect = 53;
constexpr size_t kSetReserved54 = 54;
// Ties the last offset to the declared file size: 54 + 1 is 55 bytes. A field added at the end has
// to move both.
static_assert(kSetReserved54 + 1 == kSettingsFileSize);

// Reads fixed-width little-endian fields; a field that does not lie wholly inside the bytes is
// not read and leaves its target as it was.
class FieldReader {
  public:
    // Keeps a view and no copy, so the bytes must outlive the reader.
    explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool Fits(size_t offset, size_t width) const {
        // Comparing the width with what is left avoids a sum that could wrap around. For 10 bytes,
        // offset 8 and width 4 fail because just 2 bytes remain.
        return offset <= bytes_.size() && width <= bytes_.size() - offset;
    }
    // Does no bounds check of its own: callers ask Fits first. The lowest byte comes first, so 34
    // 12 reads as 0x1234.
    uint32_t Raw(size_t offset, size_t width) const {
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= static_cast<uint32_t>(bytes_[offset + i]) << (8 * i);
        return value;
    }
    void Byte(size_t offset, uint8_t& out) const {
        if (Fits(offset, 1)) out = bytes_[offset];
    }
    void I16(size_t offset, int16_t& out) const {
        // The cast back to 16 bits restores the sign, so FF FF becomes -1 and not 65535.
        if (Fits(offset, 2)) out = static_cast<int16_t>(Raw(offset, 2));
    }
    void U16(size_t offset, uint16_t& out) const {
        if (Fits(offset, 2)) out = static_cast<uint16_t>(Raw(offset, 2));
    }
    void I32(size_t offset, int32_t& out) const {
        if (Fits(offset, 4)) out = static_cast<int32_t>(Raw(offset, 4));
    }
    std::span<const uint8_t> Bytes() const { return bytes_; }

  private:
    std::span<const uint8_t> bytes_;
};

// Writes fixed-width little-endian fields byte by byte, growing the image as needed.
class FieldWriter {
  public:
    // Writes into the caller's vector through a reference, so the vector has to stay alive as long
    // as the writer.
    explicit FieldWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    void Raw(size_t offset, uint32_t value, size_t width) {
        // The image grows with zeros and is never shortened, so bytes of a longer old file stay
        // beyond the last field written.
        if (bytes_.size() < offset + width) bytes_.resize(offset + width, 0);
        for (size_t i = 0; i < width; ++i)
            bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    void Byte(size_t offset, uint8_t value) { Raw(offset, value, 1); }
    // Going through the unsigned type of the same width keeps the bit pattern: -2 becomes 0xFFFE
    // and is stored as FE FF.
    void I16(size_t offset, int16_t value) { Raw(offset, static_cast<uint16_t>(value), 2); }
    void I32(size_t offset, int32_t value) { Raw(offset, static_cast<uint32_t>(value), 4); }
    // Copies the characters alone, with no length and no closing zero; callers store the length or
    // pad the text themselves.
    void Text(size_t offset, std::string_view text) {
        if (bytes_.size() < offset + text.size()) bytes_.resize(offset + text.size(), 0);
        std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }

  private:
    std::vector<uint8_t>& bytes_;
};

// Tells three outcomes apart: not Valid is a damaged record, Valid without Text is a value that
// was never set, and Valid with Text is a stored one, which may be empty.
struct TextRecord {
    bool Valid = false;
    std::optional<std::string> Text; // nullopt: type 0
};

// The text record at `offset`, checked against the bytes: its offset lies past the fixed part,
// its type is 0 or 8, and a text's length is not negative and ends inside the bytes. A text
// holding a zero byte is no path and counts as damaged too.
TextRecord ReadTextRecord(const FieldReader& reader, size_t offset) {
    TextRecord record;
    // An offset inside the fixed part would read other fields as a record. The early returns here
    // and below hand back the record with Valid still false.
    if (offset < static_cast<size_t>(kConfigFixedSize) || !reader.Fits(offset, kRecordTypeSize))
        return record;
    const auto type = static_cast<int16_t>(reader.Raw(offset, kRecordTypeSize));
    if (type == kRecordNeverSet) {
        record.Valid = true;
        return record;
    }
    if (type != kRecordText || !reader.Fits(offset + kRecordTypeSize, kRecordLengthSize)) return record;
    const auto length = static_cast<int16_t>(reader.Raw(offset + kRecordTypeSize, kRecordLengthSize));
    const size_t start = offset + kRecordTypeSize + kRecordLengthSize;
    // The sign is tested before the cast, because -1 as size_t would be a huge length. A record at
    // offset 300 with length 10 has its text at 304 and needs at least 314 bytes.
    if (length < 0 || !reader.Fits(start, static_cast<size_t>(length))) return record;
    const auto text = reader.Bytes().subspan(start, static_cast<size_t>(length));
    if (std::ranges::find(text, uint8_t{0}) != text.end()) return record;
    record.Valid = true;
    record.Text = std::string(text.begin(), text.end());
    return record;
}

// Appends a text record at `offset`; returns the offset after it. A text longer than the
// length field can say is cut to fit.
size_t WriteTextRecord(FieldWriter& writer, size_t offset, const std::optional<std::string>& text) {
    // An unset value takes just the two type bytes and has no length field.
    if (!text) {
        writer.I16(offset, kRecordNeverSet);
        return offset + kRecordTypeSize;
    }
    // The length field is a signed 16-bit number, so 32767 is the most it can hold. The same cut
    // length is used for the field and for the text, which keeps the two in step.
    const size_t length = std::min<size_t>(text->size(), std::numeric_limits<int16_t>::max());
    writer.I16(offset, kRecordText);
    writer.I16(offset + kRecordTypeSize, static_cast<int16_t>(length));
    const size_t start = offset + kRecordTypeSize + kRecordLengthSize;
    writer.Text(start, std::string_view(*text).substr(0, length));
    return start + length;
}

// Writes the file whole (ReplaceOrCreateFile), so a failed write leaves the old file. The file
// is the program's own: a link at its name or at its folder is never written through.
bool ReplaceFile(const fs::path& file, const std::vector<uint8_t>& bytes, std::string* error) {
    const WriteStatus written = ReplaceOrCreateFile(file.string(), bytes, FileOwner::Program);
    // The error text is set on failure alone; after a success the caller's string keeps what it
    // held.
    if (!written.ok && error) *error = written.message;
    return written.ok;
}

// Writes the bytes that `build` makes from the file's present bytes; a file that already holds
// them is left untouched, so saving unchanged settings writes nothing.
template <typename Build> bool ReplaceFileIfChanged(const fs::path& file, Build build, std::string* error) {
    // Bytes kept from the file are only its own: what a link names is never built on.
    const std::optional<std::vector<uint8_t>> existing = ReadThroughDoor(file, FileOwner::Program).Bytes;
    // A file that gave no bytes is built from an empty vector. The builder works on a copy, so the
    // bytes as read are still there for the comparison below.
    const std::vector<uint8_t> bytes = build(existing.value_or(std::vector<uint8_t>{}));
    // Without bytes read there is nothing to compare with, so the file is written whatever the
    // builder made.
    if (existing && *existing == bytes) return true;
    return ReplaceFile(file, bytes, error);
}

} // namespace

// Moves just the two masks from the alert state into the settings to be saved; the other fields of
// both stay as they are.
void CopyAlertMasksFrom(const AlertSettings& alerts, ProgramSettings& settings) {
    settings.AlertSuppressMask = alerts.AlertSuppressMask;
    settings.AlertAnswerMask = alerts.AlertAnswerMask;
}

// The opposite direction: hands loaded masks to the alert state.
void CopyAlertMasksTo(const ProgramSettings& settings, AlertSettings& alerts) {
    alerts.AlertSuppressMask = settings.AlertSuppressMask;
    alerts.AlertAnswerMask = settings.AlertAnswerMask;
}

SettingsFileState ParseConfigBytes(std::span<const uint8_t> bytes, ProgramSettings& settings) {
    const FieldReader reader(bytes);
    // Starts at zero, so an offset word missing from a short file counts as a record that was
    // never written.
    std::array<int16_t, kConfigRecordCount> recordOffsets{};
    for (int i = 0; i < kConfigRecordCount; ++i)
        reader.I16(kConfigRecordOffsets + 2 * i, recordOffsets[i]);
    for (int i = 0; i < kSettingsOpenWindowCount; ++i)
        reader.Byte(kConfigOpenWindows + i, settings.OpenWindows[i]);
    for (int i = 0; i < kSettingsSectionCount; ++i)
        reader.Byte(kConfigSections + i, settings.SectionStates[i]);
    for (int i = 0; i < kSettingsWindowSlotCount; ++i) {
        reader.I32(kConfigLeftEdges + 4 * i, settings.WindowPositions[i].Left);
        reader.I32(kConfigTopEdges + 4 * i, settings.WindowPositions[i].Top);
    }
    // The key is taken whole or not at all: a file that ends inside it leaves the earlier key in
    // place.
    if (reader.Fits(kConfigRoomKey, kSettingsRoomKeyLength)) {
        const auto key = bytes.subspan(kConfigRoomKey, kSettingsRoomKeyLength);
        // The key ends at its first zero byte, or fills the whole field when there is none.
        settings.LastRoomKey.assign(key.begin(), std::ranges::find(key, uint8_t{0}));
    }

    // Collected over all four records, so one damaged record does not keep the others from being
    // read.
    bool badRecord = false;
    auto readRecord = [&](int16_t offset, auto&& store) {
        // An offset of 0 or 1 was never written by a save: the value keeps its default.
        if (offset == 0 || offset == 1) return;
        // A negative offset cannot be turned into a position, so it gets an empty TextRecord,
        // which counts as damaged.
        const TextRecord record =
            offset < 0 ? TextRecord{} : ReadTextRecord(reader, static_cast<size_t>(offset));
        // The store function is not called for a damaged record, so that setting keeps the value
        // it had.
        if (!record.Valid) {
            badRecord = true;
            return;
        }
        store(record.Text);
    };
    // The ROM path is a plain string, so a record of type 0 becomes an empty path. The three below
    // stay optional and keep unset apart from empty.
    readRecord(recordOffsets[0],
               [&](const std::optional<std::string>& text) { settings.RomPath = text.value_or(""); });
    readRecord(recordOffsets[1],
               [&](const std::optional<std::string>& text) { settings.EmulatorPath = text; });
    readRecord(recordOffsets[2],
               [&](const std::optional<std::string>& text) { settings.AssemblerPath = text; });
    readRecord(recordOffsets[3],
               [&](const std::optional<std::string>& text) { settings.SaveRamFolder = text; });

    // Tested before the damaged records, because a file that ends in the fixed part has no room
    // for any record. One cut at 100 bytes with ordinary offsets also sets badRecord, yet is
    // reported as Short. The fields that did fit are already stored.
    if (bytes.size() < static_cast<size_t>(kConfigFixedSize)) return SettingsFileState::Short;
    return badRecord ? SettingsFileState::BadRecord : SettingsFileState::Complete;
}

// Each field is checked alone, so an older or cut file fills what it can. With 30 bytes the
// default PLM at 27 is read, but the species at 29 needs two bytes and keeps its value. The
// reserved bytes 17, 18 and 54 are skipped.
SettingsFileState ParseSettingsBytes(std::span<const uint8_t> bytes, ProgramSettings& s) {
    const FieldReader reader(bytes);
    reader.Byte(kSetUpdatePrompt, s.UpdatePrompt);
    reader.Byte(kSetLevelSize, s.LevelSizeIndex);
    reader.I16(kSetCustomWidth, s.CustomViewWidth);
    reader.I16(kSetCustomHeight, s.CustomViewHeight);
    reader.Byte(kSetLevelTileSize, s.LevelTileSizeIndex);
    reader.Byte(kSetTableTileSize, s.TableTileSizeIndex);
    reader.Byte(kSetMapTileSize, s.MapTileSizeIndex);
    reader.Byte(kSetBrightness, s.BrightnessIndex);
    reader.Byte(kSetDoSnap, s.DoSnap);
    reader.Byte(kSetMovePossessors, s.MovePossessors);
    reader.Byte(kSetShowIndex, s.ShowEnemyPLMIndex);
    reader.Byte(kSetShowBoxes, s.ShowEnemyPLMBox);
    reader.Byte(kSetEnableMode7, s.EnableMode7);
    reader.Byte(kSetAutoFocus, s.AutoFocus);
    reader.Byte(kSetAlwaysOnTop, s.AlwaysOnTop);
    reader.Byte(kSetPaletteType, s.PaletteTypeIndex);
    reader.Byte(kSetMapFullMap, s.MapFullMap);
    for (int i = 0; i < kSettingsQuickBtsSlotCount; ++i)
        reader.U16(kSetQuickBts + 2 * i, s.QuickBtsWords[i]);
    reader.Byte(kSetSaveWarning, s.SaveWarning);
    reader.Byte(kSetShowRoomSize, s.ShowRoomSize);
    reader.I16(kSetDefaultPLM, s.DefaultPLMId);
    reader.I16(kSetDefaultSpecies, s.DefaultSpeciesId);
    reader.I32(kSetSuppressMask, s.AlertSuppressMask);
    reader.I32(kSetAnswerMask, s.AlertAnswerMask);
    reader.Byte(kSetShowSpecialBTS, s.ShowSpecialBTS);
    reader.Byte(kSetDebugSection, s.DebugSectionShown);
    reader.Byte(kSetMapShowIcons, s.MapShowIcons);
    for (int i = 0; i < kSettingsOverwritePointerCount; ++i)
        reader.Byte(kSetOverwritePointer + i, s.OverwritePointer[i]);
    reader.Byte(kSetClipboardSelect, s.ClipboardSelect);
    // A file longer than the known layout still counts as complete, and its extra bytes are
    // ignored.
    return bytes.size() < static_cast<size_t>(kSettingsFileSize) ? SettingsFileState::Short
                                                                 : SettingsFileState::Complete;
}

// Takes the old bytes by value, writes over them and returns them. The fixed fields have set
// places, while the text records are laid out anew each time.
std::vector<uint8_t> BuildConfigBytes(const ProgramSettings& settings, std::vector<uint8_t> existing) {
    FieldWriter writer(existing);
    for (int i = 0; i < kSettingsOpenWindowBytes; ++i) {
        // Byte 7 has no window behind it.
        writer.Byte(kConfigOpenWindows + i, i < kSettingsOpenWindowCount ? settings.OpenWindows[i] : 0);
    }
    for (int i = 0; i < kSettingsSectionCount; ++i)
        writer.Byte(kConfigSections + i, settings.SectionStates[i]);
    for (int i = 0; i < kSettingsWindowSlotCount; ++i) {
        writer.I32(kConfigLeftEdges + 4 * i, settings.WindowPositions[i].Left);
        writer.I32(kConfigTopEdges + 4 * i, settings.WindowPositions[i].Top);
    }
    // A longer key is cut and a shorter one padded with zeros, so no characters of the previous
    // key remain. A key of full length has no closing zero, which the parser accepts.
    std::string key = settings.LastRoomKey.substr(0, kSettingsRoomKeyLength);
    key.resize(kSettingsRoomKeyLength, '\0');
    writer.Text(kConfigRoomKey, key);

    // The ROM path becomes an optional that is always set, so an empty path is stored as a text of
    // length 0 and not as type 0.
    const std::array<std::optional<std::string>, kConfigRecordCount> records = {
        settings.RomPath, settings.EmulatorPath, settings.AssemblerPath, settings.SaveRamFolder};
    std::array<size_t, kConfigRecordCount> recordOffsets{};
    // Records follow each other without gaps: a 10-character path takes 2 + 2 + 10 = 14 bytes, an
    // unset value 2. Where one starts depends on the texts before it, so the offset words are
    // written after all the records.
    size_t end = kConfigFixedSize;
    for (int i = 0; i < kConfigRecordCount; ++i) {
        recordOffsets[i] = end;
        end = WriteTextRecord(writer, end, records[i]);
    }
    // The offset words can say at most 32767; a record past that is stored but not pointed to.
    for (int i = 0; i < kConfigRecordCount; ++i) {
        const bool addressable = recordOffsets[i] <= static_cast<size_t>(std::numeric_limits<int16_t>::max());
        writer.I16(kConfigRecordOffsets + 2 * i, addressable ? static_cast<int16_t>(recordOffsets[i]) : 0);
    }
    // Old bytes past the last new record stay in the image, but no offset word points to them.
    return existing;
}

// Mirrors ParseSettingsBytes field by field. Bytes past the known layout are carried over from the
// old file.
std::vector<uint8_t> BuildSettingsBytes(const ProgramSettings& s, std::vector<uint8_t> existing) {
    FieldWriter writer(existing);
    writer.Byte(kSetUpdatePrompt, s.UpdatePrompt);
    writer.Byte(kSetLevelSize, s.LevelSizeIndex);
    writer.I16(kSetCustomWidth, s.CustomViewWidth);
    writer.I16(kSetCustomHeight, s.CustomViewHeight);
    writer.Byte(kSetLevelTileSize, s.LevelTileSizeIndex);
    writer.Byte(kSetTableTileSize, s.TableTileSizeIndex);
    writer.Byte(kSetMapTileSize, s.MapTileSizeIndex);
    writer.Byte(kSetBrightness, s.BrightnessIndex);
    writer.Byte(kSetDoSnap, s.DoSnap);
    writer.Byte(kSetMovePossessors, s.MovePossessors);
    writer.Byte(kSetShowIndex, s.ShowEnemyPLMIndex);
    writer.Byte(kSetShowBoxes, s.ShowEnemyPLMBox);
    writer.Byte(kSetEnableMode7, s.EnableMode7);
    writer.Byte(kSetAutoFocus, s.AutoFocus);
    writer.Byte(kSetAlwaysOnTop, s.AlwaysOnTop);
    // The reserved bytes are set to zero rather than kept, so whatever an existing file held there
    // is cleared.
    writer.Byte(kSetReserved17, 0);
    writer.Byte(kSetReserved18, 0);
    writer.Byte(kSetPaletteType, s.PaletteTypeIndex);
    writer.Byte(kSetMapFullMap, s.MapFullMap);
    for (int i = 0; i < kSettingsQuickBtsSlotCount; ++i)
        writer.Raw(kSetQuickBts + 2 * i, s.QuickBtsWords[i], 2);
    writer.Byte(kSetSaveWarning, s.SaveWarning);
    writer.Byte(kSetShowRoomSize, s.ShowRoomSize);
    writer.I16(kSetDefaultPLM, s.DefaultPLMId);
    writer.I16(kSetDefaultSpecies, s.DefaultSpeciesId);
    writer.I32(kSetSuppressMask, s.AlertSuppressMask);
    writer.I32(kSetAnswerMask, s.AlertAnswerMask);
    writer.Byte(kSetShowSpecialBTS, s.ShowSpecialBTS);
    writer.Byte(kSetDebugSection, s.DebugSectionShown);
    writer.Byte(kSetMapShowIcons, s.MapShowIcons);
    for (int i = 0; i < kSettingsOverwritePointerCount; ++i)
        writer.Byte(kSetOverwritePointer + i, s.OverwritePointer[i]);
    // The Tileset Editor's choice only counts while a ROM is open.
    writer.Byte(kSetClipboardSelect, s.RomPath.empty() ? 0 : s.ClipboardSelect);
    // This last byte also brings a shorter image up to the full file size.
    writer.Byte(kSetReserved54, 0);
    return existing;
}

// Parses into a throwaway ProgramSettings, so asking for the path changes no live settings. A file
// that cannot be read gives an empty string.
std::string ReadStoredRomPath(const fs::path& configFile) {
    const auto bytes = ReadThroughDoor(configFile, FileOwner::Program).Bytes;
    if (!bytes) return {};
    ProgramSettings settings;
    // The state is ignored on purpose of the result: a sound ROM path record is used even when
    // another record is damaged.
    ParseConfigBytes(*bytes, settings);
    return settings.RomPath;
}

SettingsFileState ReadConfigFile(const fs::path& file, ProgramSettings& settings, std::string* problem) {
    const DoorRead read = ReadThroughDoor(file, FileOwner::Program);
    // Assigned on every call, whatever the outcome, so a message from an earlier read does not
    // linger in the caller's string.
    if (problem) *problem = read.Message;
    // Missing covers any read that gave no bytes, and the settings are then left untouched. The
    // message tells the caller more.
    if (!read.Bytes) return SettingsFileState::Missing;
    return ParseConfigBytes(*read.Bytes, settings);
}

SettingsFileState ReadSettingsFile(const fs::path& file, ProgramSettings& settings, std::string* problem) {
    const DoorRead read = ReadThroughDoor(file, FileOwner::Program);
    if (problem) *problem = read.Message;
    if (!read.Bytes) return SettingsFileState::Missing;
    return ParseSettingsBytes(*read.Bytes, settings);
}

// Returns true as well when the file already held these bytes and nothing was written.
bool WriteConfigFile(const fs::path& file, const ProgramSettings& settings, std::string* error) {
    return ReplaceFileIfChanged(
        file, [&](const std::vector<uint8_t>& old) { return BuildConfigBytes(settings, old); }, error);
}

bool WriteSettingsFile(const fs::path& file, const ProgramSettings& settings, std::string* error) {
    return ReplaceFileIfChanged(
        file, [&](const std::vector<uint8_t>& old) { return BuildSettingsBytes(settings, old); }, error);
}

fs::path ConfigFilePath() {
    return FilesPath("Ko_Config.ini");
}

fs::path SettingsFilePath() {
    return FilesPath("Ko_Settings.ini");
}

// Both files fill the same settings object, each its own fields, and trouble with the first does
// not stop the second. The caller passes settings that hold the defaults, since whatever is not
// read stays as it was.
SettingsLoadReport LoadSettingsFiles(ProgramSettings& settings) {
    SettingsLoadReport report;
    std::string problem;
    report.Config = ReadConfigFile(ConfigFilePath(), settings, &problem);
    if (!problem.empty()) report.LogLines.push_back("Not read: " + problem);
    // The one problem string can serve both reads because each call overwrites it.
    report.Settings = ReadSettingsFile(SettingsFilePath(), settings, &problem);
    if (!problem.empty()) report.LogLines.push_back("Not read: " + problem);
    return report;
}

// The two files are saved independently: a failure with one is logged and the other is still
// tried, so one can be new while the other stays old.
SettingsSaveReport SaveSettingsFiles(const ProgramSettings& settings) {
    SettingsSaveReport report;
    std::string error;
    report.ConfigWritten = WriteConfigFile(ConfigFilePath(), settings, &error);
    if (!report.ConfigWritten) report.LogLines.push_back(NotWrittenLogLine(ConfigFilePath().string(), error));
    // The error may still hold the first file's message here, but it is used just after a failure,
    // which sets it anew.
    report.SettingsWritten = WriteSettingsFile(SettingsFilePath(), settings, &error);
    if (!report.SettingsWritten)
        report.LogLines.push_back(NotWrittenLogLine(SettingsFilePath().string(), error));
    return report;
}
