#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The folders of src/ by rank: a file includes headers of its own folder and of folders that
// rank below it; the editor folders share one rank and never include each other.
//   platform < core < room < render < document < widgets
//     < {areamap, graphics, leveleditor, objects, special, testroom, tools} < mainwindow < app

// The rank of a folder of src/; -1 for a folder not in the table.
int FolderRank(const std::string& folder);

struct IncludeCheck {
    int FilesRead = 0;
    int IncludesRead = 0; // the `#include "folder/..."` lines among them
    // One line per include across the ranks: "<file>:<line>: includes <header>: <rule>".
    std::vector<std::string> Failures;
};

// Reads every .h and .cpp under `srcRoot` (the src/ folder, or a tree laid out as it is) and
// checks each `#include "folder/..."` line against the ranks. Files are named relative to
// `srcRoot`'s parent ("src/special/SaveEditor.cpp").
IncludeCheck CheckIncludeRanks(const std::filesystem::path& srcRoot);
