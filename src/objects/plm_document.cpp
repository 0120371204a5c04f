/*
 * Edits and saves the first argument in a PLM's instruction list as a single document field. The
 * id must be set before a load, since ReadFields analyses the list of that id and keeps the
 * analysis, the list's start and the argument. SetArgument changes only the held value, which
 * HeldFields offers at the place that was read. SaveArgument analyses the ROM again before it
 * hands over to the base's save, which writes within what AllowField permits.
 */
#include "objects/plm_document.h"

#include "objects/document_fields.h"

namespace {

// The size has to be the one ReadFields used, so that held and read bytes are equally long: $0105
// gives the single byte 05 at size 1, and 05 01 at size 2.
std::vector<uint8_t> ArgumentBytes(uint16_t value, int size) {
    if (size == 1) return {static_cast<uint8_t>(value & 0xFF)};
    return LittleEndianWord(value);
}

} // namespace

PLMInstructionsDocument::PLMInstructionsDocument(QObject* parent) : RomDocument("PLM Editor", parent) {}

void PLMInstructionsDocument::SetArgument(uint16_t value) {
    // The high byte goes before the comparison: $0105 entered over a held door value of $05 is no
    // change and announces nothing.
    if (analysis_.ArgumentSize == 1) value &= 0xFF;
    if (!HasArgument() || value == argument_) return;
    argument_ = value;
    Announce(kArgumentPart);
}

std::optional<std::vector<DocumentField>> PLMInstructionsDocument::ReadFields(const RomReader& rom,
                                                                              std::string&) {
    analysis_ = AnalysePlmType(rom, imageId_);
    listPc_ = PLMInstructionListPc(rom, imageId_).value_or(-1);
    argument_ = analysis_.Argument;
    std::vector<DocumentField> fields;
    // A list without an argument gives an empty set of fields rather than a failed read, so the
    // class can still be shown.
    if (HasArgument())
        fields.push_back(FieldAsRead(rom, "PLM argument", analysis_.ArgumentPc, analysis_.ArgumentSize));
    return fields;
}

std::vector<DocumentField> PLMInstructionsDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    if (HasArgument())
        fields.push_back(FieldHeld("PLM argument", analysis_.ArgumentPc,
                                   ArgumentBytes(argument_, analysis_.ArgumentSize)));
    return fields;
}

DocumentSaveResult PLMInstructionsDocument::SaveArgument(const RomProfile& profile,
                                                         const AskWhenChanged& ask) {
    if (Modified()) {
        std::string error;
        const std::optional<RomReader> rom = RomReader::Open(profile, &error);
        if (!rom) return {DocumentSaveOutcome::Failed, error, {}};
        const PLMAnalysis now = AnalysePlmType(*rom, imageId_);
        // An argument the image no longer reaches is the commit's to refuse, with that reason.
        const bool reached = rom->InRange(analysis_.ArgumentPc, analysis_.ArgumentSize);
        // Only the class and the place are compared. A different argument value at the same place
        // is left to Save and its question.
        if (reached && (now.ClassText != analysis_.ClassText || now.ArgumentPc != analysis_.ArgumentPc))
            return {DocumentSaveOutcome::Refused,
                    "the list's first argument is now of the class " + now.ClassText + ", not " +
                        analysis_.ClassText,
                    {}};
    }
    return Save(profile, ask);
}

WriteStatus PLMInstructionsDocument::AllowField(RomWriteTransaction& write, const DocumentField& asRead,
                                                const DocumentField& held) const {
    const WriteStatus allowed = RomDocument::AllowField(write, asRead, held);
    // The list's start is known only when the PLM's header could be read. The range ends with the
    // argument, so nothing after it is opened for writing.
    if (allowed.ok && listPc_ >= 0) write.AllowWithinBank(listPc_, asRead.End());
    return allowed;
}

// The id stays set, so a later load reads the same PLM unless SetId names another.
void PLMInstructionsDocument::ClearValues() {
    analysis_ = {};
    listPc_ = -1;
    argument_ = 0;
}
