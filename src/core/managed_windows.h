#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/settings_files.h"

// The seven managed windows: made once, shown and hidden through the Windows menu (in this
// order) and Ctrl+F1 to Ctrl+F7, their places kept in the settings' window slots. Every list
// of them reads this table.
enum ManagedWindowIndex : int {
    kManagedLevelEditor,
    kManagedTileTable,
    kManagedMapEditor,
    kManagedFXEditor,
    kManagedTilesetEditor,
    kManagedPaletteEditor,
    kManagedTaskLog,
};
inline constexpr int kManagedWindowCount = 7;

struct ManagedWindowEntry {
    ManagedWindowIndex Index;
    WindowSlot Slot;
    std::string_view ObjectName;
    std::string_view Title;
    std::string_view MenuCaption;
};

inline constexpr std::array<ManagedWindowEntry, kManagedWindowCount> kManagedWindows = {{
    {kManagedLevelEditor, kSlotLevelEditor, "LevelEditor", " Level Editor", "Level Editor"},
    {kManagedTileTable, kSlotTileTable, "TileTable", " Tile Table", "Tile Table"},
    {kManagedMapEditor, kSlotMapEditor, "MapEditor1", " Map Editor", "Map Editor"},
    {kManagedFXEditor, kSlotFXEditor, "FX1Editor1", " FX Editor", "FX Editor"},
    {kManagedTilesetEditor, kSlotTilesetEditor, "TilesetEditor", " Tileset Editor", "Tileset Editor"},
    {kManagedPaletteEditor, kSlotPaletteEditor, "PaletteEditor", " Palette Editor", "Palette Editor"},
    {kManagedTaskLog, kSlotTaskLog, "VornaLogEdit1", " Task Log", "Task Log"},
}};

inline constexpr const ManagedWindowEntry& ManagedWindowRow(ManagedWindowIndex index) {
    return kManagedWindows[static_cast<size_t>(index)];
}

// The window's own caption, to which its status lines are added.
inline std::string ManagedWindowTitle(ManagedWindowIndex index) {
    return std::string(ManagedWindowRow(index).Title);
}

static_assert(kManagedWindowCount == kSettingsOpenWindowCount);
static_assert([] {
    for (int i = 0; i < kManagedWindowCount; ++i)
        if (kManagedWindows[i].Index != i) return false;
    return true;
}());
