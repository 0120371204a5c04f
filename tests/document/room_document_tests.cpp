// The room document without a window: each edit through its methods changes the room it owns and
// announces one change that says what changed; an edit that changes nothing announces nothing.
#include <QSignalSpy>
#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <vector>

#include "document/chosen_room.h"
#include "document/room_document.h"
#include "room/state_pointer_panel.h"
#include "room_document_fixture.h"

namespace {

using Edit = std::function<bool(RoomDocument&)>;

// The one change a spy caught; fails unless it caught exactly one.
::testing::AssertionResult OneChange(const QSignalSpy& spy, const RoomChange& expected) {
    // The count is tested before at(0) is read, because indexing an empty spy is out of range. A
    // count of 0 and a count of 2 both end here, so an edit that announces itself twice fails just
    // like one that stays silent.
    if (spy.count() != 1) return ::testing::AssertionFailure() << spy.count() << " changes were announced";
    // A spy keeps one argument list for each time the signal fired: the first at(0) picks the
    // emission, the second its first argument, which is held as a QVariant and has to be turned
    // back into a RoomChange.
    const auto caught = spy.at(0).at(0).value<RoomChange>();
    if (caught == expected) return ::testing::AssertionSuccess();
    // The part is printed as the number behind its enumerator. Flipped and Reach are not printed,
    // so when the numbers shown equal the expected ones, look at those two fields.
    return ::testing::AssertionFailure()
           << "part " << static_cast<int>(caught.Part) << " box " << caught.Cells.Column << ","
           << caught.Cells.Row << " " << caught.Cells.Columns << "x" << caught.Cells.Rows << " entries ["
           << caught.FirstEntry << ", " << caught.EndEntry << ")";
}

// Fields not named here keep their defaults, so an expected change built this way also states that
// nothing was flipped and that the edit reached no further than its box. Without a size the box is
// a single cell.
RoomChange CellsAt(int column, int row, int columns = 1, int rows = 1) {
    return {.Part = RoomPart::Cells, .Cells = {column, row, columns, rows}};
}
// The range is half open: Entries(part, 5, 6) is the one entry at index 5, and (0, 0) holds no
// entry, as when a value beside the list changed and not the list itself.
RoomChange Entries(RoomPart part, int first, int end) {
    return {.Part = part, .Cells = {}, .FirstEntry = first, .EndEntry = end};
}
// For parts that have neither cells nor list entries to point at; the box and the range stay at
// their defaults.
RoomChange PartOnly(RoomPart part) {
    return {.Part = part};
}

// The tests write this tile over cells of the loaded room and expect a change, so the room the
// fixture loads must not already hold it at those cells: (4, 5) and (6, 2).
const LevelTile kSolidTile = LevelTile::Make(0x123, true, false, BlockType::Solid);

} // namespace

