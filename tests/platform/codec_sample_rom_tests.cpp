#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>

#include "platform/codec.h"
#include "support/codec_samples.h"
#include "support/sample_rom.h"

// Kept apart from the codec's own tests, which also build on their own without the sample ROM
// (see tests/CMakeLists.txt).

namespace {

using codec_samples::Fnv1a;
using codec_samples::kFnvStart;

// The sample ROM's blocks, found by a digest of their content: blocks other code adds later
// are not in the table and are left out; most of the table must still be found.
TEST(CodecGolden, StreamsOfTheSampleRomBlocksAreUnchanged) {
    struct Known {
        uint64_t data;
        uint64_t stream;
    };
    const Known known[] = {
        {0x0d8381fe862137a9ull, 0xba8486ad628d41a8ull},
        {0x234d11c823df35e5ull, 0x981e9c6711d739cdull},
        {0x2794fe480184b11bull, 0x747ced8944eef315ull},
        {0x45731d48f6cc9d8cull, 0x065baa005c3aa8c5ull},
        {0x5857f60d531c0b1eull, 0x260ab3073ec37affull},
        {0x7387bd84d56a23a9ull, 0xf224bb5729e3719eull},
        {0xb43dd254db77a7a5ull, 0x4cdf98bb5437064dull},
        {0xc1f14d83be9667e2ull, 0x9c83949938c077b9ull},
        {0xc69406e6575c0a25ull, 0x16132e4e870db54dull},
        {0xdbf87d5abd7eb9a5ull, 0x4b1255385077a40dull},
        {0xed8517ff6354301cull, 0x881fbdaa9dc558faull},
        // The numbered tile sheets (tilesets 0-3 and 26, CRE) and the special graphics.
        {0x4bfe748e28dcefd3ull, 0xc88a21f0863190a0ull},
        {0xee69c606c07f2b2bull, 0x604c3057300cd3b0ull},
        {0xa8936ab18065d37bull, 0xf62b607a3b55c026ull},
        {0x4fd3489cf9b0de65ull, 0xc551cc4c23685488ull},
        {0x9cd7f16bd4058b35ull, 0x768397559aa94518ull},
        {0x33f6417f9ca46cbfull, 0x4f638bc68e15ee98ull},
        {0x65a2d9559e043565ull, 0x501e6a56a3616af1ull},
    };
    const SampleRom rom = BuildDefaultSampleRom();
    ASSERT_TRUE(rom.Errors().empty());
    std::set<size_t> found;
    std::string actual;
    for (const PlacedBlock& block : rom.Blocks()) {
        const uint64_t data = Fnv1a(kFnvStart, block.data);
        const uint64_t stream = Fnv1a(kFnvStart, CompressBlock(block.data));
        char line[64];
        std::snprintf(line, sizeof line, "{0x%016llxull, 0x%016llxull},\n",
                      static_cast<unsigned long long>(data), static_cast<unsigned long long>(stream));
        actual += line;
        for (size_t k = 0; k < std::size(known); ++k)
            if (known[k].data == data) {
                found.insert(k);
                EXPECT_EQ(known[k].stream, stream) << block.label;
            }
    }
    EXPECT_GE(found.size() * 4, std::size(known) * 3) << actual;
}

} // namespace
