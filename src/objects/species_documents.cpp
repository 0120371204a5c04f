/*
 * Lays out the documents of one species as runs of bytes, giving each field an offset, a size and
 * a name, so that an edit can be traced to its place in the image.
 */
#include "objects/species_documents.h"

#include "core/hex_address.h"
#include "document/species_record.h"
#include "objects/species_palette.h"
#include "objects/species_tables.h"

namespace {
constexpr char kWindow[] = "Enemy Editor";
} // namespace

std::vector<FieldRunPlace> SpeciesRecordLayout() {
    std::vector<FieldRunPlace> layout;
    for (const SpeciesField& field : SpeciesFields()) {
        // A kind that is neither Word nor Byte is laid out as 3 bytes, so a new kind needs its own
        // branch here.
        const int size = field.Kind == SpeciesFieldKind::Word   ? 2
                         : field.Kind == SpeciesFieldKind::Byte ? 1
                                                                : 3;
        layout.push_back({field.Offset, size, "species record field $" + HexPad(field.Offset, 2)});
    }
    return layout;
}

SpeciesDocuments::SpeciesDocuments()
    : Record(kWindow, SpeciesRecordLayout()), Drops(kWindow, EvenFieldRun("drop", kDropCount, 1)),
      Weakness(kWindow, {{0, 1, "weakness row"}}),
      Palette(kWindow, EvenFieldRun("palette colour", kSpeciesPaletteColours, 2)) {}

bool SpeciesDocuments::Modified() const {
    return Record.Modified() || Drops.Modified() || Weakness.Modified() || Palette.Modified();
}
