#pragma once
#include <vector>

#include "objects/field_run_document.h"

// The enemy editor's documents of the species shown: its record (one field per record field),
// its drops (one per drop), the weakness row shown and its palette (one field per colour word).
// Each is placed and read again when the window shows another species, pointer or row.
struct SpeciesDocuments {
    SpeciesDocuments();
    FieldRunDocument Record;
    FieldRunDocument Drops;
    FieldRunDocument Weakness;
    FieldRunDocument Palette;

    bool Modified() const;
};

// The record's fields in record order, named after what the window's boxes show.
std::vector<FieldRunPlace> SpeciesRecordLayout();
