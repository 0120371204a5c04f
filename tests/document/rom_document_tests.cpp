/*
 * Runs the rules that RomDocument keeps for its derived classes against a tiny document made for
 * the purpose. WordsDocument takes its values from the image in ReadFields, changes them through
 * its setters, which announce the edit, and lists them again in HeldFields. Two cases built on it,
 * one editing a word and one the block, go through the shared RomDocumentContract suite. The tests
 * after that reload a document from a ROM written to a temporary folder, edit it and save it,
 * looking at the edited state, at a refusal and at the question asked when the file has changed
 * meanwhile.
 */
#include <gtest/gtest.h>

#include <array>

#include "document/rom_document.h"
#include "support/rom_document_contract.h"
#include "support/sample_rom.h"

namespace {

// A document of eight words and a four-byte block after them: the smallest structure the base
// saves, for its own contract run and its rules.
constexpr int64_t kWordsPc = 0x07F000;
// Also the number of the block's bit in the announced mask: bits 0 to 7 stand for the words and
// bit 8 for the block.
constexpr int kWordCount = 8;

class WordsDocument : public RomDocument {
  public:
    WordsDocument() : RomDocument("Words Editor") {}
    // The index must be 0 to 7, since neither the array access nor the shift checks it.
    void SetWord(int index, uint16_t value) {
        words_[static_cast<size_t>(index)] = value;
        Announce(1U << index);
    }
    void SetBlock(std::vector<uint8_t> block) {
        block_ = std::move(block);
        Announce(1U << kWordCount);
    }
    uint16_t Word(int index) const { return words_[static_cast<size_t>(index)]; }
    const std::vector<uint8_t>& Block() const { return block_; }

  protected:
    // Fills the members and lists the same bytes as fields. Names, addresses and sizes have to
    // agree with those of HeldFields.
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override {
        std::vector<DocumentField> fields;
        for (int i = 0; i < kWordCount; ++i) {
            const int64_t pc = kWordsPc + 2 * i;
            const auto bytes = rom.Bytes(pc, 2);
            if (!bytes) {
                error = "The words lie past the end of the image.";
                return std::nullopt;
            }
            // The low byte comes first in the image: bytes 34 12 give the word 0x1234.
            words_[static_cast<size_t>(i)] = static_cast<uint16_t>((*bytes)[0] | ((*bytes)[1] << 8));
            fields.push_back({"word " + std::to_string(i), pc, *bytes, 2});
        }
        const int64_t blockPc = kWordsPc + 2 * kWordCount;
        const auto block = rom.Bytes(blockPc, 4);
        // Words that cannot be read fail the whole load, while an unreadable block is held as
        // empty.
        block_ = block.value_or(std::vector<uint8_t>{});
        // The 4 is the room the block has in the image, whatever length is held; the closing true
        // marks the field as a block, which the words leave out.
        fields.push_back({"block", blockPc, block_, 4, true});
        return fields;
    }
    std::vector<DocumentField> HeldFields() const override {
        std::vector<DocumentField> fields;
        for (int i = 0; i < kWordCount; ++i) {
            const uint16_t word = words_[static_cast<size_t>(i)];
            // Splits the word in the order in which ReadFields joined it, so an unedited word
            // gives back the bytes it was read from.
            fields.push_back({"word " + std::to_string(i),
                              kWordsPc + 2 * i,
                              {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)},
                              2});
        }
        fields.push_back({"block", kWordsPc + 2 * kWordCount, block_, 4, true});
        return fields;
    }

  private:
    std::array<uint16_t, kWordCount> words_{};
    std::vector<uint8_t> block_;
};

DocumentContractCase WordsCase() {
    return {.Name = "Words",
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make = [](const RomProfile&) { return std::make_unique<WordsDocument>(); },
            .Edit =
                [](RomDocument& document) {
                    auto& words = static_cast<WordsDocument&>(document);
                    // The exclusive or changes both bytes of the word whatever the sample holds
                    // there, so the edit is a real one. Word 2 starts at kWordsPc + 4, the edited
                    // address below; the untouched address, + 10, is the start of word 5.
                    words.SetWord(2, static_cast<uint16_t>(words.Word(2) ^ 0x1234));
                },
            .EditedPc = kWordsPc + 4,
            .UntouchedPc = kWordsPc + 10};
}

DocumentContractCase BlockCase() {
    DocumentContractCase c = WordsCase();
    c.Name = "Block";
    c.Edit = [](RomDocument& document) {
        auto& words = static_cast<WordsDocument&>(document);
        std::vector<uint8_t> block = words.Block();
        for (uint8_t& byte : block)
            byte ^= 0x33;
        words.SetBlock(block);
    };
    // The second byte of the block, 0x07F011. The untouched address taken over from WordsCase
    // still lies in word 5, outside the block.
    c.EditedPc = kWordsPc + 2 * kWordCount + 1;
    return c;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Base, RomDocumentContract, ::testing::Values(WordsCase(), BlockCase()),
                         [](const auto& info) { return info.param.Name; });

// An edit undone by hand is no edit; a block that grows past its place is refused by default.
TEST(RomDocumentRules, EditsAreDerivedAndABlockMayNotOutgrowItsPlace) {
    SampleRom rom = BuildDefaultSampleRom();
    TempAppFolder folder(rom);
    const auto path = folder.WriteRom(rom);
    const RomProfile profile = ProfileOfWrittenRom(rom, path);
    WordsDocument document;
    ASSERT_TRUE(document.Reload(profile));
    const uint16_t was = document.Word(0);
    document.SetWord(0, static_cast<uint16_t>(was + 1));
    EXPECT_TRUE(document.Modified());
    document.SetWord(0, was);
    EXPECT_FALSE(document.Modified());

    const auto before = ReadFile(path);
    document.SetBlock({1, 2, 3, 4, 5});
    const DocumentSaveResult saved = document.Save(profile, {});
    EXPECT_EQ(saved.Outcome, DocumentSaveOutcome::Refused);
    EXPECT_NE(saved.Message.find("needs 5 bytes"), std::string::npos) << saved.Message;
    EXPECT_EQ(ReadFile(path), before);
}

// The question about a block says that No puts the whole block back.
TEST(RomDocumentRules, TheQuestionAboutABlockIsMarked) {
    SampleRom rom = BuildDefaultSampleRom();
    TempAppFolder folder(rom);
    const auto path = folder.WriteRom(rom);
    const RomProfile profile = ProfileOfWrittenRom(rom, path);
    WordsDocument document;
    ASSERT_TRUE(document.Reload(profile));
    document.SetBlock({9, 9, 9, 9});
    // Changes the block's first byte in the file after the document has read it, so the save finds
    // other bytes than those it was loaded with.
    ASSERT_TRUE(
        WriteByteInPlace(path, static_cast<size_t>(profile.FileOffset(kWordsPc + 2 * kWordCount)), 0x77));
    bool block = false;
    // The flag starts as false, so the test also fails when the question is not asked at all. The
    // answer ends the save without writing, and its result is not needed.
    document.Save(profile, [&](const RomChangedSinceRead& changed) {
        block = !changed.Parts.empty() && changed.Parts.front().Block;
        return AsReadAnswer::WriteNothing;
    });
    EXPECT_TRUE(block);
}
