#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The Enemies folder: <ID>.gif pictures, Unknown.gif, <ID>.txt info texts (ID: 4 upper-case
// hex digits). Names are matched without regard to letter case.

// The species list's rows: "$" + ID for every picture whose name (less ".gif") is 4 hex digits
// from 8000 to FFFF, in name order, then one row holding a single blank.
std::vector<std::string> SpeciesListRows(const std::filesystem::path& folder);

// The file of that name in the folder, matched ignoring case; folder / name when none exists.
std::filesystem::path FolderFile(const std::filesystem::path& folder, std::string_view name);

// The species picture: <ID>.gif when it exists and is not empty, else Unknown.gif.
std::filesystem::path SpeciesPicturePath(const std::filesystem::path& folder, std::string_view id);

// The info text file of the species box's text, as it stands.
std::filesystem::path SpeciesInfoPath(const std::filesystem::path& folder, std::string_view boxText);
