#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The data watcher: two slots, each an address and a size (1-$FF bytes) of the ROM file that
// the housekeeping tick reads again and compares with a snapshot. A change still there on four
// consecutive checks is reported with each changed byte's snapshot and new value; a reported
// byte stays quiet while it keeps the value reported.

inline constexpr int kWatchSlots = 2;
inline constexpr int kWatchChecksBeforeReport = 3; // quiet checks before the 4th reports

// Reads `count` bytes at a PC offset of the open ROM; nullopt when they cannot be read.
using WatchReader = std::function<std::optional<std::vector<uint8_t>>(int64_t pc, int count)>;

struct WatchSlot {
    std::string AddressText; // the box's text: 6 characters, else the slot is inactive
    std::string SizeText;    // hex, 1-$FF
    int64_t Address = 0;     // PC offset of the address text
    std::vector<uint8_t> Snapshot;
    // Per position the value last reported, taken from each new snapshot so that a change to
    // any value, $00 included, is reported.
    std::vector<uint8_t> Remembered;
    int ChangeCount = 0;
    bool ReportShown = false; // its message box is open: no check runs

    int Size() const;
    bool Active() const { return Size() >= 1 && AddressText.size() == 6; }
};

struct DataWatcher {
    std::array<WatchSlot, kWatchSlots> Slots;
};

// A box changed: every active slot takes a snapshot of its bytes (a slot that cannot be read
// keeps its old one). addressToPc turns the address text into a PC offset.
void TakeWatchSnapshots(DataWatcher& watcher, const WatchReader& read,
                        const std::function<int64_t(const std::string&)>& addressToPc);

// One check of one slot; the report's text ("Address", two tabs, "Old", a tab, "New", a line
// feed, then one line-feed-led line per changed byte) when the change is reported now.
std::optional<std::string> CheckWatchedRomData(WatchSlot& slot, const WatchReader& read);

// Reads `count` bytes at a 0-based offset of the file at path, without reading the rest of the
// file; nullopt when they are not all there.
std::optional<std::vector<uint8_t>> ReadFileBytesAt(const std::string& path, int64_t fileOffset, int count);
