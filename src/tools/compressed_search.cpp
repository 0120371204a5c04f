/*
 * Prepares the user's hex text, tries each ROM offset as the start of a compressed block, and
 * formats the matches as a report. The search keeps its position in next_ between calls to Run, so
 * a caller repeats Run until it returns false and may read Percent and Matches in between.
 */
#include "tools/compressed_search.h"

#include "core/hex_address.h"
#include "platform/codec.h"

// With a groupSize of 4, "A9 00 8D" leaves "A9008D" in text and returns "A900 8D"; the last group
// may be short. A groupSize of 0 has to leave early, or the loop below would never advance.
std::string GroupHexText(std::string& text, size_t groupSize) {
    std::string compact;
    for (const char c : text)
        if (c != ' ') compact += c;
    text = compact;
    if (compact.size() <= 2 || groupSize == 0) return compact;
    std::string grouped;
    for (size_t i = 0; i < compact.size(); i += groupSize) {
        if (!grouped.empty()) grouped += ' ';
        grouped += compact.substr(i, groupSize);
    }
    return grouped;
}

std::vector<uint8_t> ParseSearchPattern(std::string_view text) {
    std::vector<uint8_t> pattern;
    std::string pair;
    for (const char c : text) {
        if (c == ' ') {
            pair.clear();
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Other characters are skipped without ending the pair, unlike a blank: "A-9" gives $A9,
        // while "A 9" gives nothing.
        if (!digit && !letter) continue;
        pair += c;
        if (pair.size() < 2) continue;
        // Read up to the first character that is no hex digit.
        uint32_t value = 0;
        // "1G" gives $01 and "G1" gives $00.
        for (const char d : pair) {
            const int v = HexDigitValue(d);
            if (v < 0) break;
            value = value * 16 + static_cast<uint32_t>(v);
        }
        pattern.push_back(static_cast<uint8_t>(value));
        pair.clear();
        if (pattern.size() == kMaxSearchPatternBytes) break;
    }
    return pattern;
}

CompressedDataSearch::CompressedDataSearch(std::vector<uint8_t> fileBytes, std::vector<uint8_t> pattern,
                                           size_t headerBytes)
    : rom_(std::move(fileBytes)), pattern_(std::move(pattern)) {
    // The clamp keeps the erase inside the vector when the file is shorter than its header length.
    rom_.erase(rom_.begin(), rom_.begin() + static_cast<std::ptrdiff_t>(std::min(headerBytes, rom_.size())));
}

bool CompressedDataSearch::Run(size_t count) {
    const size_t end = std::min(rom_.size(), next_ + count);
    for (; next_ < end; ++next_) {
        // The cheap prefix test runs at every offset and spares a full decode for most of them.
        if (!DecompressedStartsWith(rom_, next_, pattern_)) continue;
        // Only a match is decoded whole, for its size.
        const DecompressResult whole = DecompressBlock(rom_, next_, nullptr, 0);
        const size_t size = std::min<size_t>(whole.size, kCodecMaxSize);
        if (size >= pattern_.size()) matches_.push_back({next_, size});
    }
    return !Finished();
}

int CompressedDataSearch::Percent() const {
    // Below 100 bytes the step is 0, which must not become a divisor.
    const size_t step = rom_.size() / 100;
    return step == 0 ? 0 : static_cast<int>(next_ / step);
}

std::string CompressedSearchReportText(const std::string& dataText,
                                       std::span<const CompressedMatch> matches) {
    std::string report = "Address\t\tSize";
    for (const CompressedMatch& match : matches)
        report += "\n$" + HexPad(match.Offset, 6) + "\t\t" + std::to_string(match.Size);
    return "Data Searched: " + dataText + "\r\n" + "\n\r\n" + report + "\r\n";
}
