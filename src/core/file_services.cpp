/*
 * File tests, deletion, path names, text shortening and array copying that other code calls as
 * free functions. The file functions pass an error_code to the filesystem calls, so a disk error
 * becomes a false or a failed WriteStatus rather than a filesystem exception. Text is cut by code
 * point through CodePointStarts, which QuotedLineStart also relies on by way of ShortenText.
 */
#include "core/file_services.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

bool FolderExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool NonEmptyFileExists(const fs::path& path) {
    std::error_code ec;
    // A link is never removed, nor the file it names: only a regular file at the name itself.
    const fs::file_status status = fs::symlink_status(path, ec);
    // FileHasBytes follows the link and never deletes, so a link is judged by its target and left
    // in place.
    if (ec || fs::is_symlink(status)) return FileHasBytes(path);
    if (!fs::is_regular_file(status)) return false;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return false;
    if (size > 0) return true;
    // The result of the removal is ignored: the file was empty, so the answer is false either way.
    fs::remove(path, ec);
    return false;
}

bool FileHasBytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ec) return false;
    const uintmax_t size = fs::file_size(path, ec);
    return !ec && size > 0;
}

WriteStatus DeleteFileIfAny(const fs::path& path) {
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return {false, "The folder " + folder.string() + " does not exist."};
    const fs::file_status status = fs::symlink_status(path, ec);
    // The type is tested rather than ec, since a missing file may set ec as well and still counts
    // as success here.
    if (status.type() == fs::file_type::not_found) return {};
    if (fs::is_directory(status)) return {false, path.string() + " is a folder, not a file."};
    // When remove returns false without an error, the file vanished after the status test, which
    // is also success.
    if (!fs::remove(path, ec) && ec) return {false, "Cannot delete " + path.string() + ": " + ec.message()};
    return {};
}

std::string QuotedLineStart(std::string_view line) {
    // With a tail of 0, a line of 20 plain letters becomes its first 16 and "... ", whose last
    // space is then taken off.
    std::string quoted = ShortenText(line, kQuotedLineLength, kQuotedLineLength, 0);
    if (quoted != line) quoted.pop_back(); // "... " with no tail: the quote ends at its dots
    return quoted;
}

bool MayQuoteTableLines(const fs::path& path) {
    std::error_code ec;
    const fs::file_status at = fs::symlink_status(path, ec);
    if (ec) return false;
    if (!fs::is_symlink(at)) return true;
    // A link: its lines are quoted only when the file it names is one anyone may read.
    const fs::file_status target = fs::status(path, ec);
    // status follows the link, so these are the target's permissions, not those of the link
    // itself.
    return !ec && (target.permissions() & fs::perms::others_read) != fs::perms::none;
}

std::string FileNameFromPath(std::string_view path, bool keepExtension) {
    constexpr size_t kExtensionLength = 4; // a dot and 3 letters
    const size_t separator = path.find_last_of("\\/");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // The size test avoids an unsigned wrap: "rom.smc" gives "rom", while a name of 4 characters
    // or fewer gives an empty text.
    if (!keepExtension)
        name = name.substr(0, name.size() > kExtensionLength ? name.size() - kExtensionLength : 0);
    return std::string(name);
}

std::string RomSiblingPath(const RomProfile& profile, std::string_view suffix) {
    constexpr size_t kExtensionLength = 4;
    const std::string& rom = profile.RomPath;
    // A ROM path of 4 characters or fewer leaves only the suffix.
    std::string path = rom.substr(0, rom.size() > kExtensionLength ? rom.size() - kExtensionLength : 0);
    path += suffix;
    return path;
}

namespace {

// Byte offsets at which the UTF-8 code points of the text start.
std::vector<size_t> CodePointStarts(std::string_view text) {
    std::vector<size_t> starts;
    // UTF-8 continuation bytes have the top bits 10, so a two-byte letter adds one start, not two.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

} // namespace

std::string ShortenText(std::string_view text, size_t maxLen, size_t headLen, size_t tailLen) {
    const std::vector<size_t> starts = CodePointStarts(text);
    const size_t length = starts.size();
    if (length <= maxLen) return std::string(text);
    // Both lengths are clamped so that the lookups in starts stay in range. For example,
    // "ABCDEFGHIJ" with 8, 2, 2 gives "AB... IJ".
    headLen = std::min(headLen, length);
    tailLen = std::min(tailLen, length);
    // A head as long as the text has no start after it in the list, so the end of the text stands
    // in.
    const size_t headEnd = headLen == length ? text.size() : starts[headLen];
    const size_t tailStart = tailLen == 0 ? text.size() : starts[length - tailLen];
    std::string shortened(text.substr(0, headEnd));
    shortened += "... ";
    shortened += text.substr(tailStart);
    return shortened;
}

std::string ShortenText(std::string_view text, ShortenWidths widths) {
    return ShortenText(text, widths.maxLen, widths.headLen, widths.tailLen);
}

bool CopyByteArray(std::span<const uint8_t> source, int64_t count, std::vector<uint8_t>& destination) {
    if (count <= 0) return true;
    // The cast is sound only because counts of 0 and below have already returned; a negative count
    // would turn into a huge one.
    if (static_cast<uint64_t>(count) > source.size()) return false;
    destination.assign(source.begin(), source.begin() + count);
    return true;
}
