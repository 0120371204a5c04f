/*
 * Finds the first telling instruction word in a PLM's list, derives the PLM's class and argument
 * from it, and can overwrite that argument. Both AnalysePlmType and PatchPlmInstruction get the
 * list's start from PLMInstructionListPc and search it with Walk, but they stop at different kinds
 * of word. The patch searches the ROM afresh and writes only if the class it finds is the one the
 * caller names. Separately, the last two functions rewrite the lines of a PLM offset text file and
 * save them.
 */
#include "objects/plm_instructions.h"

#include <filesystem>
#include <fstream>

#include "core/hex_address.h"
#include "platform/file_replace.h"

namespace {

enum class WordKind { None, Standard, Skip, Upgrade, Expansion, Door, Scroll, Save };

struct UpgradeLabels {
    uint16_t Word;
    const char* Label;
    const char* Info;
};
// A word added here must also be an Upgrade case in KindOf, or the analysis never reaches its
// labels.
constexpr UpgradeLabels kUpgradeWords[] = {
    {0x88B0, "Item Bitflag    Beam", "Bitflag Sets $09A6 - $09A8"},
    {0x88F3, "Item Bitflag    Suit", "Bitflag Sets $09A2 - $09A4"},
    {0x891A, "Item Bitflag    HUD", "Bitflag Sets $09A2 - $09A4"},
    {0x8941, "Item Bitflag    HUD", "Bitflag Sets $09A2 - $09A4"},
};

// A word without a case is None, which no search stops at, so the walk simply moves past it.
WordKind KindOf(uint16_t word) {
    switch (word) {
    case 0x86BC:
        return WordKind::Standard;
    case kPLMSkipWord:
        return WordKind::Skip;
    case 0x88B0:
    case 0x88F3:
    case 0x891A:
    case 0x8941:
        return WordKind::Upgrade;
    case 0x8968:
    case 0x8986:
    case 0x89A9:
    case 0x89D2:
    case 0x89FB:
        return WordKind::Expansion;
    case 0x8A91:
        return WordKind::Door;
    case 0x8B55:
        return WordKind::Scroll;
    case 0x8CF1:
    case 0xB030:
        return WordKind::Save;
    default:
        return WordKind::None;
    }
}

// Position counts bytes from the start of the list to the word; -1 means that no word was
// accepted.
struct Hit {
    WordKind Kind = WordKind::None;
    uint16_t Word = 0;
    int Position = -1;
};

// Walks the list's first 256 positions; stops at the first word that `stops` accepts. A word
// that cannot be read (past the image) ends the walk with a problem.
template <typename Stops> Hit Walk(const RomReader& rom, int64_t listPc, Stops stops, std::string& problem) {
    // The position advances by one byte, not by a word, because instructions may start at odd
    // offsets. For the bytes 00 BC 86 the first read gives $BC00, which is None, and the second
    // gives $86BC, which is Standard.
    for (int p = 0; p < kPLMScanPositions; ++p) {
        const std::optional<uint16_t> word = rom.Word(listPc + p);
        if (!word) {
            problem = "PLM instruction list at PC $" + HexPad(listPc, 6) + " runs past the end of the ROM";
            return {};
        }
        const WordKind kind = KindOf(*word);
        if (kind == WordKind::Skip) {
            // Together with the loop's own step this moves two bytes on: after a skip word at
            // position 4 the next read is at 6, so its high byte is not taken as the start of
            // another word.
            ++p;
            continue;
        }
        if (stops(kind)) return {kind, *word, p};
    }
    return {};
}

} // namespace

// The word two bytes into the header is the list's address, in the same bank as the header. Empty
// when that word lies outside the ROM.
std::optional<int64_t> PLMInstructionListPc(const RomReader& rom, uint16_t imageId) {
    const std::optional<uint16_t> list = rom.Word(rom.SnesToPc(imageId, kPLMHeaderBank) + 2);
    if (!list) return std::nullopt;
    return rom.SnesToPc(*list, kPLMHeaderBank);
}

PLMAnalysis AnalysePlmType(const RomReader& rom, uint16_t imageId) {
    PLMAnalysis result;
    const std::optional<int64_t> listPc = PLMInstructionListPc(rom, imageId);
    if (!listPc) {
        result.Problem = "PLM header $84:" + HexPad(imageId, 4) + " lies outside the ROM";
        return result;
    }
    // Any known kind ends this search, Standard included, so an argument that comes after a
    // Standard, Scroll or Save word is not reported.
    const Hit hit = Walk(
        rom, *listPc, [](WordKind kind) { return kind != WordKind::None; }, result.Problem);
    result.Position = hit.Position;
    // The argument follows its two-byte word: a hit at position 6 puts it 8 bytes into the list.
    // Without a hit the value means nothing, and the switch below then does not use it.
    const int64_t argumentPc = *listPc + hit.Position + 2;
    // The place, size and value are set only after a successful read. On failure the class and
    // frame chosen before remain, with the problem text beside them.
    const auto argument = [&](int size) {
        const std::optional<uint16_t> value =
            size == 2 ? rom.Word(argumentPc) : std::optional<uint16_t>(rom.Byte(argumentPc));
        if (!value) {
            result.Problem =
                "PLM instruction argument at PC $" + HexPad(argumentPc, 6) + " lies outside the ROM";
            return;
        }
        result.ArgumentPc = argumentPc;
        result.ArgumentSize = size;
        result.Argument = *value;
    };
    switch (hit.Kind) {
    case WordKind::Upgrade:
        result.ClassText = kPLMClassUpgrade;
        result.Frame = PLMFrame::Upgrade;
        for (const UpgradeLabels& labels : kUpgradeWords)
            if (labels.Word == hit.Word) {
                result.UpgradeLabel = labels.Label;
                result.UpgradeInfoLabel = labels.Info;
            }
        argument(2);
        break;
    case WordKind::Expansion:
        result.ClassText = kPLMClassExpansion;
        result.Frame = PLMFrame::Expansion;
        argument(2);
        break;
    case WordKind::Door:
        result.ClassText = kPLMClassDoor;
        result.Frame = PLMFrame::Door;
        // A door's argument is one byte. Reading two would take in the byte after it, and a save
        // would then write that byte as well.
        argument(1);
        break;
    case WordKind::Scroll:
        result.ClassText = kPLMClassScroll;
        result.Frame = PLMFrame::Scroll;
        break;
    case WordKind::Save:
        result.ClassText = kPLMClassSave;
        result.Frame = PLMFrame::SaveStation;
        break;
    // Standard words and lists without a known word keep the default class and have no argument.
    default:
        break;
    }
    return result;
}

