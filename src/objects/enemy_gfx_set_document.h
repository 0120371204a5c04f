#pragma once
#include <cstdint>
#include <vector>

#include "core/rom_profile.h"
#include "document/rom_document.h"
#include "objects/enemy_gfx_set.h"

// A state's enemy graphics set and the room's clear count as the enemy editor edits them. A set
// read whole (ended by its $FFFF within the editor's capacity) keeps a field per word (each
// entry's species and palette index, the end mark) while it keeps its length, and the clear
// count is a field of its own: a save writes the fields the user changed. A set of another
// length, and one read without its end or longer than the editor holds, is written whole, with
// the questions such a set asks, under the same three-way rule.
class EnemyGfxSetDocument : public RomDocument {
  public:
    static constexpr unsigned kSetPart = 1;

    explicit EnemyGfxSetDocument(QObject* parent = nullptr);

    // Where a load reads: the set at `pointer` (bank $B4) in the ROM of `profile`, holding at most
    // `capacity` entries, and the clear count at `clearCountOffset` (0: the state has no
    // population, the count `clearCount` is held but is no field).
    void SetPlace(const RomProfile& profile, uint16_t pointer, int capacity, int64_t clearCountOffset,
                  uint8_t clearCount);

    const EnemyGfxSetRead& SetRead() const { return read_; }
    uint16_t Pointer() const { return pointer_; }
    const std::vector<EnemyGFXEntry>& Entries() const { return entries_; }
    uint8_t ClearCount() const { return clearCount_; }
    // The set's rows and the count become these; announce kSetPart.
    void SetEntries(std::vector<EnemyGFXEntry> entries);
    void SetClearCount(uint8_t count);

    // The save (above). `confirm` answers the questions of a set written whole; *keptUnended:
    // a set without its end mark, unedited, was left as it is.
    DocumentSaveResult SaveSet(const RomProfile& profile, const AskWhenChanged& ask,
                               const GrownSetQuestion& confirm, bool* keptUnended = nullptr);

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;
    void ClearValues() override;
    WriteStatus AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                           const DocumentField& held) const override;

  private:
    // The set was read whole: its words are fields.
    bool ReadWhole() const;
    // Written whole: read otherwise, or of another length.
    bool WrittenWhole() const;
    int64_t SetPc() const;
    int64_t ReadExtent() const; // the bytes the set took as read

    RomProfile profile_;
    uint16_t pointer_ = 0;
    int capacity_ = 4;
    int64_t clearCountOffset_ = 0;
    EnemyGfxSetRead read_;
    std::vector<EnemyGFXEntry> entries_;
    uint8_t clearCount_ = 0;
};
