// Stand-in assembler for tests: fake_assembler ASM ROM.
//
// Applies the "org $XXXXXX" and "db $.., $.." lines of ASM to the ROM file in place. The org
// address is a LoROM console address (bank, high, low); a file with a 512-byte copier header is
// written 512 bytes further on. Opens the ROM at its start and keeps it open to the end, as an
// assembler does, and sleeps FAKE_ASSEMBLER_SLEEP seconds (default 0) before reading it. Appends
// its arguments, one JSON line per run, to FAKE_ASSEMBLER_LOG when set. With FAKE_ASSEMBLER_EXIT
// set to a non-zero code it writes nothing, prints FAKE_ASSEMBLER_ERROR (or a default) to standard
// error and exits with that code. Other lines of the .asm are ignored; a line it cannot read is an
// error (exit 2).
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "json_line.h"

namespace {

[[noreturn]] void Fail(int code, const std::string& message) {
    std::fputs((message + "\n").c_str(), stderr);
    std::exit(code);
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads `count` hex digits at `at`; nullopt where any is not one.
std::optional<unsigned> Hex(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    unsigned value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c >= '0' && c <= '9')
            value = value << 4 | static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value << 4 | static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// The text after `word` and the blanks that must follow it; nullopt where the line starts
// otherwise.
std::optional<std::string_view> AfterWord(std::string_view text, std::string_view word) {
    if (text.substr(0, word.size()) != word || text.size() == word.size() || !IsSpace(text[word.size()]))
        return std::nullopt;
    text.remove_prefix(word.size());
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// The address of an "org $XXXXXX" line.
std::optional<unsigned> Org(std::string_view text) {
    const auto rest = AfterWord(text, "org");
    if (!rest || rest->size() != 7 || (*rest)[0] != '$') return std::nullopt;
    return Hex(*rest, 1, 6);
}

// The bytes of a "db $.., $.." line.
std::optional<std::vector<uint8_t>> Db(std::string_view text) {
    auto rest = AfterWord(text, "db");
    if (!rest) return std::nullopt;
    std::string_view s = *rest;
    std::vector<uint8_t> bytes;
    for (;;) {
        if (s.empty() || s[0] != '$') return std::nullopt;
        const auto value = Hex(s, 1, 2);
        if (!value) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(*value));
        s.remove_prefix(3);
        if (s.empty()) return bytes;
        while (!s.empty() && IsSpace(s.front()))
            s.remove_prefix(1);
        if (s.empty() || s[0] != ',') return std::nullopt;
        s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.front()))
            s.remove_prefix(1);
    }
}

// The lines of a text file: a line ends at "\n", "\r\n" or "\r".
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(1, "cannot read " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    stub::AppendLog("FAKE_ASSEMBLER_LOG", "{\"args\": " + stub::QuotedList(args) + "}");
    std::FILE* romFile = nullptr;
    if (args.size() == 2) {
        romFile = std::fopen(args[1].c_str(), "r+b");
        if (!romFile) Fail(1, "cannot open " + args[1]);
    }
    if (const char* sleep = std::getenv("FAKE_ASSEMBLER_SLEEP"))
        std::this_thread::sleep_for(std::chrono::duration<double>(std::strtod(sleep, nullptr)));
    const char* exitText = std::getenv("FAKE_ASSEMBLER_EXIT");
    const int exitCode = exitText ? std::atoi(exitText) : 0;
    if (exitCode != 0) {
        const char* error = std::getenv("FAKE_ASSEMBLER_ERROR");
        Fail(exitCode, error ? error : "error: the assembly failed");
    }
    if (args.size() != 2) Fail(2, "usage: fake_assembler ASM ROM");
    const std::string& asmPath = args[0];

    std::vector<uint8_t> rom;
    uint8_t buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, romFile)) > 0;)
        rom.insert(rom.end(), buffer, buffer + got);
    const size_t header = rom.size() % 0x8000 == 512 ? 512 : 0;
    std::optional<size_t> position;
    const std::vector<std::string> lines = Lines(asmPath);
    for (size_t number = 1; number <= lines.size(); ++number) {
        const std::string& line = lines[number - 1];
        const std::string_view text = Trimmed(std::string_view(line).substr(0, line.find(';')));
        if (text.empty()) continue;
        const std::string where = asmPath + ":" + std::to_string(number) + ": ";
        if (const auto address = Org(text)) {
            position = header + ((*address >> 16) & 0x7F) * 0x8000 + (*address & 0x7FFF);
        } else if (const auto bytes = Db(text)) {
            if (!position) Fail(2, where + "db before org");
            for (const uint8_t value : *bytes) {
                if (*position >= rom.size()) Fail(2, where + "write beyond the ROM");
                rom[(*position)++] = value;
            }
        }
    }
    std::rewind(romFile);
    if (std::fwrite(rom.data(), 1, rom.size(), romFile) != rom.size() || std::fclose(romFile) != 0)
        Fail(1, "cannot write " + args[1]);
    return 0;
}
