/*
 * Keeps a list of FX entries as an editable document. read_ is the list as the ROM held it and
 * entries_ the copy being edited, and the byte sizes of their rows decide how a save goes. While
 * the sizes agree, each record value is a field of its own and the base class saves them; once
 * they differ, the list becomes one block and SaveList passes it to SaveFXList with the growth
 * question. Follow carries the edited entries over to another pointer by loading there first.
 */
#include "objects/fx_document.h"

#include <array>

#include "core/hex_address.h"
#include "objects/document_fields.h"

namespace {

// The fields of a 16-byte entry.
constexpr std::array<RecordFieldPlace, 12> kFXFields{{{0, 2, "door"},
                                                      {2, 2, "liquid height"},
                                                      {4, 2, "target height"},
                                                      {6, 2, "speed"},
                                                      {8, 1, "delay"},
                                                      {9, 1, "type"},
                                                      {10, 1, "transparency A"},
                                                      {11, 1, "transparency B"},
                                                      {12, 1, "liquid flags"},
                                                      {13, 1, "palette flags"},
                                                      {14, 1, "animated tile flags"},
                                                      {15, 1, "palette blend"}}};

std::string EntryName(size_t entry) {
    return "FX entry " + std::to_string(entry);
}

// The bytes each entry takes in the list `entries` makes (FXListBytes' rule), in order.
std::vector<int> EntrySizes(const std::vector<FX1Entry>& entries) {
    std::vector<int> sizes;
    for (const FX1Entry& e : entries) {
        // A no-FX row stores its door word alone and ends the list, so rows after it take no
        // bytes.
        if (e.DoorPointer == kFXNoFX) {
            sizes.push_back(kFXNoFXWordSize);
            break;
        }
        sizes.push_back(kFX1EntrySize);
        // An any-door entry is stored in full but is also the last one.
        if (e.DoorPointer == kFXAnyDoor) break;
    }
    return sizes;
}

// The sizes of the entries the list took as read (an unended list's last row has no place).
std::vector<int> ReadSizes(const FXListRead& read) {
    std::vector<int> sizes;
    int64_t taken = 0;
    for (const int size : EntrySizes(read.Entries)) {
        if (taken + size > read.LoadedBytes) break;
        sizes.push_back(size);
        taken += size;
    }
    return sizes;
}

} // namespace

FXListDocument::FXListDocument(QObject* parent) : RomDocument("FX Editor", parent) {
    ClearValues();
}

void FXListDocument::ClearValues() {
    read_ = {};
    // One no-FX row stands for an empty document, so entries_ has a row even before a load.
    read_.Entries.push_back(FX1Entry{.DoorPointer = kFXNoFX});
    entries_ = read_.Entries;
}

void FXListDocument::SetEntry(size_t n, const FX1Entry& entry) {
    if (n >= entries_.size() || entries_[n] == entry) return;
    entries_[n] = entry;
    Announce(kEntriesPart);
}

void FXListDocument::SetEntries(std::vector<FX1Entry> entries) {
    // An empty list is ignored, which keeps at least one row in entries_.
    if (entries.empty() || entries == entries_) return;
    entries_ = std::move(entries);
    Announce(kEntriesPart);
}

FX1Entry FXListDocument::EntryAsRead(size_t n) const {
    // After a reshape row n may no longer be the same entry, so the held entry stands in for the
    // one read and shows no difference.
    if (!Reshaped() && n < read_.Entries.size()) return read_.Entries[n];
    return n < entries_.size() ? entries_[n] : FX1Entry{};
}

bool FXListDocument::Reshaped() const {
    // Sizes are compared, not values: new heights or flags leave this false, while turning a
    // closing 16-byte entry into a no-FX row changes {16, 16} to {16, 2} and makes it true.
    return read_.HasFXData && EntrySizes(entries_) != ReadSizes(read_);
}

