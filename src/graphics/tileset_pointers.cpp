/*
 * Turns ROM addresses into hex text and back for the pointer boxes and the converter, and keeps
 * the list of block starts in step with the pointers. Text that is too short or out of range comes
 * back as nullopt or an empty string instead of a number. For the list, PointersInUse gathers the
 * addresses still referenced and FixTilesetEntryLines uses them to decide whether an old start may
 * go. It works on lines in memory, between ReadEntryLines and WriteEntryLines.
 */
#include "graphics/tileset_pointers.h"

#include <algorithm>
#include <fstream>

#include "core/hex_address.h"
#include "graphics/tile_files.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "render/cre_offsets.h"
#include "room/tileset_table.h"

namespace {

bool AllHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

// The value of a data line's first six characters, or nullopt for any other line.
std::optional<int64_t> DataLineValue(std::string_view line) {
    if (line.size() < 6 || !AllHex(line.substr(0, 6))) return std::nullopt;
    return HexValue(line.substr(0, 6));
}

} // namespace

std::string PointerBoxText(int64_t pc) {
    return HexPad(PcToSnes(pc), 6);
}

// Bank and address are judged apart. With 2F8000 the address passes but the bank is below $80, so
// the text is taken only for a CRE slot on ExLoROM; AF7FFF fails for every slot because its
// address is below $8000.
std::optional<int64_t> PointerBoxPc(std::string_view text, int slot, bool exLoRom) {
    if (text.size() != 6 || !AllHex(text)) return std::nullopt;
    const uint32_t value = HexValue(text);
    const auto bank = static_cast<uint8_t>(value >> 16);
    const auto address = static_cast<uint16_t>(value & 0xFFFF);
    if (address < 0x8000) return std::nullopt;
    const bool entrySlot = slot >= kSlotSceTable;
    if (bank < 0x80 && (entrySlot || !exLoRom)) return std::nullopt;
    return SnesToPc(address, bank, exLoRom);
}

std::optional<std::string> ConvertLoRomText(std::string_view text, bool exLoRom) {
    if (text.size() < 6) return std::nullopt;
    const uint32_t value = HexValue(text);
    // The last four characters are the address inside the bank, so a longer text is still judged
    // by its low word.
    const uint32_t word = HexValue(text.substr(text.size() - 4));
    if ((value >= 0x800000 || exLoRom) && word >= 0x8000) return HexPad(SnesTextToPc(text, exLoRom), 6);
    return std::string();
}

std::optional<std::string> ConvertPcText(std::string_view text, bool exLoRom) {
    if (text.size() < 6) return std::nullopt;
    const uint32_t value = HexValue(text);
    if (value < (exLoRom ? 0x800000u : 0x400000u)) return HexPad(PcTextToSnes(text), 6);
    return std::string();
}

std::vector<int64_t> PointersInUse(const RomReader& rom, uint8_t romVariantByte, uint8_t romFlagBits,
                                   int tilesetCount) {
    std::vector<int64_t> pointers;
    for (int n = 0; n < tilesetCount; ++n) {
        const int32_t entry = FindTilesetEntry(rom, romVariantByte, n);
        // tilesetCount is only an upper limit: the first tileset without an entry ends the walk.
        if (entry == 0) break;
        for (int k = 0; k < 3; ++k)
            if (const std::optional<int64_t> pc = rom.PointerAt(entry + 3 * k)) pointers.push_back(*pc);
    }
    // The game's code pair, and every CRE set's pair where the ROM has sets.
    const auto add = [&pointers](const std::optional<CreOffsets>& cre) {
        if (!cre) return;
        pointers.push_back(cre->CRETableOffset);
        pointers.push_back(cre->CREGraphicsOffset);
    };
    add(FindCreOffsets(rom, 0, 0));
    const int mode = romFlagBits & 3;
    if (mode == 1 || mode == 2)
        for (int set = 0; set < 4; ++set)
            add(FindCreOffsets(rom, romFlagBits, set));
    return pointers;
}

std::vector<std::string> FixTilesetEntryLines(std::vector<std::string> lines,
                                              const std::vector<int64_t>& inUse, int64_t newPc,
                                              int64_t oldPc) {
    // Without this return, an address missing from `inUse` would have its line erased and put back
    // as bare digits, losing any text after them.
    if (newPc == oldPc) return lines;
    if (std::find(inUse.begin(), inUse.end(), oldPc) == inUse.end())
        std::erase_if(lines, [oldPc](const std::string& line) { return DataLineValue(line) == oldPc; });
    if (std::any_of(lines.begin(), lines.end(),
                    [newPc](const std::string& line) { return DataLineValue(line) == newPc; }))
        return lines;
    // Before the first data line of a higher address; else after the last data line.
    size_t at = lines.size();
    // Stays set only when no higher address was found. With 010000 and 030000 listed, 020000 goes
    // before 030000, while 040000 goes right after it, ahead of any closing comment lines. A list
    // without data lines gets the new one at its end.
    std::optional<size_t> lastData;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::optional<int64_t> value = DataLineValue(lines[i]);
        if (!value) continue;
        if (*value > newPc) {
            at = i;
            lastData.reset();
            break;
        }
        lastData = i;
    }
    if (lastData) at = *lastData + 1;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), HexPad(newPc, 6));
    return lines;
}

std::vector<std::string> ReadEntryLines(const std::string& path) {
    return ReadTextLines(path);
}

std::string WriteEntryLines(const std::string& path, const std::vector<std::string>& lines) {
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return ReplaceOrCreateFile(path, bytes).message;
}
