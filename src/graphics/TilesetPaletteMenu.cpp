/*
 * Runs the export or import command through the callbacks of the host; any other index does
 * nothing. Callbacks are tested before use, so a host may leave some empty.
 */
#include "graphics/TilesetPaletteMenu.h"

#include "graphics/palette_exports.h"
#include "widgets/OpenSave.h"

void RunTilesetPaletteMenu(int index, const TilesetPaletteMenuHost& host) {
    if (!host.Rom || !host.Rom->IsOpen() || !host.Link) return;
    if (index == 0) {
        const std::vector<uint32_t> colours = host.TruePalette ? host.TruePalette() : std::vector<uint32_t>{};
        bool saved = false;
        std::string notWritten;
        const std::string caption =
            ExportTilesetPalette(*host.Rom, host.TilesetIndex, PaletteFormOfMenuItem(host.PaletteTypeIndex),
                                 colours, &saved, &notWritten);
        // Both outcomes carry a caption; the flag set by the export decides which callback shows
        // it.
        const auto& show = saved ? host.SetCaption : host.ShowNotSaved;
        if (show) show(caption);
        if (!notWritten.empty() && host.Log) host.Log(notWritten);
        return;
    }
    if (index != 1) return;
    const std::string path = ChoosePaletteToImport(*host.Link, host.Dialogs, host.Owner);
    if (path.empty()) return;
    const TilesetPaletteImport import = ImportTilesetPalette(path);
    // A caption here means the import failed, and the edited palette stays untouched.
    if (!import.Caption.empty()) {
        if (host.ShowRefusal) host.ShowRefusal(import.Caption);
        return;
    }
    // The colours go in first, so colour 0 is selected from the imported palette.
    if (host.SetTruePalette) host.SetTruePalette(import.Colours);
    if (host.SelectColourZero) host.SelectColourZero();
}