std::optional<std::vector<DocumentField>> FXListDocument::ReadFields(const RomReader& rom, std::string&) {
    read_ = ReadFXList(rom, pointer_);
    entries_ = read_.Entries;
    std::vector<DocumentField> fields;
    if (!read_.HasFXData) return fields;
    int64_t at = read_.ListPc;
    const std::vector<int> sizes = ReadSizes(read_);
    // The address must advance before n does, so that it grows by the size of the row just
    // handled.
    for (size_t n = 0; n < sizes.size(); at += sizes[n], ++n) {
        if (sizes[n] == kFXNoFXWordSize) {
            fields.push_back(FieldAsRead(rom, "FX list end", at, kFXNoFXWordSize));
            continue;
        }
        AddRecordFieldsAsRead(fields, rom, kFXFields, EntryName(n), at);
    }
    return fields;
}

std::vector<DocumentField> FXListDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    if (!read_.HasFXData) return fields;
    if (Reshaped()) {
        DocumentField list = FieldHeld("FX list", read_.ListPc, FXListBytes(entries_));
        // The bytes are those of the new list, but the size is the place the old one took.
        list.Size = read_.LoadedBytes;
        list.Block = true;
        fields.push_back(std::move(list));
        return fields;
    }
    int64_t at = read_.ListPc;
    const std::vector<int> sizes = ReadSizes(read_);
    for (size_t n = 0; n < sizes.size(); at += sizes[n], ++n) {
        if (sizes[n] == kFXNoFXWordSize) {
            fields.push_back(FieldHeld("FX list end", at, LittleEndianWord(entries_[n].DoorPointer)));
            continue;
        }
        const std::array<uint8_t, kFX1EntrySize> bytes = FX1EntryBytes(entries_[n]);
        AddRecordFieldsHeld(fields, kFXFields, EntryName(n), at, bytes);
    }
    return fields;
}

void FXListDocument::Follow(const RomReader& rom, uint16_t pointer) {
    if (!read_.HasFXData || pointer == read_.Pointer || pointer < kFirstFXPointer) return;
    // Load replaces entries_ with what lies at the new pointer, so the edits are set aside first
    // and put back to be compared with that place.
    std::vector<FX1Entry> kept = entries_;
    pointer_ = pointer;
    Load(rom);
    entries_ = std::move(kept);
    Announce(kEntriesPart);
}

DocumentSaveResult FXListDocument::SaveList(const RomProfile& profile, const AskWhenChanged& ask,
                                            const FXGrowthQuestion& askGrowth) {
    using Outcome = DocumentSaveOutcome;
    if (!read_.HasFXData || read_.ListPc < 0) return {Outcome::Refused, "No FX pointer", {}};
    // An unended list is refused even when the change is to single values.
    if (!read_.Terminated) return {Outcome::Refused, read_.Problem, {}};
    if (!Reshaped()) return Save(profile, ask);

    // The whole list is the edit: every byte it read is compared, and the bytes a longer list
    // grows over are taken as the file holds them once the growth question allowed them.
    RomBytesAsRead read = BaseAsRead();
    const auto size = static_cast<int64_t>(FXListBytes(entries_).size());
    if (std::optional<RomReader> rom = RomReader::Open(profile))
        read.Extend(*rom, read_.ListPc, read_.ListPc + size);
    // Marked after Extend, so that the bytes added for a longer list count too; going from one
    // full entry to two adds 16.
    for (RomBytesAsRead::Part& part : read.Parts)
        part.Block = true;
    AsReadCommit commit;
    const FXSaveResult saved =
        SaveFXList(profile, read_, entries_, askGrowth, [&](RomWriteTransaction& write) {
            commit = CommitAsRead(write, Name(), std::move(read), ask);
            return commit.SaveOutcome();
        });
    // When the callback has not run, commit is still as constructed, and the status from
    // SaveFXList tells the outcome.
    if (std::optional<DocumentSaveResult> answered = AnsweredSave(*this, profile, commit)) return *answered;
    if (saved.Status == FXSaveStatus::Declined) return {Outcome::NotWritten, saved.Message, {}};
    if (saved.Status != FXSaveStatus::Saved) return {Outcome::Refused, saved.Message, {}};
    Reload(profile);
    return {Outcome::Written, {}, {{read_.ListPc, read_.ListPc + saved.WrittenBytes}}};
}
