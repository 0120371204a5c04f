#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/rom_document.h"
#include "special/special_space_guard.h"

// What a special editor's save did, for its caption and log line.
struct SpecialSaveResult {
    DocumentSaveOutcome Outcome = DocumentSaveOutcome::Failed;
    std::string Message;   // why nothing was written (Refused, Failed; "" when the user said No to growth)
    bool Declined = false; // Refused: the answer No to the longer-data question
    std::string Written;   // Written: each place with its PC range, and the ROM file
};

// The data of a special editor as a document: its fields are the places its saves write, as its
// space guard measured them at the read (a compressed block, a list that can grow, a pointer or
// table word), each written whole. The subclass reads its values and measures the places, and says
// what its values make of each place now; a place its values make no bytes for keeps what was read.
class SpecialDocument : public RomDocument {
  public:
    using RomDocument::RomDocument;

    // The places measured at the last read.
    const SpaceGuard& Guard() const { return guard_; }

    // The three-way save. An edited place that grew past what it held asks `longer` first (No:
    // nothing written); where the file changed an edited place, `ask` decides.
    SpecialSaveResult SaveEdits(const RomProfile& profile, const SpaceQuestion& longer,
                                const AskWhenChanged& ask);

  protected:
    // Reads the subclass's values from `rom` and measures in `guard` the places its saves write.
    virtual bool ReadValues(const RomReader& rom, SpaceGuard& guard, std::string& error) = 0;
    // What the values make now, place by place ([pc] -> bytes); a place missing keeps its bytes as
    // read. A refusal (the values cannot be written, and why) in `refusal`.
    virtual std::map<int64_t, std::vector<uint8_t>> PlannedBytes(std::string& refusal) const = 0;

  private:
    SpaceGuard guard_;
    // The largest size each place took at a save of this document: a later save as long asks nothing.
    std::map<int64_t, int64_t> sizeKept_;
    // The save now running asked about the places that grow, and the user said Yes.
    bool growthAnswered_ = false;

    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) final;
    std::vector<DocumentField> HeldFields() const final;
    WriteStatus AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                           const DocumentField& held) const final;
    int64_t PlaceSize(const DocumentField& asRead) const;
};

// A special document whose values are a `Values` record, read and planned by two functions. The
// windows show Values() and change it through Change, which tells them.
template <typename Values> class SpecialValuesDocument : public SpecialDocument {
  public:
    using Reader = std::function<bool(const RomReader&, Values&, SpaceGuard&, std::string&)>;
    using Planner = std::function<std::map<int64_t, std::vector<uint8_t>>(const Values&, std::string&)>;

    SpecialValuesDocument(std::string name, Reader read, Planner plan)
        : SpecialDocument(std::move(name)), read_(std::move(read)), plan_(std::move(plan)) {}

    const Values& Shown() const { return values_; }
    // A change of the values (`part`: the window's bits of what changed).
    template <typename Edit> void Change(unsigned part, Edit&& edit) {
        edit(values_);
        Announce(part);
    }
    // Chooses what the next read reads (a scene, a message, a station): the record's choice is
    // set, nothing announced.
    template <typename Chooser> void Choose(Chooser&& choose) { choose(values_); }

  protected:
    bool ReadValues(const RomReader& rom, SpaceGuard& guard, std::string& error) override {
        return read_(rom, values_, guard, error);
    }
    std::map<int64_t, std::vector<uint8_t>> PlannedBytes(std::string& refusal) const override {
        return plan_(values_, refusal);
    }

  private:
    Values values_{};
    Reader read_;
    Planner plan_;
};
