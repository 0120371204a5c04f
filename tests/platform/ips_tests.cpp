// The IPS codec on byte vectors: a created patch applied to the original gives the changed file,
// its records take the shapes the format asks for, and damaged patches are refused whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ips.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The generator's sequence is laid down by the standard, so one seed gives the same bytes on every
// platform and a failure can be repeated. Each byte keeps the low 8 bits of one draw.
Bytes Random(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// The string's closing zero is not copied, so Text("PATCH") is exactly 5 bytes.
Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Record {
    uint32_t offset;
    uint32_t size; // the run's count for a run
    bool run;
};

// The records of a well-formed patch, read here independently of the codec.
std::vector<Record> Records(const Bytes& patch, size_t* cutAt = nullptr) {
    std::vector<Record> records;
    // Reading begins behind the five bytes of "PATCH". There are no bounds checks, so the patch
    // must hold an "EOF" where a record could start; without it the loop reads past the end.
    size_t at = 5;
    while (!(patch[at] == 'E' && patch[at + 1] == 'O' && patch[at + 2] == 'F')) {
        Record r{static_cast<uint32_t>(patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2]),
                 static_cast<uint32_t>(patch[at + 3] << 8 | patch[at + 4]), false};
        // A size field of 0 marks a run, which takes 8 bytes: 3 of offset, 2 of zero size, 2 of
        // count and 1 of value.
        if (r.size == 0) {
            r.run = true;
            r.size = static_cast<uint32_t>(patch[at + 5] << 8 | patch[at + 6]);
            at += 8;
        } else {
            at += 5 + r.size;
        }
        records.push_back(r);
    }
    // The index just past "EOF", where the optional three-byte length begins. It equals the patch
    // size when there is no length.
    if (cutAt) *cutAt = at + 3;
    return records;
}

// The ASSERT lines leave only this helper, so a calling test goes on after a failure here.
void ExpectRoundTrip(const Bytes& original, const Bytes& changed) {
    const IpsResult patch = CreateIps(original, changed);
    ASSERT_TRUE(patch.ok) << patch.error;
    const IpsResult applied = ApplyIps(original, patch.bytes);
    ASSERT_TRUE(applied.ok) << applied.error;
    EXPECT_EQ(applied.bytes, changed);
}

TEST(IpsCodecTest, GrowthByABankOfFFIsOneRun) {
    const Bytes original = Random(0x20000, 1);
    Bytes changed = original;
    // Only the added bytes are filled with 0xFF. The first 0x20000 stay equal, so the sole
    // difference is the new tail and one run can describe it.
    changed.resize(original.size() + 0x8000, 0xFF);
    ExpectRoundTrip(original, changed);
    const Bytes patch = CreateIps(original, changed).bytes;
    const std::vector<Record> records = Records(patch);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].run);
    EXPECT_EQ(records[0].offset, 0x20000u);
    EXPECT_EQ(records[0].size, 0x8000u);
    // "PATCH" is 5 bytes, the run record 8 and "EOF" 3, so 16 in all. A file that grew gets no
    // length at the end.
    EXPECT_EQ(patch.size(), 5u + 8 + 3);
}

TEST(IpsCodecTest, AShorterFileCarriesItsLength) {
    const Bytes original = Random(0x10000, 2);
    Bytes changed(original.begin(), original.begin() + 0x9000);
    // Flipping a bit is sure to change the byte, while a fixed value could match the random one.
    // The patch then carries both a record and a length.
    changed[0x100] ^= 1;
    ExpectRoundTrip(original, changed);
    const Bytes patch = CreateIps(original, changed).bytes;
    size_t cutAt = 0;
    Records(patch, &cutAt);
    ASSERT_EQ(patch.size(), cutAt + 3);
    // The length is written high byte first: 0x9000 becomes 00 90 00.
    EXPECT_EQ(Bytes(patch.begin() + static_cast<std::ptrdiff_t>(cutAt), patch.end()),
              (Bytes{0x00, 0x90, 0x00}));
    ExpectRoundTrip(original, {}); // cut to nothing
}

TEST(IpsCodecTest, NoRecordStartsAtTheOffsetThatReadsEof) {
    const Bytes original = Random(0x470000, 3);
    // A record at $454F46 would begin with the bytes "EOF" and end the patch early. The second
    // start lies 0xFFFF before it, so a first record of the greatest size would end just short of
    // that offset and the next would begin on it.
    for (const size_t first : {size_t{kIpsEofOffset}, size_t{kIpsEofOffset} - 0xFFFF}) {
        Bytes changed = original;
        // A changed stretch starting at (or reaching a split at) $454F46, and a run starting there.
        for (size_t i = first; i < first + 0x10020; ++i)
            changed[i] ^= 0x33;
        Bytes runChanged = original;
        std::fill(runChanged.begin() + kIpsEofOffset, runChanged.begin() + kIpsEofOffset + 0x40, 0xEE);
        for (const Bytes& target : {changed, runChanged}) {
            ExpectRoundTrip(original, target);
            for (const Record& r : Records(CreateIps(original, target).bytes))
                EXPECT_NE(r.offset, kIpsEofOffset);
        }
    }
}

