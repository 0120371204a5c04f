/*
 * Converts a file-type list between its "|" text, the NUL-separated stored form and the strings a
 * Qt dialog takes. StoreDialogFilter makes the stored form, ParseDialogFilter cuts it into
 * entries, and DialogNameFilters turns those entries into one string each. Nothing is kept between
 * calls; the stored text is all that links them.
 */
#include "core/file_dialog_filter.h"

#include <algorithm>
#include <cctype>

namespace {

// Empty parts are kept, and an empty text gives one empty part, so callers drop what they don't
// want.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The lambda takes an unsigned char because tolower and toupper are undefined for negative char
// values.
std::string Cased(std::string text, int (*convert)(int)) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [convert](unsigned char c) { return static_cast<char>(convert(c)); });
    return text;
}

} // namespace

std::string StoreDialogFilter(std::string_view filter) {
    std::string stored(filter);
    std::replace(stored.begin(), stored.end(), '|', '\0');
    // The size test comes first so that both index reads stay in range; an empty filter becomes
    // two NULs.
    while (stored.size() < 2 || stored[stored.size() - 1] != '\0' || stored[stored.size() - 2] != '\0')
        stored.push_back('\0');
    return stored;
}

std::string ReadDialogFilter(std::string_view stored) {
    std::string text(stored);
    std::replace(text.begin(), text.end(), '\0', '|');
    // A "|" that ended the original text is lost here: "A|*.a|" is stored with one NUL added and
    // reads back as "A|*.a".
    for (int i = 0; i < 2 && !text.empty() && text.back() == '|'; ++i)
        text.pop_back();
    return text;
}

std::vector<DialogFilterEntry> ParseDialogFilter(std::string_view stored) {
    std::vector<std::string> parts = Split(stored, '\0');
    // The closing NULs split into empty parts, which must go before descriptions and patterns are
    // paired.
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    std::vector<DialogFilterEntry> entries;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        DialogFilterEntry entry{parts[i], {}};
        for (const std::string& pattern : Split(parts[i + 1], ';'))
            if (std::string trimmed = Trim(pattern); !trimmed.empty()) entry.Patterns.push_back(trimmed);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> DialogNameFilters(std::string_view stored) {
    std::vector<std::string> filters;
    for (const DialogFilterEntry& entry : ParseDialogFilter(stored)) {
        std::vector<std::string> patterns;
        auto add = [&patterns](const std::string& pattern) {
            // Repeats are skipped in first-seen order: "*.SFC" gives "*.SFC" and "*.sfc", as its
            // upper-case form is already there.
            if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
                patterns.push_back(pattern);
        };
        for (const std::string& pattern : entry.Patterns) {
            if (pattern == "*.*") {
                add("*");
                continue;
            }
            add(pattern);
            add(Cased(pattern, ::tolower));
            add(Cased(pattern, ::toupper));
        }
        std::string filter = entry.Description + " (";
        for (size_t i = 0; i < patterns.size(); ++i)
            filter += (i ? " " : "") + patterns[i];
        filters.push_back(filter + ")");
    }
    return filters;
}
