/*
 * Keeps an enemy graphics set and the clear count as an editable document over the ROM. SetPlace
 * says where they lie, and a load fills read_ with what the ROM holds and entries_ with a copy to
 * edit. Comparing the two decides the shape of a save: a field per word while a set read whole
 * keeps its length, else one block, which SaveSet hands to SaveEnemyGfxSet instead of the base
 * class's Save. A load must follow SetPlace, since addresses come from the current pointer but
 * lengths from the last read.
 */
#include "objects/enemy_gfx_set_document.h"

#include "core/hex_address.h"
#include "objects/document_fields.h"
#include "room/enemy_population.h"

namespace {

constexpr int kGfxEntrySize = 4;

// The set as stored: species back in the image's numbering, low bytes first, $FFFF last. The mark
// is added for an unended set too, so n entries give 4n + 2 bytes.
std::vector<uint8_t> SetBytes(const std::vector<EnemyGFXEntry>& entries, bool pal) {
    std::vector<uint8_t> bytes;
    for (const EnemyGFXEntry& e : entries) {
        for (const uint8_t b : LittleEndianWord(SpeciesToRom(e.Species, pal)))
            bytes.push_back(b);
        for (const uint8_t b : LittleEndianWord(e.PaletteIndex))
            bytes.push_back(b);
    }
    bytes.insert(bytes.end(), {0xFF, 0xFF});
    return bytes;
}

} // namespace

EnemyGfxSetDocument::EnemyGfxSetDocument(QObject* parent) : RomDocument("Enemy Editor", parent) {}

void EnemyGfxSetDocument::SetPlace(const RomProfile& profile, uint16_t pointer, int capacity,
                                   int64_t clearCountOffset, uint8_t clearCount) {
    profile_ = profile;
    pointer_ = pointer;
    capacity_ = capacity;
    clearCountOffset_ = clearCountOffset;
    clearCount_ = clearCount;
}

void EnemyGfxSetDocument::SetEntries(std::vector<EnemyGFXEntry> entries) {
    if (entries == entries_) return;
    entries_ = std::move(entries);
    Announce(kSetPart);
}

void EnemyGfxSetDocument::SetClearCount(uint8_t count) {
    if (count == clearCount_) return;
    clearCount_ = count;
    Announce(kSetPart);
}

void EnemyGfxSetDocument::ClearValues() {
    read_ = {};
    entries_.clear();
}

int64_t EnemyGfxSetDocument::SetPc() const {
    return SnesToPc(pointer_, kEnemyGfxBank, profile_);
}

int64_t EnemyGfxSetDocument::ReadExtent() const {
    return kGfxEntrySize * int64_t{read_.RomEntryCount} + (read_.Ended ? 2 : 0);
}

// The count check catches a set longer than the capacity: 6 entries in the ROM against 4 in
// Entries makes this false even though the mark was found.
bool EnemyGfxSetDocument::ReadWhole() const {
    return !read_.NoSet && read_.Ended && read_.RomEntryCount == static_cast<int>(read_.Entries.size());
}

// Changing a value keeps the set in fields, but adding or removing a row moves the end mark, so
// the set is then written whole. A pointer that names no set gives false here as well.
bool EnemyGfxSetDocument::WrittenWhole() const {
    return !read_.NoSet && (!ReadWhole() || entries_.size() != read_.Entries.size());
}

// Starts the edit copy afresh, so entries held before are replaced by those in the ROM. A pointer
// that names no set gives an empty field list, not a failed load.
std::optional<std::vector<DocumentField>> EnemyGfxSetDocument::ReadFields(const RomReader& rom,
                                                                          std::string&) {
    read_ = ReadEnemyGfxSet(rom, profile_, pointer_, capacity_);
    entries_ = read_.Entries;
    std::vector<DocumentField> fields;
    if (ReadWhole()) {
        for (size_t n = 0; n < read_.Entries.size(); ++n) {
            const int64_t at = SetPc() + kGfxEntrySize * static_cast<int64_t>(n);
            fields.push_back(FieldAsRead(rom, "graphics set entry " + std::to_string(n) + " species", at, 2));
            fields.push_back(
                FieldAsRead(rom, "graphics set entry " + std::to_string(n) + " palette", at + 2, 2));
        }
        fields.push_back(FieldAsRead(rom, "graphics set end", SetPc() + ReadExtent() - 2, 2));
    } else if (!read_.NoSet) {
        DocumentField set = FieldAsRead(rom, "enemy graphics set", SetPc(), ReadExtent());
        set.Block = true;
        fields.push_back(std::move(set));
    }
    if (clearCountOffset_ > 0 && !read_.NoSet) {
        fields.push_back(FieldAsRead(rom, "clear room count", clearCountOffset_, 1));
        // When the byte cannot be read, the count already held stays.
        if (!fields.back().Bytes.empty()) clearCount_ = fields.back().Bytes[0];
    }
    return fields;
}

