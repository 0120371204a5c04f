#pragma once
// The tests every document of the ROM passes: load, edit, the change signal, modified, a save
// that writes exactly the edit, and the three-way cases (another program changed a field the user
// did not edit, or the one the user edited; the image cut short). A test program includes this
// header once and instantiates the suite with its own documents:
//
//   INSTANTIATE_TEST_SUITE_P(Graphics, RomDocumentContract, ::testing::Values(PaletteCase(), ...),
//                            [](const auto& info) { return info.param.Name; });
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/rom_profile.h"
#include "document/rom_document.h"
#include "support/outside_writer.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/temp_folder.h"

struct DocumentContractCase {
    std::string Name; // letters and digits only (a test name)
    // The image the document reads.
    std::function<SampleRom()> Build;
    // A document of the structure, not yet loaded, for the file of `profile`.
    std::function<std::unique_ptr<RomDocument>(const RomProfile& profile)> Make;
    // One edit the user makes, through the document's own setters: it changes the byte at
    // `EditedPc` and no byte of the field holding `UntouchedPc`.
    std::function<void(RomDocument&)> Edit;
    int64_t EditedPc = 0;
    // A byte the document read, in a field the edit leaves alone.
    int64_t UntouchedPc = 0;
};

inline void PrintTo(const DocumentContractCase& c, std::ostream* out) {
    *out << c.Name;
}

class RomDocumentContract : public ::testing::TestWithParam<DocumentContractCase> {
  protected:
    void SetUp() override {
        rom_ = std::make_unique<SampleRom>(GetParam().Build());
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        path_ = folder_->WriteRom(*rom_);
        ASSERT_FALSE(path_.empty());
        profile_ = ProfileOfWrittenRom(*rom_, path_);
        document_ = GetParam().Make(profile_);
        ASSERT_TRUE(document_);
        std::string error;
        ASSERT_TRUE(document_->Reload(profile_, &error)) << error;
    }

    int64_t FileAt(int64_t pc) const { return profile_.FileOffset(pc); }
    uint8_t FileByte(int64_t pc) const { return ReadFile(path_, FileAt(pc), 1).at(0); }
    // Another program writes one byte of the file in place.
    void OutsideWrite(int64_t pc, uint8_t value) const {
        ASSERT_TRUE(WriteByteInPlace(path_, static_cast<size_t>(FileAt(pc)), value));
    }
    // The ranges (file offsets, [start, end)) the document's edits take.
    std::vector<std::pair<int64_t, int64_t>> EditedFileRanges() const {
        std::vector<std::pair<int64_t, int64_t>> ranges;
        for (const DocumentField& field : document_->Edits())
            ranges.emplace_back(FileAt(field.Start),
                                FileAt(field.Start) + static_cast<int64_t>(field.Bytes.size()));
        return ranges;
    }
    // Every byte of `after` is `before`'s but inside `ranges`.
    static void ExpectSameBut(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                              const std::vector<std::pair<int64_t, int64_t>>& ranges) {
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i]) continue;
            const auto at = static_cast<int64_t>(i);
            const bool inside =
                std::ranges::any_of(ranges, [&](const auto& r) { return at >= r.first && at < r.second; });
            ASSERT_TRUE(inside) << "byte at file offset " << i << " changed outside the edit";
        }
    }
    // An asker that fails the test when it is asked.
    static AskWhenChanged NeverAsked() {
        return [](const RomChangedSinceRead& changed) {
            ADD_FAILURE() << "asked about " << changed.RangesText();
            return AsReadAnswer::WriteNothing;
        };
    }

    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    std::filesystem::path path_;
    RomProfile profile_;
    std::unique_ptr<RomDocument> document_;
};

TEST_P(RomDocumentContract, ALoadHoldsNoEditsAndAnEditIsAnnouncedAndModified) {
    EXPECT_TRUE(document_->Loaded());
    EXPECT_FALSE(document_->Modified());
    EXPECT_TRUE(document_->Edits().empty());
    unsigned announced = 0;
    QObject::connect(document_.get(), &RomDocument::Changed, [&](unsigned parts) { announced |= parts; });
    GetParam().Edit(*document_);
    EXPECT_NE(announced, 0U);
    EXPECT_TRUE(document_->Modified());
    ASSERT_FALSE(document_->Edits().empty());
    const auto ranges = EditedFileRanges();
    EXPECT_TRUE(std::ranges::any_of(ranges, [&](const auto& r) {
        return FileAt(GetParam().EditedPc) >= r.first && FileAt(GetParam().EditedPc) < r.second;
    }));
    EXPECT_FALSE(std::ranges::any_of(ranges, [&](const auto& r) {
        return FileAt(GetParam().UntouchedPc) >= r.first && FileAt(GetParam().UntouchedPc) < r.second;
    })) << "the edit takes the field that holds the untouched byte";
}

