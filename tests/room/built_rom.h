#pragma once
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/state_code_table.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"

// A built sample image as the program sees it after opening: a reader over its file bytes,
// the profile's flag and variant bytes, and the image's own state-code table.
struct BuiltRom {
    explicit BuiltRom(const SampleRom& rom)
        : Reader(RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase())),
          Table(ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"))) {
        Profile.RomPath = "sample.sfc";
        Profile.RomBase = rom.RomBase();
        Profile.RomFlagBits = rom.Byte(kFlagBytePc);
        Profile.RomVariantByte = rom.Byte(kVariantBytePc);
    }

    RomReader Reader;
    RomProfile Profile;
    StateCodeTable Table;
};

inline SampleRom RoomsImage(const SampleRomOptions& options = {}) {
    SampleRom rom(options);
    AddSampleRooms(rom);
    return rom;
}
