#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_profile.h"
#include "platform/file_replace.h" // WriteStatus, ReplaceOrCreateFile

// Bounds-checked access to the open ROM. Every read says when it falls outside the image.
// The program keeps one image of the ROM file in memory: it is read when first asked for and
// kept current by what each write transaction commits; a reader is a view of it, so opening one
// does not copy the file. Each open compares the file's size, times and identity with what the
// image was read from and reads the file again when they differ (another program wrote it), so
// readers see what the file holds. A write never trusts the image: it reads the file as it stands
// just before writing (see RomWriteTransaction). Nothing keeps the file open between operations.
// Multi-byte values are little-endian and read byte by byte. All offsets are PC offsets
// (0-based, without the copier header) unless a name says "file".
class RomReader {
  public:
    // The whole file named by the profile (the kept image while the file is unchanged). nullopt
    // (and a message in *error) when the file cannot be read or is shorter than its copier header.
    static std::optional<RomReader> Open(const RomProfile& profile, std::string* error = nullptr);
    // A reader over bytes already in memory (the whole file, copier header included).
    static RomReader FromFileBytes(std::vector<uint8_t> fileBytes, int romBase);
    // A reader over shared bytes (the whole file, copier header included), without a copy.
    static RomReader FromSharedFileBytes(std::shared_ptr<const std::vector<uint8_t>> fileBytes, int romBase);

    size_t ImageSize() const; // bytes after the copier header
    int RomBase() const { return romBase_; }
    bool IsExLoRom() const { return ImageSize() > 0x400000; }
    // [pc, pc + count) lies inside the image.
    bool InRange(int64_t pc, int64_t count = 1) const;

    std::optional<uint8_t> Byte(int64_t pc) const;
    std::optional<uint16_t> Word(int64_t pc) const;
    std::optional<uint32_t> Long(int64_t pc) const; // 3 bytes: low, high, bank
    std::optional<std::vector<uint8_t>> Bytes(int64_t pc, int64_t count) const;
    // The image without its copier header, and the whole file with it.
    std::span<const uint8_t> Image() const;
    std::span<const uint8_t> FileBytes() const { return *file_; }
    // The same bytes, shared: they stay valid as long as the returned pointer lives.
    const std::shared_ptr<const std::vector<uint8_t>>& SharedFileBytes() const { return file_; }

    // Console address to PC offset with this image's memory map (see hex_address.h).
    int64_t SnesToPc(uint16_t address, uint8_t bank) const;
    // The PC offset of the LongPointer stored at pc; nullopt when the 3 bytes are outside.
    std::optional<int64_t> PointerAt(int64_t pc) const;

  private:
    std::shared_ptr<const std::vector<uint8_t>> file_;
    int romBase_ = 1;
};

// Replaces the whole ROM file at `path` with what `build` makes of the file as it stands (all
// of its bytes, copier header included), read just before: `build` fills `next` (any length) or
// refuses with a message, and nothing is written. The new file is written beside the old one and
// renamed over it, so a failure leaves the old file whole; the file's state is compared again
// just before the rename, and a file changed meanwhile (another program wrote it) is read and
// built again once, else the write is refused with a message. `build` may run twice.
using RomFileBuild = std::function<WriteStatus(std::span<const uint8_t> current, std::vector<uint8_t>& next)>;
[[nodiscard]] WriteStatus RebuildRomFile(const std::string& path, const RomFileBuild& build);

// Something the program runs that writes a ROM file itself (an assembler run). Every ROM write
// (a commit, RebuildRomFile) first asks the gate with the ROM's path: it returns ok to go on (it
// may first wait for the run to end) or refuses the write with a message naming the run.
using RomWriteGate = std::function<WriteStatus(const std::string& romPath)>;
// Installs a gate for its lifetime; the gate installed before it comes back at its end.
class RomWriteGateScope {
  public:
    explicit RomWriteGateScope(RomWriteGate gate);
    ~RomWriteGateScope();
    RomWriteGateScope(const RomWriteGateScope&) = delete;
    RomWriteGateScope& operator=(const RomWriteGateScope&) = delete;

  private:
    RomWriteGate previous_;
};

// What a window read from the ROM file, range by range: what it showed as the file. A save
// names every range it writes with the bytes its window read there (see
// RomWriteTransaction::ExpectAsRead). A range that ran past the end of the image records the
// bytes inside it: what the reader took short is part of what it read.
struct RomBytesAsRead {
    struct Part {
        std::string What; // the window's name for the bytes ("colour words")
        int64_t Start = 0;
        int64_t End = 0;            // [Start, End) as asked for
        std::vector<uint8_t> Bytes; // what the image held of it (shorter where the image ended)
        // A compressed block, written whole: the answer "write over" puts all of it back.
        bool Block = false;
    };
    std::vector<Part> Parts;

    // Records [start, end) as `rom` holds it.
    void Add(const RomReader& rom, std::string what, int64_t start, int64_t end);
    // True when [start, end) lies inside one recorded part.
    bool Covers(int64_t start, int64_t end) const;
    // A save that grows past what its window read (after asking about the bytes past it): the
    // part holding `start` reaches `end`, taking the bytes past it as `rom` holds them now; a
    // range in no part is recorded as `rom` holds it.
    void Extend(const RomReader& rom, int64_t start, int64_t end);
};
// `read` with [start, end) as the file of `profile` holds it now where the window read nothing
// there: a save at a place the window never showed (a pointer pasted or typed without its load)
// has nothing of the window's to keep.
RomBytesAsRead AsReadOrNow(RomBytesAsRead read, const RomProfile& profile, int64_t start, int64_t end);

