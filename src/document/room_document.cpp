/*
 * Holds the open room together with the values the user is editing, and announces changes so that
 * views redraw just the part concerned. Setters compare, store and announce; an equal value does
 * nothing. Two bases stand beside the room: asRead_, the content that Modified() compares with,
 * and bytesAsRead_, the file's bytes that the saves receive to compare with. After a written save
 * the refresh methods read the file again and move the bases forward, while values the user
 * changed and the save did not write keep their old base.
 */
#include "document/room_document.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/hex_address.h"
#include "room/room_header.h"
#include "room/room_state_record.h"
#include "room/scroll_data.h"

namespace {

// The Mode 7 map is 128 x 128 tiles, row by row.
constexpr int kMode7MapSide = 128;

// What a save read anew into the room's base after it wrote: Save Room everything but the header,
// the resized level data its block, a pointer save the record.
constexpr std::string_view kSaveRoomPartNames[] = {kStateRecordPart, kLevelDataPart, kScrollDataPart,
                                                   "enemy list", "PLM list"};
constexpr std::span<const std::string_view> kSaveRoomParts(kSaveRoomPartNames);
constexpr std::string_view kLevelDataPartNames[] = {kLevelDataPart};
constexpr std::span<const std::string_view> kLevelDataParts(kLevelDataPartNames);
constexpr std::string_view kPointerSavePartNames[] = {kStateRecordPart};
constexpr std::span<const std::string_view> kPointerSaveParts(kPointerSavePartNames);

// Parts whose change may change Modified(): what the room content compares.
bool ChangesContent(RoomPart part) {
    // Header values, state values, the choice and the pointer texts fall to the default: changing
    // them emits Changed but does not run the content comparison, so they never make Modified()
    // true. A new part that the room content compares must be added here, or its edits leave the
    // modified flag stale.
    switch (part) {
    case RoomPart::Cells:
    case RoomPart::Mode7Cells:
    case RoomPart::Enemies:
    case RoomPart::PLMs:
    case RoomPart::Scrolls:
    case RoomPart::Whole:
        return true;
    default:
        return false;
    }
}

template <typename Entry> bool InList(const std::vector<Entry>& entries, int index) {
    return index >= 0 && static_cast<size_t>(index) < entries.size();
}

// A copy of entry `index` with `change` made to it; nullopt for an index outside the list.
template <typename Entry, typename Change>
std::optional<Entry> ChangedEntry(const std::vector<Entry>& entries, int index, const Change& change) {
    if (!InList(entries, index)) return std::nullopt;
    // The change is made to a copy on purpose: the caller hands it to SetEntry, which compares it
    // with the stored entry. Changed in place, the two would be equal and nothing would be
    // announced.
    Entry entry = entries[static_cast<size_t>(index)];
    change(entry);
    return entry;
}

} // namespace

RoomDocument::RoomDocument(QObject* parent) : QObject(parent) {}

int RoomDocument::RoomWidthTiles() const {
    return room_.Room.RoomHeader.Width * kScreenTiles;
}

bool RoomDocument::Modified() const {
    // Without an open room nothing counts as modified, whatever the last content was.
    return room_.HasRoom && RoomContentDiffers(room_, mode7Map_, asRead_);
}

void RoomDocument::Announce(const RoomChange& change) {
    // Changed goes out before ModifiedChanged, so listeners hear what changed before they hear
    // that the room now has, or no longer has, unsaved edits.
    emit Changed(change);
    if (ChangesContent(change.Part)) AnnounceModified();
}

void RoomDocument::AnnounceModified() {
    const bool modified = Modified();
    // modified_ is the value last announced, not the current truth. The signal is sent only when
    // it flips: ten edits in a row send it once, and undoing them all back to the content as read
    // sends it once more with false.
    if (modified == modified_) return;
    modified_ = modified;
    emit ModifiedChanged(modified);
}

void RoomDocument::AnnounceEntries(RoomPart part, int first, int end) {
    // The range is half open, so [3, 4) is entry 3 alone. An empty range (0, 0) says that
    // something about the list changed but none of its entries, as the clear count and the wanted
    // lengths do.
    Announce(RoomChange{.Part = part, .Cells = {}, .FirstEntry = first, .EndEntry = end});
}

template <typename Value> bool RoomDocument::SetValue(Value& stored, const Value& value, RoomPart part) {
    // The test for equality stops echoes: a box that writes back the value it was just given
    // starts no second round of signals. The result tells the caller whether anything changed.
    if (stored == value) return false;
    stored = value;
    Announce(RoomChange{.Part = part});
    return true;
}

// --- Unsaved edits

void RoomDocument::TakeAsRead() {
    // Takes the room as it stands for the new base, so every edit made so far stops counting as
    // unsaved.
    asRead_ = RoomContentOf(room_, mode7Map_);
    AnnounceModified();
}

void RoomDocument::TakeMode7AsRead() {
    asRead_.Mode7Map = mode7Map_;
    AnnounceModified();
}

void RoomDocument::ReadMode7Map(std::span<const uint8_t> map) {
    mode7Map_.assign(map.begin(), map.end());
    // Room map and base take the same bytes, so a map just read is no edit. This has to come
    // before the announcement, which compares the two.
    asRead_.Mode7Map = mode7Map_;
    ::StartMode7Undo(mode7Undo_, mode7Map_);
    Announce(RoomChange{.Part = RoomPart::Mode7Cells, .Cells = {0, 0, kMode7MapSide, kMode7MapSide}});
}

void RoomDocument::TakeLevelAsRead() {
    // Only the level moves into the base; unsaved enemy, PLM, scroll and Mode 7 edits still differ
    // from theirs and keep the room modified.
    asRead_.Level = room_.Room.Level;
    AnnounceModified();
}

void RoomDocument::TakeSavedParts(const SaveRoomResult& saved) {
    TakeSavedRoomParts(saved, room_, mode7Map_, asRead_);
    AnnounceModified();
}

void RoomDocument::TakeRepointedParts(const RoomPointersResult& saved) {
    TakeRepointedRoomParts(saved, room_, asRead_);
    AnnounceModified();
}

void RoomDocument::RestoreAsRead(const RoomContent& asRead, RomBytesAsRead bytes) {
    // Replaces both bases and leaves the room alone, so whether the room counts as modified now
    // depends on how it compares with the content handed in.
    asRead_ = asRead;
    bytesAsRead_ = std::move(bytes);
    AnnounceModified();
}

// --- Loading and saving

