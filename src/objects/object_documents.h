#pragma once
#include "objects/door_document.h"
#include "objects/fx_document.h"
#include "objects/plm_document.h"
#include "objects/species_documents.h"

// The documents of the object editors: the FX list of the open state, the doors of the room the
// door editor shows, the instruction list of the PLM editor's PLM and the enemy editor's species.
struct ObjectDocuments {
    FXListDocument FX;
    DoorDocument Doors;
    PLMInstructionsDocument PLMInstructions;
    SpeciesDocuments Species;
};
