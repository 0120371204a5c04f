#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/room_change.h"
#include "document/room_document_values.h"
#include "room/open_room.h"
#include "room/room_cells.h"
#include "room/room_content.h"
#include "room/room_header_save.h"
#include "room/room_loader.h"
#include "room/save_room.h"
#include "room/state_pointer_save.h"
#include "room/undo_rings.h"

// The cursor cell of a room the pointer has not been on yet: no key acts on a tile.
inline constexpr int kNoCursorTile = -1;

// The room's Mode 7 map as edited while other graphics are shown, by the place of the graphics
// it belongs to, with its undo steps.
struct SetAsideMode7Map {
    int32_t GraphicsOffset = 0;
    std::vector<uint8_t> Map;
    Mode7UndoRing Undo;
};

// The open room as one document: it owns the room (OpenRoom), the room as the file held it when
// last read or written, the undo rings, the room choice, the header's and the state panel's
// working values, the cursor cell and the selection. Every edit goes through its methods, and
// each method that changes something announces one RoomChange saying what; a method that
// changes nothing announces nothing. The views show the document and redraw on its changes.
class RoomDocument : public QObject {
    Q_OBJECT

  public:
    explicit RoomDocument(QObject* parent = nullptr);

    const OpenRoom& Room() const { return room_; }
    // The room for the code that still edits it in place, until that code goes through the
    // methods below: such edits announce nothing, so that code redraws by hand as before.
    OpenRoom& RoomInPlace() { return room_; }
    // The room's Mode 7 map, 128 x 128 tiles row by row, as a Mode 7 tileset's graphics block
    // holds it (ReadMode7Map) with the room's edits; empty before the first Mode 7 tileset.
    std::span<const uint8_t> Mode7Map() const { return mode7Map_; }
    int RoomWidthTiles() const;

    // --- Unsaved edits: the room differs from what the file held when last read or written.
    const RoomContent& AsRead() const { return asRead_; }
    bool Modified() const;
    // The room was resized and its level data is not saved yet.
    bool LevelDataResizePending() const { return resizePending_; }
    void SetLevelDataResizePending(bool pending) { resizePending_ = pending; }
    // The room as it stands is what the file holds (after a load); the Mode 7 map alone after a
    // tileset load that read no Mode 7 map.
    void TakeAsRead();
    void TakeMode7AsRead();
    // The map a Mode 7 tileset's load read: the room's map, what the file holds, its undo ring
    // started anew; announced as the whole map.
    void ReadMode7Map(std::span<const uint8_t> map);
    // After a repointing save: the parts it wrote (TakeRepointedRoomParts).
    void TakeRepointedParts(const RoomPointersResult& saved);
    // Puts back what the file held as recorded before (a job that saved into a copy of the file).
    void RestoreAsRead(const RoomContent& asRead, RomBytesAsRead bytes);
    // The bytes the room was read from (its base): the file where the room lies as it stood when
    // the room was read, or where a save last wrote it. A save writes only the fields that differ
    // from them; the file changed where they lie asks only where the user changed the field too.
    const RomBytesAsRead& BytesAsRead() const { return bytesAsRead_; }

    // --- Loading and saving, through the room's loader and savers.
    // Loads a state into the room; a successful load resets the working values from what it
    // read, records the room as read and announces the whole room.
    [[nodiscard]] RoomLoadResult Load(const StateChoice& choice, RoomLoadContext& context);
    // The loaded room's key (the room list's item that was loaded).
    bool SetLoadedKey(const std::string& key);
    // Save Room's request from the document: the panel from the working values, the lists as
    // the document holds them.
    SaveRoomRequest SaveRequest(const RoomStateSaveView& view, bool scrollPLMEditMode = false) const;
    // Save Room on the open room with the loaded key and the document's Mode 7 map; the parts
    // that reached the file become the room as read.
    [[nodiscard]] SaveRoomResult Save(const SaveRoomRequest& request, SaveRoomContext& context);
    // Save Room Header with the header's working values.
    [[nodiscard]] RoomHeaderSaveResult SaveHeader(RoomHeaderSaveContext& context);
    // Save Room Pointers on the open room: the boxes as typed; what the moves and reads changed
    // in the room is announced, and the pointer texts become the room's pointers. A save
    // cancelled, or told to leave the record as the file holds it, keeps the texts as typed and
    // the room's pointers as they were (but for a committed move's); a read-again leaves them to
    // the load. The caller takes the parts that reached the file (TakeRepointedParts) once it
    // has recorded what the room was read from.
    [[nodiscard]] RoomPointersResult SavePointers(const RoomPointersRequest& request,
                                                  RoomPointersContext& context);
    // The resized level data written over the state's own block (alert 24's Yes); the level
    // data becomes the room as read when it was written.
    [[nodiscard]] ResizedLevelDataSave SaveResizedLevel(SaveRoomContext& context,
                                                        const std::string& stateItem);
    // A state the window loaded into the room itself: the working values as the room holds them,
    // announced as the header's, the state panel's and the choice's.
    void TakeLoadedValues(const RomProfile& profile);
    // A model operation on the room (an import, a resize, a tilemap tool): runs `edit` on the
    // room and announces `change`; with no `edit`, announces what an edit in place changed.
    void Apply(const RoomChange& change, const std::function<void(OpenRoom&)>& edit);
    // Replaces the room with one made from a copy of it (an import) or kept before (a job that
    // saved into a copy of the file in between), and announces the whole room.
    void ReplaceRoom(const OpenRoom& room);

