/*
 * Turns the places a subclass measures in the ROM into document fields, and saves the edited ones
 * once any growth is agreed. A read empties the guard, lets ReadValues fill it, and copies the
 * bytes of each place; HeldFields later lays the subclass's planned bytes over those, so a
 * difference marks an edit. SaveEdits asks about growth before it calls Save, and passes the
 * answer to AllowField through growthAnswered_. The sizes reached by successful saves stay in
 * sizeKept_ and count as part of the place from then on.
 */
#include "special/special_document.h"

#include <algorithm>
#include <string>

#include "core/space_text.h"

std::optional<std::vector<DocumentField>> SpecialDocument::ReadFields(const RomReader& rom,
                                                                      std::string& error) {
    // MeasurePlace only replaces a place at the same address, so places from an earlier choice
    // would stay and become fields without this.
    guard_.Clear();
    if (!ReadValues(rom, guard_, error)) return std::nullopt;
    std::vector<DocumentField> fields;
    const auto imageEnd = static_cast<int64_t>(rom.ImageSize());
    for (const GuardedPlace& place : guard_.Places()) {
        DocumentField field{place.Name, place.Pc, {}, place.OldSize, place.Block};
        // The bytes the image holds of the place: a place cut by the image's end is read short.
        const int64_t end = std::min(place.Pc + place.OldSize, imageEnd);
        // A place of 2 bytes at $FFFFF in an image of $100000 bytes yields one byte, and a place
        // starting past the end yields none; the field's Size stays the measured one either way.
        for (int64_t pc = place.Pc; pc < end; ++pc)
            field.Bytes.push_back(rom.Byte(pc).value_or(0));
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<DocumentField> SpecialDocument::HeldFields() const {
    std::vector<DocumentField> fields = Base();
    std::string refusal;
    const std::map<int64_t, std::vector<uint8_t>> planned = PlannedBytes(refusal);
    for (DocumentField& field : fields) {
        if (!refusal.empty()) {
            // Values that cannot be written differ from any read: the edits stay edits.
            field.Bytes.clear();
            continue;
        }
        // The match is on the exact start, so a planner has to use the very address that was
        // measured.
        if (const auto found = planned.find(field.Start); found != planned.end()) field.Bytes = found->second;
    }
    return fields;
}

int64_t SpecialDocument::PlaceSize(const DocumentField& asRead) const {
    const auto kept = sizeKept_.find(asRead.Start);
    // With 90 bytes measured now and 120 taken by an earlier save, the place counts as 120.
    return std::max(asRead.Size, kept == sizeKept_.end() ? 0 : kept->second);
}

WriteStatus SpecialDocument::AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                                        const DocumentField& held) const {
    const auto size = static_cast<int64_t>(held.Bytes.size());
    // A place grows only after the longer-data question (SaveEdits) was answered Yes.
    if (size > PlaceSize(asRead) && !growthAnswered_)
        return {false, "The " + asRead.What + " needs " + std::to_string(size) + " bytes; its place holds " +
                           std::to_string(PlaceSize(asRead)) + ". Nothing was written."};
    // The range covers the whole place even when the data got shorter: a place of 100 bytes allows
    // 100 for 80 new bytes, and 120 for 120.
    write.Allow(asRead.Start, asRead.Start + std::max(PlaceSize(asRead), size));
    return {};
}

SpecialSaveResult SpecialDocument::SaveEdits(const RomProfile& profile, const SpaceQuestion& longer,
                                             const AskWhenChanged& ask) {
    using Outcome = DocumentSaveOutcome;
    std::string refusal;
    // Planned only to learn of a refusal. It has to come before Edits, because a refusal empties
    // the bytes of every held field.
    PlannedBytes(refusal);
    if (!refusal.empty()) return {Outcome::Refused, refusal, false, {}};

    const std::vector<DocumentField> edits = Edits();
    std::vector<std::pair<GuardedPlace, int64_t>> grown;
    for (const DocumentField& edit : edits) {
        const auto asRead =
            std::ranges::find_if(Base(), [&](const DocumentField& f) { return f.Start == edit.Start; });
        if (asRead == Base().end()) continue;
        const auto size = static_cast<int64_t>(edit.Bytes.size());
        if (size > PlaceSize(*asRead))
            grown.push_back({{asRead->What, asRead->Start, PlaceSize(*asRead)}, size});
    }
    if (!grown.empty()) {
        std::string error;
        const std::optional<RomReader> rom = RomReader::Open(profile, &error);
        if (!rom) return {Outcome::Failed, error, false, {}};
        // A missing `longer` callback counts as No, so growth never passes unasked.
        if (!(longer && longer(LongerDataQuestion(grown, *rom))))
            return {Outcome::Refused, "the new data is longer than its place", true, {}};
    }

    // The flag holds for this one Save and is cleared right after it, so a later, longer save has
    // to ask again.
    growthAnswered_ = !grown.empty();
    const DocumentSaveResult saved = Save(profile, ask);
    growthAnswered_ = false;
    SpecialSaveResult result{saved.Outcome, saved.Message, false, {}};
    if (!saved.Wrote()) return result;
    std::string written;
    for (const DocumentField& edit : edits) {
        const auto size = static_cast<int64_t>(edit.Bytes.size());
        // A place not saved before starts at 0 here, and the size never shrinks: saves of 100, 120
        // and 90 bytes leave 120.
        int64_t& kept = sizeKept_[edit.Start];
        kept = std::max(kept, size);
        written +=
            (written.empty() ? "" : ", ") + edit.What + " " + PcRangeText(edit.Start, edit.Start + size);
    }
    result.Written = written + " in " + profile.RomPath;
    return result;
}