void RoomDocument::TakeWorkingValues(const RomProfile& profile) {
    // Copies the editable values out of the freshly read room and drops what belonged to the room
    // before. It emits nothing; the callers announce once the document is consistent.
    const RoomState& state = room_.Room;
    header_ = state.RoomHeader;
    stateValues_ = RoomStateValuesOf(room_);
    pick_.Tileset = state.StateData.Tileset;
    const std::optional<int> creSet = CreSetOf(profile, state.RoomHeader, state.StateData);
    pick_.CreSetsOn = creSet.has_value();
    // A ROM without CRE sets has no value here: CreSetsOn turns false and the item becomes -1, no
    // choice.
    pick_.CreSet = creSet.value_or(-1);
    pointerTexts_ = PointerTextsOf(state.StatePointerValues);
    // What the user pressed and selected, the cursor, and the Mode 7 maps set aside, belong to
    // the room that was open.
    pressedTile_.reset();
    selection_ = {};
    cursorTile_ = kNoCursorTile;
    mode7Aside_.clear();
    ForgetWantedLengths(true);
}

RoomLoadResult RoomDocument::Load(const StateChoice& choice, RoomLoadContext& context) {
    // A load that fails returns before the working values, the bases or the views are touched.
    RoomLoadResult result = LoadRoom(room_, choice, context);
    if (!result.Succeeded()) return result;
    TakeWorkingValues(context.Profile);
    // Only the plain Loaded status renews the base. After any other successful status Modified()
    // goes on comparing with the older content.
    if (result.Status == RoomLoadStatus::Loaded) TakeAsRead();
    // Cleared first, so that when the ROM cannot be opened again no bytes of the earlier room
    // remain. The saves then find no parts and pass a null base.
    bytesAsRead_ = {};
    if (const std::optional<RomReader> rom = RomReader::Open(context.Profile))
        bytesAsRead_ = ReadOpenRoomBytes(*rom, context.Profile, room_);
    // Announced last: listeners read the document from inside the signal and must find the working
    // values and both bases of the new room.
    Announce(RoomChange{.Part = RoomPart::Whole});
    return result;
}

bool RoomDocument::SetLoadedKey(const std::string& key) {
    return SetValue(pick_.LoadedKey, key, RoomPart::Choice);
}

SaveRoomRequest RoomDocument::SaveRequest(const RoomStateSaveView& view, bool scrollPLMEditMode) const {
    SaveRoomRequest request;
    request.Panel = StatePanelValuesOf(room_, stateValues_, pick_, view);
    // The lists as long as the user wants them (the lengths they have, unless the bars moved).
    request.PLMCount = WantedLength(RoomPart::PLMs);
    request.EnemyCount = WantedLength(RoomPart::Enemies);
    request.ScrollPLMEditMode = scrollPLMEditMode;
    return request;
}

SaveRoomResult RoomDocument::Save(const SaveRoomRequest& request, SaveRoomContext& context) {
    // The key of the loaded room goes into the save, not the picked one, which may already name
    // another room; an empty key leaves the caller's text in place.
    if (!pick_.LoadedKey.empty()) context.RoomKeyText = pick_.LoadedKey;
    context.Mode7.Map = mode7Map_; // the map the document edits and compares
    // The header is Save Room Header's: Save Room neither writes it nor asks about it.
    const RomBytesAsRead beside = PartsBesideHeader(bytesAsRead_);
    // Null means that no bytes were read to compare with. Otherwise the context points to the
    // local copy `beside`, which lives until this method returns.
    context.RoomAsRead = beside.Parts.empty() ? nullptr : &beside;
    // Worked out before the save runs, because the save may change the level, the record and the
    // pointers that the answer depends on.
    context.LevelUnedited = LevelAsRead();
    // Kept because the save can take the panel's values into the record before it is known whether
    // the file was written.
    const RoomStateRecord recordBefore = room_.Room.StateData;
    SaveRoomResult result = ::SaveRoom(room_.Room.Choice.Room, request, room_, context, resizePending_);
    // A save that reached no file leaves the record as the file holds it: the panel keeps the
    // user's values, and no other save takes them for the record's.
    if (result.Path != SaveRoomPath::Room || !result.Commit.ok) room_.Room.StateData = recordBefore;
    // What it wrote is the file's now, and what it left (fields the user did not change) the room
    // takes from the file: the header stays as it was read, the Save Room Header's to compare.
    if (result.Status == SaveStatus::Written) {
        // Both refreshes come before TakeSavedParts, which is given the room as the file now has
        // it. Done after it, values taken from the file would look like unsaved edits.
        TakeListsFromFile(context.Profile);
        TakeRecordFromFile(context.Profile, kSaveRoomParts);
    }
    TakeSavedParts(result);
    // Forgets only the lengths that the lists have now reached; a length the save did not bring
    // about stays wanted for the next one.
    ForgetWantedLengths(false);
    // A save declined at its first question touched nothing; any other may have sized the
    // lists, taken the panel's values into the record or read the state list anew.
    if (result.Path != SaveRoomPath::MaxPLMsDeclined) Announce(RoomChange{.Part = RoomPart::Whole});
    return result;
}

RoomPointersResult RoomDocument::SavePointers(const RoomPointersRequest& request,
                                              RoomPointersContext& context) {
    // A pointer save concerns the record and the header's door pointer, so only the header and
    // record parts of the base go along.
    const RomBytesAsRead base = HeaderAndRecordParts(bytesAsRead_);
    context.AsRead = base.Parts.empty() ? nullptr : &base;
    RoomPointersResult result = SaveRoomPointers(room_, request, context);
    switch (result.Outcome) {
    // Cancelling changed nothing, so there is neither a refresh nor an announcement.
    case RoomPointersOutcome::Cancelled:
        return result;
    case RoomPointersOutcome::ReadAgain:        // the load sets the texts
    case RoomPointersOutcome::RecordNotWritten: // the texts stay as typed
        break;
    case RoomPointersOutcome::Saved:
        // The texts are set to the saved pointers before the record is read again:
        // TakePointerTexts only moves texts that still name the old pointer, and after this line
        // all of them do.
        pointerTexts_ = PointerTextsOf(room_.Room.StatePointerValues);
        TakeRecordFromFile(context.Profile, kPointerSaveParts);
        break;
    // The remaining outcomes drop the typed texts and show the pointers the room holds, without
    // reading the record again.
    default:
        pointerTexts_ = PointerTextsOf(room_.Room.StatePointerValues);
        break;
    }
    // The lists were read anew, so lengths wanted for the former lists mean nothing now.
    if (result.ObjectsReloaded) ForgetWantedLengths(true);
    Announce(RoomChange{.Part = RoomPart::Whole});
    return result;
}

