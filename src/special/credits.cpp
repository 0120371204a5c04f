/*
 * Turns the stored credits script into a list of pixel rows and back, and loads and plans the
 * saving of the tilemap that goes with it. Loading runs ReadCreditsScript, then
 * DecodeCreditsRecords, and leaves records, lines and stop together in CreditsData.
 * PlanCreditsSave later compares the edited lines with the loaded ones to choose between the
 * stored records and newly encoded ones. It only returns planned writes and changes no ROM itself.
 * Decoder and encoder must agree on record size, rounding and repeat addresses, since a list saved
 * here is read again by the same decoder.
 */
#include "special/credits.h"

#include <algorithm>
#include <limits>

#include "core/compression.h"
#include "core/hex_address.h"
#include "core/rom_access.h"

namespace {

// Reads the word as two's complement, so $FFF8 becomes -8.
int16_t Signed(uint16_t value) {
    return static_cast<int16_t>(value);
}

std::string PcText(int64_t pc) {
    return "$" + HexPad(pc, 6);
}

} // namespace

// C++ division leaves the remainder with the sign of n, so the code truncates first and then steps
// one away from zero where needed. 12 / 8 gives q 1 and a tie, and since 1 is odd the result is 2;
// 20 / 8 ties at the even 2 and stays there.
int RoundHalfEven(int n, int d) {
    int q = n / d; // truncated toward zero
    int r = n % d;
    if (r == 0) return q;
    // Work on magnitudes so that both signs round alike.
    const int sign = (n < 0) ? -1 : 1;
    // Comparing twice the remainder with d avoids fractions. The sign above comes from n and not
    // from q, because q is 0 for cases such as -5 / 8, which must become -1.
    const int twice = 2 * (r < 0 ? -r : r);
    if (twice > d || (twice == d && (q % 2) != 0)) q += sign;
    return q;
}

std::optional<CreditsScript> ReadCreditsScript(const RomReader& rom, std::string* error) {
    const std::optional<uint16_t> start = rom.Word(kCreditsListStartPc);
    if (!start) {
        if (error)
            *error = "the credits script address at " + PcText(kCreditsListStartPc) + " lies outside the ROM";
        return std::nullopt;
    }
    CreditsScript script;
    script.ListStart = *start;
    script.Pc = rom.SnesToPc(*start, kCreditsBank);
    // The game reads the list within bank $8C.
    const int64_t bankEnd = rom.SnesToPc(0xFFFF, kCreditsBank) + 1;
    // Addresses below $8000 are refused along with places outside the image; at least one whole
    // record must be readable at the start.
    if (*start < 0x8000 || !rom.InRange(script.Pc, 4)) {
        if (error) *error = "the credits script at $8C:" + HexPad(*start, 4) + " lies outside the ROM";
        return std::nullopt;
    }
    // Only whole records are taken: one that would straddle the bank end is not read, and HasEnd
    // then stays false.
    for (int64_t at = script.Pc; at + 4 <= bankEnd; at += 4) {
        const std::optional<uint16_t> op = rom.Word(at);
        const std::optional<uint16_t> arg = rom.Word(at + 2);
        if (!op || !arg) break;
        script.Records.push_back({*op, *arg});
        if (IsCreditsEnd(*op)) {
            script.HasEnd = true;
            break;
        }
    }
    // Counts the end record too when there is one, so this is the full length of the stored list
    // in bytes.
    script.OldBytes = static_cast<int64_t>(script.Records.size()) * 4;
    return script;
}

