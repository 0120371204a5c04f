#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/fresh_pages.h"

namespace {

// Storage that already has room is kept as it is (a buffer handed back for the next read or
// canvas is reused, not replaced); storage too small is replaced by exactly what is asked for,
// whose pages (mapped ahead, large ones too where asked) take a whole fill.
TEST(FreshStorage, ReserveReplacesOnlyStorageTooSmall) {
    constexpr std::size_t kFresh = kFreshStorageBytes / sizeof(uint32_t);
    constexpr std::size_t kLarge = 2 * kLargePageBytes / sizeof(uint32_t) + 1000;
    struct Case {
        const char* name;
        std::size_t capacity; // before
        std::size_t size;     // before, filled with 7
        std::size_t count;
        LargePages large;
        bool kept;
    };
    const Case cases[] = {
        {"nothing asked", 0, 0, 0, LargePages::No, true},
        {"exactly the room there is", 64, 64, 64, LargePages::No, true},
        {"less than there is", 64, 10, 12, LargePages::Yes, true},
        {"one more than there is", 64, 64, 65, LargePages::No, false},
        {"fresh pages", 16, 16, kFresh, LargePages::No, false},
        {"fresh pages, no large ones at that size", 0, 0, kFresh + 1, LargePages::Yes, false},
        {"large pages", 1, 1, kLarge, LargePages::Yes, false},
        {"large storage without large pages", 0, 0, kLarge, LargePages::No, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> storage;
        storage.reserve(c.capacity);
        storage.assign(c.size, 7);
        const uint32_t* before = storage.data();
        const std::size_t capacityBefore = storage.capacity();
        ReserveFreshStorage(storage, c.count, c.large);
        if (c.kept) {
            EXPECT_EQ(storage.data(), before) << c.name;
            EXPECT_EQ(storage.capacity(), capacityBefore) << c.name;
            EXPECT_EQ(storage, std::vector<uint32_t>(c.size, 7)) << c.name;
            continue;
        }
        EXPECT_EQ(storage.capacity(), c.count) << c.name;
        EXPECT_TRUE(storage.empty()) << c.name << ": the old elements are dropped";
        storage.resize(c.count);
        std::iota(storage.begin(), storage.end(), 1u);
        EXPECT_EQ(storage.front(), 1u) << c.name;
        EXPECT_EQ(storage.back(), static_cast<uint32_t>(c.count)) << c.name;
    }
}

// Storage that cannot be had leaves the old storage whole.
TEST(FreshStorage, ReserveThatCannotBeHadKeepsTheOldStorage) {
    std::vector<uint32_t> storage{1, 2, 3};
    const uint32_t* before = storage.data();
    EXPECT_ANY_THROW(ReserveFreshStorage(storage, storage.max_size() + 1, LargePages::Yes));
    EXPECT_EQ(storage.data(), before);
    EXPECT_EQ(storage, (std::vector<uint32_t>{1, 2, 3}));
}

} // namespace
