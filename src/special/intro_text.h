#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "special/special_space_guard.h"

// The green intro text: a list of 6-byte character items (display time, column, row, character
// code) and one-word control items (scene triggers, pauses, the end mark), read from where
// word 0 of the section table in bank $8B points (bank $8C). After each scene token the game
// resumes the text at an address kept in words 1-5 of that table; each scene token's pointer
// word names the table word it uses.
//
// The editor shows the list as text: characters, line breaks where the row changes, and tokens
// for the control items. Saving writes the list over the old one from the same start,
// recomputing every column and row and every resume word.

inline constexpr int64_t kIntroSectionTablePc = 0x5CF43; // 6 words at stride 6
inline constexpr int kIntroSectionTableStride = 6;
inline constexpr int kIntroSections = 5;
// The bank-$8B address of the table's first resume word less 4: a scene pointer holds this plus
// 6 for each resume word before its own.
inline constexpr uint16_t kIntroFirstSectionPointer = 0xCF45;
inline constexpr uint8_t kIntroListBank = 0x8C;
inline constexpr size_t kIntroListMaxBytes = 4700;

// The pointer words of the five section tokens: "<MOVIE1>" to "<MOVIE4>", then "<WAIT>".
inline constexpr std::array<int64_t, kIntroSections> kIntroSectionPointerPcs = {0x5B360, 0x5B371, 0x5B382,
                                                                                0x5B393, 0x5B20F};

inline constexpr uint16_t kIntroNew = 0xAE43;
inline constexpr uint16_t kIntroEnd = 0xB240;
inline constexpr uint16_t kIntroPause = 0x9698;
inline constexpr uint16_t kIntroCrlf = 0xADD4;
inline constexpr uint16_t kIntroDelayCode = 0xD683;
inline constexpr uint16_t kIntroCharacterTimer = 5;
inline constexpr uint16_t kIntroMaxDelay = 0x7FFF;

// A character of the marker string (one per item; see PlanIntroTextSave) and its code. A character
// without a code gives code 0 and false. Letters are matched case-sensitively.
struct IntroCharCode {
    uint16_t Code = 0;
    bool IsControl = false;
};
IntroCharCode CharToCode(char c);

// The character or token of a code: "" for the silent codes, "<UNKNOWN>" for codes outside the
// tables, "<DELAY>" for the delay code (the loader adds its length).
std::string CodeToText(uint16_t code);

// What a load keeps for the saves that follow.
struct IntroTextState {
    int64_t ListStart = 0; // PC offset of the list
    // The resume words a save writes to table words 1-5 (slot k to word k + 1), as loaded and
    // as the last save left them. A save overwrites the slots of the sections its text has.
    std::array<uint16_t, kIntroSections> SectionWords{};
    // The list's bytes up to and including its $B240 and the $9698 after it (the walk's end when
    // the list has no $B240): what a save may write without asking.
    int64_t OldListBytes = 0;
};

struct IntroTextLoad {
    bool Ok = false;
    std::string Message; // why not, when !Ok
    std::string Text;    // lines separated by "\n"
    IntroTextState State;
};

// Reads the table and the list and makes the editable text.
IntroTextLoad LoadIntroText(const RomReader& rom);

struct IntroTextPlan {
    std::string Refusal; // non-empty: the text cannot be saved, and why
    std::vector<uint8_t> List;
    std::vector<PlannedWrite> Writes; // the list, the pointers of the section tokens, table words 1-5
    IntroTextState State;             // the state after the save
};

// Encodes the text as items. Refuses a text with more than five section tokens, a delay above
// $7FFF, a character on a row above 255, or a list longer than 4,700 bytes.
IntroTextPlan PlanIntroTextSave(const std::string& text, const IntroTextState& state);

// The save of an edited text over the list the file holds (`fileList`, its bytes as read, with the
// scene pointer words `filePointers` and the text `fileText` it loaded as): the entries of the
// text before and after what the user changed keep the file's bytes (display time, column, row,
// codes the text cannot show), only the changed entries are made anew from the text; the resume
// and pointer words the file holds are kept unless the entry they name was made anew or moved.
// The same refusals as PlanIntroTextSave.
IntroTextPlan PlanIntroTextKeeping(const std::string& text, const std::string& fileText,
                                   const std::vector<uint8_t>& fileList,
                                   const std::array<uint16_t, kIntroSections>& filePointers,
                                   const IntroTextState& state);

// The places a save writes, measured for the space guard: the list (its old length), the five
// pointer words and table words 1-5.
void MeasureIntroTextPlaces(SpaceGuard& guard, const IntroTextState& state);

// ---------------------------------------------------------------------------------------------
// Intro start options: which intro texts run and where the game starts. A chain of words names
// the first part, the part after the white text and the part after the green text; it ends in
// the start (Ceyla or Orvane), which also chooses one of two fixed patch sets.

inline constexpr int64_t kIntroChainFirstPc = 0x5A593;
inline constexpr int64_t kIntroChainAfterWhitePc = 0x5A669;
inline constexpr int64_t kIntroChainAfterGreenPc = 0x5B241;
inline constexpr uint16_t kIntroWhiteText = 0xA5A7;
inline constexpr uint16_t kIntroGreenText = 0xA66F;
inline constexpr uint16_t kStartCeyla = 0xB72F;
inline constexpr uint16_t kStartOrvane = 0xC11B;

// The check boxes, in the window's order.
enum IntroOption : int { kLoadCeyla = 0, kLoadOrvane = 1, kIntroTextWhite = 2, kIntroTextGreen = 3 };
struct IntroOptions {
    std::array<bool, 4> Checked{};
};

struct IntroPatch {
    int64_t Pc;
    std::vector<uint16_t> Ceyla;
    std::vector<uint16_t> Orvane;
};
const std::vector<IntroPatch>& IntroStartPatches();

// Unrecognised chain values leave the boxes they decide unchecked. Words outside the image
// read as unrecognised.
IntroOptions LoadIntroOptions(const RomReader& rom);

// The click of a box, after it changed: the two start boxes stay an exclusive pair with one
// always checked; the intro boxes have no reaction.
void ClickIntroOption(IntroOptions& options, int index);

// The chain for the boxes (Orvane unless Ceyla is checked) and the chosen start's patch set.
std::vector<PlannedWrite> IntroOptionsWrites(const IntroOptions& options);
void MeasureIntroOptionPlaces(SpaceGuard& guard);
