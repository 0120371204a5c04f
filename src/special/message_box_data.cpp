/*
 * Counts, reads, edits and stores message boxes. The three operands point at different words of
 * the same first entry, so a single displacement of 6 bytes a message serves the kind and tilemap
 * tables alike. Reading fills a box with its geometry, border and cells; painting goes through
 * pointers into that box; staging writes the box back to the offsets it was read from.
 */
#include "special/message_box_data.h"

#include <algorithm>

#include "core/hex_address.h"

namespace {

// The PC offset of the table word an operand addresses, or -1.
int64_t OperandTarget(const RomReader& rom, int64_t operandPc) {
    const std::optional<uint16_t> address = rom.Word(operandPc);
    // ROM data appears in the upper half of the bank, so an address below $8000 cannot name a
    // table.
    if (!address || *address < 0x8000) return -1;
    return rom.SnesToPc(*address, kMessageBank);
}

} // namespace

int CountMessages(const RomReader& rom, std::string* failure) {
    const int64_t list = OperandTarget(rom, kMessageListOperandPc);
    if (list < 0) {
        if (failure) *failure = "the message list operand at $028255 is not a bank-$85 address";
        return 0;
    }
    int count = 0;
    // The table lies in one bank: a list that does not end within it is damaged.
    while (true) {
        const int64_t at = list + kMessageEntrySize * count;
        // The whole listing word must fit in the bank: a list starting $7FF0 into it can hold
        // three entries, as the fourth word would end at $8004.
        if ((list & 0x7FFF) + kMessageEntrySize * count + 2 > 0x8000) break;
        const std::optional<uint16_t> word = rom.Word(at);
        // The entries counted so far are still returned along with the reason.
        if (!word) {
            if (failure) *failure = "the message table runs past the end of the ROM";
            return count;
        }
        if (*word < 0x8000) break;
        ++count;
    }
    return count;
}

MessageBox ReadMessage(const RomReader& rom, int index, const MessageBox* previous) {
    MessageBox box;
    const int64_t kinds = OperandTarget(rom, kMessageKindOperandPc);
    const int64_t tilemaps = OperandTarget(rom, kMessageTilemapOperandPc);
    if (kinds < 0 || tilemaps < 0) {
        box.Failure = "a message table operand is not a bank-$85 address";
        return box;
    }
    const int64_t entry = static_cast<int64_t>(kMessageEntrySize) * index;
    const std::optional<uint16_t> kind = rom.Word(kinds + entry);
    const std::optional<uint16_t> here = rom.Word(tilemaps + entry);
    // No length is stored; it is the distance to the next entry's tilemap, so even the last
    // message needs a readable entry after it.
    const std::optional<uint16_t> next = rom.Word(tilemaps + entry + kMessageEntrySize);
    if (!kind || !here || !next) {
        box.Failure = "the entry of message " + std::to_string(index + 1) + " lies outside the ROM";
        return box;
    }
    box.Kind = *kind;
    if (box.Kind == kSmallBoxKind) {
        box.BorderPc = kSmallBorderPc;
        box.LeftMargin = 3;
        box.RightMargin = 3;
    } else if (box.Kind == kLargeBoxKind) {
        box.BorderPc = kLargeBorderPc;
        box.LeftMargin = 6;
        box.RightMargin = 7;
    } else if (previous) {
        box.LeftMargin = previous->LeftMargin;
        box.RightMargin = previous->RightMargin;
        // BorderPc stays -1 here, so this copy serves display only and StageMessage skips it.
        box.Border = previous->Border;
    }
    if (box.BorderPc >= 0) {
        for (int c = 0; c < kMessageRowCells; ++c) {
            const std::optional<uint16_t> w = rom.Word(box.BorderPc + 2 * c);
            if (!w) {
                box.Failure = "the border row lies outside the ROM";
                return box;
            }
            box.Border[static_cast<size_t>(c)] = *w;
        }
    }
    // The signed difference makes a next pointer that lies lower count as negative, which the
    // clamp turns into 64. Pointers $9000 and $90C0 give 192, three rows.
    const int difference = static_cast<int16_t>(static_cast<uint16_t>(*next - *here));
    box.Length = std::clamp(difference, kMessageMinLength, kMessageMaxLength);
    // Messages of three rows or more start one row higher, so that four rows with both borders
    // still fit the canvas of eight rows.
    box.TopRow = box.Length < 192 ? 1 : 0;
    if (*here < 0x8000 || *here + box.Length > 0x10000) {
        box.Failure = "the tilemap pointer $" + HexPad(*here, 4) + " of message " +
                      std::to_string(index + 1) + " does not lead to a tilemap within bank $85";
        return box;
    }
    box.MessagePc = rom.SnesToPc(*here, kMessageBank);
    for (int k = 0; k < box.Length / 2; ++k) {
        const std::optional<uint16_t> w = rom.Word(box.MessagePc + 2 * k);
        if (!w) {
            box.Failure =
                "the tilemap of message " + std::to_string(index + 1) + " runs past the end of the ROM";
            box.Tilemap.clear();
            return box;
        }
        box.Tilemap.push_back(*w);
    }
    return box;
}

// The pointer leads into the box itself, so it holds only as long as the box lives and its Tilemap
// is not resized.
uint16_t* MessageCell(MessageBox& box, int x, int y) {
    const int column = std::clamp(x, 0, 255) / 8;
    const int row = std::clamp(y, 0, 63) / 8;
    if (column < box.LeftMargin || column > 31 - box.RightMargin) return nullptr;
    // Rows below the top border: the message's rows, then the bottom border right after a
    // whole number of rows; a partial last row takes no paint.
    const int d = row - box.TopRow;
    // Example: 128 bytes give TopRow 1 and two whole rows, so canvas row 2 is the top border, rows
    // 3 and 4 the message and row 5 the bottom border.
    const int wholeRows = box.Length / 64;
    const bool exactRows = box.Length % 64 == 0;
    const bool border = d == 1 || (exactRows && d == wholeRows + 2);
    // Both borders share one array, so painting either one changes the other.
    if (border) return box.BorderPc >= 0 ? &box.Border[static_cast<size_t>(column)] : nullptr;
    if (d >= 2 && d <= wholeRows + 1) {
        const size_t cell = static_cast<size_t>(column + kMessageRowCells * (d - 2));
        if (cell < box.Tilemap.size()) return &box.Tilemap[cell];
    }
    return nullptr;
}

// Expects a box read without Failure, since MessagePc and Tilemap are filled in last by
// ReadMessage. A border edit reaches all messages of the same kind.
void StageMessage(RomWriteTransaction& transaction, const MessageBox& box) {
    if (box.BorderPc >= 0) {
        transaction.AllowWithinBank(box.BorderPc, box.BorderPc + 2 * kMessageRowCells);
        for (int c = 0; c < kMessageRowCells; ++c)
            transaction.WriteWord(box.BorderPc + 2 * c, box.Border[static_cast<size_t>(c)]);
    }
    transaction.AllowWithinBank(box.MessagePc, box.MessagePc + box.Length);
    for (size_t k = 0; k < box.Tilemap.size(); ++k)
        transaction.WriteWord(box.MessagePc + 2 * static_cast<int64_t>(k), box.Tilemap[k]);
}

WriteStatus SaveMessage(const RomProfile& profile, const MessageBox& box) {
    RomWriteTransaction transaction(profile);
    StageMessage(transaction, box);
    return transaction.Commit();
}