// Written is set only after a successful commit. A class without an editable argument returns with
// neither a message nor a write, so the caller need not sort those out first.
PLMPatchResult PatchPlmInstruction(const RomProfile& profile, uint16_t imageId, const std::string& classText,
                                   const PLMArgumentValues& values, const SaveCommit& commit) {
    PLMPatchResult result;
    // Only the classes whose argument the window shows are patched.
    if (classText != kPLMClassUpgrade && classText != kPLMClassExpansion && classText != kPLMClassDoor)
        return result;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) {
        result.Message = "PLM instructions not saved: " + error;
        return result;
    }
    const std::optional<int64_t> listPc = PLMInstructionListPc(*rom, imageId);
    if (!listPc) {
        result.Message =
            "PLM instructions not saved: the header $84:" + HexPad(imageId, 4) + " lies outside the ROM";
        return result;
    }
    std::string problem;
    // Unlike the analysis, this search passes over Standard, Scroll and Save words, so it can
    // reach an argument that AnalysePlmType did not report.
    const Hit hit = Walk(
        *rom, *listPc,
        [](WordKind kind) {
            return kind == WordKind::Upgrade || kind == WordKind::Expansion || kind == WordKind::Door;
        },
        problem);
    // Finding no argument word is no error in itself and leaves the message empty; only a list
    // that runs off the ROM is reported.
    if (hit.Kind == WordKind::None) {
        result.Message = problem.empty() ? "" : "PLM instructions not saved: " + problem;
        return result;
    }
    const char* hitClass = hit.Kind == WordKind::Upgrade     ? kPLMClassUpgrade
                           : hit.Kind == WordKind::Expansion ? kPLMClassExpansion
                                                             : kPLMClassDoor;
    // The ROM is read afresh here, so its list may differ from the one the caller's class came
    // from. Going on would put, say, a door's hits into an expansion's argument.
    if (classText != hitClass) {
        result.Message =
            std::string("PLM instructions not saved: the list's first argument is of the class ") + hitClass +
            ", not " + classText;
        return result;
    }
    // Place and size are filled in before the write, so they are present in the result even when
    // the commit fails.
    result.Pc = *listPc + hit.Position + 2;
    result.Size = hit.Kind == WordKind::Door ? 1 : 2;
    if (!rom->InRange(result.Pc, result.Size)) {
        result.Message = "PLM instructions not saved: the argument lies outside the ROM";
        return result;
    }
    RomWriteTransaction tx(profile);
    // The game reads the list within bank $84: the argument may not lie past its end.
    tx.AllowWithinBank(*listPc, result.Pc + result.Size);
    if (hit.Kind == WordKind::Door)
        tx.WriteByte(result.Pc, values.DoorHits);
    else
        tx.WriteWord(result.Pc, hit.Kind == WordKind::Upgrade ? values.UpgradeFlag : values.ExpansionValue);
    const WriteStatus status = commit(tx);
    if (!status.ok) {
        // An empty message from the commit is passed on empty, without the prefix, so the caller
        // can tell that there is nothing to show.
        result.Message = status.message.empty() ? "" : "PLM instructions not saved: " + status.message;
        return result;
    }
    result.Written = true;
    return result;
}

// Each line starting with the four-character id keeps only that id and gets the new offsets: with
// x 3 and y 4, "B62F 1 2" becomes "B62F 3 4". Anything else on the line is dropped. An id of
// another length matches nothing, and no line is added when none matches.
std::vector<std::string> ReplacePLMOffsetLines(std::vector<std::string> lines, const std::string& idText,
                                               const std::string& x, const std::string& y) {
    for (std::string& line : lines)
        if (line.size() >= 4 && line.compare(0, 4, idText) == 0) line = line.substr(0, 4) + " " + x + " " + y;
    return lines;
}

// Every line, the last included, ends in CR LF, and no lines give an empty file. The error text is
// set only on failure, and the pointer may be null.
bool WritePLMOffsetFile(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    const WriteStatus written = ReplaceOrCreateFile(path, bytes);
    if (!written.ok && error) *error = written.message;
    return written.ok;
}
