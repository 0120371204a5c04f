/*
 * Measures the places a special editor may write and guards a save against growing past them
 * unasked. SaveGuardedWrites first looks up every write among the measured places, then asks one
 * question for all that grew, and only then stages the writes in a transaction and commits them.
 * When the caller passes what its window read, the commit goes through the caller's own function,
 * which can also end in a new read or a cancel. Blocks an editor changes are loaded here too, with
 * a zero-filled stand-by on failure.
 */
#include "special/special_space_guard.h"

#include <algorithm>
#include <utility>

#include "core/hex_address.h"
#include "core/space_text.h"

namespace {
std::string PcText(int64_t pc) {
    return "$" + HexPad(pc, 6);
}
} // namespace

bool SpaceGuard::MeasureBlock(const std::string& name, const CompressionSession& session, int romBase,
                              int64_t pc) {
    CompressionSizes sizes;
    const int32_t size = GetCompressedSize(session, romBase + pc, sizes);
    // Nothing is recorded for a corrupt block, but a place recorded at this address before stays.
    if (size <= 0) return false;
    MeasurePlace(name, pc, size, true);
    return true;
}

void SpaceGuard::MeasurePlace(std::string name, int64_t pc, int64_t oldSize, bool block) {
    const auto same = [pc](const GuardedPlace& place) { return place.Pc == pc; };
    // Keeps at most one place for an address; one measured again moves to the end of the list, and
    // so to the end of Places().
    std::erase_if(places_, same);
    places_.push_back(GuardedPlace{std::move(name), pc, oldSize, block});
}

const GuardedPlace* SpaceGuard::PlaceAt(int64_t pc) const {
    // Only an exact start matches: with a 16-byte place at $1000, $1004 finds nothing. The pointer
    // is into the vector, so it holds only until the guard is next changed.
    for (const GuardedPlace& place : places_)
        if (place.Pc == pc) return &place;
    return nullptr;
}

std::string LongerDataQuestion(const std::vector<std::pair<GuardedPlace, int64_t>>& grown,
                               const RomReader& rom) {
    std::string text;
    // The last part describes just the extra bytes: a 16-byte place at $1000 that needs 20 asks
    // about $1010 up to, not including, $1014.
    for (const auto& [place, newSize] : grown)
        text += place.Name + " at " + PcText(place.Pc) + " needs " + std::to_string(newSize) +
                " bytes; its place holds " + std::to_string(place.OldSize) + ". " +
                GrowthTakesText(rom, place.Pc + place.OldSize, place.Pc + newSize) + "\n";
    text += "Save anyway?";
    return text;
}

namespace {

// `read` with each write's range covered: a part that a grown write runs past takes the bytes
// past it as the file holds them now (the growth question named them).
RomBytesAsRead CoveringWrites(RomBytesAsRead read, const std::vector<PlannedWrite>& writes,
                              const RomReader& rom) {
    for (const PlannedWrite& write : writes)
        read.Extend(rom, write.Pc, write.Pc + static_cast<int64_t>(write.Bytes.size()));
    return read;
}

} // namespace

GuardedSaveResult SaveGuardedWrites(const RomProfile& profile, const SpaceGuard& guard,
                                    const std::vector<PlannedWrite>& writes, const SpaceQuestion& ask,
                                    std::optional<SaveAsRead> asRead) {
    std::vector<std::pair<GuardedPlace, int64_t>> grown;
    // Every write is checked before the user is asked anything, so an unmeasured one fails the
    // save without a question.
    for (const PlannedWrite& write : writes) {
        const GuardedPlace* place = guard.PlaceAt(write.Pc);
        if (!place) return {GuardedSaveOutcome::Failed, "nothing was measured at " + PcText(write.Pc), {}};
        const auto size = static_cast<int64_t>(write.Bytes.size());
        if (size > place->OldSize) grown.emplace_back(*place, size);
    }
    if (!grown.empty()) {
        std::string error;
        const std::optional<RomReader> rom = RomReader::Open(profile, &error);
        if (!rom) return {GuardedSaveOutcome::Failed, error, {}};
        // With no callback given, growth is declined.
        if (!(ask && ask(LongerDataQuestion(grown, *rom))))
            return {GuardedSaveOutcome::Declined, "the new data is longer than its place", {}};
    }

    RomWriteTransaction transaction(profile);
    for (const PlannedWrite& write : writes) {
        // Each write allows its own range only, which is longer than the measured place just when
        // growth was agreed above.
        transaction.Allow(write.Pc, write.Pc + static_cast<int64_t>(write.Bytes.size()));
        transaction.Write(write.Pc, write.Bytes);
    }
    if (asRead) {
        std::string error;
        std::optional<RomReader> rom = RomReader::Open(profile, &error);
        if (!rom) return {GuardedSaveOutcome::Failed, error, {}};
        // CoveringWrites takes its argument by value, so the caller's record of what it read stays
        // unchanged. It needs a fresh reader, as the one for the question ended with its block.
        RomBytesAsRead read = CoveringWrites(asRead->Read, writes, *rom);
        // The reader goes first, so that the commit reads the file into the kept image's buffer.
        rom.reset();
        std::string why;
        const GuardedSaveOutcome outcome = asRead->Commit(transaction, std::move(read), why);
        // Declined, ReadAgain, Cancelled and Failed go back to the caller as they are, with the
        // reason.
        if (outcome != GuardedSaveOutcome::Saved) return {outcome, why, {}};
    } else {
        const WriteStatus status = transaction.Commit();
        if (!status.ok) return {GuardedSaveOutcome::Failed, status.message, {}};
    }
    std::string written;
    // The first loop found a place for every write, so the pointer is used without a test.
    for (const PlannedWrite& write : writes)
        written += (written.empty() ? "" : ", ") + guard.PlaceAt(write.Pc)->Name + " " +
                   PcRangeText(write.Pc, write.Pc + static_cast<int64_t>(write.Bytes.size()));
    return {GuardedSaveOutcome::Saved, {}, written + " in " + profile.RomPath};
}

std::string ProblemCaption(const std::string& caption, const std::string& problem) {
    return caption + " - " + problem;
}

EditedBlock LoadEditedBlock(const std::string& name, const CompressionSession& session, int romBase,
                            int64_t pc, size_t required) {
    EditedBlock block;
    std::vector<uint8_t> data;
    int32_t size = 0;
    CompressionSizes sizes;
    DecompressAt(session, romBase + pc, data, size, sizes);
    // No usable size means that the block is corrupt; a size below `required` fails as well. If
    // 2048 bytes are needed and 1024 come out, the result is a failure with 2048 zeros.
    if (size <= 0) {
        block.Failure = name + " at " + PcText(pc) + " does not decompress";
    } else if (static_cast<size_t>(size) < required) {
        block.Failure = name + " at " + PcText(pc) + " decompresses to " + std::to_string(size) +
                        " bytes, fewer than " + std::to_string(required);
    } else {
        // A good block keeps all its bytes, which may be more than `required`.
        block.Data = std::move(data);
        block.Ok = true;
        return block;
    }
    // Both failures end here; Ok keeps its default of false.
    block.Data.assign(required, 0);
    return block;
}
