#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "document/rom_document.h"

// A field of a document as `rom` holds it: [start, start + size), its bytes cut short where the
// image ends.
inline DocumentField FieldAsRead(const RomReader& rom, std::string what, int64_t start, int64_t size) {
    DocumentField field{std::move(what), start, {}, size};
    for (int64_t pc = start; pc < start + size; ++pc) {
        const std::optional<uint8_t> byte = rom.Byte(pc);
        if (!byte) break;
        field.Bytes.push_back(*byte);
    }
    return field;
}

// A field as a document holds it: `bytes` at `start`.
inline DocumentField FieldHeld(std::string what, int64_t start, std::vector<uint8_t> bytes) {
    const auto size = static_cast<int64_t>(bytes.size());
    return {std::move(what), start, std::move(bytes), size};
}

// The little-endian bytes of a word.
inline std::vector<uint8_t> LittleEndianWord(uint16_t word) {
    return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
}

// One field of a record: its offset in the record, its size and its name.
struct RecordFieldPlace {
    int Offset;
    int Size;
    const char* Name;
};

// The fields of the record at `at` as `rom` holds it, each named "<prefix> <name>".
inline void AddRecordFieldsAsRead(std::vector<DocumentField>& fields, const RomReader& rom,
                                  std::span<const RecordFieldPlace> places, const std::string& prefix,
                                  int64_t at) {
    for (const RecordFieldPlace& place : places)
        fields.push_back(FieldAsRead(rom, prefix + " " + place.Name, at + place.Offset, place.Size));
}

// The same as held: the record's bytes `record`.
inline void AddRecordFieldsHeld(std::vector<DocumentField>& fields, std::span<const RecordFieldPlace> places,
                                const std::string& prefix, int64_t at, std::span<const uint8_t> record) {
    for (const RecordFieldPlace& place : places) {
        const auto from = record.begin() + place.Offset;
        fields.push_back(FieldHeld(prefix + " " + place.Name, at + place.Offset, {from, from + place.Size}));
    }
}

// A save that committed itself: what the answer to its question made of it (Yes read the document
// again, Cancel wrote nothing); nothing when the save goes on.
inline std::optional<DocumentSaveResult> AnsweredSave(RomDocument& document, const RomProfile& profile,
                                                      const AsReadCommit& commit) {
    if (commit.Answer == AsReadAnswer::ReadAgain) {
        document.Reload(profile);
        return DocumentSaveResult{DocumentSaveOutcome::ReadAgain, {}, {}};
    }
    if (commit.Answer == AsReadAnswer::WriteNothing)
        return DocumentSaveResult{DocumentSaveOutcome::NotWritten, {}, {}};
    return std::nullopt;
}

// [start, end) of each field `document` would write now (its edits): what a save of them writes.
inline std::vector<std::pair<int64_t, int64_t>> EditedRanges(const RomDocument& document) {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (const DocumentField& field : document.Edits())
        ranges.emplace_back(field.Start, field.Start + static_cast<int64_t>(field.Bytes.size()));
    return ranges;
}
