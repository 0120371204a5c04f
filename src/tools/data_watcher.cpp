/*
 * Keeps a snapshot of each watched range and compares later reads with it, reporting a difference
 * once it has lasted. TakeWatchSnapshots must have filled a slot before CheckWatchedRomData can
 * find anything; both get their bytes through the caller's reader.
 */
#include "tools/data_watcher.h"

#include <fstream>

#include "core/hex_address.h"
#include "platform/file_read.h"

// Only the low byte counts, so "100" gives 0 and makes the slot inactive.
int WatchSlot::Size() const {
    if (SizeText.empty()) return 0;
    return static_cast<int>(HexValue(SizeText) & 0xFF);
}

void TakeWatchSnapshots(DataWatcher& watcher, const WatchReader& read,
                        const std::function<int64_t(const std::string&)>& addressToPc) {
    for (WatchSlot& slot : watcher.Slots) {
        if (!slot.Active()) continue;
        const int64_t address = addressToPc(slot.AddressText);
        std::optional<std::vector<uint8_t>> bytes = read(address, slot.Size());
        if (!bytes) continue;
        // Set only after a successful read, so that Address and Snapshot keep describing the same
        // bytes.
        slot.Address = address;
        slot.Snapshot = *bytes;
        slot.Remembered = *bytes;
        slot.ChangeCount = 0;
    }
}

std::optional<std::string> CheckWatchedRomData(WatchSlot& slot, const WatchReader& read) {
    if (!slot.Active() || slot.ReportShown) return std::nullopt;
    const int size = slot.Size();
    if (static_cast<int>(slot.Snapshot.size()) < size) return std::nullopt; // no snapshot yet
    const std::optional<std::vector<uint8_t>> current = read(slot.Address, size);
    if (!current || static_cast<int>(current->size()) < size) return std::nullopt;
    std::string report;
    for (int k = 0; k < size; ++k) {
        const auto at = static_cast<size_t>(k);
        const uint8_t now = (*current)[at];
        if (now == slot.Snapshot[at] || now == slot.Remembered[at]) continue;
        // The counter belongs to the slot and rises once per check, whichever byte differs. A
        // lasting change from $10 to $20 takes it to 1, 2 and 3; the fourth check passes here and
        // lists all the changed bytes.
        if (slot.ChangeCount < kWatchChecksBeforeReport) {
            ++slot.ChangeCount;
            return std::nullopt;
        }
        report += "\n$" + HexPad(slot.Address + k, 6) + "\t\t$" + HexPad(slot.Snapshot[at], 2) + "\t$" +
                  HexPad(now, 2);
        slot.Remembered[at] = now;
    }
    // Also reached when nothing new differs, so an interrupted change starts counting again.
    slot.ChangeCount = 0;
    if (report.empty()) return std::nullopt;
    return "Address\t\tOld\tNew\n" + report;
}

std::optional<std::vector<uint8_t>> ReadFileBytesAt(const std::string& path, int64_t fileOffset, int count) {
    // Negative values must be stopped before the unsigned casts make them huge.
    if (fileOffset < 0 || count < 0) return std::nullopt;
    auto bytes =
        ReadFileRange(path, FileOwner::User, static_cast<uint64_t>(fileOffset), static_cast<size_t>(count));
    if (!bytes || bytes->size() != static_cast<size_t>(count)) return std::nullopt;
    return bytes;
}
