// The documents of the special editors pass the documents' contract: load, edit, the change
// signal, a save that writes exactly the edit, and the three-way cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "special/intro_text.h"
#include "special/special_documents.h"
#include "support/rom_document_contract.h"
#include "support/sample_rom.h"
#include "support/sample_rom_credits.h"
#include "support/sample_rom_demos.h"
#include "support/sample_rom_intro.h"
#include "support/sample_rom_messages.h"
#include "support/sample_rom_stations.h"

namespace {

// A document of the case loaded from `file` (the sample's bytes) and edited; null when it cannot
// be read.
std::unique_ptr<RomDocument> EditedFrom(const DocumentContractCase& c, const std::vector<uint8_t>& file,
                                        int romBase) {
    std::unique_ptr<RomDocument> document = c.Make({});
    if (!document->Load(RomReader::FromFileBytes(file, romBase))) return nullptr;
    c.Edit(*document);
    return document;
}

// A byte the edit changes whose change by another program leaves the structure readable and the
// edit an edit of the same size or less: found by trying the bytes the edit changes in turn (a
// compressed block changes where its codec says, and some of its bytes are codes).
int64_t EditedByte(const DocumentContractCase& c) {
    const SampleRom rom = c.Build();
    const std::vector<uint8_t> file = rom.FileBytes();
    const std::unique_ptr<RomDocument> document = EditedFrom(c, file, rom.RomBase());
    EXPECT_TRUE(document);
    if (!document) return 0;
    for (const DocumentField& edit : document->Edits())
        for (const DocumentField& read : document->Base()) {
            if (read.Start != edit.Start) continue;
            for (size_t i = 0; i < edit.Bytes.size() && i < read.Bytes.size(); ++i) {
                if (edit.Bytes[i] == read.Bytes[i]) continue;
                const int64_t pc = edit.Start + static_cast<int64_t>(i);
                std::vector<uint8_t> changed = file;
                changed[static_cast<size_t>(rom.RomBase() - 1 + pc)] ^= 0x81;
                const std::unique_ptr<RomDocument> again = EditedFrom(c, changed, rom.RomBase());
                if (!again) continue;
                const std::vector<DocumentField> edits = again->Edits();
                // Edits() keeps each field's place as read.
                const bool fits = std::ranges::all_of(edits, [](const DocumentField& field) {
                    return static_cast<int64_t>(field.Bytes.size()) <= field.Size;
                });
                const bool holds = std::ranges::any_of(edits, [pc](const DocumentField& field) {
                    return pc >= field.Start && pc < field.End();
                });
                if (fits && holds) return pc;
            }
        }
    ADD_FAILURE() << c.Name << ": no byte the edit changes";
    return 0;
}

template <typename Document, typename Values>
DocumentContractCase Case(std::string name, std::function<void(Values&)> choose,
                          std::function<void(Values&)> edit, int64_t untouched) {
    DocumentContractCase c{
        .Name = std::move(name),
        .Build = [] { return BuildDefaultSampleRom(); },
        .Make =
            [choose](const RomProfile&) {
                auto document = std::make_unique<Document>();
                document->Choose(choose);
                return document;
            },
        .Edit = [edit](RomDocument& document) { static_cast<Document&>(document).Change(1, edit); },
        .EditedPc = 0,
        .UntouchedPc = untouched,
    };
    c.EditedPc = EditedByte(c);
    return c;
}

// A block's data made anew: one value throughout, other than its first byte's (it packs short).
void Refill(std::vector<uint8_t>& data) {
    std::ranges::fill(data, static_cast<uint8_t>(data.at(0) ^ 0xA5));
}

DocumentContractCase IntroCase() {
    return Case<IntroTextDocument, IntroValues>(
        "IntroText", [](IntroValues&) {},
        [](IntroValues& values) {
            // The delay's length typed anew.
            const size_t at = values.Text.find("<DELAY>[") + 8;
            values.Text.replace(at, 4, values.Text.substr(at, 4) == "0020" ? "0030" : "0020");
        },
        kIntroChainFirstPc);
}

DocumentContractCase Mode7Case() {
    return Case<Mode7Document, Mode7Values>(
        "Mode7Scene", [](Mode7Values& values) { values.Data.Scene = 0; },
        [](Mode7Values& values) { Refill(values.Data.Tilemap); }, Mode7Scenes()[0].GraphicsPc + 1);
}

DocumentContractCase MessageCase() {
    return Case<MessageDocument, MessageValues>(
        "MessageBox", [](MessageValues& values) { values.Index = 0; },
        [](MessageValues& values) { values.Box.Tilemap[1] ^= 0x1234; }, kSmallBorderPc + 2);
}

DocumentContractCase StationCase() {
    return Case<StationDocument, StationValues>(
        "SaveStation",
        [](StationValues& values) {
            values.Area = 0;
            values.Index = 0;
        },
        [](StationValues& values) { values.Words[2] ^= 0x1234; }, SampleStationListPc(0) + 8);
}

DocumentContractCase DemoCase() {
    return Case<DemoDocument, DemoValues>(
        "DemoScene",
        [](DemoValues& values) {
            values.Set = 0;
            values.Demo = 0;
        },
        [](DemoValues& values) { values.Entries.Room[3] ^= 0x1234; }, kSampleDemoEquipTablePc + 2);
}

DocumentContractCase CreditsCase() {
    return Case<CreditsDocument, CreditsValues>(
        "Credits", [](CreditsValues&) {}, [](CreditsValues& values) { Refill(values.Data.Tilemap); },
        kSampleCreditsScriptPc + 1);
}

DocumentContractCase BackgroundCase() {
    return Case<BackgroundDocument, BackgroundValues>(
        "Background",
        [](BackgroundValues& values) {
            values.Pc = BGSkyPartPc(1);
            values.Compressed = false;
        },
        [](BackgroundValues& values) { values.Load.Words[5] ^= 0x1234; }, BGSkyPartPc(1) + 20);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Special, RomDocumentContract,
                         ::testing::Values(IntroCase(), Mode7Case(), MessageCase(), StationCase(), DemoCase(),
                                           CreditsCase(), BackgroundCase()),
                         [](const auto& info) { return info.param.Name; });
