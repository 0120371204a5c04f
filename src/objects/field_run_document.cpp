/*
 * Holds a stretch of ROM bytes as one buffer and splits it by a fixed layout into named fields,
 * both for the values read and for the values held, so that the base document can handle them one
 * by one.
 */
#include "objects/field_run_document.h"

#include <algorithm>

#include "core/hex_address.h"
#include "objects/document_fields.h"

FieldRunDocument::FieldRunDocument(std::string name, std::vector<FieldRunPlace> layout, QObject* parent)
    : RomDocument(std::move(name), parent), layout_(std::move(layout)) {
    // The run ends at the furthest field end, so the layout may have gaps or list its fields out
    // of order.
    for (const FieldRunPlace& place : layout_)
        size_ = std::max<int64_t>(size_, place.Offset + place.Size);
}

void FieldRunDocument::SetBytes(std::vector<uint8_t> bytes) {
    // Short input is filled with zeros and long input cut before the comparison, so HeldFields
    // finds the length it expects.
    bytes.resize(static_cast<size_t>(size_));
    if (!Loaded() || bytes == bytes_) return;
    bytes_ = std::move(bytes);
    Announce(kRunPart);
}

std::optional<std::vector<DocumentField>> FieldRunDocument::ReadFields(const RomReader& rom,
                                                                       std::string& error) {
    // A place of -1 skips the read and fails the load.
    const std::optional<std::vector<uint8_t>> run = place_ >= 0 ? rom.Bytes(place_, size_) : std::nullopt;
    if (!run) {
        error = "The " + Name() + "'s bytes at $" + Hex6(place_) + " lie outside the ROM";
        return std::nullopt;
    }
    bytes_ = *run;
    std::vector<DocumentField> fields;
    for (const FieldRunPlace& place : layout_)
        fields.push_back(FieldAsRead(rom, place.Name, place_ + place.Offset, place.Size));
    return fields;
}

std::vector<DocumentField> FieldRunDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    // Before a load the buffer is empty, and slicing it by the layout would run past its end.
    if (bytes_.size() != static_cast<size_t>(size_)) return fields;
    for (const FieldRunPlace& place : layout_)
        fields.push_back(
            FieldHeld(place.Name, place_ + place.Offset,
                      {bytes_.begin() + place.Offset, bytes_.begin() + place.Offset + place.Size}));
    return fields;
}

WriteStatus FieldRunDocument::AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                                         const DocumentField& held) const {
    const WriteStatus allowed = RomDocument::AllowField(write, asRead, held);
    if (!allowed.ok) return allowed;
    write.AllowWithinBank(tableStart_ >= 0 ? tableStart_ : place_, place_ + size_);
    return {};
}

std::vector<FieldRunPlace> EvenFieldRun(const std::string& name, int count, int size) {
    std::vector<FieldRunPlace> run;
    // A count of 3 and a size of 2 give offsets 0, 2 and 4.
    for (int n = 0; n < count; ++n)
        run.push_back({n * size, size, name + " " + std::to_string(n)});
    return run;
}