// The repeat count lives across records: it starts at 0, changes only at a set-count record and is
// not used up by a repeat. Lines gathered before a stop are kept, and the stop carries the index
// of the record that caused it.
CreditsDecode DecodeCreditsRecords(const std::vector<CreditsRecord>& records, uint16_t listStart) {
    CreditsDecode decode;
    std::vector<int16_t>& lines = decode.Lines;
    int count = 0;
    const auto stop = [&decode](size_t index, std::string reason) {
        decode.Stop = CreditsStop{index, std::move(reason)};
    };
    for (size_t i = 0; i < records.size() && !decode.Stop; ++i) {
        const CreditsRecord& record = records[i];
        // Checked before lines are added, so a record is either decoded whole or becomes the stop
        // with none of its lines in the list.
        const auto pastTheLimit = [&](size_t more, const std::string& what) {
            if (lines.size() + more <= kCreditsMaxLines) return false;
            stop(i,
                 what + " that would take the credits past " + std::to_string(kCreditsMaxLines) + " lines");
            return true;
        };
        if (record.Op <= 0x7FFF) {
            if (pastTheLimit(1, "a line")) break;
            // A tilemap row is 64 bytes and 8 pixels high, so the byte offset divided by 8 is the
            // pixel row: offset 8128 gives 1016, the top of row 127.
            lines.push_back(static_cast<int16_t>(RoundHalfEven(Signed(record.Arg), 8)));
        } else if (record.Op == kCreditsSetCount) {
            count = Signed(record.Arg);
        } else if (record.Op == kCreditsRepeat) {
            // Turns the address back into a record index: with a list at $9000, $9008 gives (8 /
            // 4) = 2. Both words are read as signed, so the difference holds only while they lie
            // on the same side of $8000, which CreditsLinesRefusal demands of a new list.
            const int target = RoundHalfEven(Signed(record.Arg) - Signed(listStart), 4);
            // A repeat of anything but a record of this list cannot be shown.
            if (target < 0 || target >= static_cast<int>(records.size())) {
                stop(i, "a repeat of $8C:" + HexPad(record.Arg, 4) + ", which is no record of the list");
                break;
            }
            // The test for count > 1 comes first because count can be zero or negative, and count
            // - 1 would then turn into a huge size_t.
            if (count > 1 && pastTheLimit(static_cast<size_t>(count - 1),
                                          "a repeat of " + std::to_string(count - 1) + " lines"))
                break;
            const auto y = static_cast<int16_t>(RoundHalfEven(Signed(records[target].Arg), 8));
            // Starts at 1 because the show record itself has already given the first line of the
            // run.
            for (int k = 1; k < count; ++k)
                lines.push_back(y);
        } else if (IsCreditsEnd(record.Op)) {
            break;
        } else {
            stop(i, "an instruction $" + HexPad(record.Op, 4) + " that the editor does not read");
        }
    }
    return decode;
}

std::string CreditsStopText(const CreditsStop& stop, uint16_t listStart) {
    // Records are 4 bytes, so record 3 of a list at $9000 is named $900C.
    const auto address = static_cast<uint16_t>(listStart + 4 * stop.Record);
    return "record " + std::to_string(stop.Record) + " ($8C:" + HexPad(address, 4) + "), " + stop.Reason;
}

// Three lines of row 16 at $9000 become set-count 3, show with Arg 128, repeat of $9004, end.
// Decoding yields one line from the show and two from the repeat. A single line needs only its
// show record, and an empty list gives the end record alone.
std::vector<CreditsRecord> EncodeCreditsLines(const std::vector<int16_t>& lines, uint16_t listStart) {
    std::vector<CreditsRecord> records;
    size_t i = 0;
    while (i < lines.size()) {
        const int16_t y = lines[i];
        size_t run = 1;
        // A run longer than kCreditsMaxRun is split: 300 equal lines become runs of 255 and 45,
        // each with its own three records.
        while (i + run < lines.size() && lines[i + run] == y && run < kCreditsMaxRun)
            ++run;
        if (run > 1) records.push_back({kCreditsSetCount, static_cast<uint16_t>(run)});
        // Taken after the set-count record was added, so the index is that of the show record; the
        // repeat must name that one and not the start of the group.
        const size_t shown = records.size();
        records.push_back({0x0000, static_cast<uint16_t>(8 * y)});
        if (run > 1) records.push_back({kCreditsRepeat, static_cast<uint16_t>(listStart + 4 * shown)});
        i += run;
    }
    records.push_back({kCreditsEndOp, kCreditsEndArg});
    return records;
}

std::string CreditsLinesRefusal(const std::vector<int16_t>& lines, uint16_t listStart) {
    // A show record keeps 8 x line as a signed word.
    for (size_t i = 0; i < lines.size(); ++i) {
        // Computed as int so that the product cannot wrap before the test. Row 4095 gives 32760
        // and fits, row 4096 gives 32768 and does not. The test also has to come before the
        // encoding below, which narrows the same product to a word.
        const int stored = 8 * int{lines[i]};
        if (stored < std::numeric_limits<int16_t>::min() || stored > std::numeric_limits<int16_t>::max())
            return "line " + std::to_string(i + 1) + " shows pixel row " + std::to_string(lines[i]) +
                   ", and a record holds rows " + std::to_string(std::numeric_limits<int16_t>::min() / 8) +
                   " to " + std::to_string(std::numeric_limits<int16_t>::max() / 8) + " only";
    }
    // A repeat names its show record by a signed bank-$8C address: the whole list must lie on one
    // side of $8000 for the decoding to find it again.
    const std::vector<CreditsRecord> records = EncodeCreditsLines(lines, listStart);
    // The address of the list's last byte. From $FFF0, four records end exactly at $FFFF and fit;
    // a fifth would end at $10003.
    const int64_t last = int64_t{listStart} + 4 * static_cast<int64_t>(records.size()) - 1;
    if (last > 0xFFFF || (listStart < 0x8000 && last >= 0x8000))
        return "its " + std::to_string(records.size()) + " records from $8C:" + HexPad(listStart, 4) +
               " would run past $8C:" + (listStart < 0x8000 ? std::string("7FFF") : std::string("FFFF"));
    return {};
}

