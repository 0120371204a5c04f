/*
 * Adds whole banks to a ROM file and, on the way past 128 banks, converts it to the ExLoROM
 * layout. The work is split in two: AskRomExpansion puts the questions and records the answers as
 * steps without touching any bytes, and ApplyRomExpansion carries the steps out without asking.
 * ExpandRom joins them, asking first and applying inside RebuildRomFile, so the steps hold only
 * while the file keeps the bank count they were decided for.
 */
#include "tools/rom_expansion.h"

#include <algorithm>
#include <array>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/rom_profile.h"

namespace {

constexpr int64_t kMaximumImage = 0x800000;
// The game's three long-indirect loads ($B7) that must become short-indirect ($B1) to run from
// the upper banks.
constexpr int64_t kIndirectLoadPcs[] = {0x1D8D, 0x1DAD, 0x1DB8};
constexpr uint8_t kLongIndirectLoad = 0xB7;
constexpr uint8_t kShortIndirectLoad = 0xB1;
constexpr int64_t kRomSizeBytePc = 0x7FD7;
constexpr uint8_t kRomSize8MB = 0x0D;
constexpr int64_t kInternalHeaderPc = 0x7FC0;
constexpr int64_t kVectorsPc = 0x7FE0;
constexpr int kVectorCount = 16;
constexpr int64_t kJumpTableOffset = 0x7F80;
constexpr uint8_t kLongJump = 0x5C;
constexpr uint8_t kVectorBank = 0x80;
constexpr const char* kNothingAdded = "ROM Size limit already reached - No banks added";
constexpr const char* kNoBanks = "No banks added";
constexpr const char* kShorterThanABank = "the ROM is shorter than one bank";

// The division drops a part of a bank, so the 512 bytes of a copier header do not change the
// count.
int BankCount(const std::vector<uint8_t>& file) {
    return static_cast<int>(static_cast<int64_t>(file.size()) / kExpansionBankSize);
}

// romBase counts from 1: a base of 1 leaves pc as it is, a base of 513 skips a 512-byte header.
size_t At(int romBase, int64_t pc) {
    return static_cast<size_t>(romBase - 1 + pc);
}

// 64 banks print as $BF, since 0x40 + 0x7F is 0xBF.
std::string ReportLine(const std::vector<uint8_t>& file, const std::string& romPath) {
    return "Expanded ROM to Bank $" + HexPad(BankCount(file) + 0x7F, 2) + "   " +
           ShortenText(romPath, kShortenLongPath);
}

} // namespace

// The product is taken in 64 bits so that a large bank count cannot overflow an int before the cap
// applies.
int64_t ExpandedSizePreview(int64_t fileLength, int banks, int romBase) {
    return std::min<int64_t>(fileLength + static_cast<int64_t>(banks) * kExpansionBankSize,
                             romBase - 1 + kMaximumImage);
}

// `file` must hold its whole first bank with the vectors still in place. The 16 jumps of 4 bytes
// fill 0x7F80 to 0x7FBF, ending right where the internal header begins. Vector 1, for example, is
// copied into the jump at 0x7F84, and the new vector at 0x7FE2 points to that jump as $FF84.
std::vector<uint8_t> ConversionBank(const std::vector<uint8_t>& file, int romBase) {
    std::vector<uint8_t> bank(static_cast<size_t>(kExpansionBankSize), kFreeByte);
    for (int i = 0; i < kVectorCount; ++i) {
        const size_t jump = static_cast<size_t>(kJumpTableOffset + 4 * i);
        bank[jump] = kLongJump;
        bank[jump + 1] = file[At(romBase, kVectorsPc + 2 * i)];
        bank[jump + 2] = file[At(romBase, kVectorsPc + 2 * i + 1)];
        bank[jump + 3] = kVectorBank;
    }
    for (int64_t k = kInternalHeaderPc; k < kVectorsPc; ++k)
        bank[static_cast<size_t>(k)] = file[At(romBase, k)];
    for (int i = 0; i < kVectorCount; ++i) {
        // Offset 0x7F80 of a bank is seen by the CPU at $FF80, because a LoROM bank is mapped at
        // $8000. The low byte is stored first.
        const uint16_t target = static_cast<uint16_t>(0xFF80 + 4 * i);
        bank[static_cast<size_t>(kVectorsPc + 2 * i)] = static_cast<uint8_t>(target);
        bank[static_cast<size_t>(kVectorsPc + 2 * i + 1)] = static_cast<uint8_t>(target >> 8);
    }
    return bank;
}

