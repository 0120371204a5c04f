#include "tools/rom_expansion.h"

#include <algorithm>
#include <array>

#include "core/file_services.h"
#include "core/hex_address.h"

namespace {

constexpr uint8_t kFreeByte = 0xFF;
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

int BankCount(const std::vector<uint8_t>& file) {
    return static_cast<int>(static_cast<int64_t>(file.size()) / kExpansionBankSize);
}

size_t At(int romBase, int64_t pc) {
    return static_cast<size_t>(romBase - 1 + pc);
}

std::string ReportLine(const std::vector<uint8_t>& file, const std::string& romPath) {
    return "Expanded ROM to Bank $" + HexPad(BankCount(file) + 0x7F, 2) + "   " +
           ShortenText(romPath, kShortenLongPath);
}

} // namespace

int64_t ExpandedSizePreview(int64_t fileLength, int banks, int romBase) {
    return std::min<int64_t>(fileLength + static_cast<int64_t>(banks) * kExpansionBankSize,
                             romBase - 1 + kMaximumImage);
}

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
        const uint16_t target = static_cast<uint16_t>(0xFF80 + 4 * i);
        bank[static_cast<size_t>(kVectorsPc + 2 * i)] = static_cast<uint8_t>(target);
        bank[static_cast<size_t>(kVectorsPc + 2 * i + 1)] = static_cast<uint8_t>(target >> 8);
    }
    return bank;
}

ExpansionPlan PlanRomExpansion(std::vector<uint8_t> file, int romBase, int banks, const std::string& romPath,
                               const ExpansionAsk& ask) {
    ExpansionPlan plan;
    const int asked = banks;
    if (asked <= 0) {
        plan.File = std::move(file);
        plan.LogLine = "No banks added";
        return plan;
    }
    int remaining = asked;
    bool endedEarly = false;
    while (remaining > 0) {
        const int count = BankCount(file);
        if (count >= kExLoRomBankLimit) {
            if (count == kExLoRomBankLimit && ask.LimitReached) ask.LimitReached();
            endedEarly = true;
            break;
        }
        if (count == kLoRomBankLimit) {
            const int alert = remaining == asked ? kConvertAlert : kConvertAfterAlert;
            if (!ask.Convert || !ask.Convert(alert, asked, remaining)) {
                endedEarly = true;
                break;
            }
            if (file[At(romBase, kIndirectLoadPcs[0])] == kLongIndirectLoad)
                for (const int64_t pc : kIndirectLoadPcs)
                    file[At(romBase, pc)] = kShortIndirectLoad;
            file[At(romBase, kRomSizeBytePc)] = kRomSize8MB;
            const std::vector<uint8_t> bank = ConversionBank(file, romBase);
            std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(At(romBase, kVectorsPc)), 2 * kVectorCount,
                        kFreeByte);
            file.insert(file.end(), bank.begin(), bank.end());
            plan.Converted = true;
        } else {
            file.insert(file.end(), static_cast<size_t>(kExpansionBankSize), kFreeByte);
        }
        ++plan.BanksAdded;
        --remaining;
    }
    plan.Changed = plan.BanksAdded > 0;
    plan.LogLine = endedEarly && !plan.Changed ? kNothingAdded : ReportLine(file, romPath);
    plan.File = std::move(file);
    return plan;
}

ExpansionResult ExpandRom(const RomProfile& profile, int banks, const ExpansionAsk& ask) {
    ExpansionResult result;
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) {
        result.Written = {false, error};
        result.Plan.LogLine = "Not expanded - " + error;
        return result;
    }
    const std::span<const uint8_t> bytes = rom->FileBytes();
    if (rom->ImageSize() < static_cast<size_t>(kExpansionBankSize)) {
        result.Written = {false, "the ROM is shorter than one bank"};
        result.Plan.LogLine = "Not expanded - the ROM is shorter than one bank";
        return result;
    }
    result.Plan = PlanRomExpansion(std::vector<uint8_t>(bytes.begin(), bytes.end()), profile.RomBase, banks,
                                   profile.RomPath, ask);
    if (result.Plan.Changed) {
        result.Written = ReplaceWholeFile(profile.RomPath, result.Plan.File);
        if (!result.Written.ok) result.Plan.LogLine = "Not expanded - " + result.Written.message;
    }
    return result;
}
