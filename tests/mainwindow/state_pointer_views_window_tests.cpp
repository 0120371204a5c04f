// The "Room State Pointers" boxes as views of the room document, through the real main window
// on the sample: a pointer typed key by key (as the window system sends the keys) is the
// document's text; "Save Room Pointers" writes it and nothing else; Save Room leaves it unwritten
// and in its box. Whole files compared.
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "shown_box_input.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/system_input.h"

namespace {

constexpr int64_t kMainCodeWord = 18;  // of the state record
constexpr int64_t kSetupCodeWord = 24; // of the state record

class StatePointerViewsTest : public ShownSampleRoomTest {
  protected:
    QLineEdit& Box(StatePointer pointer) {
        return *Drive(Main()).Find<QLineEdit>("PointerText1", static_cast<int>(pointer));
    }

    // A code pointer other than the one at `field` of the open state's record, in its bank.
    uint16_t NewPointerAt(int64_t field) {
        const size_t at = At(State().Document.Room().Room.StateDataOffset + field);
        const auto old = static_cast<uint16_t>(original_[at] | original_[at + 1] << 8);
        return old >= 0x8000 ? static_cast<uint16_t>(old ^ 0x0101) : 0x8101;
    }
    // The original file with the word at `field` of the open state's record set to `word`.
    std::vector<uint8_t> WithRecordWord(int64_t field, uint16_t word) {
        std::vector<uint8_t> file = original_;
        const size_t at = At(State().Document.Room().Room.StateDataOffset + field);
        file[at] = static_cast<uint8_t>(word);
        file[at + 1] = static_cast<uint8_t>(word >> 8);
        return file;
    }
};

// A code pointer typed anew is the document's text, and "Save Room Pointers" writes its word
// into the state record and changes nothing else in the file.
TEST_F(StatePointerViewsTest, ATypedPointerIsSavedByRoomPointersAlone) {
    struct Case {
        const char* name;
        StatePointer box;
        int64_t field;
    };
    for (const Case& c : {Case{"MainCode", StatePointer::MainCode, kMainCodeWord},
                          Case{"SetupCode", StatePointer::SetupCode, kSetupCodeWord}}) {
        SCOPED_TRACE(c.name);
        const uint16_t typed = NewPointerAt(c.field);
        TypeOver(Box(c.box), HexPad(typed, 4));
        EXPECT_EQ(State().Document.PointerTexts()[static_cast<size_t>(c.box)], HexPad(typed, 4));
        alerts_->Asked.clear();
        SavePointers();
        EXPECT_TRUE(alerts_->Asked.empty());
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), WithRecordWord(c.field, typed), {}));
        EXPECT_EQ(Box(c.box).text().toStdString(), HexPad(typed, 4));
        // The next case starts from the file as it now is.
        original_ = ReadFile(romPath_);
    }
}

// Save Room writes the pointers the room holds: a pointer typed and not saved by "Save Room
// Pointers" leaves its bytes as the file had them and stays in its box, for "Save Room Pointers"
// to write afterwards.
TEST_F(StatePointerViewsTest, SaveRoomLeavesATypedPointerUnwritten) {
    const uint16_t typed = NewPointerAt(kMainCodeWord);
    TypeOver(Box(StatePointer::MainCode), HexPad(typed, 4));
    State().Housekeeping.SaveGraceTicks = 0;
    alerts_->Asked.clear();
    const size_t logged = State().Log.Lines().size();
    ASSERT_TRUE(Drive(Main()).Choose("mnuSaveRoom"));
    ASSERT_GT(State().Log.Lines().size(), logged);
    EXPECT_TRUE(State().Log.Lines().back().starts_with("Saved Room $")) << State().Log.Lines().back();
    EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), original_, {}));
    EXPECT_EQ(Box(StatePointer::MainCode).text().toStdString(), HexPad(typed, 4));
    EXPECT_EQ(State().Document.PointerTexts()[static_cast<size_t>(StatePointer::MainCode)], HexPad(typed, 4));

    SavePointers();
    EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), WithRecordWord(kMainCodeWord, typed), {}));
}

} // namespace
