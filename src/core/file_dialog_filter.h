#pragma once
#include <string>
#include <string_view>
#include <vector>

// The file-type list of the file dialogs: description and pattern pairs separated by "|", as
// "SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*". It is kept in the form the system's dialogs
// take: each "|" a NUL, and NULs appended until the text ends in two.

std::string StoreDialogFilter(std::string_view filter);
// The stored form read back: NULs as "|", up to two trailing "|" removed.
std::string ReadDialogFilter(std::string_view stored);

// One entry of the list.
struct DialogFilterEntry {
    std::string Description;
    std::vector<std::string> Patterns; // "*.SFC"; the ";"-separated patterns of the entry
};

// The entries of a stored list; a description without a pattern is dropped.
std::vector<DialogFilterEntry> ParseDialogFilter(std::string_view stored);

// The entries as the name filters of a Qt file dialog, "SNES (*.SFC *.sfc *.SMC ...)". File
// systems here tell case apart, so each pattern also appears in lower and upper case, and
// "*.*" (every file on the system the lists were written for) becomes "*".
std::vector<std::string> DialogNameFilters(std::string_view stored);