// The parts of a window's read that the file no longer holds as read: their bytes differ, the
// image now ends elsewhere within them, or they lie wholly past its end (the window read nothing
// there, so a save over them has nothing it showed).
struct RomChangedSinceRead {
    std::string Window;
    std::vector<RomBytesAsRead::Part> Parts; // as the window read them
    int64_t ImageSize = 0;                   // of the file they were compared with
    // "colour words $0D9400-$0D9407, ..." (each part once, PC offsets, end exclusive).
    std::string RangesText() const;
    // True when the image now ends before the part's bytes as read (or, read empty, at its start).
    bool PastEnd(const RomBytesAsRead::Part& part) const;
};
// The parts of `read` that `rom` no longer holds as read.
std::vector<RomBytesAsRead::Part> PartsNotAsRead(const RomReader& rom, const RomBytesAsRead& read);

// What the user answers when a save finds the file changed where its window read: read the window
// again (nothing written), write over, or write nothing.
enum class AsReadAnswer { ReadAgain, WriteOver, WriteNothing };
using AskWhenChanged = std::function<AsReadAnswer(const RomChangedSinceRead& changed)>;

// The writes of one user command. Writes are staged, checked against the allowed ranges of the
// structures being saved ([start, end) PC ranges) and against the image, then applied to the file
// as it stands when the commit begins (read then, so bytes another program wrote since any reader
// read them are kept) and written beside the ROM and renamed over it (see RebuildRomFile: a
// failure leaves the old file whole, a file changed during the commit is read again once).
// A saver allows the space its structure owns (not merely the bytes it writes), so a write that
// overruns it is caught. Two staged writes that overlap are refused: each save writes a byte
// once, and an overlap means two structures claim the same bytes (a damaged pointer).
class RomWriteTransaction {
  public:
    explicit RomWriteTransaction(const RomProfile& profile);

    void Allow(int64_t start, int64_t end); // [start, end)
    // The same for a record or list that the game reads within one bank: a range that runs past
    // the end of its bank refuses the whole commit.
    void AllowWithinBank(int64_t start, int64_t end);
    void Write(int64_t pc, std::span<const uint8_t> bytes);
    void WriteByte(int64_t pc, uint8_t value);
    void WriteWord(int64_t pc, uint16_t value);
    void WriteLong(int64_t pc, uint32_t value); // 3 bytes
    bool Empty() const { return writes_.empty(); }
    // [start, end) of every staged write.
    std::vector<std::pair<int64_t, int64_t>> WrittenRanges() const;

    // The bytes window `window` read and showed where this save writes: every write must lie
    // inside a part of `read`, and the commit compares the parts with the file as it stands.
    // Where they differ it writes nothing and refuses, naming the window and the ranges
    // (ChangedSinceRead); the window asks what to do (see widgets/rom_changed_question.h).
    void ExpectAsRead(std::string window, RomBytesAsRead read);

    // Checks every staged write, then writes them all or nothing.
    [[nodiscard]] WriteStatus Commit();
    // The same without comparing the file with what the window read: the answer "write over".
    [[nodiscard]] WriteStatus CommitOver();
    // After a commit refused because the file no longer holds what the window read: which parts.
    const std::optional<RomChangedSinceRead>& ChangedSinceRead() const { return changedSinceRead_; }
    // After a successful commit that had writes: the file as the commit left it on disk (the
    // file as it stood at the commit with the writes applied). nullopt otherwise.
    std::optional<RomReader> TakeCommittedRom();

  private:
    struct StagedWrite {
        int64_t pc;
        std::vector<uint8_t> bytes;
    };
    RomProfile profile_;
    std::vector<std::pair<int64_t, int64_t>> allowed_;
    std::vector<std::pair<int64_t, int64_t>> bankBound_;
    std::vector<StagedWrite> writes_;
    std::optional<RomReader> committed_;
    std::string asReadWindow_;
    std::optional<RomBytesAsRead> asRead_; // the window's read, when the save named it
    std::optional<RomChangedSinceRead> changedSinceRead_;

    [[nodiscard]] WriteStatus CommitComparing(bool compare);
};

// Commits `write` as the save of window `window`, which read `read` where the save writes: when
// the file no longer holds it, `ask` decides (WriteOver commits again without the comparison).
// Answer: what was asked and answered, when it was.
struct AsReadCommit {
    WriteStatus Status;
    std::optional<AsReadAnswer> Answer;
    // The user's answer ended the save with nothing written (read again, or Cancel).
    bool EndedByAnswer() const {
        return Answer == AsReadAnswer::ReadAgain || Answer == AsReadAnswer::WriteNothing;
    }
    bool Written() const { return Status.ok && !EndedByAnswer(); }
    // The status as the save's own code takes it: a save the answer ended failed, without a message
    // (the window has nothing more to show).
    WriteStatus SaveOutcome() const { return EndedByAnswer() ? WriteStatus{false, {}} : Status; }
};
[[nodiscard]] AsReadCommit CommitAsRead(RomWriteTransaction& write, std::string window, RomBytesAsRead read,
                                        const AskWhenChanged& ask);
// The same handed to a save that commits itself: the window, what it read, how it asks.
struct WindowAsRead {
    std::string Window;
    RomBytesAsRead Read;
    AskWhenChanged Ask;
};
