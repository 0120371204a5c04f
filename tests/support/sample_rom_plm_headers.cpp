/*
 * Writes a set of PLM headers, each pointing to its own instruction list, plus a scroll-change
 * list and one PLM picture with its offset line. SamplePlms fixes the ids, the list bytes and
 * their order. AddSamplePlmHeaders and SamplePlmListPc both walk that table from the same start
 * and add up list sizes, so they agree on where a list lies without storing addresses.
 */
#include "support/sample_rom_plm_headers.h"

#include <gtest/gtest.h>

#include <vector>

#include "room/plm_list.h"
#include "support/gif_writer.h"
#include "support/sample_rom_objects.h"

namespace {

struct SamplePlm {
    uint16_t Id;
    std::vector<uint8_t> List;
};

// The order sets the addresses: inserting or resizing a list moves those after it. The first takes
// 2 bytes, so the second starts at 0x021002 and the third, after 6 more, at 0x021008.
std::vector<SamplePlm> SamplePlms() {
    // 255 filler bytes put the known word 1A 89 at offset 255.
    std::vector<uint8_t> last(255, 0x00);
    last.insert(last.end(), {0x1A, 0x89, 0xEF, 0xBE});
    return {
        {kSamplePlmScroll, {0x55, 0x8B}},
        {kSamplePlmStandardFirst, {0xBC, 0x86, 0xB0, 0x88, 0x01, 0x00}},
        {kSamplePlmSkipUpgrade, {0xC1, 0x86, 0xF3, 0x88, 0x34, 0x12}},
        {kSamplePlmSkipHides, {0xC1, 0x86, 0x89, 0x00, 0xF3, 0x88, 0x78, 0x56}},
        {kSamplePlmBoundary, {0x00, 0xB0, 0x88, 0xCD, 0xAB}},
        {kSamplePlmLastPosition, last},
        {kSamplePlmExpansion, {0x68, 0x89, 0x10, 0x00}},
        {kSamplePlmDoor, {0x91, 0x8A, 0x03, 0xFF}},
        {kSamplePlmSave, {0xF1, 0x8C}},
        {kSamplePlmSaveB030, {0x30, 0xB0}},
        {kSamplePlmUnknownWords, std::vector<uint8_t>(300, 0x00)},
    };
}

bool IsPal(const SampleRom& rom) {
    return SampleRomIsPal(rom);
}

} // namespace

int64_t SamplePlmListPc(const SampleRom& rom, uint16_t ntscId) {
    int64_t pc = kSamplePlmInstructionListsPc;
    for (const SamplePlm& plm : SamplePlms()) {
        if (plm.Id == ntscId) return pc;
        pc += static_cast<int64_t>(plm.List.size());
    }
    (void)rom;
    return -1;
}

void AddSamplePlmHeaders(SampleRom& rom) {
    int64_t pc = kSamplePlmInstructionListsPc;
    for (const SamplePlm& plm : SamplePlms()) {
        const uint16_t imageId = PLMIdToRom(plm.Id, IsPal(rom));
        const uint16_t listAddress = rom.PcToSnes(pc).Address();
        // Four bytes is the most a header can take here: ids 0xC83E and 0xC842 lie exactly that
        // far apart.
        const std::vector<uint8_t> header = {0xB4, 0x86, static_cast<uint8_t>(listAddress & 0xFF),
                                             static_cast<uint8_t>(listAddress >> 8)};
        rom.Place(SnesAddress{0x840000u | imageId}, header, "PLM header");
        rom.Place(pc, plm.List, "PLM instruction list");
        pc += static_cast<int64_t>(plm.List.size());
    }
    const std::vector<uint8_t> changes = {0x01, 0x02, 0x03, 0x00, 0x80};
    rom.Place(kSampleScrollChangePc, changes, "scroll-change list");

    std::string error;
    // A failed encoding is reported as a test failure, yet the offset line is still added.
    const auto gif = EncodeGif(DrawUnknownMarkerPicture(0xFF20C040), &error);
    if (!gif)
        ADD_FAILURE() << "sample ROM: PLM/B703.gif: " << error;
    else
        rom.Files().Set("PLM/B703.gif", std::string(gif->begin(), gif->end()));
    rom.Files().AddLine("PLM/plm_offset.txt", "B703 00 01");
}