// Op goes before Arg and each word low byte first, the order rom.Word reads them in: $9A17 is
// stored as 17 9A.
std::vector<uint8_t> CreditsScriptBytes(const std::vector<CreditsRecord>& records) {
    std::vector<uint8_t> bytes;
    bytes.reserve(records.size() * 4);
    for (const CreditsRecord& record : records)
        for (const uint16_t word : {record.Op, record.Arg}) {
            bytes.push_back(static_cast<uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<uint8_t>(word >> 8));
        }
    return bytes;
}

std::array<uint32_t, 32> ReadCreditsPalettes(const RomReader& rom) {
    std::array<uint32_t, 32> colours{};
    for (int row = 0; row < 8; ++row)
        for (int c = 0; c < 4; ++c) {
            // Palette rows hold 16 two-byte colours, of which the first four are read. Each word
            // has five bits a channel with red lowest, and the result keeps red in the low byte,
            // so $7FFF becomes $F8F8F8.
            const uint16_t word = rom.Word(kCreditsPalettesPc + 32 * row + 2 * c).value_or(0);
            const uint32_t red = (word & 0x1F) * 8;
            const uint32_t green = ((word >> 5) & 0x1F) * 8;
            const uint32_t blue = ((word >> 10) & 0x1F) * 8;
            colours[4 * row + c] = red | (green << 8) | (blue << 16);
        }
    return colours;
}

// Returns the failure text. When the session does not open, the buffer is still filled to its full
// size with zeros, so code that indexes the sheet has bytes to read.
std::string LoadCreditsGraphics(const RomProfile& profile, std::vector<uint8_t>& graphics) {
    const CompressionSession session(profile);
    if (!session.IsOpen()) {
        graphics.assign(kCreditsGraphicsBytes, 0);
        return session.Error();
    }
    const EditedBlock block = LoadEditedBlock("The credits graphics", session, profile.RomBase,
                                              kCreditsGraphicsPc, kCreditsGraphicsBytes);
    graphics = block.Data;
    return block.Failure;
}

// When the ROM cannot be opened, the data gets the same blank tilemap and single blank line that
// the other overload starts from. Graphics is not touched here; LoadCreditsGraphics fills it.
void LoadCreditsTilemapAndScript(const RomProfile& profile, CreditsData& data) {
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) {
        data.Failure.clear();
        data.Guard.Clear();
        data.Tilemap.assign(kCreditsTilemapBytes, 0);
        data.Lines.assign(1, kCreditsBlankLine);
        data.Script = {};
        data.Failure = error;
        return;
    }
    LoadCreditsTilemapAndScript(*rom, data);
}

void LoadCreditsTilemapAndScript(const RomReader& reader, CreditsData& data) {
    // The defaults go in before anything can fail, so an early return leaves a full-size tilemap
    // and one line.
    data.Failure.clear();
    data.Guard.Clear();
    data.Tilemap.assign(kCreditsTilemapBytes, 0);
    data.Lines.assign(1, kCreditsBlankLine);
    data.Script = {};

    const CompressionSession session(reader);
    std::string error;
    if (!session.IsOpen()) {
        data.Failure = session.Error();
        return;
    }
    std::vector<uint8_t> tilemap;
    int32_t size = 0;
    CompressionSizes sizes;
    DecompressAt(session, reader.RomBase() + kCreditsTilemapPc, tilemap, size, sizes);
    if (size <= 0) {
        // A bad tilemap does not end the load: the zeroed one stays, its place is not measured,
        // and the script is still read.
        data.Failure = "The credits tilemap at " + PcText(kCreditsTilemapPc) + " does not decompress";
    } else if (static_cast<size_t>(size) != kCreditsTilemapBytes) {
        data.Failure = "The credits tilemap at " + PcText(kCreditsTilemapPc) + " decompresses to " +
                       std::to_string(size) + " bytes, not 8192";
    } else {
        data.Tilemap = std::move(tilemap);
        data.Guard.MeasureBlock("Credits tilemap", session, reader.RomBase(), kCreditsTilemapPc);
    }

    const std::optional<CreditsScript> script = ReadCreditsScript(reader, &error);
    if (!script) {
        // The tilemap's failure came first and is kept; the script's error is reported only when
        // there is none.
        if (data.Failure.empty()) data.Failure = error;
        return;
    }
    data.Script = *script;
    data.Guard.MeasurePlace("Credits script", script->Pc, script->OldBytes, true);
    CreditsDecode decode = DecodeCreditsRecords(script->Records, script->ListStart);
    if (!decode.Lines.empty()) data.Lines = std::move(decode.Lines);
    // Copied after the blank line may have stood in for an empty decoding, so an untouched list
    // still compares equal and is saved as its stored records.
    data.StoredLines = data.Lines;
    data.Stop = std::move(decode.Stop);
}

