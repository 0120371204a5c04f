/*
 * Loads the intro's text, tilemap and start options from a ROM image into one set of values, and
 * plans the writes that put an edited set back. ReadIntro and PlanIntro are handed to the base
 * document as its two callbacks. The text counts as edited when Text differs from TextRead, and
 * the planned bytes are keyed by PC address.
 */
#include "special/intro_document.h"

#include "core/compression.h"

namespace {

// A part that cannot be read leaves its own failure text in the values and the read still
// succeeds, so the other parts stay usable.
bool ReadIntro(const RomReader& rom, IntroValues& values, SpaceGuard& guard, std::string&) {
    values = {};
    const CompressionSession session(rom);
    const IntroTextLoad text = LoadIntroText(rom);
    values.State = text.State;
    values.Text = values.TextRead = text.Text;
    if (!text.Ok) values.TextFailure = text.Message;
    for (int64_t pc = text.State.ListStart; pc < text.State.ListStart + text.State.OldListBytes; ++pc)
        values.ListRead.push_back(rom.Byte(pc).value_or(0));
    for (size_t k = 0; k < kIntroSections; ++k)
        values.PointersRead[k] = rom.Word(kIntroSectionPointerPcs[k]).value_or(0);

    IntroTilemapLoad tilemap = LoadIntroTilemap(session, rom.RomBase());
    values.Map = tilemap.Map;
    if (tilemap.Block.Ok)
        values.Block = std::move(tilemap.Block.Data);
    else
        values.TilemapFailure = tilemap.Block.Failure;
    values.Options = LoadIntroOptions(rom);

    // The list's place is known only from the state LoadIntroText filled, so measuring has to
    // follow the load.
    MeasureIntroTextPlaces(guard, values.State);
    MeasureIntroOptionPlaces(guard);
    guard.MeasureBlock("Intro tilemap", session, rom.RomBase(), kIntroTilemapPc);
    return true;
}

// A refusal from either plan returns an empty map, so parts planned earlier are dropped with it.
std::map<int64_t, std::vector<uint8_t>> PlanIntro(const IntroValues& values, std::string& refusal) {
    std::map<int64_t, std::vector<uint8_t>> bytes;
    // The list is made only from an edited text: one as loaded is the file's as it stands.
    if (values.Text != values.TextRead) {
        const IntroTextPlan text = PlanIntroTextKeeping(values.Text, values.TextRead, values.ListRead,
                                                        values.PointersRead, values.State);
        if (!text.Refusal.empty()) {
            refusal = text.Refusal;
            return {};
        }
        for (const PlannedWrite& write : text.Writes)
            bytes[write.Pc] = write.Bytes;
    }
    // An empty block means the tilemap could not be read, and nothing is planned for it.
    if (!values.Block.empty()) {
        IntroTilemapPlan tilemap = PlanIntroTilemapSave(values.Block, values.Map);
        if (!tilemap.Refusal.empty()) {
            refusal = tilemap.Refusal;
            return {};
        }
        bytes[tilemap.Write.Pc] = std::move(tilemap.Write.Bytes);
    }
    for (PlannedWrite& write : IntroOptionsWrites(values.Options))
        bytes[write.Pc] = std::move(write.Bytes);
    return bytes;
}

} // namespace

IntroTextDocument::IntroTextDocument() : SpecialValuesDocument("Intro Text Editor", ReadIntro, PlanIntro) {}
