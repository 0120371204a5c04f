/*
 * Translates an enemy species record between its 64 bytes and the texts of the window's boxes, and
 * reads and writes it in the ROM. One field table drives both conversions, so a text's position in
 * the array is its field's position in the table. Reading goes from species id to file position to
 * bytes, then follows the record's name pointer into a second bank. Writing goes through a single
 * transaction helper that also serves other data kept within one bank.
 */
#include "document/species_record.h"

#include <cctype>

#include "core/hex_address.h"

namespace {

using K = SpeciesFieldKind;

// The rows cover $00 to $3F without gap or overlap, so converting texts to bytes sets the whole
// record. Row order must match the kField indexes in the header. A dropped row would still
// compile: the array's last element would become a zeroed Word at offset 0, and its text would
// overwrite the first field.
constexpr std::array<SpeciesField, kSpeciesFieldCount> kFields = {{
    {0x00, K::Word, "EnemyGFXSize1", -1},      {0x02, K::Word, "EnemyPalette1", -1},
    {0x04, K::Word, "EnemyEnergy1", -1},       {0x06, K::Word, "EnemyDamage1", -1},
    {0x08, K::Word, "EnemyWidth1", -1},        {0x0A, K::Word, "EnemyHeight1", -1},
    {0x0C, K::Byte, "EnemyBank1", -1},         {0x0D, K::Byte, "EnemyHurt1", -1},
    {0x0E, K::Word, "EnemySound1", -1},        {0x10, K::Word, "EnemyUnusedPointer1", 0},
    {0x12, K::Word, "EnemyInitAI1", -1},       {0x14, K::Word, "EnemyParts1", -1},
    {0x16, K::Word, "EnemyUnusedPointer1", 1}, {0x18, K::Word, "EnemyMainAI1", -1},
    {0x1A, K::Word, "EnemyGrappleAI1", -1},    {0x1C, K::Word, "EnemyHurtAI1", -1},
    {0x1E, K::Word, "EnemyFrozenAI1", -1},     {0x20, K::Word, "EnemyXRayAI1", -1},
    {0x22, K::Word, "EnemyDeath1", -1},        {0x24, K::Word, "EnemyUnusedPointer1", 2},
    {0x26, K::Word, "EnemyUnusedPointer1", 3}, {0x28, K::Word, "EnemyPBAI1", -1},
    {0x2A, K::Word, "EnemyUnusedPointer1", 4}, {0x2C, K::Word, "EnemyUnusedPointer1", 5},
    {0x2E, K::Word, "EnemyUnusedPointer1", 6}, {0x30, K::Word, "EnemyTouchAI1", -1},
    {0x32, K::Word, "EnemyShotAI1", -1},       {0x34, K::Word, "EnemyUnusedPointer1", 7},
    {0x36, K::LongPointer, "EnemyGFX1", -1},   {0x39, K::Byte, "EnemyLayer1", -1},
    {0x3A, K::Word, "EnemyDrops1", -1},        {0x3C, K::Word, "EnemyWeak1", -1},
    {0x3E, K::Word, "EnemyName1", -1},
}};

// Keeps the end of a text that is too long: at width 4, "12345" becomes "2345" and "5" becomes
// "0005".
std::string PadLeft(std::string_view text, size_t width) {
    if (text.size() >= width) return std::string(text.substr(text.size() - width));
    return std::string(width - text.size(), '0') + std::string(text);
}

} // namespace

const std::array<SpeciesField, kSpeciesFieldCount>& SpeciesFields() {
    return kFields;
}

SpeciesFieldTexts SpeciesTextsFromBytes(const SpeciesHeaderBytes& bytes) {
    SpeciesFieldTexts texts;
    for (size_t i = 0; i < kFields.size(); ++i) {
        const SpeciesField& f = kFields[i];
        const auto at = static_cast<size_t>(f.Offset);
        switch (f.Kind) {
        case K::Word:
            texts[i] = HexPad(bytes[at + 1], 2) + HexPad(bytes[at], 2);
            break;
        case K::Byte:
            texts[i] = HexPad(bytes[at], 2);
            break;
        case K::LongPointer:
            texts[i] = HexPad(bytes[at + 2], 2) + HexPad(bytes[at + 1], 2) + HexPad(bytes[at], 2);
            break;
        }
    }
    return texts;
}

