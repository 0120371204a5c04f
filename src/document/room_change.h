#pragma once
#include <QMetaType>

#include "room/room_cells.h"

// What one edit of the open room changed, as the room document announces it: the views redraw
// that part and nothing else.
enum class RoomPart {
    Cells,       // room cells: the box
    Mode7Cells,  // the Mode 7 map: the box, in its 128 x 128 tiles
    Enemies,     // the enemy population: entries [FirstEntry, EndEntry), or its "Clear Room" count
    PLMs,        // the PLM list: entries [FirstEntry, EndEntry)
    Scrolls,     // the scroll values or scroll-PLM changes: screens [FirstEntry, EndEntry)
    Header,      // the header's values (the area among them)
    StateValues, // the state panel's values and the state pointers
    Choice,      // the picked room, tileset or CRE set
    Cursor,      // the cursor cell, the tile last pressed or the selection
    UndoSteps,   // a push: which undo and redo steps there are (an undo announces its cells)
    Whole,       // a load, a save or a whole-room operation: everything is shown anew
    Doors,       // the door list
    // The state pointer boxes' working texts.
    PointerTexts,
};

struct RoomChange {
    RoomPart Part = RoomPart::Whole;
    TileBox Cells = {}; // Cells and Mode7Cells
    int FirstEntry = 0; // Enemies, PLMs and Scrolls: the entries whose shown form changed
    int EndEntry = 0;
    // Cells: the edit flipped or mirrored them (the level view redraws them without the
    // special-block icons, as the flip keys always have).
    bool Flipped = false;
    // Cells: the tiles beyond the box on the right and below that the level view redraws with it
    // (where re-typed tiles' type glyphs reach).
    int Reach = 0;
    bool operator==(const RoomChange&) const = default;
};

Q_DECLARE_METATYPE(RoomChange)
