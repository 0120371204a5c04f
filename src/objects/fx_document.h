#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/rom_document.h"
#include "objects/fx_entries.h"

// The FX list of a room state as the FX editor edits it. While the list keeps the shape it was
// read with (as many entries, each as long), each field of each entry is a field of its own
// (door, surface, target, speed, delay, type, the two transparency settings, the three flag
// bytes, the palette blend; a closing $FFFF its one word), so a save writes the fields the user
// changed and nothing else of the list. A door added or removed changes the list's shape: it is
// then one field, written whole, and its question says so.
class FXListDocument : public RomDocument {
  public:
    static constexpr unsigned kEntriesPart = 1;

    explicit FXListDocument(QObject* parent = nullptr);

    // The state's FX pointer a load reads the list at.
    void SetPointer(uint16_t pointer) { pointer_ = pointer; }
    uint16_t Pointer() const { return pointer_; }

    // The list as last read (place, length, whether it ended): its entries are the base's.
    const FXListRead& ListRead() const { return read_; }
    bool HasFXData() const { return read_.HasFXData; }
    // The entries as held: at least one, the last a terminator row.
    const std::vector<FX1Entry>& Entries() const { return entries_; }
    // Entry n becomes `entry`; announces kEntriesPart.
    void SetEntry(size_t n, const FX1Entry& entry);
    // The rows become `entries` (a door added or removed); announces kEntriesPart.
    void SetEntries(std::vector<FX1Entry> entries);
    // Entry n as read, while the list keeps its shape (else as held).
    FX1Entry EntryAsRead(size_t n) const;
    // The list no longer has the shape it was read with: its save writes it whole.
    bool Reshaped() const;

    // "Save Room Pointers" moved the list and pointed the state at the copy at `pointer`: the
    // document reads its place and base there and keeps its entries (the user's edits with them).
    void Follow(const RomReader& rom, uint16_t pointer);

    // The save: the three-way save of the fields; a reshaped list is written whole at its place
    // (asking `askGrowth` before it grows over the bytes after it) under the same rule, every
    // field of the list counted as edited.
    DocumentSaveResult SaveList(const RomProfile& profile, const AskWhenChanged& ask,
                                const FXGrowthQuestion& askGrowth);

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;
    void ClearValues() override;

  private:
    uint16_t pointer_ = 0;
    FXListRead read_;
    std::vector<FX1Entry> entries_;
};
