#pragma once
#include <optional>
#include <string>

class QRect;

// The tileset choice of the main window's room controls.
struct MainTilesetChoice {
    int Tileset = -1;       // the tileset list's index
    bool CreSetsOn = false; // the CRE-set list's own switch (the ROM has CRE sets)
    int CreSet = -1;        // the CRE-set list's index
    int Region = 0;         // the region list's index
};

// What the tileset editor asks of the main window, the tile table window and the level
// editor's keys. Until the main window is made the main window's answers are "nothing" and its
// commands do nothing.
class TilesetEditorHost {
  public:
    virtual ~TilesetEditorHost() = default;

    // The first checked item of the main window's palette format menu; -1 for none.
    virtual int PaletteTypeIndex() const = 0;
    // The main window's tileset and CRE-set lists; nullopt while it is not made.
    virtual std::optional<MainTilesetChoice> TilesetChoice() const = 0;
    // Sets the main window's tileset list to `index` and runs its handler, which loads the
    // tileset; false (nothing done) while the main window is not made.
    virtual bool ChooseTileset(int index) = 0;
    // The same for the CRE-set list.
    virtual void ChooseCreSet(int index) = 0;
    // Runs the main window's tileset handler: the chosen tileset is loaded again.
    virtual void ReloadTileset() = 0;
    // A message of the program's own through the alert window; OK gives kAlertOK. kAlertOK
    // while the main window is not made: nothing is asked.
    virtual int ShowMessage(const std::string& caption, const std::string& line1, const std::string& line2,
                            bool okCancel) = 0;
    // A key of the shared editor keys, pressed as in the tile table (the level editor's keys).
    virtual void SendTileTableKey(int keyCode) = 0;
    // Moves the tile table window's selection frame, when that window is loaded.
    virtual void PlaceTileTableFrame(const QRect& frame) = 0;
    // A press and a release on the tile table window's blocks, in its pixels.
    virtual void TileTableMouseDown(int button, int shift, int x, int y) = 0;
    virtual void TileTableMouseUp(int button, int shift, int x, int y) = 0;
};