TEST_P(RomDocumentContract, ASaveWritesExactlyTheEditAndASecondSaveNothing) {
    const std::vector<uint8_t> before = ReadFile(path_);
    GetParam().Edit(*document_);
    const auto ranges = EditedFileRanges();
    const DocumentSaveResult saved = document_->Save(profile_, NeverAsked());
    ASSERT_EQ(saved.Outcome, DocumentSaveOutcome::Written) << saved.Message;
    const std::vector<uint8_t> after = ReadFile(path_);
    ExpectSameBut(before, after, ranges);
    EXPECT_NE(before[static_cast<size_t>(FileAt(GetParam().EditedPc))],
              after[static_cast<size_t>(FileAt(GetParam().EditedPc))]);
    EXPECT_FALSE(document_->Modified());
    EXPECT_EQ(document_->Save(profile_, NeverAsked()).Outcome, DocumentSaveOutcome::NothingEdited);
    EXPECT_EQ(ReadFile(path_), after);
}

// Another program changes a field the user did not edit: before the first save, between two
// saves, and before a save with nothing edited. No save asks, and none undoes it.
TEST_P(RomDocumentContract, AnOutsideChangeToAFieldNotEditedIsKeptAndTaken) {
    const int64_t untouched = GetParam().UntouchedPc;
    const uint8_t outside = static_cast<uint8_t>(FileByte(untouched) ^ 0x5A);
    OutsideWrite(untouched, outside);
    GetParam().Edit(*document_);
    ASSERT_EQ(document_->Save(profile_, NeverAsked()).Outcome, DocumentSaveOutcome::Written);
    EXPECT_EQ(FileByte(untouched), outside);
    EXPECT_FALSE(document_->Modified());

    // The document now holds the file as it stands: another change, then saves with nothing edited.
    const uint8_t second = static_cast<uint8_t>(outside ^ 0x0F);
    OutsideWrite(untouched, second);
    const std::vector<uint8_t> file = ReadFile(path_);
    EXPECT_EQ(document_->Save(profile_, NeverAsked()).Outcome, DocumentSaveOutcome::NothingEdited);
    EXPECT_EQ(ReadFile(path_), file);
    OutsideWrite(untouched, outside);
    EXPECT_EQ(document_->Save(profile_, NeverAsked()).Outcome, DocumentSaveOutcome::NothingEdited);
    EXPECT_EQ(FileByte(untouched), outside);
}

// Another program changes the field the user edited: the question, each answer.
TEST_P(RomDocumentContract, AnOutsideChangeToTheEditedFieldIsAsked) {
    for (const AsReadAnswer answer :
         {AsReadAnswer::ReadAgain, AsReadAnswer::WriteOver, AsReadAnswer::WriteNothing}) {
        SCOPED_TRACE(static_cast<int>(answer));
        ASSERT_TRUE(document_->Reload(profile_));
        const int64_t edited = GetParam().EditedPc;
        const int64_t untouched = GetParam().UntouchedPc;
        GetParam().Edit(*document_);
        const auto ranges = EditedFileRanges();
        OutsideWrite(edited, static_cast<uint8_t>(FileByte(edited) ^ 0x81));
        OutsideWrite(untouched, static_cast<uint8_t>(FileByte(untouched) ^ 0x18));
        const std::vector<uint8_t> outside = ReadFile(path_);
        int asked = 0;
        const DocumentSaveResult saved = document_->Save(profile_, [&](const RomChangedSinceRead&) {
            ++asked;
            return answer;
        });
        EXPECT_EQ(asked, 1);
        const std::vector<uint8_t> after = ReadFile(path_);
        switch (answer) {
        case AsReadAnswer::ReadAgain:
            EXPECT_EQ(saved.Outcome, DocumentSaveOutcome::ReadAgain);
            EXPECT_EQ(after, outside);
            EXPECT_FALSE(document_->Modified());
            break;
        case AsReadAnswer::WriteOver:
            // The edited field alone goes over the other program's; its other change stays.
            EXPECT_EQ(saved.Outcome, DocumentSaveOutcome::Written) << saved.Message;
            ExpectSameBut(outside, after, ranges);
            EXPECT_EQ(after[static_cast<size_t>(FileAt(untouched))],
                      outside[static_cast<size_t>(FileAt(untouched))]);
            EXPECT_FALSE(document_->Modified());
            break;
        case AsReadAnswer::WriteNothing:
            EXPECT_EQ(saved.Outcome, DocumentSaveOutcome::NotWritten);
            EXPECT_EQ(after, outside);
            EXPECT_TRUE(document_->Modified());
            break;
        }
    }
}

// The image cut short before the edited field: refused with that reason, never asked.
TEST_P(RomDocumentContract, AnEditPastTheImagesEndIsRefused) {
    GetParam().Edit(*document_);
    const int64_t cut = FileAt(GetParam().EditedPc);
    std::vector<uint8_t> file = ReadFile(path_);
    file.resize(static_cast<size_t>(cut));
    WriteFileBytes(path_, file);
    const DocumentSaveResult saved = document_->Save(profile_, NeverAsked());
    EXPECT_FALSE(saved.Wrote());
    EXPECT_NE(saved.Message.find("past the end"), std::string::npos) << saved.Message;
    EXPECT_EQ(ReadFile(path_), file);
}
