/*
 * Builds the load station data of the sample image: a pointer, the table of eight list addresses,
 * the lists and the station limit. The address and word formulas are separate pure functions, so
 * expected values can be computed without reading the image.
 */
#include "support/sample_rom_stations.h"

#include <vector>

namespace {

constexpr int kCounts[8] = {19, 19, 23, 18, 20, 18, 17, 17};

void PutWord(std::vector<uint8_t>& out, uint16_t w) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

} // namespace

int64_t SampleStationListPc(int area) {
    int64_t pc = kSampleStationListsPc;
    // Skips the 14-byte entries of the areas before this one: area 1 starts at $5010 + 14 x 19 =
    // $511A.
    for (int a = 0; a < area; ++a)
        pc += 14 * kCounts[a];
    return pc;
}

uint16_t SampleStationWord(int area, int index, int word) {
    // The parts never overlap for the counts above: area 2, entry 22, word 6 gives $2166.
    return static_cast<uint16_t>(0x1000 * area + 0x10 * index + word);
}

void AddSampleStations(SampleRom& rom) {
    std::vector<uint8_t> pointer;
    PutWord(pointer, static_cast<uint16_t>(0x8000 + (kSampleStationTablePc & 0x7FFF)));
    rom.Place(0x004458, pointer, "load station table pointer");
    std::vector<uint8_t> table;
    std::vector<uint8_t> lists;
    for (int a = 0; a < 8; ++a) {
        PutWord(table, static_cast<uint16_t>(0x8000 + (SampleStationListPc(a) & 0x7FFF)));
        for (int i = 0; i < kCounts[a]; ++i)
            for (int k = 0; k < 7; ++k)
                PutWord(lists, SampleStationWord(a, i, k));
    }
    rom.Place(kSampleStationTablePc, table, "load station table");
    rom.Place(kSampleStationListsPc, lists, "load station lists");
    std::vector<uint8_t> limit;
    PutWord(limit, 7);
    rom.Place(0x020D0D, limit, "load station limit");
}
