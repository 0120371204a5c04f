#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The compressed data search: every PC offset of the ROM is tried as the start of a compressed
// block whose decompressed data begins with the user's bytes. A copier header is no part of the
// ROM: it is neither searched nor counted, and matches are PC offsets, as every address box
// takes them. The search runs in chunks of offsets so that a window can show its progress and
// stop it between chunks.

inline constexpr size_t kMaxSearchPatternBytes = 50;
inline constexpr const char* kCompressedSearchSuffix = "_Compressed_Data_Search.txt"; // after RomPath

// Removes every blank from text (the caller's text keeps the blank-free form); more than 2
// characters left are cut into groups of groupSize joined by single blanks.
std::string GroupHexText(std::string& text, size_t groupSize);

// The bytes of the box's text: pairs of characters read as hex (a pair that begins with a
// letter beyond F reads as 0), a blank dropping a half pair, a last single digit dropped;
// at most 50 bytes.
std::vector<uint8_t> ParseSearchPattern(std::string_view text);

struct CompressedMatch {
    size_t Offset = 0; // PC offset: the copier header is not counted
    size_t Size = 0;   // the decompressed size, at most $10000
};

class CompressedDataSearch {
  public:
    // fileBytes: the ROM file as read; headerBytes: its copier header's length (0 without one).
    CompressedDataSearch(std::vector<uint8_t> fileBytes, std::vector<uint8_t> pattern,
                         size_t headerBytes = 0);

    // Tries up to `count` more offsets; false once every offset was tried.
    bool Run(size_t count);
    bool Finished() const { return next_ >= rom_.size(); }
    size_t NextOffset() const { return next_; }      // PC offsets below were tried
    size_t RomLength() const { return rom_.size(); } // the file less its copier header
    // The caption's percentage of the offsets tried (the ROM's length / 100 a percent).
    int Percent() const;
    const std::vector<CompressedMatch>& Matches() const { return matches_; }

  private:
    std::vector<uint8_t> rom_; // from PC offset 0
    std::vector<uint8_t> pattern_;
    size_t next_ = 0;
    std::vector<CompressedMatch> matches_;
};

// The report: "Data Searched: " and the box's text, a line holding a line feed, then
// "Address", two tabs, "Size" and one line-feed-led line per match; CR LF after each of the
// three.
std::string CompressedSearchReportText(const std::string& dataText, std::span<const CompressedMatch> matches);
