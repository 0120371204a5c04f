#include "document/rom_document.h"

#include <algorithm>

#include "core/hex_address.h"

std::vector<uint8_t> FieldBytesAt(const RomReader& rom, int64_t pc, int64_t size) {
    std::vector<uint8_t> bytes;
    for (int64_t k = 0; k < size; ++k) {
        const std::optional<uint8_t> byte = rom.Byte(pc + k);
        if (!byte) break;
        bytes.push_back(*byte);
    }
    return bytes;
}

RomDocument::RomDocument(std::string name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

RomDocument::~RomDocument() = default;

bool RomDocument::Load(const RomReader& rom, std::string* error) {
    std::string why;
    std::optional<std::vector<DocumentField>> read = ReadFields(rom, why);
    if (!read) {
        Clear();
        if (error) *error = why;
        return false;
    }
    base_ = std::move(*read);
    loaded_ = true;
    // What the document holds right after the read is the mark its edits are taken against: a field
    // it cannot show as the file holds it (bytes past the image's end, a form its values do not
    // keep) is no edit until the user changes it.
    held_ = HeldFields();
    Announce(kWhole);
    return true;
}

bool RomDocument::Reload(const RomProfile& profile, std::string* error) {
    const std::optional<RomReader> rom = RomReader::Open(profile, error);
    if (!rom) {
        Clear();
        return false;
    }
    return Load(*rom, error);
}

void RomDocument::Clear() {
    ClearValues();
    base_.clear();
    held_.clear();
    loaded_ = false;
    Announce(kWhole);
}

std::vector<size_t> RomDocument::EditedIndices(const std::vector<DocumentField>& held) const {
    std::vector<size_t> edited;
    if (!loaded_) return edited;
    for (size_t i = 0; i < held.size(); ++i) {
        // A field the subclass adds after the read (it should not) is an edit.
        if (i >= held_.size() || held[i].Start != held_[i].Start || held[i].Bytes != held_[i].Bytes)
            edited.push_back(i);
    }
    return edited;
}

std::vector<DocumentField> RomDocument::Edits() const {
    const std::vector<DocumentField> held = HeldFields();
    std::vector<DocumentField> edits;
    for (const size_t i : EditedIndices(held))
        edits.push_back(held[i]);
    return edits;
}

bool RomDocument::Modified() const {
    return !EditedIndices(HeldFields()).empty();
}

RomBytesAsRead RomDocument::BaseAsRead() const {
    RomBytesAsRead read;
    for (const DocumentField& field : base_)
        read.Parts.push_back({field.What, field.Start, field.End(), field.Bytes, field.Block});
    return read;
}

WriteStatus RomDocument::AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                                    const DocumentField& held) const {
    const auto size = static_cast<int64_t>(held.Bytes.size());
    if (size > asRead.Size)
        return {false, "The " + held.What + " needs " + std::to_string(size) + " bytes at " +
                           DollarHex6(held.Start) + "; its place holds " + std::to_string(asRead.Size) +
                           ". Nothing was written."};
    write.Allow(asRead.Start, asRead.End());
    return {};
}

DocumentSaveResult RomDocument::Save(const RomProfile& profile, const AskWhenChanged& ask) {
    using Outcome = DocumentSaveOutcome;
    if (!loaded_) return {Outcome::Failed, "The " + name_ + " holds nothing read from a ROM.", {}};
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return {Outcome::Failed, error, {}};

    const std::vector<DocumentField> held = HeldFields();
    const std::vector<size_t> edited = EditedIndices(held);
    if (edited.empty()) {
        // Nothing to write; the document takes what the file holds now, another program's
        // changes included.
        Load(*rom);
        return {Outcome::NothingEdited, {}, {}};
    }

    RomWriteTransaction write(profile);
    RomBytesAsRead read;
    for (const size_t i : edited) {
        if (i >= base_.size()) return {Outcome::Failed, "The " + name_ + " holds a field it never read.", {}};
        const DocumentField& asRead = base_[i];
        const DocumentField& now = held[i];
        const int64_t writeEnd = now.Start + static_cast<int64_t>(now.Bytes.size());
        if (const WriteStatus allowed = AllowField(write, asRead, now); !allowed.ok)
            return {Outcome::Refused, allowed.message, {}};
        write.Write(now.Start, now.Bytes);
        RomBytesAsRead::Part part{asRead.What, asRead.Start, asRead.End(), asRead.Bytes, asRead.Block};
        read.Parts.push_back(std::move(part));
        // A field that grows past its place takes bytes the document never read: the space it
        // was allowed decides whether it may, not a comparison.
        if (writeEnd > asRead.End()) read.Extend(*rom, asRead.Start, writeEnd);
    }
    // The reader goes first, so that the commit reads the file into the kept image's buffer.
    rom.reset();

    const AsReadCommit commit = CommitAsRead(write, name_, std::move(read), ask);
    if (commit.Answer == AsReadAnswer::ReadAgain) {
        Reload(profile);
        return {Outcome::ReadAgain, {}, {}};
    }
    if (commit.Answer == AsReadAnswer::WriteNothing) return {Outcome::NotWritten, {}, {}};
    // A check that refused the commit, or a write that failed: nothing was written either way.
    if (!commit.Status.ok) return {Outcome::Failed, commit.Status.message, {}};
    DocumentSaveResult result{Outcome::Written, {}, write.WrittenRanges()};
    if (std::optional<RomReader> committed = write.TakeCommittedRom())
        Load(*committed);
    else
        Reload(profile);
    return result;
}
