#pragma once
#include <cstdint>

#include "document/rom_document.h"
#include "objects/plm_instructions.h"

// The instruction list of one PLM as the PLM editor edits it: its class, and the argument of the
// first upgrade, expansion or door word (door hits, upgrade flag or expansion value), the one
// field "Save PLM Instructions" writes. Every PLM of the id shares the list.
class PLMInstructionsDocument : public RomDocument {
  public:
    static constexpr unsigned kArgumentPart = 1;

    explicit PLMInstructionsDocument(QObject* parent = nullptr);

    // The PLM whose list a load reads (its id as the image numbers it).
    void SetId(uint16_t imageId) { imageId_ = imageId; }
    uint16_t Id() const { return imageId_; }

    // The class and argument as read (Argument: as read, see below for the one held).
    const PLMAnalysis& Analysis() const { return analysis_; }
    bool HasArgument() const { return analysis_.ArgumentPc >= 0; }
    uint16_t Argument() const { return argument_; }
    // The argument becomes `value` (a door's hits take its low byte); announces kArgumentPart.
    void SetArgument(uint16_t value);

    // "Save PLM Instructions": the three-way save of the argument, refused (nothing written) when
    // the file's list no longer has its first argument of the class and at the place read.
    DocumentSaveResult SaveArgument(const RomProfile& profile, const AskWhenChanged& ask);

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;
    void ClearValues() override;
    // The argument's place, and the list from its start to the argument's end within bank $84.
    WriteStatus AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                           const DocumentField& held) const override;

  private:
    uint16_t imageId_ = 0;
    PLMAnalysis analysis_;
    int64_t listPc_ = -1;
    uint16_t argument_ = 0;
};
