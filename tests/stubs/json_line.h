#pragma once
// The log lines the stand-ins append: JSON as the tests read it, with ", " and ": " between items
// and every character outside printable ASCII written as \uXXXX (a byte that is not UTF-8 as the
// surrogate that stands for it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace stub {

inline void AppendEscaped(std::string& out, unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    out += buffer;
}

// A JSON string of `text`, read as UTF-8.
inline std::string Quoted(const std::string& text) {
    std::string out = "\"";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = bytes[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const char* named = c == '\n'   ? "\\n"
                            : c == '\r' ? "\\r"
                            : c == '\t' ? "\\t"
                            : c == '\b' ? "\\b"
                            : c == '\f' ? "\\f"
                                        : nullptr;
        if (named) {
            out += named;
            ++i;
            continue;
        }
        // A UTF-8 sequence: its length, the bits of its first byte and the least code it may hold.
        const int length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        unsigned code = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        bool valid = length > 0 && c < 0xF5 && i + static_cast<size_t>(length) <= n;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = bytes[i + static_cast<size_t>(k)];
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3Fu);
        }
        const unsigned least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
        valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (c < 0x20 || c == 0x7F) {
            AppendEscaped(out, c);
            ++i;
        } else if (!valid) {
            AppendEscaped(out, 0xDC00u + c);
            ++i;
        } else {
            if (code >= 0x10000) {
                AppendEscaped(out, 0xD800u + ((code - 0x10000) >> 10));
                AppendEscaped(out, 0xDC00u + ((code - 0x10000) & 0x3FF));
            } else {
                AppendEscaped(out, code);
            }
            i += static_cast<size_t>(length);
        }
    }
    return out + "\"";
}

inline std::string QuotedList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + Quoted(items[i]);
    return out + "]";
}

// Appends `line` and a newline to the file named by the environment variable `variable`, if set.
inline void AppendLog(const char* variable, const std::string& line) {
    const char* path = std::getenv(variable);
    if (!path) return;
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

} // namespace stub
