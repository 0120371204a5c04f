#pragma once
#include <cstdint>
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