// Writes the level data of a resized room alone. When it is written, only the level's base and its
// block of bytes are renewed, so other unsaved edits stay unsaved. The shown cells do not change,
// so no Changed signal is sent, only the modified flag if it flips.
ResizedLevelDataSave RoomDocument::SaveResizedLevel(SaveRoomContext& context, const std::string& stateItem) {
    context.Mode7.Map = mode7Map_;
    const RomBytesAsRead beside = PartsBesideHeader(bytesAsRead_);
    context.RoomAsRead = beside.Parts.empty() ? nullptr : &beside;
    ResizedLevelDataSave saved = SaveResizedLevelData(room_, context, stateItem);
    if (saved.Status == SaveStatus::Written) {
        TakeLevelAsRead();
        RereadBytesAsRead(context.Profile, kLevelDataParts);
    }
    return saved;
}

// Writes the header values the user edited in header_. The room's place and door-list pointer come
// from the room itself, not from the typed pointer text. On any outcome but Saved, header_ keeps
// the typed values, so the user can try again.
RoomHeaderSaveResult RoomDocument::SaveHeader(RoomHeaderSaveContext& context) {
    context.RoomPc = room_.Room.Choice.Room;
    context.DoorListPointer = room_.Room.StatePointerValues.DoorListPointer;
    const RoomHeaderPanelValues panel = HeaderPanelValuesOf(header_, room_.Room.RoomHeader);
    const RomBytesAsRead base = HeaderAndRecordParts(bytesAsRead_);
    context.AsRead = base.Parts.empty() ? nullptr : &base;
    RoomHeaderSaveResult result = SaveRoomHeader(room_, panel, context);
    if (result.Outcome != RoomHeaderSaveOutcome::Saved) return result;
    // The working header first takes what the room holds after the save; the next call then
    // refreshes both from the file, which may hold fields another program wrote.
    header_ = room_.Room.RoomHeader;
    TakeHeaderFromFile(context.Profile);
    // The arrays took the new size; the level data of that size is written by Save Room.
    if (result.Resized) resizePending_ = true;
    // A new size changes the level and what is drawn of it, so everything is shown anew; otherwise
    // only the header's values are.
    Announce(RoomChange{.Part = result.Resized ? RoomPart::Whole : RoomPart::Header});
    return result;
}

namespace {

// The header's map size bytes: a size another program wrote is not taken into the room.
std::pair<int64_t, int64_t> HeaderSizeBytes(int64_t roomPc, bool compact) {
    // The two size bytes stand at 4 and 5 of a full header and at 1 and 2 of a compact one. For a
    // room at 0x1000 that is [0x1004, 0x1006) or [0x1001, 0x1003).
    const int64_t at = roomPc + (compact ? 1 : 4);
    return {at, at + 2};
}

// The state record's fields that name data the room holds, as [start, end) in the record, by the
// pointer box that shows them.
struct RecordPointerField {
    // One field of the record: the byte range lets a kept pointer keep its old bytes in the base
    // as well.
    StatePointer Box;
    int64_t Start;
    int64_t End;
};
// The level data pointer is three bytes long, the others two. The FX pointer, for example, is
// bytes 6 and 7, given as [6, 8).
constexpr RecordPointerField kDataPointerFields[] = {
    {StatePointer::LevelData, 0, 3},       {StatePointer::FX, 6, 8},        {StatePointer::EnemySet, 8, 10},
    {StatePointer::EnemyGraphics, 10, 12}, {StatePointer::Scrolls, 14, 16}, {StatePointer::PLMSet, 20, 22},
    {StatePointer::Background, 22, 24},
};
constexpr int64_t kDoorPointerByte = 9; // of a full header; 4 of a compact one
// The record's fields that the state panel shows: the tileset, the music track (the control
// follows it) and the layer-2 scroll word.
constexpr int64_t kRecordTilesetByte = 3;
// The music control is the byte after this one, 5, and is always addressed as this constant plus
// one.
constexpr int64_t kRecordMusicTrackByte = 4;
constexpr int64_t kRecordLayer2Word = 12;

} // namespace

void RoomDocument::RereadBytesAsRead(const RomProfile& profile, std::span<const std::string_view> fresh) {
    const std::optional<RomReader> rom = RomReader::Open(profile);
    // When the ROM cannot be opened the old base stays, so later saves still compare with bytes
    // that were really read.
    if (!rom) return;
    // `fresh` names the parts the save has just written, whose bytes in the old base are out of
    // date.
    bytesAsRead_ = KeptWhereUnmoved(bytesAsRead_, ReadOpenRoomBytes(*rom, profile, room_), fresh);
}

// Takes the header from the file into the room, the working header and the base, after a header
// save. It does nothing when the ROM or the header cannot be read, and it announces nothing;
// SaveHeader does that.
void RoomDocument::TakeHeaderFromFile(const RomProfile& profile) {
    const std::optional<RomReader> rom = RomReader::Open(profile);
    if (!rom) return;
    const bool compact = UsesCompactRoomHeader(profile);
    const int64_t roomPc = room_.Room.Choice.Room;
    std::optional<RoomHeaderRecord> file = ReadRoomHeader(*rom, roomPc, compact);
    if (!file) return;
    std::vector<std::pair<int64_t, int64_t>> taken{{roomPc, roomPc + RoomHeaderSize(compact)}};
    const RoomHeaderRecord& held = room_.Room.RoomHeader;
    // The level and scroll arrays are laid out for the size the room holds, so a different size in
    // the file is not adopted. The range is split around the two size bytes: a full header gives
    // bytes 0 to 3 and 6 to the end. The base keeps the old size bytes, so the difference can
    // still be noticed later.
    if (file->Width != held.Width || file->Height != held.Height) {
        const auto [sizeStart, sizeEnd] = HeaderSizeBytes(roomPc, compact);
        taken = {{roomPc, sizeStart}, {sizeEnd, roomPc + RoomHeaderSize(compact)}};
        file->Width = held.Width;
        file->Height = held.Height;
    }
    bytesAsRead_ = WithBytesNow(*rom, std::move(bytesAsRead_), taken);
    // Copied before the door-list pointer changes, because TakePointerTexts has to know which
    // texts still name the old value.
    const StatePointerSet before = room_.Room.StatePointerValues;
    room_.Room.RoomHeader = *file;
    header_ = *file;
    room_.Room.StatePointerValues.DoorListPointer = file->DoorListPointer;
    TakePointerTexts(before);
}

