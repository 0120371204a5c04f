/*
 * Loads the marker offset lines and looks up one id's shift in them. The search takes the lines as
 * an argument and touches no file, so one read can serve many lookups.
 */
#include "room/plm_offsets.h"

#include <cctype>
#include <fstream>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "platform/file_read.h"

namespace {

constexpr size_t kLineLength = 10;

bool SameIdText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string> ReadPLMOffsetLines(const std::filesystem::path& file) {
    if (!NonEmptyFileExists(file)) return {};
    return ReadTextLines(file);
}

PLMMarkerShift FindPLMMarkerShift(const std::vector<std::string>& lines, uint16_t id) {
    // Ids match whatever the case of their hex digits; lines shorter than the format never match.
    const std::string idText = HexPad(id, 4);
    for (const auto& line : lines) {
        std::string_view view(line);
        // Trailing blanks go first because the up value is taken from the line's end.
        while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back())))
            view.remove_suffix(1);
        // The length test also keeps the cut at position 5 in range. "C842 01 02" gives Left 1 and
        // Up 2.
        if (view.size() < kLineLength || !SameIdText(view.substr(0, 4), idText)) continue;
        return {static_cast<int>(HexValue(view.substr(5, 2))),
                static_cast<int>(HexValue(view.substr(view.size() - 2)))};
    }
    return {};
}
