#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/rom_profile.h"

class FileDialogRunner;
class MainWindowLink;
class QWidget;

// The tileset editor's "Palette" menu (mnuSaveLoadPalette: 0 "Export Palette", 1 "Import
// Palette") over the palette files. The tileset editor hands in what the commands read and
// change of it, so the menu needs only a few lines there.
struct TilesetPaletteMenuHost {
    const RomProfile* Rom = nullptr;
    MainWindowLink* Link = nullptr;
    FileDialogRunner* Dialogs = nullptr; // nullptr: the system's dialogs
    QWidget* Owner = nullptr;
    int TilesetIndex = 0;     // the list index of GraphicSetCombo1
    int PaletteTypeIndex = 0; // the first checked Palette Format item; -1 none
    // The palette being edited: 128 colours $00RRGGBB.
    std::function<std::vector<uint32_t>()> TruePalette;
    std::function<void(const std::vector<uint32_t>&)> SetTruePalette;
    std::function<void(const std::string&)> SetCaption;
    // A caption that says why nothing was exported or imported; it goes to the task log too.
    std::function<void(const std::string&)> ShowRefusal;
    // The same for an export that was not written, also in the alert window.
    std::function<void(const std::string&)> ShowNotSaved;
    // Adds a task-log line (a file that could not be written).
    std::function<void(const std::string&)> Log;
    // Colour 0 selected as a left press at (4, 6) of the colour grid does it.
    std::function<void()> SelectColourZero;
};

void RunTilesetPaletteMenu(int index, const TilesetPaletteMenuHost& host);