TEST(IpsCodecTest, AChangedRunLongerThanFFFFIsSplit) {
    const Bytes original(0x30000, 0x00);
    Bytes changed = Random(0x30000, 4);
    ExpectRoundTrip(original, changed);
    for (const Record& r : Records(CreateIps(original, changed).bytes))
        EXPECT_LE(r.size, 0xFFFFu);
    Bytes filled(0x30000, 0x7E); // one byte over and over: runs of at most $FFFF
    ExpectRoundTrip(original, filled);
    // 0x30000 is 196608 bytes. Three runs of 65535 cover 196605, and a fourth takes the last 3.
    EXPECT_EQ(Records(CreateIps(original, filled).bytes).size(), 4u);
}

TEST(IpsCodecTest, ScatteredChangesRoundTrip) {
    const Bytes original = Random(0x40000, 5);
    Bytes changed = original;
    std::mt19937 random(6);
    // Positions may repeat and a new value may equal the old one, so up to 500 bytes really
    // differ.
    for (int i = 0; i < 500; ++i)
        changed[random() % changed.size()] = static_cast<uint8_t>(random());
    ExpectRoundTrip(original, changed);
    ExpectRoundTrip(original, original); // nothing changed: "PATCH" "EOF"
    EXPECT_EQ(CreateIps(original, original).bytes, Text("PATCHEOF"));
}

TEST(IpsCodecTest, FilesOver16MiBAreRefused) {
    // One byte over the limit. It must be refused both as the changed file and as the original.
    const Bytes big(kIpsMaxFileSize + 1, 0);
    const Bytes small(16, 0);
    EXPECT_FALSE(CreateIps(small, big).ok);
    EXPECT_FALSE(CreateIps(big, small).ok);
}

TEST(IpsReaderTest, EveryTruncationIsRefused) {
    const Bytes original = Random(0x1000, 7);
    Bytes changed = original;
    changed[10] = 0;
    std::fill(changed.begin() + 0x200, changed.begin() + 0x300, 0xAA);
    // Growing the file keeps the length off the end of the patch, so its last byte is the F of
    // "EOF" and each shorter prefix is incomplete. With a length, the prefix ending at "EOF" would
    // be a valid patch and the loop below would fail on it.
    changed.resize(0x1100, 0x11);
    const Bytes patch = CreateIps(original, changed).bytes;
    for (size_t length = 0; length < patch.size(); ++length) {
        const IpsResult result =
            ApplyIps(original, Bytes(patch.begin(), patch.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_FALSE(result.ok) << length;
        EXPECT_TRUE(result.bytes.empty());
        EXPECT_NE(result.error.find('$'), std::string::npos) << result.error;
    }
}

TEST(IpsReaderTest, DamagedPatchesAreRefusedWithTheOffset) {
    const Bytes original(0x100, 0);
    // Offset 0x10, size 2, data AB CD. Behind "PATCH" it fills patch offsets 5 to 11, so "EOF" is
    // due at $0C and ends before $0F, which gives the offsets expected below.
    const Bytes record = {0x00, 0x00, 0x10, 0x00, 0x02, 0xAB, 0xCD};
    struct Case {
        const char* what;
        Bytes patch;
        const char* offset;
    };
    const std::vector<Case> cases = {
        {"no PATCH", Concat({Text("PATCX"), record, Text("EOF")}), "$000000"},
        {"no EOF", Concat({Text("PATCH"), record}), "$00000C"},
        {"junk after EOF", Concat({Text("PATCH"), record, Text("EOF"), {1, 2}}), "$00000F"},
        {"junk after the length", Concat({Text("PATCH"), record, Text("EOF"), {0, 0, 8, 0}}), "$00000F"},
        {"run of 0", Concat({Text("PATCH"), {0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0xFF}, Text("EOF")}),
         "$000005"},
        {"cut beyond the end", Concat({Text("PATCH"), Text("EOF"), {0x00, 0x02, 0x00}}), "$000008"},
    };
    for (const Case& c : cases) {
        const IpsResult result = ApplyIps(original, c.patch);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.error.find(c.offset), std::string::npos) << c.what << ": " << result.error;
    }
    // A length of 0x11 cuts between the record's two bytes: AB at 0x10 stays and CD at 0x11 goes,
    // so the cut comes after the records are applied.
    const IpsResult good =
        ApplyIps(original, Concat({Text("PATCH"), record, Text("EOF"), {0x00, 0x00, 0x11}}));
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.bytes.size(), 0x11u);
    EXPECT_EQ(good.bytes[0x10], 0xAB);
}

} // namespace