// Names, addresses and order match ReadFields while the set keeps its shape, so each held field
// has its counterpart as read.
std::vector<DocumentField> EnemyGfxSetDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    if (!WrittenWhole() && !read_.NoSet) {
        const std::vector<uint8_t> bytes = SetBytes(entries_, profile_.IsPal);
        for (size_t n = 0; n < entries_.size(); ++n) {
            const int64_t at = SetPc() + kGfxEntrySize * static_cast<int64_t>(n);
            const auto from = bytes.begin() + kGfxEntrySize * static_cast<std::ptrdiff_t>(n);
            fields.push_back(
                FieldHeld("graphics set entry " + std::to_string(n) + " species", at, {from, from + 2}));
            fields.push_back(FieldHeld("graphics set entry " + std::to_string(n) + " palette", at + 2,
                                       {from + 2, from + 4}));
        }
        fields.push_back(FieldHeld("graphics set end", SetPc() + ReadExtent() - 2, {0xFF, 0xFF}));
    } else if (!read_.NoSet) {
        // Read otherwise (the user's rows, or the set as read while unedited) or of another
        // length: one field of the set's place.
        DocumentField set = FieldHeld("enemy graphics set", SetPc(), SetBytes(entries_, profile_.IsPal));
        if (entries_ == read_.Entries && !ReadWhole()) set.Bytes = {}; // unedited: as read
        set.Size = ReadExtent();
        set.Block = true;
        fields.push_back(std::move(set));
    }
    if (clearCountOffset_ > 0 && !read_.NoSet)
        fields.push_back(FieldHeld("clear room count", clearCountOffset_, {clearCount_}));
    return fields;
}

WriteStatus EnemyGfxSetDocument::AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                                            const DocumentField& held) const {
    const WriteStatus allowed = RomDocument::AllowField(write, asRead, held);
    // The game reads the set within bank $B4.
    if (allowed.ok && asRead.Start != clearCountOffset_)
        write.AllowWithinBank(SetPc(), SetPc() + ReadExtent());
    return allowed;
}

DocumentSaveResult EnemyGfxSetDocument::SaveSet(const RomProfile& profile, const AskWhenChanged& ask,
                                                const GrownSetQuestion& confirm, bool* keptUnended) {
    using Outcome = DocumentSaveOutcome;
    constexpr char kNotSaved[] = "Enemy graphics set not saved: ";
    if (keptUnended) *keptUnended = false;
    if (read_.NoSet)
        return {Outcome::Refused,
                kNotSaved + std::string("the state's enemy graphics pointer $") + HexPad(pointer_, 4) +
                    " names no set",
                {}};
    if (!WrittenWhole()) {
        DocumentSaveResult saved = Save(profile, ask);
        if (!saved.Message.empty()) saved.Message = kNotSaved + saved.Message;
        return saved;
    }
    // Written whole, as the set's own save writes it, over the file as it stands.
    EnemyGfxSaveRequest request;
    request.Pointer = pointer_;
    request.Entries = entries_;
    request.RomEntryCount = read_.RomEntryCount;
    request.EditorHolds = capacity_;
    request.ClearRoomCountOffset = clearCountOffset_;
    request.ClearRoomCount = clearCount_;
    RomBytesAsRead read = BaseAsRead();
    for (RomBytesAsRead::Part& part : read.Parts)
        if (part.Start != clearCountOffset_) part.Block = true;
    // The file may have changed since the load, so the entries, end mark and count that the
    // questions rest on are read again here.
    if (const std::optional<RomReader> rom = RomReader::Open(profile)) {
        const EnemyGfxSetRead stored = ReadEnemyGfxSet(*rom, profile, pointer_, capacity_);
        request.RomEntries = stored.Entries;
        request.RomSetEnded = stored.Ended || stored.NoSet;
        request.RomEntryCountNow = stored.RomEntryCount;
        // Adds the place of the new set, mark included, to the bytes read: going from 2 to 3
        // entries takes 4 bytes the load did not cover.
        read.Extend(*rom, SetPc(), SetPc() + kGfxEntrySize * static_cast<int64_t>(entries_.size()) + 2);
    }
    AsReadCommit commit;
    // The bytes read are moved into the commit, which works because the callback runs at most
    // once. It does not run at all when the save is declined or refused beforehand, and Declined
    // then tells which of the two it was.
    const EnemyGfxSaveResult result =
        SaveEnemyGfxSet(profile, request, confirm, [&](RomWriteTransaction& write) {
            commit = CommitAsRead(write, Name(), std::move(read), ask);
            return commit.SaveOutcome();
        });
    if (std::optional<DocumentSaveResult> answered = AnsweredSave(*this, profile, commit)) return *answered;
    if (result.Declined) return {Outcome::NotWritten, result.Message, {}};
    if (!result.Written) return {Outcome::Refused, result.Message, {}};
    if (keptUnended) *keptUnended = result.KeptUnended;
    // Makes read_ match what was just written, so the next edit is compared and addressed with the
    // new length.
    Reload(profile);
    return {Outcome::Written, {}, {}};
}