// Renews only the map position, for when something else has written it to the file. The rest of
// the working header, with its unsaved edits, stays; a typed map position is replaced. Compact
// headers are left out.
void RoomDocument::TakeMapPlaceFromFile(const RomProfile& profile) {
    if (!room_.HasRoom || UsesCompactRoomHeader(profile)) return;
    const std::optional<RomReader> rom = RomReader::Open(profile);
    if (!rom) return;
    const int64_t at = room_.Room.Choice.Room + kHeaderMapPlaceByte;
    const std::optional<std::vector<uint8_t>> place = rom->Bytes(at, 2);
    if (!place) return;
    bytesAsRead_ = WithBytesNow(*rom, std::move(bytesAsRead_), {{at, at + 2}});
    // Compared with the working header, which is what the boxes show, and before the loop
    // overwrites it. If only the room's own copy was behind, nothing shown changes and no signal
    // is sent.
    const bool shownChanged = header_.MapX != (*place)[0] || header_.MapY != (*place)[1];
    for (RoomHeaderRecord* header : {&room_.Room.RoomHeader, &header_}) {
        header->MapX = (*place)[0];
        header->MapY = (*place)[1];
    }
    if (shownChanged) Announce(RoomChange{.Part = RoomPart::Header});
}

bool RoomDocument::LevelAsRead() const {
    // A pending resize, a mended block or any edited cell means that the level differs from the
    // block in the file. The last test below also wants the block's bytes in the base, since
    // without them nothing shows what was read.
    if (resizePending_ || room_.MendedLevelBlock || room_.Room.Level != asRead_.Level) return false;
    // The block is where the room read it.
    return room_.Room.StatePointerValues.LevelDataPointer == room_.Room.StateData.LevelDataPointer &&
           std::ranges::any_of(bytesAsRead_.Parts,
                               [](const RomBytesAsRead::Part& part) { return part.What == kLevelDataPart; });
}