    // --- Cells, through WriteRoomCell. Each returns the changed box (empty: nothing changed).
    // An edit of cells (a paste, a preset, a key) by a model function that writes through
    // WriteRoomCell and returns the box it changed: announced as one change.
    TileBox EditCells(const std::function<TileBox(LevelData& level, int roomWidthTiles)>& edit);
    // One tile of the 128 x 128 Mode 7 map.
    TileBox WriteMode7Cell(int column, int row, uint8_t tile);
    // An edit of cells that may flip or mirror them (an editor key): as EditCells; the change is
    // announced as Flipped when `edit` sets `flipped`.
    TileBox EditCellsFlipping(
        const std::function<TileBox(LevelData& level, int roomWidthTiles, bool& flipped)>& edit);
    // A whole-level operation (a tilemap tool, a layer added or removed): runs `edit` on the level
    // arrays and, when it says it changed them, announces every cell of the room.
    bool EditLevel(const std::function<bool(LevelData& level)>& edit);
    // As EditCells; the change reaches `reach` tiles beyond the box on the right and below.
    TileBox EditCellsReaching(int reach,
                              const std::function<TileBox(LevelData& level, int roomWidthTiles)>& edit);

    // --- Undo: a finished edit pushes the room (or the Mode 7 map) as it is; undo and redo take
    // the ring of what the view edits.
    const UndoMenuState& UndoMenu() const { return room_.UndoMenu; }
    const Mode7UndoRing& Mode7Undo() const { return mode7Undo_; }
    void PushUndo(int step = 1);
    void PushMode7Undo(int step = 1);
    bool UndoRedo(bool redo, bool mode7);
    // The edited Mode 7 map and its undo steps are set aside by the place of its graphics
    // (`graphicsOffset`) before other graphics are read; one such map of the loaded map's size
    // comes back when its graphics are read again (true, announced as the whole map). A load
    // forgets them.
    void SetMode7Aside(int32_t graphicsOffset);
    bool TakeMode7Back(int32_t graphicsOffset);
    // The Mode 7 map goes back to what the file held (its edits were given up).
    void GiveUpMode7Edits();

    // --- The enemy population. Positions in pixels; false: nothing changed (an index outside
    // the list, a full list, the same value).
    bool AddEnemy(const EnemyPopulationEntry& entry);
    bool RemoveEnemy(int index);
    bool MoveEnemy(int index, uint16_t x, uint16_t y);
    bool SetEnemy(int index, const EnemyPopulationEntry& entry);
    bool SetClearRoomCount(uint8_t count);

    // --- The PLM list. Positions in tiles.
    bool AddPLM(const PLMEntry& entry);
    bool RemovePLM(int index);
    bool MovePLM(int index, uint8_t x, uint8_t y);
    bool SetPLM(int index, const PLMEntry& entry);

    // --- The lists' wanted lengths, which the count bars show and set (`list`: RoomPart::Enemies
    // or RoomPart::PLMs): Save Room brings the lists to them. Until the user sets one it is the
    // list's length; a load, a pointer save that read other lists and a save that brought the list
    // to it forget what was set. A change is announced as the list's, with no entries.
    int WantedLength(RoomPart list) const;
    bool SetWantedLength(RoomPart list, int length);

    // --- The scrolls: every screen's value and its change in the scroll PLM being edited, at once
    // (a model operation on a copy): announces the screens whose value or change differs.
    bool SetScrolls(const RoomScrolls& scrolls);

    // --- The header's working values (the header boxes and the area list).
    const RoomHeaderRecord& HeaderValues() const { return header_; }
    bool SetHeaderValue(uint8_t RoomHeaderRecord::*field, uint8_t value);
    // The area map's save left the file holding the room's map place (header bytes +2/+3): the
    // room takes it as read and as its working value; the header's other values stay as they are.
    void TakeMapPlaceFromFile(const RomProfile& profile);

    // --- The state panel's working values and the state pointers.
    const RoomStateValues& StateValues() const { return stateValues_; }
    bool SetReplacementCode(std::optional<uint16_t> code);
    bool SetArgument(int box, uint16_t value);
    bool SetMusicTrack(uint8_t track);
    bool SetMusicControl(uint8_t control);
    bool SetLayer2(int xRate, int yRate, bool bgData);

    // --- The room choice.
    const RoomPick& Choice() const { return pick_; }
    bool SetPickedKey(const std::string& key);
    bool SetTileset(int item);
    bool SetCreSets(bool on, int item);
    bool SetShownTileset(int item);

