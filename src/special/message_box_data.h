#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/rom_access.h"

// The game's message boxes. A table of 6-byte entries in bank $85 (listing word, box kind,
// tilemap pointer) is reached through three operands in the game's code, each the bank-$85
// address of one word of entry 0. A message is a tilemap of 32 words a row; its box kind
// names the border row drawn above and below it, shared by every message of that kind.

inline constexpr int64_t kMessageKindOperandPc = 0x28251;
inline constexpr int64_t kMessageListOperandPc = 0x28255;
inline constexpr int64_t kMessageTilemapOperandPc = 0x282F2;
inline constexpr uint8_t kMessageBank = 0x85;
inline constexpr int kMessageEntrySize = 6;
inline constexpr uint16_t kSmallBoxKind = 0x825A;
inline constexpr uint16_t kLargeBoxKind = 0x8289;
inline constexpr int64_t kSmallBorderPc = 0x28000;
inline constexpr int64_t kLargeBorderPc = 0x28040;
inline constexpr int64_t kMessageSheetPc = 0xD3200; // 256 2bpp tiles
inline constexpr int kMessageRowCells = 32;
inline constexpr int kMessageMinLength = 64;
inline constexpr int kMessageMaxLength = 256;

// The number of messages: entries while the listing word is $8000 or more. 0, and a reason in
// *failure, when the operand or the table cannot be read.
int CountMessages(const RomReader& rom, std::string* failure = nullptr);

struct MessageBox {
    std::string Failure; // set when the message cannot be read; nothing else is then valid
    uint16_t Kind = 0;
    int LeftMargin = 3;
    int RightMargin = 3;
    int TopRow = 1;  // canvas row above the top border
    int Length = 64; // bytes of the tilemap, 64..256
    // Where the border row was read and is saved; -1 for a kind without a border place, whose
    // border is then shown as the previous message's and never written.
    int64_t BorderPc = -1;
    std::array<uint16_t, kMessageRowCells> Border{};
    int64_t MessagePc = 0;
    std::vector<uint16_t> Tilemap; // Length / 2 words
};

// Message `index` (from 0). A kind that is neither small nor large keeps the margins and the
// shown border of `previous` (when given).
MessageBox ReadMessage(const RomReader& rom, int index, const MessageBox* previous = nullptr);

// The word under canvas pixel (x, y) of the 256 x 64 canvas (clamped into it), or nullptr
// where painting and picking do nothing: outside the margins, outside the box, or on the
// border of a kind that has no border place.
uint16_t* MessageCell(MessageBox& box, int x, int y);

// Stages the border row (when its kind has a place) and the message, each within its own space.
void StageMessage(RomWriteTransaction& transaction, const MessageBox& box);
// The same in one transaction.
[[nodiscard]] WriteStatus SaveMessage(const RomProfile& profile, const MessageBox& box);
