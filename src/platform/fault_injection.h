#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a test puts in the way of the program's file writes and outside programs, and what it
// counts of them. The program installs none, and every writer then goes its usual way; a test
// fills one and installs it, and the writers consult it.
struct FaultInjection {
    // Every ROM write fails, as on a full disk, once it has written this many bytes of its new file.
    std::optional<size_t> failRomWritesAfter;
    // Runs twice in every ROM write once its new file is written, as another program writing the
    // ROM then would: before the file is compared for the rename, and after that compare, before
    // the last look at its stamp.
    std::function<void()> duringRomWrite;
    // Stand in for the desktop's opening of a file and for the start of an outside program.
    std::function<bool(const std::string& path)> openWithDesktop;
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startDetached;
    // How many times a ROM file was read whole, and how many new files were flushed to disk
    // before their rename.
    std::atomic<uint64_t> romFileReads{0};
    // How many times a ROM write read only the ranges it compares, the kept image standing for the
    // rest of the file.
    std::atomic<uint64_t> romRangeReads{0};
    std::atomic<uint64_t> filesFlushed{0};
};

// The installed object; nullptr while none is (always, in the program).
FaultInjection* InstalledFaultInjection();
// Installs `faults` (nullptr removes it) and returns the object it replaces.
FaultInjection* InstallFaultInjection(FaultInjection* faults);