// Brings enemies, scrolls and PLMs up to date with the file after a save. Entries are overwritten
// by index, so a list is refreshed only if it has as many entries as the ROM's list and that list
// was read completely. A list that fails a test, or whose bytes cannot be read, stays as it is.
// The three are independent of each other.
void RoomDocument::TakeListsFromFile(const RomProfile& profile) {
    const std::optional<RomReader> rom = RomReader::Open(profile);
    if (!rom) return;
    // Words are stored low byte first: the bytes $34 $12 give $1234. The caller must make sure
    // that at + 1 lies inside the bytes.
    const auto word = [](const std::vector<uint8_t>& bytes, size_t at) {
        return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    EnemyPopulation& enemies = room_.Enemies;
    const auto enemyCount = static_cast<int>(enemies.Entries.size());
    // With more or fewer entries than in the ROM, entry i in memory would not be entry i in the
    // file, and the loop would overwrite the user's entries with strangers.
    if (enemies.ListOffset > 0 && enemyCount == enemies.RomEntryCount && !enemies.RomListTooLong &&
        !enemies.ReadShort)
        if (const auto bytes = rom->Bytes(enemies.ListOffset, int64_t{kEnemyEntrySize} * enemyCount)) {
            for (size_t i = 0; i < enemies.Entries.size(); ++i) {
                const size_t at = i * kEnemyEntrySize;
                // Only the species id goes through a translation for PAL; the other seven words
                // are taken as they stand.
                enemies.Entries[i] = EnemyPopulationEntry{SpeciesFromRom(word(*bytes, at), profile.IsPal),
                                                          word(*bytes, at + 2),
                                                          word(*bytes, at + 4),
                                                          word(*bytes, at + 6),
                                                          word(*bytes, at + 8),
                                                          word(*bytes, at + 10),
                                                          word(*bytes, at + 12),
                                                          word(*bytes, at + 14)};
            }
            // The clear count lies at its own offset and is read separately; if that fails, the
            // entries stay refreshed and the count keeps its value.
            if (const auto clear = rom->Bytes(enemies.ClearRoomCountOffset, 1))
                enemies.ClearRoomCount = (*clear)[0];
        }
    // The screens' scroll values where the record still names the bytes the room read.
    RoomScrolls& scrolls = room_.Scrolls;
    // Pointers below the first scroll data address name no scroll bytes, so there is nothing to
    // read for them.
    const uint16_t scrollPointer = room_.Room.StateData.ScrollPointer;
    if (!scrolls.NoScrollData && scrollPointer >= kFirstScrollDataPointer) {
        const RoomScrolls file = ReadScrollData(*rom, profile.ScrollBank, room_.Room.RoomHeader.Width,
                                                room_.Room.RoomHeader.Height, scrollPointer);
        // The values are taken only when the fresh read starts at the same place and gives as many
        // screens; otherwise it describes other data than the room holds.
        if (file.ScrollDataOffset == scrolls.ScrollDataOffset &&
            file.ScrollValues.size() == scrolls.ScrollValues.size())
            scrolls.ScrollValues = file.ScrollValues;
    }
    PLMList& plms = room_.PLMs;
    // Short and long PLM entries differ in size, and so does the step through the bytes; only long
    // ones have the second parameter at byte 6.
    const int size = PLMEntrySize(profile);
    const auto plmCount = static_cast<int>(plms.Entries.size());
    if (plms.ListOffset > 0 && plmCount == plms.RomEntryCount && !plms.RomListTooLong && !plms.ReadShort)
        if (const auto bytes = rom->Bytes(plms.ListOffset, int64_t{size} * plmCount)) {
            for (size_t i = 0; i < plms.Entries.size(); ++i) {
                const size_t at = i * static_cast<size_t>(size);
                PLMEntry& entry = plms.Entries[i];
                const uint16_t id = word(*bytes, at);
                entry.Id = PLMIdFromRom(id, profile.IsPal);
                // The id is kept twice: translated for the editor in Id, and as the ROM holds it
                // in RomId.
                entry.RomId = id;
                entry.X = (*bytes)[at + 2];
                entry.Y = (*bytes)[at + 3];
                entry.Parameter = word(*bytes, at + 4);
                if (size == kLongPLMEntrySize) entry.Parameter2 = word(*bytes, at + 6);
            }
            // The stored copy of the ROM's entries has to follow, or the refreshed entries would
            // look edited beside it.
            plms.RomEntries = plms.Entries;
        }
}

// Merges the file's state record into the room after a save. Fields nobody changed follow the
// file. Pointers to data the room has loaded, and panel values the user changed but the save did
// not write, stay. For each one kept, its byte range is noted in keptAsRead, so that the base
// keeps the old bytes there and the next save can still see what the file changed.
void RoomDocument::TakeRecordFromFile(const RomProfile& profile, std::span<const std::string_view> fresh) {
    const std::optional<RomReader> rom = RomReader::Open(profile);
    if (!rom) return;
    const bool compact = UsesCompactRoomHeader(profile);
    const int64_t roomPc = room_.Room.Choice.Room;
    const int64_t recordPc = room_.Room.StateDataOffset;
    const std::optional<std::vector<uint8_t>> bytes = rom->Bytes(recordPc, kRoomStateRecordSize);
    const std::optional<RoomHeaderRecord> fileHeader = ReadRoomHeader(*rom, roomPc, compact);
    // The last exit: up to here nothing in the document has changed, so a failed read leaves it
    // whole.
    if (!bytes || bytes->size() != kRoomStateRecordSize || !fileHeader) return;
    std::array<uint8_t, kRoomStateRecordSize> recordBytes{};
    std::ranges::copy(*bytes, recordBytes.begin());
    RoomStateRecord file = RoomStateRecordFromBytes(recordBytes);

    // A copy, because the old base is needed twice: for the header parts below and for the kept
    // ranges at the end.
    const RomBytesAsRead old = bytesAsRead_;
    // The record as the file holds it; the header's door-list pointer too, the rest of the header
    // stays as it was read (it is Save Room Header's to compare).
    RomBytesAsRead now = KeptWhereUnmoved(old, ReadOpenRoomBytes(*rom, profile, room_), fresh);
    std::erase_if(now.Parts, IsRoomHeaderPart);
    for (const RomBytesAsRead::Part& part : old.Parts)
        if (IsRoomHeaderPart(part)) now.Parts.push_back(part);
    const int64_t door = roomPc + (compact ? 4 : kDoorPointerByte);
    // Starts from the file's pointers; the loop below puts back the room's wherever the two
    // differ.
    StatePointerSet pointers = MakeStatePointerSet(file, *fileHeader);
    const StatePointerSet& held = room_.Room.StatePointerValues;
    std::vector<std::pair<int64_t, int64_t>> keptAsRead;
    // A pointer naming data the room holds keeps the room's where the file names other data.
    for (const RecordPointerField& field : kDataPointerFields)
        if (StatePointerValue(pointers, field.Box) != StatePointerValue(held, field.Box)) {
            // If the room holds PLM set $8000 and the file now says $9000, the entries in memory
            // are still those of $8000. The pointer goes back to $8000, and record bytes 20 and 21
            // keep their old base.
            SetStatePointerValue(pointers, field.Box, StatePointerValue(held, field.Box));
            keptAsRead.emplace_back(recordPc + field.Start, recordPc + field.End);
        }
    // The door pointer stands in the header, whose parts were carried over as read. Where file and
    // room agree, just its two bytes are renewed in the base; where they differ, the room's
    // pointer and the old bytes both stay.
    if (pointers.DoorListPointer == held.DoorListPointer)
        now = WithBytesNow(*rom, std::move(now), {{door, door + 2}});
    else
        pointers.DoorListPointer = held.DoorListPointer;
    // Taken before the record is replaced further down. These values serve twice: to find what the
    // user changed in the panel, and to decide which panel values may follow the file.
    const RoomStateValues valuesBefore = RoomStateValuesOf(room_);
    const uint8_t tilesetBefore = room_.Room.StateData.Tileset;
    // A panel value the user changed that the save did not write keeps the base it was read with:
    // the next Save Room writes it, and asks where the file changed it since.
    const RoomStateValues& typed = stateValues_;
    // Start and end are offsets in the record; the lambda turns them into places in the ROM.
    const auto keepField = [&](bool edited, int64_t start, int64_t end) {
        if (edited) keptAsRead.emplace_back(recordPc + start, recordPc + end);
    };
    keepField(pick_.Tileset != tilesetBefore, kRecordTilesetByte, kRecordTilesetByte + 1);
    keepField(typed.MusicTrack != valuesBefore.MusicTrack, kRecordMusicTrackByte, kRecordMusicTrackByte + 1);
    keepField(typed.MusicControl != valuesBefore.MusicControl, kRecordMusicTrackByte + 1,
              kRecordMusicTrackByte + 2);
    // The two scroll rates and the background flag share one word, so a change to any of them
    // keeps both bytes.
    keepField(typed.Layer2XRate != valuesBefore.Layer2XRate ||
                  typed.Layer2YRate != valuesBefore.Layer2YRate || typed.BgData != valuesBefore.BgData,
              kRecordLayer2Word, kRecordLayer2Word + 2);
    // Only now does the base change: the new bytes, with the old ones put back in the kept ranges.
    bytesAsRead_ = WithBytesOf(old, std::move(now), keptAsRead);

    // `held` is a reference to the pointers that are overwritten below, so the values from before
    // must be copied here for TakePointerTexts.
    const StatePointerSet pointersBefore = held;
    RoomHeaderRecord header = room_.Room.RoomHeader;
    // `file` still has the file's own pointers; this writes the merged set into it. The header
    // starts from the room's, not from the file's, so its other fields stay as they were read.
    ApplyStatePointerSet(pointers, file, header);
    room_.Room.StateData = file;
    room_.Room.RoomHeader = header;
    room_.Room.StatePointerValues = pointers;
    // Only the door pointer is passed on; the other working header fields may hold edits that Save
    // Room Header has yet to write.
    header_.DoorListPointer = header.DoorListPointer;
    // The panel's values the user did not change show the file's.
    const RoomStateValues valuesNow = RoomStateValuesOf(room_);
    RoomStateValues& values = stateValues_;
    // A value equal to the one before was not touched and follows the file. If the track was 5 and
    // the file now has 7, a panel showing 5 changes to 7, while one where the user set 9 keeps 9.
    if (values.MusicTrack == valuesBefore.MusicTrack) values.MusicTrack = valuesNow.MusicTrack;
    if (values.MusicControl == valuesBefore.MusicControl) values.MusicControl = valuesNow.MusicControl;
    // The three values of the shared word move together or not at all, as their bytes in the base
    // do.
    if (values.Layer2XRate == valuesBefore.Layer2XRate && values.Layer2YRate == valuesBefore.Layer2YRate &&
        values.BgData == valuesBefore.BgData) {
        values.Layer2XRate = valuesNow.Layer2XRate;
        values.Layer2YRate = valuesNow.Layer2YRate;
        values.BgData = valuesNow.BgData;
    }
    if (pick_.Tileset == tilesetBefore) pick_.Tileset = file.Tileset;
    TakePointerTexts(pointersBefore);
}

// Call it after the room's pointers have changed, with the set from before. Texts that still name
// the old pointer take the new one; those the user retyped stay.
void RoomDocument::TakePointerTexts(const StatePointerSet& before) {
    const StatePointerTexts old = PointerTextsOf(before);
    const StatePointerTexts now = PointerTextsOf(room_.Room.StatePointerValues);
    // Compared as numbers, so a text written differently but naming the old pointer counts as
    // untouched.
    for (size_t i = 0; i < pointerTexts_.size(); ++i)
        if (HexValue(pointerTexts_[i]) == HexValue(old[i])) pointerTexts_[i] = now[i];
}

// Resets the working values to the room's and announces just the four parts they appear in, so the
// cells are not redrawn.
void RoomDocument::TakeLoadedValues(const RomProfile& profile) {
    TakeWorkingValues(profile);
    for (RoomPart part : {RoomPart::Header, RoomPart::StateValues, RoomPart::Choice, RoomPart::PointerTexts})
        Announce(RoomChange{.Part = part});
}

void RoomDocument::Apply(const RoomChange& change, const std::function<void(OpenRoom&)>& edit) {
    // The edit may be empty, to announce something already done. The document does not check the
    // change against what the edit did, so the caller must describe it fully.
    if (edit) edit(room_);
    Announce(change);
}

void RoomDocument::ReplaceRoom(const OpenRoom& room) {
    // Only the room is exchanged. The working values and both bases stay, so a caller bringing
    // back another room sets those itself, through TakeLoadedValues and RestoreAsRead.
    room_ = room;
    Announce(RoomChange{.Part = RoomPart::Whole});
}

// --- Cells

TileBox RoomDocument::EditCells(const std::function<TileBox(LevelData& level, int roomWidthTiles)>& edit) {
    // The edit writes straight into the level and returns the box it touched. An empty box means
    // no change: an edit that wrote cells but returned none would leave the views and the modified
    // flag behind.
    const TileBox changed = edit(room_.Room.Level, RoomWidthTiles());
    if (!changed.Empty()) Announce(RoomChange{.Part = RoomPart::Cells, .Cells = changed});
    return changed;
}

TileBox RoomDocument::WriteMode7Cell(int column, int row, uint8_t tile) {
    if (column < 0 || column >= kMode7MapSide || row < 0 || row >= kMode7MapSide) return {};
    // Row by row: column 3 of row 2 is 2 * 128 + 3 = 259. The size test below also refuses the
    // write when no map is loaded.
    const auto at = static_cast<size_t>(row) * kMode7MapSide + static_cast<size_t>(column);
    if (at >= mode7Map_.size() || mode7Map_[at] == tile) return {};
    mode7Map_[at] = tile;
    const TileBox changed{column, row, 1, 1};
    Announce(RoomChange{.Part = RoomPart::Mode7Cells, .Cells = changed});
    return changed;
}

TileBox RoomDocument::EditCellsFlipping(
    const std::function<TileBox(LevelData& level, int roomWidthTiles, bool& flipped)>& edit) {
    // The edit sets this flag itself and may leave it alone; it travels with the box so that the
    // view can choose how to redraw.
    bool flipped = false;
    const TileBox changed = edit(room_.Room.Level, RoomWidthTiles(), flipped);
    if (!changed.Empty()) Announce(RoomChange{.Part = RoomPart::Cells, .Cells = changed, .Flipped = flipped});
    return changed;
}

bool RoomDocument::EditLevel(const std::function<bool(LevelData& level)>& edit) {
    // For edits that report only whether they changed anything: without a box, all cells have to
    // be redrawn.
    if (!edit(room_.Room.Level)) return false;
    Announce(RoomChange{.Part = RoomPart::Cells, .Cells = AllCells()});
    return true;
}

TileBox
RoomDocument::EditCellsReaching(int reach,
                                const std::function<TileBox(LevelData& level, int roomWidthTiles)>& edit) {
    const TileBox changed = edit(room_.Room.Level, RoomWidthTiles());
    if (!changed.Empty()) Announce(RoomChange{.Part = RoomPart::Cells, .Cells = changed, .Reach = reach});
    return changed;
}

// --- Undo

void RoomDocument::PushUndo(int step) {
    PushTileUndo(room_.TileUndo, room_.Room.Level, room_.UndoMenu, step);
    // The push changes no cells, so only the steps are announced and the content is not compared
    // again.
    Announce(RoomChange{.Part = RoomPart::UndoSteps});
}

void RoomDocument::PushMode7Undo(int step) {
    // A map shorter than a full one, as when none is loaded, cannot be kept as a snapshot.
    if (mode7Map_.size() < kMode7MapBytes) return;
    ::PushMode7Undo(mode7Undo_, mode7Map_, room_.UndoMenu, step);
    Announce(RoomChange{.Part = RoomPart::UndoSteps});
}

bool RoomDocument::UndoRedo(bool redo, bool mode7) {
    if (!room_.HasRoom) return false;
    // The restored snapshot is announced as its cells; the undo and redo steps changed with it.
    if (mode7) {
        // The size is tested first, so the undo ring is not moved when there is no full map to
        // restore into.
        if (mode7Map_.size() < kMode7MapBytes || !UndoRedoMode7(mode7Undo_, mode7Map_, room_.UndoMenu, redo))
            return false;
        Announce(RoomChange{.Part = RoomPart::Mode7Cells, .Cells = {0, 0, kMode7MapSide, kMode7MapSide}});
        return true;
    }
    if (!UndoRedoTiles(room_.TileUndo, room_.Room.Level, room_.UndoMenu, redo)) return false;
    Announce(RoomChange{.Part = RoomPart::Cells, .Cells = AllCells()});
    return true;
}

TileBox RoomDocument::AllCells() const {
    const int width = RoomWidthTiles();
    // A room without width would divide by zero and gets no rows. With 512 tiles and a width of 32
    // there are 16 rows.
    const int rows = width > 0 ? static_cast<int>(room_.Room.Level.TileCount()) / width : 0;
    return {0, 0, width, rows};
}

void RoomDocument::SetMode7Aside(int32_t graphicsOffset) {
    // An older map held for the same graphics goes first, so there is at most one per offset. The
    // current map and its undo ring are copied, not moved, and stay in use.
    std::erase_if(mode7Aside_, [graphicsOffset](const SetAsideMode7Map& held) {
        return held.GraphicsOffset == graphicsOffset;
    });
    mode7Aside_.push_back({graphicsOffset, mode7Map_, mode7Undo_});
}

bool RoomDocument::TakeMode7Back(int32_t graphicsOffset) {
    // The size must match too, so a map is not brought back in place of one of another length.
    const auto at = std::find_if(mode7Aside_.begin(), mode7Aside_.end(), [&](const SetAsideMode7Map& held) {
        return held.GraphicsOffset == graphicsOffset && held.Map.size() == mode7Map_.size();
    });
    if (at == mode7Aside_.end()) return false;
    // The map and undo ring in use are overwritten, so set them aside first if they are still
    // needed. The base is left alone: edits in the returned map count as unsaved again.
    mode7Map_ = std::move(at->Map);
    mode7Undo_ = std::move(at->Undo);
    mode7Aside_.erase(at);
    Announce(RoomChange{.Part = RoomPart::Mode7Cells, .Cells = {0, 0, kMode7MapSide, kMode7MapSide}});
    return true;
}

void RoomDocument::GiveUpMode7Edits() {
    if (mode7Map_ == asRead_.Mode7Map) return;
    // Goes back to the map as read; the undo ring is not touched.
    mode7Map_ = asRead_.Mode7Map;
    Announce(RoomChange{.Part = RoomPart::Mode7Cells, .Cells = {0, 0, kMode7MapSide, kMode7MapSide}});
}

// --- List edits, the same for every list: each announces the entries whose shown form changed.

template <typename Entry>
bool RoomDocument::AddEntry(std::vector<Entry>& entries, int most, const Entry& entry, RoomPart part) {
    // A full list refuses the entry and announces nothing.
    if (entries.size() >= static_cast<size_t>(most)) return false;
    entries.push_back(entry);
    const int added = static_cast<int>(entries.size()) - 1;
    AnnounceEntries(part, added, added + 1);
    return true;
}

template <typename Entry>
bool RoomDocument::RemoveEntry(std::vector<Entry>& entries, int index, RoomPart part) {
    if (!InList(entries, index)) return false;
    // The length before the removal: taking entry 2 out of five announces [2, 5), which covers the
    // two entries that moved up and the last place, now empty.
    const int end = static_cast<int>(entries.size());
    entries.erase(entries.begin() + index);
    // The entries after it move up one place.
    AnnounceEntries(part, index, end);
    return true;
}

template <typename Entry>
bool RoomDocument::SetEntry(std::vector<Entry>& entries, int index, const Entry& entry, RoomPart part) {
    if (!InList(entries, index) || entries[static_cast<size_t>(index)] == entry) return false;
    entries[static_cast<size_t>(index)] = entry;
    AnnounceEntries(part, index, index + 1);
    return true;
}

// --- The enemy population

bool RoomDocument::AddEnemy(const EnemyPopulationEntry& entry) {
    return AddEntry(room_.Enemies.Entries, kMaxEnemies, entry, RoomPart::Enemies);
}

bool RoomDocument::RemoveEnemy(int index) {
    return RemoveEntry(room_.Enemies.Entries, index, RoomPart::Enemies);
}

bool RoomDocument::SetEnemy(int index, const EnemyPopulationEntry& entry) {
    return SetEntry(room_.Enemies.Entries, index, entry, RoomPart::Enemies);
}

bool RoomDocument::MoveEnemy(int index, uint16_t x, uint16_t y) {
    // Moves are made as a changed copy that goes through SetEnemy, so a bad index or an unchanged
    // position returns false and sends no signal.
    const auto entry = ChangedEntry(room_.Enemies.Entries, index, [&](auto& e) {
        e.X = x;
        e.Y = y;
    });
    return entry && SetEnemy(index, *entry);
}

bool RoomDocument::SetClearRoomCount(uint8_t count) {
    if (room_.Enemies.ClearRoomCount == count) return false;
    room_.Enemies.ClearRoomCount = count;
    AnnounceEntries(RoomPart::Enemies, 0, 0);
    return true;
}

// --- The PLM list

bool RoomDocument::AddPLM(const PLMEntry& entry) {
    PLMEntry added = entry;
    added.RomId.reset(); // the ROM holds no id for a new entry
    return AddEntry(room_.PLMs.Entries, kMaxPLMs, added, RoomPart::PLMs);
}

bool RoomDocument::RemovePLM(int index) {
    return RemoveEntry(room_.PLMs.Entries, index, RoomPart::PLMs);
}

bool RoomDocument::SetPLM(int index, const PLMEntry& entry) {
    if (!InList(room_.PLMs.Entries, index)) return false;
    // The id the ROM holds belongs to the place in the list, not to what is set there.
    PLMEntry updated = entry;
    // Set before SetEntry compares, so a differing RomId in the caller's entry cannot count as a
    // change by itself.
    updated.RomId = room_.PLMs.Entries[static_cast<size_t>(index)].RomId;
    return SetEntry(room_.PLMs.Entries, index, updated, RoomPart::PLMs);
}

bool RoomDocument::MovePLM(int index, uint8_t x, uint8_t y) {
    const auto entry = ChangedEntry(room_.PLMs.Entries, index, [&](auto& e) {
        e.X = x;
        e.Y = y;
    });
    return entry && SetPLM(index, *entry);
}

// --- The lists' wanted lengths

int RoomDocument::WantedLength(RoomPart list) const {
    // Until the user asks for another length, the list's current length is the wanted one and
    // follows it as entries come and go.
    if (list == RoomPart::PLMs) return wantedPLMs_.value_or(static_cast<int>(room_.PLMs.Entries.size()));
    return wantedEnemies_.value_or(static_cast<int>(room_.Enemies.Entries.size()));
}

bool RoomDocument::SetWantedLength(RoomPart list, int length) {
    // WantedLength takes any part other than PLMs for enemies, so other parts have to be refused
    // here.
    if (list != RoomPart::PLMs && list != RoomPart::Enemies) return false;
    const bool plms = list == RoomPart::PLMs;
    length = std::clamp(length, 0, plms ? kMaxPLMs : kMaxEnemies);
    if (length == WantedLength(list)) return false;
    // Asking for the length the list already has clears the wish instead of storing it. With 10
    // PLMs, 12 is stored, and 10 after that goes back to following the list.
    const auto held = plms ? room_.PLMs.Entries.size() : room_.Enemies.Entries.size();
    (plms ? wantedPLMs_ : wantedEnemies_) =
        static_cast<size_t>(length) == held ? std::nullopt : std::optional<int>(length);
    AnnounceEntries(list, 0, 0);
    return true;
}

void RoomDocument::ForgetWantedLengths(bool all) {
    // An empty wish never equals a number, so without `all` only a wish that has been met is
    // dropped.
    if (all || wantedPLMs_ == static_cast<int>(room_.PLMs.Entries.size())) wantedPLMs_.reset();
    if (all || wantedEnemies_ == static_cast<int>(room_.Enemies.Entries.size())) wantedEnemies_.reset();
}

// --- The scrolls

bool RoomDocument::SetScrolls(const RoomScrolls& scrolls) {
    RoomScrolls& held = room_.Scrolls;
    // The longest of the four arrays, so screens that exist on only one side are compared as well.
    const size_t screens = std::max({held.ScrollValues.size(), held.ScrollPLMChanges.size(),
                                     scrolls.ScrollValues.size(), scrolls.ScrollPLMChanges.size()});
    // A missing screen gives nullopt, which differs from a screen whose value is 0.
    const auto at = [](const std::vector<uint8_t>& bytes, size_t i) {
        return i < bytes.size() ? std::optional<uint8_t>(bytes[i]) : std::nullopt;
    };
    const bool sameRest = held.NoScrollData == scrolls.NoScrollData &&
                          held.ScrollDataOffset == scrolls.ScrollDataOffset &&
                          held.ScrollValueCount == scrolls.ScrollValueCount &&
                          held.PackedScrollsActive == scrolls.PackedScrollsActive;
    int first = -1;
    int end = 0;
    // Finds one range around all the differences: changes in screens 1 and 4 give [1, 5), with the
    // unchanged 2 and 3 inside it.
    for (size_t i = 0; i < screens; ++i) {
        if (at(held.ScrollValues, i) == at(scrolls.ScrollValues, i) &&
            at(held.ScrollPLMChanges, i) == at(scrolls.ScrollPLMChanges, i))
            continue;
        if (first < 0) first = static_cast<int>(i);
        end = static_cast<int>(i) + 1;
    }
    if (first < 0 && sameRest) return false;
    // Stored only after the comparisons, because `held` refers to the very values they read.
    held = scrolls;
    // What the values mean changed with the rest: every screen is shown anew.
    if (!sameRest) {
        first = 0;
        end = static_cast<int>(screens);
    }
    AnnounceEntries(RoomPart::Scrolls, first, end);
    return true;
}

// --- Header and state values

bool RoomDocument::SetHeaderValue(uint8_t RoomHeaderRecord::*field, uint8_t value) {
    return SetValue(header_.*field, value, RoomPart::Header);
}

bool RoomDocument::SetReplacementCode(std::optional<uint16_t> code) {
    return SetValue(stateValues_.ReplacementCode, code, RoomPart::StateValues);
}

bool RoomDocument::SetArgument(int box, uint16_t value) {
    // Worked on as a copy, so that SetValue can still see the difference from the stored
    // arguments.
    std::array<uint8_t, 4> arguments = stateValues_.Arguments;
    if (!SetArgumentBox(arguments, box, value)) return false;
    return SetValue(stateValues_.Arguments, arguments, RoomPart::StateValues);
}

bool RoomDocument::SetMusicTrack(uint8_t track) {
    return SetValue(stateValues_.MusicTrack, track, RoomPart::StateValues);
}

bool RoomDocument::SetMusicControl(uint8_t control) {
    return SetValue(stateValues_.MusicControl, control, RoomPart::StateValues);
}

bool RoomDocument::SetLayer2(int xRate, int yRate, bool bgData) {
    // The three values go in as one, so a change to several of them sends a single signal.
    RoomStateValues values = stateValues_;
    values.Layer2XRate = xRate;
    values.Layer2YRate = yRate;
    values.BgData = bgData;
    return SetValue(stateValues_, values, RoomPart::StateValues);
}

// --- The choice and the cursor

bool RoomDocument::SetPickedKey(const std::string& key) {
    // Picking does not load: LoadedKey stays with the room that is open, and Save uses that one.
    return SetValue(pick_.PickedKey, key, RoomPart::Choice);
}

bool RoomDocument::SetTileset(int item) {
    return SetValue(pick_.Tileset, item, RoomPart::Choice);
}

bool RoomDocument::SetCreSets(bool on, int item) {
    // Switch and item are set together on a copy of the whole pick, so listeners never see one
    // without the other.
    RoomPick pick = pick_;
    pick.CreSetsOn = on;
    pick.CreSet = item;
    return SetValue(pick_, pick, RoomPart::Choice);
}

bool RoomDocument::SetShownTileset(int item) {
    return SetValue(pick_.ShownTileset, item, RoomPart::Choice);
}

bool RoomDocument::SetCursorTile(int tile) {
    return SetValue(cursorTile_, tile, RoomPart::Cursor);
}

bool RoomDocument::SetPressedTile(std::optional<int> tile) {
    return SetValue(pressedTile_, tile, RoomPart::Cursor);
}

bool RoomDocument::SetSelection(const TileBox& box) {
    return SetValue(selection_, box, RoomPart::Cursor);
}

// --- The door list

bool RoomDocument::SetDoors(const RoomDoorList& doors) {
    const RoomDoorList& held = room_.Doors;
    // Compared field by field before the list is replaced. Any difference, even in the offsets
    // alone, announces all doors of the new list.
    if (held.RoomPc == doors.RoomPc && held.ListPointer == doors.ListPointer &&
        held.ListOffset == doors.ListOffset && held.RoomDoors == doors.RoomDoors &&
        held.DoorOffsets == doors.DoorOffsets)
        return false;
    room_.Doors = doors;
    AnnounceEntries(RoomPart::Doors, 0, static_cast<int>(doors.RoomDoors.size()));
    return true;
}

// --- The state pointer boxes' working texts

bool RoomDocument::SetPointerText(StatePointer which, const std::string& text) {
    // The pointer's number is its place among the texts; one beyond the end is refused.
    const auto at = static_cast<size_t>(which);
    if (at >= pointerTexts_.size()) return false;
    return SetValue(pointerTexts_[at], text, RoomPart::PointerTexts);
}

RoomPointersRequest RoomDocument::PointersRequest(std::span<const uint8_t> moveChoices) const {
    return PointersRequestOf(pointerTexts_, moveChoices);
}