uint8_t HexPairValue(std::string_view pair) {
    return static_cast<uint8_t>(HexValue(pair.substr(0, 2)));
}

SpeciesHeaderBytes SpeciesBytesFromTexts(const SpeciesFieldTexts& texts) {
    SpeciesHeaderBytes bytes{};
    for (size_t i = 0; i < kFields.size(); ++i) {
        const SpeciesField& f = kFields[i];
        // Padding to the exact width keeps the substr positions below in range; substr throws when
        // it starts past the end of a shorter text.
        const std::string text = PadLeft(texts[i], static_cast<size_t>(f.Digits()));
        const auto at = static_cast<size_t>(f.Offset);
        const std::string_view t = text;
        switch (f.Kind) {
        case K::Word:
            bytes[at] = HexPairValue(t.substr(2, 2));
            bytes[at + 1] = HexPairValue(t.substr(0, 2));
            break;
        case K::Byte:
            bytes[at] = HexPairValue(t);
            break;
        case K::LongPointer:
            // The text runs bank, high, low while the record stores low, high, bank: "B01234" is
            // written as $34, $12, $B0.
            bytes[at] = HexPairValue(t.substr(4, 2));
            bytes[at + 1] = HexPairValue(t.substr(2, 2));
            bytes[at + 2] = HexPairValue(t.substr(0, 2));
            break;
        }
    }
    return bytes;
}

// Unlike the record fields, the text is not padded first, so short texts use a character twice:
// "5" gives $0505. An empty text gives 0.
uint16_t BoxAddress(std::string_view text) {
    const std::string_view low = text.size() >= 2 ? text.substr(text.size() - 2) : text;
    return static_cast<uint16_t>(HexPairValue(text.substr(0, 2)) << 8 | HexPairValue(low));
}

int64_t SpeciesRecordPc(uint16_t imageId, const RomProfile& profile) {
    return SnesToPc(imageId, kSpeciesBank, profile);
}

int64_t SpeciesDataPc(uint16_t pointer, const RomProfile& profile) {
    return SnesToPc(pointer, kSpeciesDataBank, profile);
}

SpeciesRecordRead ReadSpeciesRecord(const RomReader& rom, const RomProfile& profile, uint16_t imageId) {
    SpeciesRecordRead read;
    const int64_t pc = SpeciesRecordPc(imageId, profile);
    const std::optional<std::vector<uint8_t>> bytes = rom.Bytes(pc, kSpeciesHeaderSize);
    if (!bytes) {
        read.Error = "Species $" + HexPad(imageId, 4) + ": record outside the ROM";
        return read;
    }
    std::copy(bytes->begin(), bytes->end(), read.Bytes.begin());
    // The name pointer is the word at $3E, low byte first.
    const auto namePointer = static_cast<uint16_t>(read.Bytes[0x3E] | read.Bytes[0x3F] << 8);
    // A name that can't be read leaves Name empty without setting Error, so Ok() still holds and
    // the record's bytes remain usable.
    if (const auto name = rom.Bytes(SpeciesDataPc(namePointer, profile), kSpeciesNameLength))
        for (uint8_t c : *name)
            read.Name.push_back(static_cast<char>(c));
    return read;
}

WriteStatus WriteWithinBank(const RomProfile& profile, int64_t pc, std::span<const uint8_t> bytes) {
    RomWriteTransaction tx(profile);
    // The allowed range ends one past the last byte, at pc plus the size, so it fits the bytes
    // given exactly.
    tx.AllowWithinBank(pc, pc + static_cast<int64_t>(bytes.size()));
    tx.Write(pc, bytes);
    return tx.Commit();
}

WriteStatus WriteSpeciesRecord(const RomProfile& profile, uint16_t imageId, const SpeciesHeaderBytes& bytes) {
    return WriteWithinBank(profile, SpeciesRecordPc(imageId, profile), bytes);
}
