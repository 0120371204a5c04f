#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/compression.h"
#include "core/rom_access.h"

// What the special editors share when they load and save ROM data.
//
// The space guard: at load, the old size of each place a save will write is measured (a
// compressed block's bytes up to and including its end mark; a list's bytes up to and
// including its end record). A save whose new data for a place is longer asks one Yes/No
// question naming the place and both sizes; No writes nothing of that save. Every save is one
// transaction allowing exactly the places written.

// One place a save writes, as measured at load. Sizes are in bytes; [Pc, Pc + OldSize).
struct GuardedPlace {
    std::string Name; // what the user calls it ("Intro text", "Credits tilemap")
    int64_t Pc = 0;
    int64_t OldSize = 0;
    bool Block = false; // written whole or not at all (a compressed block, a list that can grow)
};

// Asked before a longer write; true goes on.
using SpaceQuestion = std::function<bool(const std::string& question)>;

// One write of a save: new bytes for a measured place.
struct PlannedWrite {
    int64_t Pc = 0;
    std::vector<uint8_t> Bytes;
};

class SpaceGuard {
  public:
    // Measures the compressed block at pc. False (and nothing recorded) when it is corrupt.
    bool MeasureBlock(const std::string& name, const CompressionSession& session, int romBase, int64_t pc);
    // Records a place whose size the caller measured (a list up to and including its end), in
    // place of one recorded at pc before. The name is taken by value: a caller may pass the name
    // of a place of this guard.
    void MeasurePlace(std::string name, int64_t pc, int64_t oldSize, bool block = false);
    void Clear() { places_.clear(); }

    const GuardedPlace* PlaceAt(int64_t pc) const;
    const std::vector<GuardedPlace>& Places() const { return places_; }

  private:
    std::vector<GuardedPlace> places_;
};

// Saved; Declined (No to the growth question); Failed; ReadAgain and Cancelled: the file no longer
// held what the window read there, and the user chose to read the window again or save nothing.
enum class GuardedSaveOutcome { Saved, Declined, Failed, ReadAgain, Cancelled };

// What a window read where its save writes, and the window's commit that compares it with the
// file and asks where it changed (CommitAsRead); `why` says why a Failed commit wrote nothing.
struct SaveAsRead {
    const RomBytesAsRead& Read;
    std::function<GuardedSaveOutcome(RomWriteTransaction&, RomBytesAsRead, std::string& why)> Commit;
};

struct GuardedSaveResult {
    GuardedSaveOutcome Outcome = GuardedSaveOutcome::Saved;
    std::string Message; // why nothing was written (Declined, Failed)
    std::string Written; // Saved: each place with its PC range, and the ROM file
};

// The question for the places that grew: each place with its old and new size and what the bytes
// it would take hold (only $FF, or data it would overwrite), then "Save anyway?".
std::string LongerDataQuestion(const std::vector<std::pair<GuardedPlace, int64_t>>& grown,
                               const RomReader& rom);

// Checks every write against its measured place (a write to an unmeasured place fails the
// save), asks once when any is longer, then stages all writes in one transaction allowing
// exactly the ranges written and commits it. Declined and Failed write nothing. With `asRead` the
// commit compares what the window read with the file; a place that grows takes the bytes past it
// as the file holds them, since the growth question showed them.
[[nodiscard]] GuardedSaveResult SaveGuardedWrites(const RomProfile& profile, const SpaceGuard& guard,
                                                  const std::vector<PlannedWrite>& writes,
                                                  const SpaceQuestion& ask,
                                                  std::optional<SaveAsRead> asRead = std::nullopt);

// The caption of an editor after a refusal or failure ("Not saved: <why>", "Load failed:
// <why>"): "<caption> - <problem>".
std::string ProblemCaption(const std::string& caption, const std::string& problem);

// The load-failure rule: a block an editor edits must decompress to at least the bytes the
// editor uses. A failed load keeps Data at `required` zero bytes (so painting never indexes
// past it) and the editor disables its save until a good load.
struct EditedBlock {
    std::vector<uint8_t> Data;
    bool Ok = false;
    std::string Failure; // for the caption, when !Ok
};

EditedBlock LoadEditedBlock(const std::string& name, const CompressionSession& session, int romBase,
                            int64_t pc, size_t required);
