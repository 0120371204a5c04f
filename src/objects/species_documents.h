#pragma once
#include <vector>

#include "objects/enemy_gfx_set_document.h"
#include "objects/field_run_document.h"

// The enemy editor's documents: of the species shown its record (one field per record field),
// its drops (one per drop), the weakness row shown and its palette (one field per colour word),
// each placed and read again when the window shows another species, pointer or row; and the
// state's enemy graphics set with the room's clear count.
struct SpeciesDocuments {
    SpeciesDocuments();
    FieldRunDocument Record;
    FieldRunDocument Drops;
    FieldRunDocument Weakness;
    FieldRunDocument Palette;
    EnemyGfxSetDocument GfxSet;

    bool Modified() const;
};

// The record's fields in record order, named after what the window's boxes show.
std::vector<FieldRunPlace> SpeciesRecordLayout();
