#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/rom_document.h"

// One field of a run: its offset from the run's start, its size and its name.
struct FieldRunPlace {
    int Offset = 0;
    int Size = 1;
    std::string Name;
};

// A run of fields at one place of the ROM, each written whole or not at all: the enemy editor's
// species record (one field per record field), its drops (one per drop), the weakness row shown
// and the species palette (one per colour word). The place is set before each load; what the
// window edits it hands over as the run's bytes.
class FieldRunDocument : public RomDocument {
  public:
    static constexpr unsigned kRunPart = 1;

    // `layout`: the fields in order; the run takes [0, end of the last field).
    FieldRunDocument(std::string name, std::vector<FieldRunPlace> layout, QObject* parent = nullptr);

    // Where a load reads the run (a PC offset; -1: nowhere, the load fails).
    // `tableStart`: where the table the run belongs to starts (none: the run's own start); the
    // game reads it within one bank, so a write whose table runs past its bank's end is refused.
    void SetPlace(int64_t pc, int64_t tableStart = -1) {
        place_ = pc;
        tableStart_ = tableStart;
    }
    int64_t Place() const { return place_; }
    int64_t Size() const { return size_; }
    const std::vector<FieldRunPlace>& Layout() const { return layout_; }

    // The run as held (Size() bytes; empty before a load).
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // The run becomes `bytes` (Size() of them); announces kRunPart when it changed.
    void SetBytes(std::vector<uint8_t> bytes);

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;
    void ClearValues() override { bytes_.clear(); }
    // A field's place, and the run from its table's start, within one bank.
    WriteStatus AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                           const DocumentField& held) const override;

  private:
    std::vector<FieldRunPlace> layout_;
    int64_t size_ = 0;
    int64_t place_ = -1;
    int64_t tableStart_ = -1;
    std::vector<uint8_t> bytes_;
};

// The run of `count` fields of `size` bytes each, named "<name> <n>".
std::vector<FieldRunPlace> EvenFieldRun(const std::string& name, int count, int size);
