/*
 * Gathers the bytes a save has to find unchanged: first the read parts its writes overlap, then
 * whatever written ranges those leave uncovered.
 */
#include "graphics/tileset_as_read.h"

#include <algorithm>

RomBytesAsRead AsReadOfWrites(const RomBytesAsRead& read, const RomWriteTransaction& write,
                              const RomReader& saveStart) {
    const auto ranges = write.WrittenRanges();
    RomBytesAsRead touched;
    for (const RomBytesAsRead::Part& part : read.Parts)
        if (std::ranges::any_of(ranges,
                                [&](const auto& r) { return r.first < part.End && part.Start < r.second; }))
            touched.Parts.push_back(part);
    // Coverage is asked of the parts kept above, so they must be gathered first.
    for (const auto& [start, end] : ranges)
        if (!touched.Covers(start, end)) touched.Add(saveStart, "space the save took", start, end);
    return touched;
}