// With 126 banks and 4 asked, two are counted, then the question comes at 128 with 2 remaining; OK
// sets ConvertAt to 2 and Banks ends at 4. A refusal ends with Banks at 2, so the banks before the
// limit are still added.
ExpansionSteps AskRomExpansion(int bankCount, int banks, const ExpansionAsk& ask) {
    ExpansionSteps steps;
    steps.BankCount = bankCount;
    const int asked = banks;
    int remaining = asked;
    int count = bankCount;
    while (remaining > 0) {
        if (count >= kExLoRomBankLimit) {
            // A file already above 256 banks ends the walk too, but without the alert.
            if (count == kExLoRomBankLimit && ask.LimitReached) ask.LimitReached();
            steps.EndedEarly = true;
            break;
        }
        if (count == kLoRomBankLimit) {
            const int alert = remaining == asked ? kConvertAlert : kConvertAfterAlert;
            // A missing Convert callback counts as a refusal.
            if (!ask.Convert || !ask.Convert(alert, asked, remaining)) {
                steps.EndedEarly = true;
                break;
            }
            // Banks is not yet raised, so it is the 0-based index of the bank about to be added.
            // The count then leaves 128, so the question comes once at most.
            steps.ConvertAt = steps.Banks;
        }
        ++steps.Banks;
        ++count;
        --remaining;
    }
    return steps;
}

ExpansionPlan ApplyRomExpansion(std::vector<uint8_t> file, int romBase, const ExpansionSteps& steps,
                                const std::string& romPath) {
    ExpansionPlan plan;
    for (int step = 0; step < steps.Banks; ++step) {
        if (step == steps.ConvertAt) {
            // The first load decides for all three: if it is not $B7, none of them is touched.
            if (file[At(romBase, kIndirectLoadPcs[0])] == kLongIndirectLoad)
                for (const int64_t pc : kIndirectLoadPcs)
                    file[At(romBase, pc)] = kShortIndirectLoad;
            // Set before ConversionBank runs, because the header it copies (0x7FC0 to 0x7FDF)
            // includes this byte.
            file[At(romBase, kRomSizeBytePc)] = kRomSize8MB;
            const std::vector<uint8_t> bank = ConversionBank(file, romBase);
            // The old vectors may be cleared only now that the new bank's jumps hold them.
            std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(At(romBase, kVectorsPc)), 2 * kVectorCount,
                        kFreeByte);
            file.insert(file.end(), bank.begin(), bank.end());
            plan.Converted = true;
        } else {
            file.insert(file.end(), static_cast<size_t>(kExpansionBankSize), kFreeByte);
        }
        ++plan.BanksAdded;
    }
    plan.Changed = plan.BanksAdded > 0;
    // A walk that ended early after adding some banks still reports the new size.
    plan.LogLine = steps.EndedEarly && !plan.Changed ? kNothingAdded : ReportLine(file, romPath);
    plan.File = std::move(file);
    return plan;
}

ExpansionResult ExpandRom(const RomProfile& profile, int banks, const ExpansionAsk& ask) {
    ExpansionResult result;
    const auto refuse = [&result](const std::string& why) {
        result.Written = {false, why};
        result.Plan.LogLine = "Not expanded - " + why;
        return result;
    };
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return refuse(error);
    if (rom->ImageSize() < static_cast<size_t>(kExpansionBankSize)) return refuse(kShorterThanABank);
    if (banks <= 0) {
        result.Plan.LogLine = kNoBanks;
        return result;
    }
    // The questions go by the file's size alone; the banks are added to the file as it stands
    // once they are answered, so nothing written to it meanwhile is lost.
    const int bankCount =
        static_cast<int>(static_cast<int64_t>(rom->FileBytes().size()) / kExpansionBankSize);
    // Only the bank count is needed from here on, so the reader is not held while the questions
    // are open.
    rom.reset();
    const ExpansionSteps steps = AskRomExpansion(bankCount, banks, ask);
    if (steps.Banks == 0) {
        result.Plan.LogLine = steps.EndedEarly ? kNothingAdded : kNoBanks;
        return result;
    }
    result.Written =
        RebuildRomFile(profile.RomPath, [&](std::span<const uint8_t> file, std::vector<uint8_t>& next) {
            std::vector<uint8_t> current(file.begin(), file.end());
            if (current.size() < CopierHeaderBytes(profile.RomBase) + static_cast<size_t>(kExpansionBankSize))
                return WriteStatus{false, kShorterThanABank};
            // ConvertAt and the limits were worked out from the old count; on another count the
            // conversion would land at the wrong bank.
            if (BankCount(current) != bankCount)
                return WriteStatus{
                    false, "the ROM file changed size while Expand ROM was asking; nothing was written"};
            result.Plan = ApplyRomExpansion(std::move(current), profile.RomBase, steps, profile.RomPath);
            // Copied, not moved, because the caller also gets the file in result.Plan.
            next = result.Plan.File;
            return WriteStatus{};
        });
    // The plan may have been filled before the write failed; it is cleared so that Changed and
    // BanksAdded do not report banks that are not in the file.
    if (!result.Written.ok) {
        result.Plan = {};
        result.Plan.LogLine = "Not expanded - " + result.Written.message;
    }
    return result;
}
