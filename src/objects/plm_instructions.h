#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "objects/save_commit.h"

// A PLM's header lies in bank $84 at the PLM id; the word at header + 2 is the address (same
// bank) of its instruction list. The editor sorts PLMs into classes by the first known
// instruction word among the words starting at the list's first 256 byte positions. Every PLM
// of one id shares the list, so a patched argument changes them all.

inline constexpr uint8_t kPLMHeaderBank = 0x84;
inline constexpr int kPLMScanPositions = 256;
// The instruction whose one-word operand the scan steps over (the word after it is still read).
inline constexpr uint16_t kPLMSkipWord = 0x86C1;

// The type frames, in the window's order.
enum class PLMFrame : int { Standard = 0, Upgrade = 1, Expansion = 2, Door = 3, Scroll = 4, SaveStation = 5 };

// Class texts as the window keeps them.
inline constexpr char kPLMClassStandard[] = "Stnd";
inline constexpr char kPLMClassUpgrade[] = "Upgd";
inline constexpr char kPLMClassExpansion[] = "Exps";
inline constexpr char kPLMClassDoor[] = "Door";
inline constexpr char kPLMClassScroll[] = "Scrl";
inline constexpr char kPLMClassSave[] = "Save";

struct PLMAnalysis {
    std::string ClassText = kPLMClassStandard;
    PLMFrame Frame = PLMFrame::Standard;
    int Position = -1;       // list position of the word found; -1 none
    int64_t ArgumentPc = -1; // where the argument lies (upgrade, expansion, door); -1 none
    int ArgumentSize = 0;    // 2, or 1 for the door hits
    uint16_t Argument = 0;
    // The upgrade labels (upgrade class only).
    std::string UpgradeLabel;
    std::string UpgradeInfoLabel;
    // Why the list could not be read whole (header or list outside the image); empty when it
    // could. The class is then what the bytes read gave.
    std::string Problem;
};

// Scans the list of the PLM whose header is at imageId (the id as the image numbers it).
PLMAnalysis AnalysePlmType(const RomReader& rom, uint16_t imageId);

// The PC offset of the instruction list of the header at imageId; nullopt outside the image.
std::optional<int64_t> PLMInstructionListPc(const RomReader& rom, uint16_t imageId);

struct PLMArgumentValues {
    uint8_t DoorHits = 0;
    uint16_t UpgradeFlag = 0;
    uint16_t ExpansionValue = 0;
};

struct PLMPatchResult {
    bool Written = false;
    int64_t Pc = -1;
    int Size = 0;
    std::string Message; // why nothing was written; empty when written or when nothing was due
};

// "Save PLM Instructions": writes the argument of the first upgrade, expansion or door word of
// the list (the same stepping as the scan) in one transaction allowing exactly its 1 or 2
// bytes. Nothing is written for a class other than those three, nor when that word is of
// another class than `classText` (the class whose argument the window shows), nor when the list
// from its start to the argument's end runs past the end of bank $84.
[[nodiscard]] PLMPatchResult PatchPlmInstruction(const RomProfile& profile, uint16_t imageId,
                                                 const std::string& classText,
                                                 const PLMArgumentValues& values,
                                                 const SaveCommit& commit = CommitPlainly);

// "Save Offset": every line of the id (first four characters equal idText) becomes
// "IIII XX YY"; lines of other ids are kept. Returns the new lines.
std::vector<std::string> ReplacePLMOffsetLines(std::vector<std::string> lines, const std::string& idText,
                                               const std::string& x, const std::string& y);

// Writes the lines with CR LF to the file beside it and renames it over the old one, so a
// failed write keeps the old file. false (and *error) on failure.
[[nodiscard]] bool WritePLMOffsetFile(const std::string& path, const std::vector<std::string>& lines,
                                      std::string* error);
