#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/area_map.h"
#include "document/rom_document.h"

// The pause-screen map of one area as the Map Editor edits it: each tile word, each reveal byte,
// each icon entry and each map place (header bytes +2/+3) of the area's rooms is one field. The
// values are the program's map (`AreaMapState`): the tiles, reveal flags and icons as painted,
// the rooms' places as read moved by the pending shift, and the open room's place where the
// user moved it.
class AreaMapDocument : public RomDocument {
    Q_OBJECT
  public:
    static constexpr unsigned kMap = 1;

    explicit AreaMapDocument(AreaMapState& map);

    // What the next load reads: area `area` in the ROM's layout, and the rooms of `roomKeys`
    // (none: no places) on a ROM whose headers hold map places.
    void SetArea(int area, bool variant, bool placesInHeaders, const std::vector<std::string>* roomKeys);
    AreaMapState& Map() { return map_; }
    const AreaMapState& Map() const { return map_; }

    // The user's changes to the map, announced.
    void SetTile(int cell, uint16_t word);
    void SetRevealed(int cell, bool revealed);
    // The values changed in place (a shift, an icon moved): tells the views.
    void MapChanged() { Announce(kMap); }
    // The open room (its header's PC offset) stands at `place` on the map as the user placed it;
    // nullopt: where it is read (moved by the shift).
    void SetOpenRoomPlace(int64_t room, std::optional<std::pair<uint8_t, uint8_t>> place);
    // Whether the icon entries are written ("Display Map Icons").
    void SetIconsShown(bool shown) { iconsShown_ = shown; }

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;

  private:
    struct Place {
        int64_t Room = 0; // header PC offset
        uint8_t X = 0;
        uint8_t Y = 0;
    };
    AreaMapState& map_;
    int area_ = 0;
    bool variant_ = false;
    bool placesInHeaders_ = false;
    const std::vector<std::string>* roomKeys_ = nullptr;
    bool iconsShown_ = true;
    std::vector<Place> placesRead_;
    std::vector<MapIconEntryBytes> iconEntriesRead_; // entries as read, in field order
    int64_t openRoom_ = -1;
    std::optional<std::pair<uint8_t, uint8_t>> openPlace_;
};