namespace {

// The records a save writes for the lines, or nullopt (and *why) when it would shorten the
// stored script.
std::optional<std::vector<CreditsRecord>> ScriptRecordsToSave(const CreditsData& data, std::string* why) {
    const CreditsScript& script = data.Script;
    // Lines as loaded write the stored script again, whatever its encoding, also one whose end
    // record is missing (its records run to the end of the bank).
    if (data.Lines == data.StoredLines) return script.Records;
    if (const std::string refusal = CreditsLinesRefusal(data.Lines, script.ListStart); !refusal.empty()) {
        *why = "the credits script was not saved: " + refusal;
        return std::nullopt;
    }
    std::vector<CreditsRecord> records = EncodeCreditsLines(data.Lines, script.ListStart);
    if (!data.Stop) return records;
    // The records from the stop on were not read: they stay where they are, so the lines before
    // them must fill exactly the records they had.
    records.pop_back(); // the end record: the stored one follows the stop
    // Limits the index to the stored records so that the iterator arithmetic below stays within
    // the vector.
    const size_t stop = std::min(data.Stop->Record, script.Records.size());
    if (records.size() != stop) {
        *why = "the credits script was not saved: its decoding stopped at " +
               CreditsStopText(*data.Stop, script.ListStart) + "; the lines before it take " +
               std::to_string(4 * records.size()) + " bytes where " + std::to_string(4 * stop) +
               " were, and the records from there on stay as they are";
        return std::nullopt;
    }
    // With equal counts before the stop, each kept record has its old index and therefore its old
    // address, so repeats that name it still hit it.
    records.insert(records.end(), script.Records.begin() + static_cast<std::ptrdiff_t>(stop),
                   script.Records.end());
    return records;
}

} // namespace

// Refusal set means no write at all. ScriptRefusal alone leaves the tilemap write in the plan,
// with the script fields empty.
CreditsSavePlan PlanCreditsSave(const CreditsData& data, bool exLoRom) {
    CreditsSavePlan plan;
    std::vector<uint8_t> compressed;
    int32_t size = 0;
    CompressionSizes sizes;
    RecompressData(data.Tilemap, compressed, size, sizes);
    if (size <= 0) {
        plan.Refusal = "the credits tilemap could not be compressed";
        return plan;
    }
    plan.Writes.push_back({kCreditsTilemapPc, std::move(compressed)});
    std::optional<std::vector<CreditsRecord>> records = ScriptRecordsToSave(data, &plan.ScriptRefusal);
    if (!records) return plan;
    std::vector<uint8_t> bytes = CreditsScriptBytes(*records);
    const int64_t bankEnd = SnesToPc(0xFFFF, kCreditsBank, exLoRom) + 1;
    if (data.Script.Pc + static_cast<int64_t>(bytes.size()) > bankEnd) {
        plan.Refusal = "the credits script would run past the end of bank $8C";
        // The tilemap write was already queued and must go as well, since a refused plan carries
        // no writes.
        plan.Writes.clear();
        return plan;
    }
    plan.ScriptRecords = std::move(*records);
    // Copied here because the next line moves the bytes into the write.
    plan.ScriptBytes = bytes;
    plan.Writes.push_back({data.Script.Pc, std::move(bytes)});
    return plan;
}

// The name is appended to the whole path: game.smc gives game.smcCredits.bin.
std::string CreditsCopyPath(const std::string& romPath) {
    return romPath + "Credits.bin";
}

bool WriteCreditsCopy(const std::string& romPath, const std::vector<uint8_t>& script, std::string* error) {
    const std::string path = CreditsCopyPath(romPath);
    // The copy is replaced whole (an older, longer copy keeps no tail); a write that fails keeps
    // the older copy as it was.
    const WriteStatus written = ReplaceOrCreateFile(path, std::span<const uint8_t>(script));
    if (!written.ok) {
        if (error) *error = "cannot write " + path + ": " + written.message;
        return false;
    }
    return true;
}
