// Which entries of an enemy population follow a dragged one: the species table and its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "room/possessors.h"

namespace {

// An ordinary species that no rule names.
constexpr uint16_t kPlain = 0xCEBF;

// One population entry reduced to the fields the table varies; ListOf adds the position. S and
// Speed fill it by position, so reordering the fields would silently swap Special and Speed.
struct Part {
    uint16_t Species = kPlain;
    uint16_t Special = 0;
    uint16_t Speed = 0;
};

// Keeps the order of the parts, so an index in a table row is also the index in the result. X and
// Y come from that index, entry 3 landing at 0x103 and 0x203, so each entry has its own place and
// a moved one can be told from one that stayed.
std::vector<EnemyPopulationEntry> ListOf(const std::vector<Part>& parts) {
    std::vector<EnemyPopulationEntry> entries;
    for (size_t i = 0; i < parts.size(); ++i) {
        EnemyPopulationEntry entry;
        entry.Species = parts[i].Species;
        entry.Special = parts[i].Special;
        entry.Speed = parts[i].Speed;
        entry.X = static_cast<uint16_t>(0x100 + i);
        entry.Y = static_cast<uint16_t>(0x200 + i);
        entries.push_back(entry);
    }
    return entries;
}

struct FollowerCase {
    // Becomes the last part of the test's name, so googletest needs it unique within the table and
    // free of spaces and punctuation.
    const char* Name;
    std::vector<Part> List;
    // May lie outside List, as in the rows that drag 2 of two entries or -1.
    int Dragged;
    std::vector<int> Followers; // in any order
};

class PossessorRules : public ::testing::TestWithParam<FollowerCase> {};

TEST_P(PossessorRules, SelectTheLinkedEntries) {
    const FollowerCase& c = GetParam();
    std::vector<int> found = PossessorFollowers(ListOf(c.List), c.Dragged);
    // Both sides are sorted because the order of followers is not part of the expectation. Repeats
    // are kept, so an entry returned twice still fails.
    std::sort(found.begin(), found.end());
    std::vector<int> expected = c.Followers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

const Part P{};
Part S(uint16_t species, uint16_t special = 0, uint16_t speed = 0) {
    return {species, special, speed};
}
Part Speed(uint16_t species, uint16_t speed) {
    return {species, 0, speed};
}

// Rows sharing a species vary one input to show what decides. For 0xD4BF it is Special: 0x2000
// pulls the next entry, 0x2400 the previous one and 0x0400 both, and at the end of the list there
// is no next entry to pull. For 0xE8BF it is Speed: 2 pulls nothing, 1 the next entry if it is
// 0xE8BF too, 0 the previous one. For 0xF07F an entry with Speed 2 placed before the first one
// with Speed 0 stays behind.
INSTANTIATE_TEST_SUITE_P(
    Table, PossessorRules,
    ::testing::Values(
        FollowerCase{"PlainEnemyAlone", {P, P, P}, 1, {}},
        FollowerCase{"TwinsPullEveryTwinAlsoOfASecondEnemy",
                     {S(0xD07F), P, S(0xD0BF), S(0xD07F), S(0xD0BF)},
                     0,
                     {2, 3, 4}},
        FollowerCase{"TwinFollowedByAttachedPartOnlyTwinRule", {S(0xD07F), S(0xEAFF), S(0xD0BF)}, 0, {2}},
        FollowerCase{"PairedAtZeroSpecialZeroPullsNext", {S(0xD4BF), P}, 0, {1}},
        FollowerCase{"PairedAtLastWith2000PullsNothing", {P, S(0xD4BF, 0x2000)}, 1, {}},
        FollowerCase{"Paired2000PullsNextOfAnySpecies", {P, S(0xD4BF, 0x2000), S(0xE4BF)}, 1, {2}},
        FollowerCase{"Paired2400PullsPreviousOnly", {P, S(0xD4BF, 0x2400), P}, 1, {0}},
        FollowerCase{"Paired0400PullsBoth", {P, S(0xD4BF, 0x0400), P}, 1, {0, 2}},
        FollowerCase{"FourPartGroupAWalks", {S(0xDE3F), P, S(0xDEFF), S(0xE4BF), S(0xDE7F)}, 4, {0, 2}},
        FollowerCase{"FourPartGroupBWalks", {S(0xE57F), S(0xDE3F), S(0xE4FF), S(0xE53F)}, 0, {2, 3}},
        FollowerCase{"ChainHeadFirst", {P, P, P, P, S(0xE63F), S(0xE63F), S(0xE67F)}, 4, {5, 6}},
        FollowerCase{"ChainMiddle", {P, P, P, P, S(0xE63F), S(0xE63F), S(0xE67F)}, 5, {4, 6}},
        FollowerCase{"ChainTail", {P, P, P, P, S(0xE63F), S(0xE63F), S(0xE67F)}, 6, {4, 5}},
        FollowerCase{"ChainTailIgnoresOtherSpecies", {P, P, S(0xE67F)}, 2, {}},
        FollowerCase{"PendulumSpeed2Alone", {S(0xE8BF), S(0xE8BF, 0, 2), S(0xE8BF)}, 1, {}},
        FollowerCase{"PendulumSpeed1PullsNextPendulum", {S(0xE8BF), Speed(0xE8BF, 1), S(0xE8BF)}, 1, {2}},
        FollowerCase{"PendulumSpeed1IgnoresNextOfOtherSpecies", {S(0xE8BF), Speed(0xE8BF, 1), P}, 1, {}},
        FollowerCase{"PendulumSpeed0PullsPreviousPendulum", {S(0xE8BF), S(0xE8BF), S(0xE8BF)}, 1, {0}},
        FollowerCase{"AttachedPartAtZeroAlone", {S(0xEAFF), P}, 0, {}},
        FollowerCase{"AttachedPartPullsPreviousOfAnySpecies", {P, P, S(0xE4BF), S(0xEB7F)}, 3, {2}},
        FollowerCase{"PlainEnemyPullsItsAttachedPart", {P, P, P, P, P, P, P, P, S(0xEBFF)}, 7, {8}},
        FollowerCase{"PlainEnemyLooksOnlyForward", {P, P, P, P, P, P, S(0xEAFF), P}, 7, {}},
        FollowerCase{"SegmentsFollowTheirHead",
                     {P, P, P, Speed(0xF07F, 0), Speed(0xF07F, 2), Speed(0xF07F, 4), Speed(0xF07F, 6)},
                     5,
                     {3, 4, 6}},
        FollowerCase{"SegmentBeforeEveryHeadNeverFollows",
                     {Speed(0xF07F, 2), Speed(0xF07F, 0), Speed(0xF07F, 2)},
                     1,
                     {2}},
        FollowerCase{
            "SegmentsOfEveryGroupAreTested",
            {Speed(0xF07F, 0), Speed(0xF07F, 2), P, Speed(0xF07F, 0), Speed(0xF07F, 2), Speed(0xF07F, 2)},
            0,
            {1, 3, 4}},
        FollowerCase{"DraggedOutsideTheList", {S(0xD07F), S(0xD07F)}, 2, {}},
        FollowerCase{"NegativeIndex", {S(0xD07F), S(0xD07F)}, -1, {}}, FollowerCase{"EmptyList", {}, 0, {}}),
    [](const ::testing::TestParamInfo<FollowerCase>& info) { return std::string(info.param.Name); });

TEST(MovePossessors, FollowersTakeTheDraggedPositionAndOthersKeepTheirs) {
    std::vector<EnemyPopulationEntry> entries = ListOf({P, S(0xE63F), S(0xE63F), S(0xE67F), P});
    entries[1].X = 0xFFF0; // left of the room: the word is copied as it is
    entries[1].Y = 0x0040;
    // Copied after the dragged entry got its new position, so comparing entry 1 with it checks
    // that the call leaves that entry alone.
    const std::vector<EnemyPopulationEntry> before = entries;

    // The dragged entry must already hold its new position, since that is what the followers copy.
    // Entries 1 to 3 form a chain, so 2 and 3 move while the plain entries at 0 and 4 stay.
    const std::vector<int> followers = MovePossessors(entries, 1);

    EXPECT_EQ(followers.size(), 2u);
    for (int i : {2, 3}) {
        EXPECT_EQ(entries[static_cast<size_t>(i)].X, 0xFFF0) << i;
        EXPECT_EQ(entries[static_cast<size_t>(i)].Y, 0x0040) << i;
        EXPECT_EQ(entries[static_cast<size_t>(i)].Species, before[static_cast<size_t>(i)].Species) << i;
    }
    EXPECT_EQ(entries[0], before[0]);
    EXPECT_EQ(entries[1], before[1]);
    EXPECT_EQ(entries[4], before[4]);
}

TEST(MovePossessors, OutsideTheListChangesNothing) {
    // These two would pull each other if either were dragged, so an unchanged list shows that
    // index 5 was turned away, not that no rule applied.
    std::vector<EnemyPopulationEntry> entries = ListOf({S(0xD07F), S(0xD07F)});
    const std::vector<EnemyPopulationEntry> before = entries;
    EXPECT_TRUE(MovePossessors(entries, 5).empty());
    EXPECT_EQ(entries, before);
}

} // namespace
