#pragma once
#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/rom_access.h"

// One field of a structure in the ROM: the bytes it takes at `Start` (a colour word, a record's
// field, a list entry, a whole compressed block). A field is written whole or not at all.
struct DocumentField {
    std::string What; // what the user calls it ("colour 5 of line 2")
    int64_t Start = 0;
    // As read: the bytes the image held ([Start, Start + Size), shorter where the image ended).
    // As held: the bytes the document would write (a block may be longer or shorter than read).
    std::vector<uint8_t> Bytes;
    int64_t Size = 0; // [Start, Start + Size): the place the field takes, as asked for when read
    // A compressed block (or any field that cannot be split): its question says that the answer
    // No puts the whole block back.
    bool Block = false;

    int64_t End() const { return Start + Size; }
    // The image ended inside the field when it was read.
    bool CutShort() const { return static_cast<int64_t>(Bytes.size()) < Size; }
};

// The bytes of [pc, pc + size) that `rom` holds: cut short where the image ends (a field as read).
std::vector<uint8_t> FieldBytesAt(const RomReader& rom, int64_t pc, int64_t size);

// What a document's save did.
enum class DocumentSaveOutcome {
    NothingEdited, // no field differs from the base: nothing written, the document shows the file
    Written,       // the edited fields were written; the document shows the file as it now stands
    ReadAgain,     // the file changed where the user edited; the answer Yes read the document again
    NotWritten,    // the answer Cancel: nothing written, the edits kept
    Refused,       // a field longer than its space: nothing written
    Failed,        // the file could not be read or written, or the commit's checks refused it (a
                   // field past the image's end among them)
};
struct DocumentSaveResult {
    DocumentSaveOutcome Outcome = DocumentSaveOutcome::Failed;
    std::string Message; // why, for Refused and Failed
    // [start, end) of what reached the file (Written).
    std::vector<std::pair<int64_t, int64_t>> WrittenRanges;
    bool Wrote() const { return Outcome == DocumentSaveOutcome::Written; }
};

// A structure of the ROM that an editor changes, owned by the model; its windows are views of it.
// It keeps what the file held where the structure lies when it was last read or saved (its base)
// and derives the user's edits by comparing the fields it holds now with that base, field by
// field: nothing is flagged, so an edit undone by hand is no edit.
//
// Its save is three-way: base, edits, and the file as it stands at the commit.
// - It writes exactly the fields that differ from the base, each whole; a field the user did not
//   change is never written.
// - Where the file changed a field the user also changed, it asks: Yes reads the document again,
//   No writes the user's value of that field over it, Cancel writes nothing.
// - Where the file changed a field the user did not change, the document takes the file's value.
// - A field the user changed that now lies past the image's end is refused with that reason.
// - After a save (or a save with nothing edited) the base is the file as it now stands, and the
//   document holds exactly that; its views are told the whole document changed.
class RomDocument : public QObject {
    Q_OBJECT

  public:
    // The parts a change names: subclasses number their own bits; a load names them all.
    static constexpr unsigned kWhole = ~0U;

    explicit RomDocument(std::string name, QObject* parent = nullptr);
    ~RomDocument() override;

    // The window's name for the structure, as the questions and captions say it ("Palette Editor").
    const std::string& Name() const { return name_; }

    // Reads the structure from `rom` and takes what it read as the base; announces kWhole. False
    // (with the reason in *error) when it cannot be read: the document then holds nothing.
    bool Load(const RomReader& rom, std::string* error = nullptr);
    // The same from the file of `profile` as it stands.
    bool Reload(const RomProfile& profile, std::string* error = nullptr);
    // Holds nothing (no ROM open); announces kWhole.
    void Clear();
    bool Loaded() const { return loaded_; }

    // What the file held when last read or written, field by field.
    const std::vector<DocumentField>& Base() const { return base_; }
    // The fields the document holds now that differ from the base (the user's edits).
    std::vector<DocumentField> Edits() const;
    bool Modified() const;
    // The base as the record of what was read, for the transaction's comparison.
    RomBytesAsRead BaseAsRead() const;

    // The three-way save (above) into the file of `profile`; `ask` decides where the file changed
    // a field the user changed (no `ask`: nothing is written then).
    DocumentSaveResult Save(const RomProfile& profile, const AskWhenChanged& ask);

  signals:
    // `parts`: the subclass's bits of what changed (kWhole after a load, a save or a clear).
    void Changed(unsigned parts);

  protected:
    // Reads the subclass's values from `rom` and returns its fields as read (in a fixed order);
    // nullopt with a reason when the structure cannot be read.
    virtual std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom,
                                                                 std::string& error) = 0;
    // The fields as the document holds them now: the same places, in the same order, as read.
    virtual std::vector<DocumentField> HeldFields() const = 0;
    // Forgets the subclass's values (Clear).
    virtual void ClearValues() {}
    // Allows the space an edited field may take: by default its place as read. A field that may
    // grow (a block with free space after it) allows more, or refuses with a message.
    virtual WriteStatus AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                                   const DocumentField& held) const;
    // A change of the subclass's values: tells the views.
    void Announce(unsigned parts) { emit Changed(parts); }

  private:
    std::string name_;
    bool loaded_ = false;
    std::vector<DocumentField> base_;
    std::vector<DocumentField> held_; // what the document held right after its last read

    // The places in `held` (HeldFields) whose bytes differ from what was held after the read.
    std::vector<size_t> EditedIndices(const std::vector<DocumentField>& held) const;
};
