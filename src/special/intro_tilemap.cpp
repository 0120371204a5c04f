/*
 * Unpacks the white text's tilemap and font into editable arrays, packs an edited map again, and
 * finds the tokens to colour in the green text. The planner needs the block the loader returned as
 * well as the edited cells, because the bytes after the map come only from that block. It returns
 * bytes and their place and leaves the ROM untouched. The token search shares no state with the
 * rest.
 */
#include "special/intro_tilemap.h"

#include <algorithm>
#include <cctype>

#include "core/hex_address.h"
#include "platform/snes_colour.h"

IntroTilemapLoad LoadIntroTilemap(const CompressionSession& session, int romBase) {
    IntroTilemapLoad load;
    load.Block = LoadEditedBlock("Intro tilemap", session, romBase, kIntroTilemapPc, kIntroTilemapBytes);
    // Cells are stored low byte first: cell 33, at row 1 column 1, comes from bytes 66 and 67.
    for (int i = 0; i < kIntroTilemapCells; ++i)
        load.Map[i] = static_cast<uint16_t>(load.Block.Data[2 * i] | (load.Block.Data[2 * i + 1] << 8));
    return load;
}

IntroTilemapPlan PlanIntroTilemapSave(const std::vector<uint8_t>& block, const IntroTilemap& map) {
    IntroTilemapPlan plan;
    // The loop below stores 2,048 bytes by index, so a shorter block has to be refused first.
    if (block.size() < kIntroTilemapBytes) {
        plan.Refusal = "the intro tilemap was not loaded";
        return plan;
    }
    std::vector<uint8_t> data = block;
    for (int i = 0; i < kIntroTilemapCells; ++i) {
        data[2 * i] = static_cast<uint8_t>(map[i] & 0xFF);
        data[2 * i + 1] = static_cast<uint8_t>(map[i] >> 8);
    }
    int32_t size = 0;
    CompressionSizes sizes;
    RecompressData(data, plan.Write.Bytes, size, sizes);
    // A size of zero or less counts as failure; the bytes are cleared so that a refused plan
    // carries no partial output.
    if (size <= 0) {
        plan.Refusal = "the intro tilemap could not be compressed";
        plan.Write.Bytes.clear();
        return plan;
    }
    plan.Write.Pc = kIntroTilemapPc;
    return plan;
}

IntroFont LoadIntroFont(const CompressionSession& session, const RomReader& rom) {
    IntroFont font;
    constexpr size_t kSheetBytes = kIntroFontTiles * 16;
    const EditedBlock block =
        LoadEditedBlock("Intro font", session, rom.RomBase(), kIntroFontPc, kSheetBytes);
    font.Ok = block.Ok;
    font.Failure = block.Failure;
    font.Tiles = PixelMap(block.Data, TileFormat::Planar2bpp, kIntroFontTiles);
    // Starts at 1 so that colour 0 keeps its initial 0, black; an unreadable colour word also
    // becomes 0.
    for (int c = 1; c < 4; ++c)
        font.Colours[c] = LibraryRgbFromSnes(rom.Word(kIntroFontColoursPc + 2 * c).value_or(0));
    return font;
}

namespace {

// Every start of `token` in `text` (both upper case), from the left, not overlapping.
std::vector<int> Starts(const std::string& text, std::string_view token) {
    std::vector<int> starts;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + token.size()))
        starts.push_back(static_cast<int>(at));
    return starts;
}

} // namespace

IntroHighlight HighlightIntroTokens(std::string_view text) {
    IntroHighlight result;
    const std::string upper = UpperCase(text);
    const auto add = [&result](int start, int length, IntroTokenColour colour) {
        result.Spans.push_back({start, length, colour});
    };
    for (int at : Starts(upper, "<UNKNOWN>"))
        add(at, 9, IntroTokenColour::Unknown);
    const char* scenes[] = {"<MOVIE1>", "<MOVIE2>", "<MOVIE3>", "<MOVIE4>"};
    for (int k = 0; k < 4; ++k)
        for (int at : Starts(upper, scenes[k])) {
            add(at, 8, IntroTokenColour::Scene);
            result.LabelGrey[k] = true;
        }
    // In the delay search that follows, the token and its opening bracket take 8 characters, which
    // leaves four before offset 12: a delay ending in "[0010]" is coloured, a text ending in
    // "[10]" is not.
    for (int at : Starts(upper, "<CRLF>"))
        add(at, 6, IntroTokenColour::Yellow);
    // A delay token is complete when its closing bracket is its 13th character.
    for (int at : Starts(upper, "<DELAY>["))
        if (at + 12 < static_cast<int>(upper.size()) && upper[at + 12] == ']')
            add(at, 13, IntroTokenColour::Yellow);
    // Only the first "<WAIT>" and the first "<END>" are the tokens the game acts on.
    if (const size_t wait = upper.find("<WAIT>"); wait != std::string::npos) {
        add(static_cast<int>(wait), 6, IntroTokenColour::Scene);
        result.LabelGrey[4] = true;
    }
    if (const size_t end = upper.find("<END>"); end != std::string::npos) {
        add(static_cast<int>(end), 5, IntroTokenColour::Scene);
        result.LabelGrey[5] = true;
    }
    return result;
}
