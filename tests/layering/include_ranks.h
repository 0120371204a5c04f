#pragma once
#include <filesystem>
#include <set>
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
    int IncludesRead = 0; // the `#include "folder/..."` and `#include <folder/...>` lines among them
    // One line per include across the ranks: "<file>:<line>: includes <header>: <rule>".
    std::vector<std::string> Failures;
};

// Reads every .h and .cpp under `srcRoot` (the src/ folder, or a tree laid out as it is) and
// checks each `#include "folder/..."` line against the ranks, and each `#include <folder/...>`
// whose folder is one of src/ (another library's <QtWidgets/QWidget> is not). Files are named
// relative to `srcRoot`'s parent ("src/special/SaveEditor.cpp").
IncludeCheck CheckIncludeRanks(const std::filesystem::path& srcRoot);

// The libraries by rank: each links only libraries ranked below it, and those up to the model
// never link Qt Widgets.
//   vorna_platform < vorna_model < vorna_widgets < vorna_windows < vorna_app < vorna-ko
// The files of a folder go into the one library of its rank: platform into vorna_platform;
// core, room, render and document into vorna_model; widgets into vorna_widgets; mainwindow into
// vorna_windows; app into vorna_app and the executable vorna-ko made from it. The editor folders
// keep their model files in vorna_model and their windows in vorna_windows.

struct LibraryCheck {
    int ListsRead = 0;   // the CMakeLists.txt files read
    int SourcesRead = 0; // the source files they put into targets
    // One line per file in the wrong library and per link across the ranks:
    // "<CMakeLists>:<line>: <what>: <rule>".
    std::vector<std::string> Failures;
};

// Reads `srcRoot`'s parent's CMakeLists.txt and every CMakeLists.txt under `srcRoot` and checks
// which targets the files of each folder go into (target_sources, add_library, add_executable)
// and what each library links (target_link_libraries).
LibraryCheck CheckFolderLibraries(const std::filesystem::path& srcRoot);

// The headers of the Qt Widgets module, by the files of `qtInclude`/QtWidgets (`qtInclude` is the
// folder that holds QtCore, QtGui and QtWidgets): "QWidget", "qdialog.h", "QtWidgets", ... but not
// the names it shares with Qt GUI or Qt Core (<qaction.h>: the class moved to Qt GUI).
std::set<std::string> QtWidgetsHeaders(const std::filesystem::path& qtInclude);

// Reads every .h and .cpp under `srcRoot` and the CMake lists (as CheckFolderLibraries does) and
// checks each include of a header of src/ against the libraries: a file includes only headers of
// its own library or a lower one. A .cpp file belongs to the library the lists put it in; a header
// to the library of the .cpp of its name; a header without one to its folder's library, and in an
// editor folder to vorna_model unless its includes reach higher (then to the highest they reach).
// The files of vorna_platform and vorna_model never include a header of Qt Widgets
// (`qtWidgetsHeaders`, <QtWidgets/...>, <QtWidgets>). A .cpp file the lists leave out fails too.
// `IncludesRead` counts the includes of headers of src/ and of Qt Widgets.
IncludeCheck CheckIncludeLibraries(const std::filesystem::path& srcRoot,
                                   const std::set<std::string>& qtWidgetsHeaders);

// The host interfaces of the editor folders (their headers named *_host.h) hand over answers and
// commands, never a window: none of a host interface's includes is a header of Qt Widgets or of a
// library above the model, and it declares no class that a header of vorna_windows defines.
struct HostCheck {
    int HostsRead = 0;
    int WindowClassesKnown = 0; // the classes the headers of vorna_windows define
    // One line per include or declaration of a window: "<file>:<line>: <what>: <rule>".
    std::vector<std::string> Failures;
};

// Reads every file of `srcRoot` and the CMake lists (as CheckIncludeLibraries does) and checks the
// host interfaces.
HostCheck CheckHostInterfaces(const std::filesystem::path& srcRoot,
                              const std::set<std::string>& qtWidgetsHeaders);
