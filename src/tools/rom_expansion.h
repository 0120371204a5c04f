#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"

// ROM expansion: whole banks of $FF appended to the file; at 128 banks (4 MB) the ROM may be
// converted to the ExLoROM layout, whose first new bank boots the game; at most 256 banks.

inline constexpr int64_t kExpansionBankSize = kBankBytes;
// The byte of the ROM's unused space: new banks are filled with it, and the tools that move data
// find room where it stands.
inline constexpr uint8_t kFreeByte = 0xFF;
inline constexpr int kLoRomBankLimit = 128;
inline constexpr int kExLoRomBankLimit = 256;
inline constexpr int kConvertAlert = 19;      // at 128 banks before any bank was added
inline constexpr int kConvertAfterAlert = 20; // at 128 banks after some were added
inline constexpr int kMaximumSizeAlert = 21;  // already 256 banks

// The preview of the dialog: the file length after adding `banks`, capped at 8 MB plus the
// copier header.
int64_t ExpandedSizePreview(int64_t fileLength, int banks, int romBase);

struct ExpansionAsk {
    // Alert 19 or 20 with the asked count and the banks still to add; true for OK.
    std::function<bool(int alert, int asked, int remaining)> Convert;
    // Alert 21.
    std::function<void()> LimitReached;
};

struct ExpansionPlan {
    std::vector<uint8_t> File; // the whole file as it is to be
    bool Changed = false;      // banks were added (the file is to be written)
    int BanksAdded = 0;
    bool Converted = false;
    std::string LogLine;
};

// What the questions decided: how many banks are added to a file of `BankCount` banks, and
// at which of them (0-based) the file is converted to the ExLoROM layout (-1: none).
struct ExpansionSteps {
    int BankCount = 0;
    int Banks = 0;
    int ConvertAt = -1;
    bool EndedEarly = false; // the limit or a refused conversion stopped it
};
// Walks `banks` (> 0) bank additions to a file of `bankCount` banks, asking the alerts as it
// reaches them.
ExpansionSteps AskRomExpansion(int bankCount, int banks, const ExpansionAsk& ask);
// The whole file `file` (copier header included, of steps.BankCount banks) with the steps applied.
// romPath: for the log line.
ExpansionPlan ApplyRomExpansion(std::vector<uint8_t> file, int romBase, const ExpansionSteps& steps,
                                const std::string& romPath);

// The bank the conversion appends: $FF, the jumps to the first bank's vectors, the internal
// header as it is in `file` (with its size byte already set), and vectors to the jumps.
std::vector<uint8_t> ConversionBank(const std::vector<uint8_t>& file, int romBase);

// Asks by the ROM file's size, then adds the banks to the file as it stands and writes it once
// when banks were added (see RebuildRomFile); a file whose size changed while the questions
// were open is refused.
struct ExpansionResult {
    ExpansionPlan Plan;
    WriteStatus Written;
};
[[nodiscard]] ExpansionResult ExpandRom(const RomProfile& profile, int banks, const ExpansionAsk& ask);