    // --- The cursor and what belongs to the room: the tile last pressed. The level view shows
    // the cursor and sets it here; the keys, the presets and the tile panel act on it.
    // The cursor cell, the room tile under the cursor box's upper left corner (kNoCursorTile:
    // the pointer was on no tile since the room was loaded, and no key acts on a tile).
    int CursorTile() const { return cursorTile_; }
    // The tile last pressed on the canvas, which a change of the block-type picker re-types
    // (nullopt: none since the room was loaded).
    std::optional<int> PressedTile() const { return pressedTile_; }
    // The cursor box in cells: the clip's size at the cursor cell, or the cells a right drag
    // selects. A paste lands at its upper left cell. Empty: none since the room was loaded.
    const TileBox& Selection() const { return selection_; }
    bool SetCursorTile(int tile);
    bool SetPressedTile(std::optional<int> tile);
    bool SetSelection(const TileBox& box);

    // --- The door list (the door editor's edits after they were written).
    bool SetDoors(const RoomDoorList& doors);

    // --- The state pointer boxes' working texts: a load and a pointer save that reached the
    // record set them from the room's pointers; what the user types stays here until Save Room
    // Pointers takes it (Save Room writes the room's pointers, never these).
    const StatePointerTexts& PointerTexts() const { return pointerTexts_; }
    bool SetPointerText(StatePointer which, const std::string& text);
    // Save Room Pointers' request from the texts and the move boxes' choices, by StatePointer.
    RoomPointersRequest PointersRequest(std::span<const uint8_t> moveChoices) const;

  signals:
    void Changed(const RoomChange& change);
    // Modified() turned true or false.
    void ModifiedChanged(bool modified);

  private:
    void Announce(const RoomChange& change);
    // Announces a list edit of entries [first, end).
    void AnnounceEntries(RoomPart part, int first, int end);
    template <typename Value> bool SetValue(Value& stored, const Value& value, RoomPart part);
    template <typename Entry>
    bool AddEntry(std::vector<Entry>& entries, int most, const Entry& entry, RoomPart part);
    template <typename Entry> bool RemoveEntry(std::vector<Entry>& entries, int index, RoomPart part);
    template <typename Entry>
    bool SetEntry(std::vector<Entry>& entries, int index, const Entry& entry, RoomPart part);
    // The working values as the loaded room holds them; what was pressed and selected goes.
    void TakeWorkingValues(const RomProfile& profile);
    // After a save that wrote the header: the header as the file holds it is the base and the
    // working values (a size another program wrote is left in the file: the cells keep theirs).
    void TakeHeaderFromFile(const RomProfile& profile);
    // After a save that wrote the record: the record and the door-list pointer as the file holds
    // them are the base and the room's (with the parts named `fresh` read anew); the state panel's and the
    // pointer boxes' values the user did not change show them. A pointer naming data the room holds keeps the
    // room's where the file names other data (read the room again to take it).
    void TakeRecordFromFile(const RomProfile& profile, std::span<const std::string_view> fresh);
    // After Save Room wrote the lists where they lay at their length: the entries as the file holds
    // them (the fields the user did not change show another program's change).
    void TakeListsFromFile(const RomProfile& profile);
    // The cells are as the room read them, from the block it read them from: Save Room keeps it.
    bool LevelAsRead() const;
    // The pointer boxes' texts that stood for `before` show the room's pointers now.
    void TakePointerTexts(const StatePointerSet& before);
    // The base read anew where the room now lies: the parts named `fresh` as the file holds them,
    // the others as they were read where they lie where they lay.
    void RereadBytesAsRead(const RomProfile& profile, std::span<const std::string_view> fresh);
    // The level arrays alone are what the file holds (the resized level data was written).
    void TakeLevelAsRead();
    // After a Save Room: the parts that reached the file (TakeSavedRoomParts).
    void TakeSavedParts(const SaveRoomResult& saved);
    // Announces a turn of Modified() since it was last announced.
    void AnnounceModified();
    // Every cell of the room, as one box.
    TileBox AllCells() const;

    OpenRoom room_;
    std::vector<uint8_t> mode7Map_;
    Mode7UndoRing mode7Undo_;
    RoomContent asRead_;
    RomBytesAsRead bytesAsRead_;
    bool modified_ = false; // Modified() as last announced
    bool resizePending_ = false;
    RoomPick pick_;
    RoomHeaderRecord header_;
    RoomStateValues stateValues_;
    int cursorTile_ = kNoCursorTile;
    std::optional<int> pressedTile_;
    TileBox selection_;
    std::vector<SetAsideMode7Map> mode7Aside_;
    StatePointerTexts pointerTexts_;
    // The lengths the user set for the enemy population and the PLM list (WantedLength).
    std::optional<int> wantedEnemies_;
    std::optional<int> wantedPLMs_;
    // Forgets a wanted length the list has now (forget: every one).
    void ForgetWantedLengths(bool all);
};