// Table driven: a row names an edit, the change it must announce, whether the room then differs
// from the file, and a check of the result. The loop at the end loads the room anew for each row,
// so a row may count on the loaded values and not on what an earlier row left behind.
TEST_F(RoomDocumentTest, EachEditChangesTheRoomAndAnnouncesWhatChanged) {
    struct Case {
        const char* name;
        // True means the edit changed something. Methods that return the box of written cells are
        // turned into this bool with !Empty(), so one signature serves both kinds.
        Edit edit;
        RoomChange change;
        bool modified;                                  // the room differs from the file afterwards
        std::function<bool(const RoomDocument&)> holds; // what the document holds afterwards
    };
    // The lambdas below use this without capturing it, which the language allows because it is a
    // const int with a constant initialiser. Made a plain variable, it would have to be captured.
    const int rightmost = kScreenTiles - 1;
    // The loaded room is one screen wide and one high, kScreenTiles cells each way, which is why
    // LevelCellIndex is given a width of 1 throughout. It starts with five enemies and five PLMs,
    // so the last index in either list is 4 and an added entry gets index 5.
    const Case cases[] = {
        {"CellOfLayer1AndBts",
         [](RoomDocument& d) { return !WriteCell(d, 4, 5, {.Layer1 = kSolidTile, .Bts = 0x42}).Empty(); },
         CellsAt(4, 5), true,
         [](const RoomDocument& d) {
             // Layer 1 and the BTS bytes are parallel arrays: one index serves both halves of a
             // cell.
             const size_t at = LevelCellIndex(4, 5, 1);
             return d.Room().Room.Level.Layer1[at] == kSolidTile && d.Room().Room.Level.BTS[at] == 0x42;
         }},
        {"CellByItsTile",
         [](RoomDocument& d) { return !WriteTile(d, 3 * kScreenTiles + 2, {.Bts = 7}).Empty(); },
         CellsAt(2, 3), true,
         [](const RoomDocument& d) { return d.Room().Room.Level.BTS[LevelCellIndex(2, 3, 1)] == 7; }},
        {"ManyCellsAsOneBox",
         [](RoomDocument& d) {
             // The callback returns the box it wrote, and Include widens that box to hold a second
             // one. Cells (1, 2) and (rightmost, 6) span columns 1 to rightmost, which is
             // rightmost columns, and rows 2 to 6, which is 5 rows. One change covers them, though
             // the cells between were not written.
             return !d.EditCells([](LevelData& level, int width) {
                          TileBox box = WriteRoomCell(level, width, 1, 2, {.Bts = 9});
                          box.Include(WriteRoomCell(level, width, rightmost, 6, {.Bts = 9}));
                          return box;
                      }).Empty();
         },
         CellsAt(1, 2, rightmost, 5), true,
         [](const RoomDocument& d) {
             // The far corner is the cell checked, as it is the one that was written second, after
             // the box was begun.
             return d.Room().Room.Level.BTS[LevelCellIndex(rightmost, 6, 1)] == 9;
         }},
        {"Mode7Cell",
         [](RoomDocument& d) { return !d.WriteMode7Cell(127, 2, 0x55).Empty(); },
         {.Part = RoomPart::Mode7Cells, .Cells = {127, 2, 1, 1}},
         true,
         [](const RoomDocument& d) { return d.Mode7Map()[2 * 128 + 127] == 0x55; }},
        {"AddEnemy", [](RoomDocument& d) { return d.AddEnemy({.Species = 0xCEBF, .X = 0x30, .Y = 0x40}); },
         Entries(RoomPart::Enemies, 5, 6), true,
         [](const RoomDocument& d) { return d.Room().Enemies.Entries.back().Species == 0xCEBF; }},
        {"RemoveEnemyMovesTheRestUp", [](RoomDocument& d) { return d.RemoveEnemy(1); },
         Entries(RoomPart::Enemies, 1, 5), true,
         [](const RoomDocument& d) {
             // With entry 1 gone, the former entry 2 stands at index 1, recognised by its Speed of
             // 2. The announced range, 1 to 5, ends at the old count, so it takes in the last
             // index, which no longer exists, as well as the entries that moved.
             return d.Room().Enemies.Entries.size() == 4u && d.Room().Enemies.Entries[1].Speed == 2;
         }},
        {"MoveEnemy", [](RoomDocument& d) { return d.MoveEnemy(2, 0x77, 0x88); },
         Entries(RoomPart::Enemies, 2, 3), true,
         [](const RoomDocument& d) {
             // Speed still being 2 shows that the move touched the position and left the rest of
             // the entry alone.
             const EnemyPopulationEntry& e = d.Room().Enemies.Entries[2];
             return e.X == 0x77 && e.Y == 0x88 && e.Speed == 2;
         }},
        {"EnemyField",
         [](RoomDocument& d) { return SetEnemyField(d, 3, &EnemyPopulationEntry::Speed2, 0x99); },
         Entries(RoomPart::Enemies, 3, 4), true,
         [](const RoomDocument& d) { return d.Room().Enemies.Entries[3].Speed2 == 0x99; }},
        {"ClearRoomCount", [](RoomDocument& d) { return d.SetClearRoomCount(2); },
         Entries(RoomPart::Enemies, 0, 0), true,
         [](const RoomDocument& d) { return d.Room().Enemies.ClearRoomCount == 2; }},
        {"AddPLMHasNoRomId",
         [](RoomDocument& d) { return d.AddPLM({.Id = 0xC83E, .X = 1, .Y = 1, .RomId = uint16_t{0xC83E}}); },
         Entries(RoomPart::PLMs, 5, 6), true,
         [](const RoomDocument& d) {
             // The entry was passed in with a RomId, yet the stored one has none: AddPLM drops it.
             return d.Room().PLMs.Entries.back().Id == 0xC83E && !d.Room().PLMs.Entries.back().RomId;
         }},
        {"RemovePLM", [](RoomDocument& d) { return d.RemovePLM(0); }, Entries(RoomPart::PLMs, 0, 5), true,
         [](const RoomDocument& d) { return d.Room().PLMs.Entries.front().Parameter == 0x0101; }},
        {"MovePLM", [](RoomDocument& d) { return d.MovePLM(4, 9, 10); }, Entries(RoomPart::PLMs, 4, 5), true,
         [](const RoomDocument& d) {
             return d.Room().PLMs.Entries[4].X == 9 && d.Room().PLMs.Entries[4].Y == 10;
         }},
        {"PLMField", [](RoomDocument& d) { return SetPLMField(d, 1, &PLMEntry::Parameter, 0x4444); },
         Entries(RoomPart::PLMs, 1, 2), true,
         [](const RoomDocument& d) { return d.Room().PLMs.Entries[1].Parameter == 0x4444; }},
        {"ScrollValue", [](RoomDocument& d) { return SetScrollValue(d, 0, 2); },
         Entries(RoomPart::Scrolls, 0, 1), true,
         [](const RoomDocument& d) { return d.Room().Scrolls.ScrollValues[0] == 2; }},
        // The change list of a scroll PLM is saved on its own: the room holds no edit.
        {"ScrollPLMChange", [](RoomDocument& d) { return SetScrollValue(d, 0, 3, true); },
         Entries(RoomPart::Scrolls, 0, 1), false,
         [](const RoomDocument& d) { return d.Room().Scrolls.ScrollPLMChanges[0] == 3; }},
        {"HeaderValue", [](RoomDocument& d) { return d.SetHeaderValue(&RoomHeaderRecord::MapX, 0x0A); },
         PartOnly(RoomPart::Header), false,
         [](const RoomDocument& d) {
             // The header being edited is a working copy beside the room's own record. The copy
             // holds the new value and the record the old one, and since it is the room that is
             // compared with the file, Modified stays off.
             return d.HeaderValues().MapX == 0x0A && d.Room().Room.RoomHeader.MapX != 0x0A;
         }},
        {"Area", [](RoomDocument& d) { return d.SetHeaderValue(&RoomHeaderRecord::Area, 4); },
         PartOnly(RoomPart::Header), false, [](const RoomDocument& d) { return d.HeaderValues().Area == 4; }},
        {"ReplacementCode", [](RoomDocument& d) { return d.SetReplacementCode(uint16_t{0xE612}); },
         PartOnly(RoomPart::StateValues), false,
         [](const RoomDocument& d) { return d.StateValues().ReplacementCode == uint16_t{0xE612}; }},
        {"ArgumentHighWord", [](RoomDocument& d) { return d.SetArgument(1, 0xBEEF); },
         PartOnly(RoomPart::StateValues), false,
         [](const RoomDocument& d) { return ArgumentBox(d.StateValues().Arguments, 1) == 0xBEEF; }},
        {"MusicTrack", [](RoomDocument& d) { return d.SetMusicTrack(0x21); }, PartOnly(RoomPart::StateValues),
         false, [](const RoomDocument& d) { return d.StateValues().MusicTrack == 0x21; }},
        {"MusicControl", [](RoomDocument& d) { return d.SetMusicControl(0x06); },
         PartOnly(RoomPart::StateValues), false,
         [](const RoomDocument& d) { return d.StateValues().MusicControl == 0x06; }},
        {"Layer2", [](RoomDocument& d) { return d.SetLayer2(3, 5, true); }, PartOnly(RoomPart::StateValues),
         false,
         [](const RoomDocument& d) {
             // One call sets the three values together and announces them as a single change of
             // the state values.
             const RoomStateValues& v = d.StateValues();
             return v.Layer2XRate == 3 && v.Layer2YRate == 5 && v.BgData;
         }},
        {"PickedKey", [](RoomDocument& d) { return d.SetPickedKey("78040"); }, PartOnly(RoomPart::Choice),
         false, [](const RoomDocument& d) { return d.Choice().PickedKey == "78040"; }},
        {"LoadedKey", [](RoomDocument& d) { return d.SetLoadedKey("79C00"); }, PartOnly(RoomPart::Choice),
         false, [](const RoomDocument& d) { return d.Choice().LoadedKey == "79C00"; }},
        {"Tileset", [](RoomDocument& d) { return d.SetTileset(4); }, PartOnly(RoomPart::Choice), false,
         [](const RoomDocument& d) { return d.Choice().Tileset == 4; }},
        {"CreSet", [](RoomDocument& d) { return d.SetCreSets(true, 2); }, PartOnly(RoomPart::Choice), false,
         [](const RoomDocument& d) { return d.Choice().CreSetsOn && d.Choice().CreSet == 2; }},
        {"ShownTileset", [](RoomDocument& d) { return d.SetShownTileset(6); }, PartOnly(RoomPart::Choice),
         false,
         [](const RoomDocument& d) { return d.Choice().ShownTileset == 6 && d.Choice().Tileset != 6; }},
        {"CursorTile", [](RoomDocument& d) { return d.SetCursorTile(17); }, PartOnly(RoomPart::Cursor), false,
         [](const RoomDocument& d) { return d.CursorTile() == 17; }},
        {"PressedTile", [](RoomDocument& d) { return d.SetPressedTile(33); }, PartOnly(RoomPart::Cursor),
         false, [](const RoomDocument& d) { return d.PressedTile() == 33; }},
        {"Selection",
         [](RoomDocument& d) {
             return d.SetSelection({2, 3, 4, 5});
         },
         PartOnly(RoomPart::Cursor), false,
         [](const RoomDocument& d) {
             return d.Selection() == TileBox{2, 3, 4, 5};
         }},
        {"UndoStep",
         [](RoomDocument& d) {
             // The lambda returns true itself, as the step pushed gives no result to pass on. The
             // row shows that a new step is announced as well, although no cell changes, because
             // what the undo menu offers has changed.
             d.PushUndo();
             return true;
         },
         PartOnly(RoomPart::UndoSteps), false,
         [](const RoomDocument& d) { return d.UndoMenu().UndoEnabled; }},
        {"FlippedCells",
         [](RoomDocument& d) {
             // The callback reports through its third argument whether cells were flipped, and the
             // document carries that into the change. The box alone could not tell a flip from a
             // plain write to the same cell.
             return !d.EditCellsFlipping([](LevelData& level, int width, bool& flipped) {
                          flipped = true;
                          return WriteRoomCell(level, width, 4, 5, {.Layer1 = kSolidTile});
                      }).Empty();
         },
         {.Part = RoomPart::Cells, .Cells = {4, 5, 1, 1}, .Flipped = true},
         true,
         [](const RoomDocument& d) {
             return d.Room().Room.Level.Layer1[LevelCellIndex(4, 5, 1)] == kSolidTile;
         }},
        {"KeyCellsNotFlipped",
         [](RoomDocument& d) {
             // Here the callback leaves the flag untouched, and the expected change, built by
             // CellsAt, has Flipped at its default: going through the flipping edit does not by
             // itself mark a change as flipped.
             return !d.EditCellsFlipping([](LevelData& level, int width, bool&) {
                          return WriteRoomCell(level, width, 2, 3, {.Bts = 0x0C});
                      }).Empty();
         },
         CellsAt(2, 3), true,
         [](const RoomDocument& d) { return d.Room().Room.Level.BTS[LevelCellIndex(2, 3, 1)] == 0x0C; }},
        {"WholeLevelAsEveryCell",
         [](RoomDocument& d) {
             // This callback returns no box, just whether it changed anything, so the document
             // cannot tell which cells were written and announces the whole room: from (0, 0),
             // kScreenTiles by kScreenTiles.
             return d.EditLevel([](LevelData& level) {
                 std::fill(level.BTS.begin(), level.BTS.end(), uint8_t{0x33});
                 return true;
             });
         },
         CellsAt(0, 0, kScreenTiles, kScreenTiles), true,
         [](const RoomDocument& d) { return d.Room().Room.Level.BTS.back() == 0x33; }},
        {"ScrollsAtOnce",
         [](RoomDocument& d) {
             // The scrolls are copied, edited and handed back whole. Both lists change at index 0,
             // and that makes one change, not two. The room counts as modified because a scroll
             // value is among the edits; the next row changes the PLM's list alone and does not.
             RoomScrolls scrolls = d.Room().Scrolls;
             scrolls.ScrollValues[0] = 1;
             scrolls.ScrollPLMChanges[0] = 2;
             return d.SetScrolls(scrolls);
         },
         Entries(RoomPart::Scrolls, 0, 1), true,
         [](const RoomDocument& d) {
             return d.Room().Scrolls.ScrollValues[0] == 1 && d.Room().Scrolls.ScrollPLMChanges[0] == 2;
         }},
        // A scroll PLM's changes shown alone are no edit of the room's scrolls.
        {"ScrollChangesShown",
         [](RoomDocument& d) {
             RoomScrolls scrolls = d.Room().Scrolls;
             scrolls.ScrollPLMChanges[0] = 3;
             return d.SetScrolls(scrolls);
         },
         Entries(RoomPart::Scrolls, 0, 1), false,
         [](const RoomDocument& d) { return d.Room().Scrolls.ScrollPLMChanges[0] == 3; }},
        // The door editor writes the doors itself: the list is not among the room's unsaved edits.
        {"DoorList",
         [](RoomDocument& d) {
             RoomDoorList doors = d.Room().Doors;
             doors.RoomDoors[0].AsmPointer = 0xBEEF;
             return d.SetDoors(doors);
         },
         Entries(RoomPart::Doors, 0, 1), false,
         [](const RoomDocument& d) { return d.Room().Doors.RoomDoors[0].AsmPointer == 0xBEEF; }},
        // A typed pointer is the box's text alone: the room keeps the pointer it holds.
        {"PointerText", [](RoomDocument& d) { return d.SetPointerText(StatePointer::PLMSet, "9ABC"); },
         PartOnly(RoomPart::PointerTexts), false,
         [](const RoomDocument& d) {
             // The texts are an array indexed by the enumerator's number. The second half of the
             // check compares with the value the typed text would give, so a document that parsed
             // the text into the room at once would fail here.
             return d.PointerTexts()[static_cast<size_t>(StatePointer::PLMSet)] == "9ABC" &&
                    d.Room().Room.StatePointerValues.PLMPointer != 0x9ABC;
         }},
        {"RoomReplaced",
         [](RoomDocument& d) {
             // Replacing the room is not a load: the document goes on comparing with the file as
             // last read, so a room with one enemy fewer counts as modified. A row that ended
             // unmodified would mean the comparison had moved along with the room.
             OpenRoom room = d.Room();
             room.Enemies.Entries.pop_back();
             d.ReplaceRoom(room);
             return true;
         },
         PartOnly(RoomPart::Whole), true,
         [](const RoomDocument& d) {
             return d.Room().Enemies.Entries.size() == static_cast<size_t>(kDocumentRoomEnemies - 1);
         }},
        // A re-typed tile's glyph reaches a tile beyond it: the change says so.
        {"CellsReachingBeyond",
         [](RoomDocument& d) {
             // The first argument is passed on as the change's Reach. The box itself is not
             // widened: it stays the one cell written, and whoever listens has to add the reach.
             return !d.EditCellsReaching(1, [](LevelData& level, int width) {
                          return WriteRoomCell(level, width, 6, 2, {.Layer1 = kSolidTile});
                      }).Empty();
         },
         {.Part = RoomPart::Cells, .Cells = {6, 2, 1, 1}, .Reach = 1},
         true,
         [](const RoomDocument& d) {
             return d.Room().Room.Level.Layer1[LevelCellIndex(6, 2, 1)] == kSolidTile;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The load comes before the spy is made, because a load announces a change of its own,
        // which would otherwise be counted with the edit's.
        LoadInto(document_);
        // If the fresh room already counted as modified, the last check of the row would say
        // nothing about the edit, so the test stops here instead.
        ASSERT_FALSE(document_.Modified());
        QSignalSpy changes(&document_, &RoomDocument::Changed);
        EXPECT_TRUE(c.edit(document_));
        EXPECT_TRUE(OneChange(changes, c.change));
        EXPECT_TRUE(c.holds(document_));
        // Compared with the row's own value and not just with true: roughly half of the table is
        // edits of working values, choices and cursor state, which must leave the room unmodified.
        EXPECT_EQ(document_.Modified(), c.modified);
    }
}

// The rows run one after another on the same document without a reload, since none of them may
// alter it. A row that did change something would therefore disturb the rows after it too; look at
// the first failure first.
TEST_F(RoomDocumentTest, AnEditThatChangesNothingAnnouncesNothing) {
    // Read before the table is built, so the first row can write back exactly what the cell holds.
    // It is captured by value there.
    const LevelTile loaded = document_.Room().Room.Level.Layer1[LevelCellIndex(4, 5, 1)];
    struct Case {
        const char* name;
        Edit edit;
    };
    // The rows fall into three kinds: writing the value already held, indexes just outside a list
    // or map, and callbacks that report they wrote nothing.
    const Case cases[] = {
        {"TheSameCell",
         [loaded](RoomDocument& d) { return !WriteCell(d, 4, 5, {.Layer1 = loaded}).Empty(); }},
        {"ACellRightOfTheRoom",
         [](RoomDocument& d) { return !WriteCell(d, kScreenTiles, 0, {.Bts = 1}).Empty(); }},
        {"ACellBelowTheRoom",
         [](RoomDocument& d) { return !WriteCell(d, 0, kScreenTiles, {.Bts = 1}).Empty(); }},
        {"AMode7CellOffTheMap", [](RoomDocument& d) { return !d.WriteMode7Cell(128, 0, 1).Empty(); }},
        {"AnEditThatWroteNoCell",
         [](RoomDocument& d) { return !d.EditCells([](LevelData&, int) { return TileBox{}; }).Empty(); }},
        {"RemoveEnemyBeforeTheList", [](RoomDocument& d) { return d.RemoveEnemy(-1); }},
        {"RemoveEnemyPastTheList", [](RoomDocument& d) { return d.RemoveEnemy(kDocumentRoomEnemies); }},
        {"MoveEnemyToItsPlace", [](RoomDocument& d) { return d.MoveEnemy(0, 0x40, 0x60); }},
        {"EnemyFieldPastTheList",
         [](RoomDocument& d) {
             // With five entries at indexes 0 to 4, the count itself is the first index past the
             // end, the place where an off-by-one check would let the write through.
             return SetEnemyField(d, kDocumentRoomEnemies, &EnemyPopulationEntry::Speed, 1);
         }},
        {"RemovePLMPastTheList", [](RoomDocument& d) { return d.RemovePLM(kDocumentRoomPLMs); }},
        {"MovePLMToItsPlace", [](RoomDocument& d) { return d.MovePLM(0, 2, 12); }},
        {"PLMSetWithAnotherRomId",
         [](RoomDocument& d) {
             // The entry differs from the stored one in RomId alone. SetPLM does not take that
             // field from its caller, so nothing is left that differs and no change is announced.
             PLMEntry entry = d.Room().PLMs.Entries[0];
             entry.RomId = uint16_t{0x1234};
             return d.SetPLM(0, entry);
         }},
        {"ArgumentBoxFour", [](RoomDocument& d) { return d.SetArgument(kArgumentBoxCount, 1); }},
        {"TheSameMusic", [](RoomDocument& d) { return d.SetMusicTrack(d.StateValues().MusicTrack); }},
        {"TheSameHeaderValue",
         [](RoomDocument& d) { return d.SetHeaderValue(&RoomHeaderRecord::Width, d.HeaderValues().Width); }},
        {"TheSameTileset", [](RoomDocument& d) { return d.SetTileset(d.Choice().Tileset); }},
        {"TheSameShownTileset", [](RoomDocument& d) { return d.SetShownTileset(d.Choice().ShownTileset); }},
        {"NothingToUndo", [](RoomDocument& d) { return d.UndoRedo(false, false); }},
        {"NothingToRedo", [](RoomDocument& d) { return d.UndoRedo(true, true); }},
        {"AFlipThatWroteNoCell",
         [](RoomDocument& d) {
             // The flag is set but the box is empty, and the empty box decides: a flip that wrote
             // no cell is not announced.
             return !d.EditCellsFlipping([](LevelData&, int, bool& flipped) {
                          flipped = true;
                          return TileBox{};
                      }).Empty();
         }},
        {"ALevelToolThatChangedNothing",
         [](RoomDocument& d) { return d.EditLevel([](LevelData&) { return false; }); }},
        {"TheSameScrolls", [](RoomDocument& d) { return d.SetScrolls(d.Room().Scrolls); }},
        {"TheSameDoors", [](RoomDocument& d) { return d.SetDoors(d.Room().Doors); }},
        {"TheSamePointerText",
         [](RoomDocument& d) {
             return d.SetPointerText(StatePointer::FX,
                                     d.PointerTexts()[static_cast<size_t>(StatePointer::FX)]);
         }},
        {"APointerTextPastTheBoxes",
         [](RoomDocument& d) {
             // The count used as an enumerator gives the first index past the array of texts. The
             // setter has to refuse it before indexing.
             return d.SetPointerText(static_cast<StatePointer>(kStatePointerCount), "8000");
         }},
        {"NoMode7MapSetAside", [](RoomDocument& d) { return d.TakeMode7Back(0x1234); }},
        {"NoMode7EditsToGiveUp",
         [](RoomDocument& d) {
             // There is no result to return here, so the lambda supplies false to satisfy the
             // loop. What the row really tests is the spy's count and Modified.
             d.GiveUpMode7Edits();
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy changes(&document_, &RoomDocument::Changed);
        EXPECT_FALSE(c.edit(document_));
        EXPECT_EQ(changes.count(), 0);
        EXPECT_FALSE(document_.Modified());
    }
}

// A full list refuses another entry: the add returns false, announces nothing and leaves the size
// at the maximum.
TEST_F(RoomDocumentTest, ListsStopAtTheirMarkers) {
    // The loop starts from the number of enemies the room was loaded with, so it adds exactly as
    // many as still fit. An ASSERT is used because the refusal tested later means nothing if the
    // list never got full.
    for (int i = kDocumentRoomEnemies; i < kMaxEnemies; ++i)
        ASSERT_TRUE(document_.AddEnemy({.Species = 0xCEBF}));
    for (int i = kDocumentRoomPLMs; i < kMaxPLMs; ++i)
        ASSERT_TRUE(document_.AddPLM({.Id = 0xC83E, .RomId = std::nullopt}));
    // Made after the lists are filled, so that the successful adds above are not counted.
    QSignalSpy changes(&document_, &RoomDocument::Changed);
    EXPECT_FALSE(document_.AddEnemy({.Species = 0xCEBF}));
    EXPECT_FALSE(document_.AddPLM({.Id = 0xC83E, .RomId = std::nullopt}));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(document_.Room().Enemies.Entries.size(), static_cast<size_t>(kMaxEnemies));
    EXPECT_EQ(document_.Room().PLMs.Entries.size(), static_cast<size_t>(kMaxPLMs));
}

// Modified is the room compared with the file: it turns on with the first edit, off again when
// the edit is undone by hand, and each turn is announced once.
TEST_F(RoomDocumentTest, ModifiedFollowsTheComparisonWithTheFile) {
    QSignalSpy turns(&document_, &RoomDocument::ModifiedChanged);
    // Kept so that the first edit can be taken back by hand further down.
    const uint8_t loaded = document_.Room().Room.Level.BTS[0];
    // The sum is an int and braces do not allow narrowing, hence the cast. Should the byte be 255
    // it wraps to 0, which still differs from the loaded value.
    WriteCell(document_, 0, 0, {.Bts = static_cast<uint8_t>(loaded + 1)});
    WriteCell(document_, 1, 0, {.Bts = 5});
    document_.SetMusicTrack(0x30); // not a part the comparison covers
    // Three edits have been made, but the state turned once, at the first of them. The second
    // found the room already modified.
    ASSERT_EQ(turns.count(), 1);
    EXPECT_TRUE(turns.at(0).at(0).toBool());
    // One of the two edited cells is back at its loaded value. A document that merely counted
    // edits, or cleared its flag on any restoring write, would go wrong at this step.
    WriteCell(document_, 0, 0, {.Bts = loaded});
    EXPECT_TRUE(document_.Modified()) << "cell (1, 0) is still edited";
    // Zero is the loaded value of this cell, so now the whole room equals the file again and the
    // second turn follows.
    WriteCell(document_, 1, 0, {.Bts = 0});
    ASSERT_EQ(turns.count(), 2);
    EXPECT_FALSE(turns.at(1).at(0).toBool());
    EXPECT_FALSE(document_.Modified());

    // The Mode 7 map is part of the comparison too. Writing a cell makes the third turn, and
    // taking the map as read makes the fourth.
    document_.WriteMode7Cell(0, 0, 9);
    EXPECT_TRUE(document_.Modified());
    document_.TakeMode7AsRead(); // a tileset load read the map anew
    EXPECT_FALSE(document_.Modified());
    EXPECT_EQ(turns.count(), 4);

    // An edit in place is announced by the code that made it, and counts the same.
    document_.RoomInPlace().Enemies.Entries[0].Y = 0x20;
    // RoomInPlace hands out the room itself, so the document does not learn of the write: the
    // enemy's Y went from 0x60 to 0x20 and nothing has turned yet. Code that edits this way has to
    // call Apply afterwards.
    EXPECT_EQ(turns.count(), 4);
    QSignalSpy changes(&document_, &RoomDocument::Changed);
    // Apply does what the editing methods do for themselves: it announces the given change and
    // compares with the file again, which gives the fifth turn below.
    document_.Apply({.Part = RoomPart::Enemies, .FirstEntry = 0, .EndEntry = 1}, {});
    EXPECT_TRUE(OneChange(changes, Entries(RoomPart::Enemies, 0, 1)));
    EXPECT_EQ(turns.count(), 5);
    EXPECT_TRUE(document_.Modified());
}

// A load that fails leaves the room, its values and its unsaved edits as they were.
TEST_F(RoomDocumentTest, AFailedLoadChangesNothing) {
    // Two kinds of unsaved work are made first, one in the room and one in the working header
    // values, so that a load that cleared either before failing would be noticed.
    document_.AddEnemy({.Species = 1});
    document_.SetHeaderValue(&RoomHeaderRecord::MapX, 0x0B);
    // A copy, not a reference: a reference would follow the document and the comparison after the
    // load could not fail.
    const std::vector<EnemyPopulationEntry> enemies = document_.Room().Enemies.Entries;
    QSignalSpy changes(&document_, &RoomDocument::Changed);
    RoomLoadObserver observer;
    RoomLoadContext context{file_.Profile, file_.StateCodes, observer};
    context.Flags.IsLoading = true; // no alert: the failure is only recorded
    // The state key given is one the load cannot use for this room, which brings about the
    // failure.
    const RoomLoadResult result = document_.Load(StateChoice{kDocumentRoomPc, "FFFF", 1}, context);
    EXPECT_EQ(result.Status, RoomLoadStatus::Failed);
    EXPECT_EQ(changes.count(), 0);
    // The list still has the enemy added above. Had the load read into the document's own room and
    // stopped halfway, the entries would differ here.
    EXPECT_EQ(document_.Room().Enemies.Entries, enemies);
    EXPECT_EQ(document_.HeaderValues().MapX, 0x0B);
    EXPECT_TRUE(document_.Modified());
}

// In UndoRedo the first argument chooses redo over undo, and the second chooses the Mode 7 map's
// ring over the room's.
TEST_F(RoomDocumentTest, UndoAndRedoRestoreTheRoomAndAnnounceItsCells) {
    // Both this and the edited level below are copies, since undo and redo change the document's
    // level in place.
    const LevelData loaded = document_.Room().Room.Level;
    WriteCell(document_, 4, 5, {.Layer1 = kSolidTile});
    // The step is pushed after the edit, so a step holds the cells as they were left. The state to
    // go back to, the loaded level, is already in the ring from the load.
    document_.PushUndo();
    const LevelData edited = document_.Room().Room.Level;
    QSignalSpy changes(&document_, &RoomDocument::Changed);
    ASSERT_TRUE(document_.UndoRedo(false, false));
    // The cell edited was (4, 5) alone, but undo puts the whole level back and announces it as one
    // box over the full room.
    EXPECT_TRUE(OneChange(changes, CellsAt(0, 0, kScreenTiles, kScreenTiles)));
    EXPECT_EQ(document_.Room().Room.Level, loaded);
    // Modified compares contents, so undoing back to the loaded cells turns it off and the redo
    // below turns it on again.
    EXPECT_FALSE(document_.Modified());
    EXPECT_TRUE(document_.UndoMenu().RedoEnabled);
    ASSERT_TRUE(document_.UndoRedo(true, false));
    EXPECT_EQ(document_.Room().Room.Level, edited);
    EXPECT_TRUE(document_.Modified());

    // The Mode 7 map has a ring of its own.
    document_.ReadMode7Map(std::vector<uint8_t>(kMode7MapBytes, 0));
    document_.WriteMode7Cell(5, 6, 0x44);
    document_.PushMode7Undo();
    // The spy still holds the room's undo and redo and what the Mode 7 steps announced. It is
    // emptied so that OneChange sees the next undo alone.
    changes.clear();
    ASSERT_TRUE(document_.UndoRedo(false, true));
    EXPECT_TRUE(OneChange(changes, {.Part = RoomPart::Mode7Cells, .Cells = {0, 0, 128, 128}}));
    // The map is stored row by row, 128 bytes to a row, so cell (5, 6) is byte 6 * 128 + 5 = 773.
    // It returns to 0, the value it was read with.
    EXPECT_EQ(document_.Mode7Map()[6 * 128 + 5], 0);
    EXPECT_EQ(document_.Room().Room.Level, edited) << "the room's cells are the other ring's";
}

// A load replaces the room: the working values are the loaded room's, and what was pressed and
// selected in the room before goes with it.
TEST_F(RoomDocumentTest, ALoadTakesTheValuesOfTheRoomItRead) {
    // A value of every kind the load must reset is changed first: header, state values, choice,
    // cursor state, pointer text and the room itself. A value left out here would pass the checks
    // below even if the load ignored it.
    document_.SetHeaderValue(&RoomHeaderRecord::MapY, 0x1F);
    document_.SetMusicTrack(0x30);
    document_.SetReplacementCode(uint16_t{0xE612});
    document_.SetTileset(9);
    document_.SetPressedTile(40);
    document_.SetSelection({1, 1, 3, 3});
    document_.SetCursorTile(20);
    document_.SetPointerText(StatePointer::LevelData, "C3");
    document_.AddEnemy({.Species = 1});
    // Needed for the count of turns below: unless the document is modified now, the load has no
    // turn to announce.
    ASSERT_TRUE(document_.Modified());

    QSignalSpy changes(&document_, &RoomDocument::Changed);
    QSignalSpy turns(&document_, &RoomDocument::ModifiedChanged);
    LoadInto(document_);
    // The many values replaced are announced as one change of the whole, not one for each part.
    EXPECT_TRUE(OneChange(changes, PartOnly(RoomPart::Whole)));
    ASSERT_EQ(turns.count(), 1);
    EXPECT_FALSE(document_.Modified());

    const OpenRoom& room = document_.Room();
    // After a load the working copies start out equal to the room they were taken from, so a save
    // made right away would write back what was read.
    EXPECT_EQ(document_.HeaderValues(), room.Room.RoomHeader);
    EXPECT_EQ(document_.StateValues(), RoomStateValuesOf(room));
    // The replacement code is something the user enters, not something read from the room, so
    // after a load there is none.
    EXPECT_FALSE(document_.StateValues().ReplacementCode);
    EXPECT_EQ(document_.Choice().Tileset, room.Room.StateData.Tileset);
    EXPECT_EQ(document_.Room().Enemies.Entries.size(), static_cast<size_t>(kDocumentRoomEnemies));
    EXPECT_FALSE(document_.PressedTile().has_value());
    EXPECT_TRUE(document_.Selection().Empty());
    EXPECT_EQ(document_.CursorTile(), kNoCursorTile) << "no key acts until the pointer is on the new room";
    EXPECT_EQ(document_.PointerTexts(), PointerTextsOf(room.Room.StatePointerValues));
}

// A state the window loaded into the room itself: the working values become the room's again,
// announced as the header's, the panel's and the choice's, and the room stays as read.
TEST_F(RoomDocumentTest, TheWindowsLoadTakesTheValuesOfTheRoom) {
    // These edits touch the working values and not the room, which is why Modified can be expected
    // off at the end.
    document_.SetHeaderValue(&RoomHeaderRecord::MapX, 0x1F);
    document_.SetArgument(0, 0x1234);
    document_.SetReplacementCode(uint16_t{0xE612});
    document_.SetTileset(9);
    document_.SetPressedTile(40);
    document_.SetLoadedKey("79C00");
    document_.SetPointerText(StatePointer::Doors, "9");

    // Made after the edits, so that the spy holds what TakeLoadedValues announces and nothing of
    // the setters above.
    QSignalSpy changes(&document_, &RoomDocument::Changed);
    document_.TakeLoadedValues(file_.Profile);
    // The order matters: the loop compares by position, so a listener may expect the header first
    // and the pointer texts last.
    const RoomPart announced[] = {RoomPart::Header, RoomPart::StateValues, RoomPart::Choice,
                                  RoomPart::PointerTexts};
    // An ASSERT, because the loop below runs to the spy's count and would read past the array if
    // more changes had been announced.
    ASSERT_EQ(changes.count(), static_cast<int>(std::size(announced)));
    for (int i = 0; i < changes.count(); ++i)
        EXPECT_EQ(changes.at(i).at(0).value<RoomChange>(), PartOnly(announced[i]));
    const OpenRoom& room = document_.Room();
    EXPECT_EQ(document_.HeaderValues(), room.Room.RoomHeader);
    EXPECT_EQ(document_.StateValues(), RoomStateValuesOf(room));
    // The tileset goes back to the room's own while LoadedKey, which belongs to the same choice,
    // is kept. The choice is therefore updated field by field and not replaced.
    EXPECT_EQ(document_.Choice().Tileset, room.Room.StateData.Tileset);
    EXPECT_EQ(document_.PointerTexts(), PointerTextsOf(room.Room.StatePointerValues));
    EXPECT_EQ(document_.Choice().LoadedKey, "79C00") << "the key is the room list's, set apart";
    EXPECT_EQ(document_.PressedTile(), std::nullopt) << "what was pressed belonged to the room before";
    EXPECT_FALSE(document_.Modified());
}

// The hosts' room choice comes from the document and the area table: the header's area as the
// list's item (-1 for an area it does not hold), its room index, the pointers the room holds.
TEST_F(RoomDocumentTest, TheHostsChoiceIsMadeFromTheDocument) {
    // Three areas, so the valid area numbers are 0 to 2. The number 3 used below is the first one
    // the list does not hold.
    const std::vector<std::string> areas = {"Area 0", "Area 1", "Area 2"};
    document_.SetPickedKey("79C00");
    document_.SetShownTileset(3);
    document_.SetCreSets(true, 1);
    // Given as a number and expected back as the two hex digits "2B", the form the index box
    // shows.
    document_.SetHeaderValue(&RoomHeaderRecord::Index, 0x2B);
    // Each pair is an area in the header and the list item it must give. 0 and 2 are the ends of
    // the list and map to themselves; 3 and 7 lie past it and give -1, no item, instead of an
    // index that would run off the names.
    for (const auto& [area, item] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{3, -1}, std::pair{7, -1}}) {
        SCOPED_TRACE(area);
        // The area is set in the working header, so the choice follows what was typed there, even
        // before anything is saved.
        document_.SetHeaderValue(&RoomHeaderRecord::Area, static_cast<uint8_t>(area));
        const RoomChoice choice = ChosenRoom(document_, areas);
        EXPECT_EQ(choice.Region, item);
        EXPECT_EQ(choice.AreaNames, areas);
        EXPECT_EQ(choice.RoomIndexText, "2B");
        EXPECT_EQ(choice.PickedRoomKey, "79C00");
        // This is the shown tileset, set to 3 above. The room's chosen tileset is a separate value
        // that SetShownTileset leaves alone.
        EXPECT_EQ(choice.Tileset, 3);
        EXPECT_TRUE(choice.CreSetsOn);
        EXPECT_EQ(choice.CreSet, 1);
        // Checked with an ASSERT because the next line indexes the vector by enumerator.
        ASSERT_EQ(choice.PointerTexts.size(), static_cast<size_t>(kStatePointerCount));
        EXPECT_EQ(choice.PointerTexts[static_cast<size_t>(StatePointer::FX)],
                  PointerBoxText(document_.Room().Room.StatePointerValues, StatePointer::FX));
    }
}

// Four boxes look at the same four bytes, low byte first. Boxes 0 and 3 both show bytes 0 and 1 as
// a word, box 1 shows bytes 2 and 3, and box 2 shows byte 0 alone. Writing one box can therefore
// change what others show.
TEST(RoomDocumentValues, TheArgumentBoxesShowTheConditionBytes) {
    struct Case {
        int box;
        uint16_t value;
        std::array<uint8_t, 4> bytes; // from 00 00 00 00
    };
    for (const Case& c : {Case{0, 0x1234, {0x34, 0x12, 0, 0}}, Case{1, 0x5678, {0, 0, 0x78, 0x56}},
                          Case{2, 0x01AB, {0xAB, 0, 0, 0}}, Case{3, 0x9ABC, {0xBC, 0x9A, 0, 0}}}) {
        SCOPED_TRACE(c.box);
        // Started from zero for each row, so that bytes a box must not touch are seen to stay 0.
        std::array<uint8_t, 4> bytes{};
        // For box 1, 0x5678 puts 0x78 in byte 2 and 0x56 in byte 3. For box 2, 0x01AB keeps just
        // 0xAB in byte 0, and the 0x01 does not spill into byte 1.
        ASSERT_TRUE(SetArgumentBox(bytes, c.box, c.value));
        EXPECT_EQ(bytes, c.bytes);
        // Reading a box gives back what was written, except in box 2, which holds one byte: 0x01AB
        // comes back as 0xAB.
        EXPECT_EQ(ArgumentBox(bytes, c.box), c.box == 2 ? (c.value & 0xFF) : c.value);
    }
    std::array<uint8_t, 4> bytes{1, 2, 3, 4};
    // Indexes on either side of 0 to 3 are refused, and the bytes, given four different values so
    // that any write would show, stay as they were.
    EXPECT_FALSE(SetArgumentBox(bytes, -1, 0));
    EXPECT_FALSE(SetArgumentBox(bytes, 4, 0));
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

// The texts the saves parse: every box as the window shows it; the area and the size only when
// they differ from the room, so that a kept size is written unchecked.
TEST(RoomDocumentValues, TheSavesReadTheValuesAsTheBoxesShowThem) {
    OpenRoom open;
    open.StateListItems = {"E612 Event 1", "E5E6 Default 1"};
    // The second item is the chosen one, and its text is passed on whole as the accepted state.
    open.StateListIndex = 1;
    // The argument bytes 0E 00 34 12 are shown as words, low byte first: "000E" and "1234", then
    // byte 0 alone as "0E", then the first word once more as "000E".
    const RoomStateValues values{.ReplacementCode = uint16_t{0xE5E6},
                                 .Arguments = {0x0E, 0x00, 0x34, 0x12},
                                 .MusicTrack = 0x09,
                                 .MusicControl = 0x05,
                                 .Layer2XRate = 3,
                                 .Layer2YRate = 16,
                                 .BgData = true};
    // The CRE list is off although a set is picked, so the panel must give -1 and not 2.
    const RoomPick pick{.Tileset = 4, .CreSetsOn = false, .CreSet = 2};
    const StatePanelValues panel =
        StatePanelValuesOf(open, values, pick, {.Mode7ViewEnabled = true, .Mode7Priority = false});
    EXPECT_EQ(panel.AcceptedStateText, "E5E6 Default 1");
    EXPECT_EQ(panel.ReplacementCodeText, "$E5E6");
    EXPECT_EQ(panel.StateChecker, (std::array<std::string, 4>{"000E", "1234", "0E", "000E"}));
    EXPECT_EQ(panel.TilesetIndex, 4);
    EXPECT_EQ(panel.MusicTrackText, "09");
    EXPECT_EQ(panel.MusicControlText, "05");
    EXPECT_EQ(panel.CreSetIndex, -1) << "the list is off";
    EXPECT_EQ(panel.Layer2XRate, 3);
    EXPECT_EQ(panel.Layer2YRate, 16);
    EXPECT_TRUE(panel.BgData);
    EXPECT_TRUE(panel.Mode7ViewEnabled);
    EXPECT_EQ(panel.Mode7Priority, false);
    // Values without a replacement code give an empty text. It must not become "$0000", which
    // would read as a code.
    EXPECT_EQ(StatePanelValuesOf(open, {}, pick, {}).ReplacementCodeText, "") << "no code keeps the entry's";

    const RoomHeaderRecord room{.Index = 0x85,
                                .Area = 2,
                                .MapX = 3,
                                .MapY = 4,
                                .Width = 3,
                                .Height = 2,
                                .UpScroller = 0x70,
                                .DownScroller = 0xA0,
                                .SpecialGfx = 0};
    // The first record holds the values typed, the second the room's. Passing the same record
    // twice is the case where nothing was changed: index, map position and scrollers are still
    // given as text, while area, width and height stay unset.
    const RoomHeaderPanelValues kept = HeaderPanelValuesOf(room, room);
    EXPECT_EQ(kept.Index, "85");
    EXPECT_EQ(kept.MapX, "03");
    EXPECT_EQ(kept.UpScroller, "70");
    EXPECT_FALSE(kept.AreaIndex);
    EXPECT_FALSE(kept.Width);
    EXPECT_FALSE(kept.Height);
    RoomHeaderRecord typed = room;
    // The area goes from 2 to 5 and the width from 3 to 0x12, so these two are now given: the area
    // as a number, the width as the hex text "12". The height was not touched and remains unset,
    // as each field is decided by itself.
    typed.Area = 5;
    typed.Width = 0x12;
    const RoomHeaderPanelValues chosen = HeaderPanelValuesOf(typed, room);
    EXPECT_EQ(chosen.AreaIndex, 5);
    EXPECT_EQ(chosen.Width, "12");
    EXPECT_FALSE(chosen.Height);
}

// Other graphics read over the Mode 7 map set the edited map and its undo steps aside; they come
// back when the same graphics are read again, and a load forgets them. Given-up edits go back to
// the file's map.
TEST_F(RoomDocumentTest, AnEditedMode7MapSetAsideComesBackWithItsGraphics) {
    // The two addresses serve as keys for the map set aside. The test needs them to differ and
    // reads nothing at them.
    constexpr int32_t kRoomGraphics = 0x1A0000;
    constexpr int32_t kOtherGraphics = 0x1B0000;
    // Reading a map makes it the one to compare with, so the document is unmodified at this point
    // and the write that follows is the edit.
    document_.ReadMode7Map(std::vector<uint8_t>(kMode7MapBytes, 0));
    document_.WriteMode7Cell(3, 4, 0x21);
    document_.PushMode7Undo();
    const std::vector<uint8_t> edited = Mode7MapNow();
    // This has to come before the next read, which puts another map in place of the edited one.
    document_.SetMode7Aside(kRoomGraphics);
    // The other graphics' map is read and is the file's.
    document_.ReadMode7Map(std::vector<uint8_t>(kMode7MapBytes, 7));
    // Asking with the wrong graphics returns false and also leaves the set-aside map where it is;
    // otherwise the request for the right graphics below would find nothing.
    EXPECT_FALSE(document_.TakeMode7Back(kOtherGraphics));

    // The room's graphics read again: its edited map comes back over the file's, with its steps.
    document_.ReadMode7Map(std::vector<uint8_t>(kMode7MapBytes, 0));
    // Made after the map is read again, so that it catches the return of the edited map by itself.
    QSignalSpy changes(&document_, &RoomDocument::Changed);
    ASSERT_TRUE(document_.TakeMode7Back(kRoomGraphics));
    EXPECT_TRUE(OneChange(changes, {.Part = RoomPart::Mode7Cells, .Cells = {0, 0, 128, 128}}));
    EXPECT_EQ(Mode7MapNow(), edited);
    // The file's map of zeros was read just before, so with the edited map back the cell at (3, 4)
    // differs from it and the room counts as modified again.
    EXPECT_TRUE(document_.Modified());
    EXPECT_TRUE(document_.UndoRedo(false, true)) << "the undo steps came back with the map";
    EXPECT_FALSE(document_.TakeMode7Back(kRoomGraphics)) << "a map comes back once";

    // The undo above took the cell back to 0, so this write is a real edit and gives
    // GiveUpMode7Edits something to drop.
    document_.WriteMode7Cell(3, 4, 0x22);
    changes.clear();
    document_.GiveUpMode7Edits();
    EXPECT_TRUE(OneChange(changes, {.Part = RoomPart::Mode7Cells, .Cells = {0, 0, 128, 128}}));
    // Giving up puts the map as read back in place, not the state of the last undo step, so
    // nothing differs from the file any more.
    EXPECT_FALSE(document_.Modified());

    // Setting an edited map aside once more, to show that a load clears it even though the key
    // asked for afterwards is the right one.
    document_.WriteMode7Cell(3, 4, 0x23);
    document_.SetMode7Aside(kRoomGraphics);
    LoadInto(document_);
    EXPECT_FALSE(document_.TakeMode7Back(kRoomGraphics)) << "a load forgets what was set aside";
}

// Save Room Pointers asks for the texts as the document holds them, and moves a pointer's data
// only where it may move and its box is checked (any check box value but 0).
TEST_F(RoomDocumentTest, ThePointerSavesRequestIsTheTextsAndTheChosenMoves) {
    document_.SetPointerText(StatePointer::Background, "B000");
    // The braces matter: they start the choices at zero, and the same all-zero array is what an
    // empty argument means at the end of the test.
    std::array<uint8_t, kStatePointerCount> choices{};
    // Checking all the boxes, even for pointers that have none, shows that the request leaves
    // those out by itself.
    choices.fill(1);
    choices[static_cast<size_t>(StatePointer::PLMSet)] = 0;
    choices[static_cast<size_t>(StatePointer::EnemySet)] = 2; // a third state
    const RoomPointersRequest request = document_.PointersRequest(choices);
    EXPECT_EQ(request.Texts, document_.PointerTexts());
    EXPECT_EQ(request.Texts[static_cast<size_t>(StatePointer::Background)], "B000");
    // The setup and main code pointers and the X-ray graphics (3, 4, 6) have no move box.
    const std::array<bool, kStatePointerCount> moves = {true,  true, true,  false, false, true,
                                                        false, true, false, true,  true};
    // Indexes 3, 4 and 6 are false though their choices were 1. Index 8 is false because its box,
    // the PLM set's, was unchecked. The enemy set's choice of 2 counts as checked.
    EXPECT_EQ(request.Move, moves);
    EXPECT_EQ(document_.PointersRequest({}).Move, (std::array<bool, kStatePointerCount>{}))
        << "no choices: nothing moves";
}

// Save Room Pointers with no move chosen: one answered "save as typed" at the invalid-pointer
// question writes the record and sets the texts from the pointers it wrote (each in its box's
// form); one refused there writes nothing, announces nothing and keeps what was typed.
TEST_F(RoomDocumentTest, APointerSaveThatWroteSetsTheTextsAndARefusedOneKeepsThem) {
    struct Case {
        const char* name;
        bool saveInvalid;
        RoomPointersOutcome outcome;
    };
    // The refused row comes first and must leave the file untouched; the second row writes to it.
    for (const Case& c : {Case{"Refused", false, RoomPointersOutcome::Cancelled},
                          Case{"SavedAsTyped", true, RoomPointersOutcome::Saved}}) {
        SCOPED_TRACE(c.name);
        // Brings the texts back to the file's pointers, so that what the refused save kept as
        // typed is not carried into the next row.
        LoadInto(document_);
        // The whole file is kept, so the refused save can be held to not changing a single byte.
        const std::vector<uint8_t> before = ReadFile(file_.Path);
        const StatePointerSet held = document_.Room().Room.StatePointerValues;
        // If the room already held 0x8321, reading it back after the save would prove nothing.
        ASSERT_NE(held.MainAsmPointer, 0x8321);
        document_.SetPointerText(StatePointer::MainCode, "8321");
        document_.SetPointerText(StatePointer::SetupCode, "9"); // too short: asked about

        StateRepointContext repoint{file_.Profile};
        // Starts with no bit set and is filled when the question is asked. The callback writes it
        // by reference, so it has to outlive the save.
        std::bitset<kStatePointerCount> asked;
        RoomPointersContext context =
            file_.PointersContext(repoint, [&](const std::bitset<kStatePointerCount>& invalid) {
                // The answer is the row's: true saves the texts as typed, false cancels the save.
                asked = invalid;
                return c.saveInvalid;
            });
        QSignalSpy changes(&document_, &RoomDocument::Changed);
        // An empty set of choices asks for no data to be moved, so the save writes the pointers
        // alone.
        const RoomPointersResult result = document_.SavePointers(document_.PointersRequest({}), context);
        ASSERT_EQ(result.Outcome, c.outcome);
        // If the question had not been asked, this bit would still be clear. The next check shows
        // that a well-formed text is not put to the user along with the bad one.
        EXPECT_TRUE(asked[static_cast<size_t>(StatePointer::SetupCode)]);
        EXPECT_FALSE(asked[static_cast<size_t>(StatePointer::MainCode)]);
        const StatePointerTexts& texts = document_.PointerTexts();
        if (c.outcome == RoomPointersOutcome::Cancelled) {
            EXPECT_EQ(changes.count(), 0);
            EXPECT_EQ(texts[static_cast<size_t>(StatePointer::MainCode)], "8321");
            EXPECT_EQ(texts[static_cast<size_t>(StatePointer::SetupCode)], "9");
            // The pointers in the room are unchanged as well: a refusal takes effect before
            // anything is stored, in memory or on disk.
            EXPECT_EQ(document_.Room().Room.StatePointerValues, held);
            EXPECT_EQ(ReadFile(file_.Path), before);
            continue;
        }
        // A save that wrote announces the room as a whole, once, though two pointers were typed.
        EXPECT_TRUE(OneChange(changes, PartOnly(RoomPart::Whole)));
        EXPECT_EQ(texts, PointerTextsOf(document_.Room().Room.StatePointerValues));
        EXPECT_EQ(texts[static_cast<size_t>(StatePointer::MainCode)], "8321");
        // The short text was read as the number 9, and the box now shows the pointer that was
        // written, in its four digits. That the text changed from "9" shows it was rebuilt and not
        // kept as typed.
        EXPECT_EQ(texts[static_cast<size_t>(StatePointer::SetupCode)], "0009");
        // The file holds them: a load reads them back.
        OpenRoom reread;
        // The file is read into a room apart from the document, so values merely held in the
        // document's memory cannot satisfy the last checks.
        RoomLoadObserver observer;
        RoomLoadContext load{file_.Profile, file_.StateCodes, observer};
        ASSERT_EQ(LoadRoom(reread, StateChoice{kDocumentRoomPc, "", 1}, load).Status, RoomLoadStatus::Loaded);
        EXPECT_EQ(reread.Room.StatePointerValues.MainAsmPointer, 0x8321);
        // The pointer saved as typed reached the file as well, so the answer to the question
        // decides for the whole save and does not just leave out the doubtful box.
        EXPECT_EQ(reread.Room.StatePointerValues.SetupAsmPointer, 0x0009);
    }
}
