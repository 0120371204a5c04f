// The texts of room and state choice without windows: the room-name label, the state a list
// item names, the enemy bank of a room index and the frame of the state-condition panel.
#include <gtest/gtest.h>

#include "document/room_choice.h"

namespace {

TEST(RoomNameCaption, ShowsTheFirst28CharactersTrimmed) {
    struct Case {
        const char* name; // as mdb.txt keeps it: the blank after the key first
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {" Landing Site", " Landing Site", true},
        {"   Padded   ", " Padded", true},
        // 28 characters: the blank and 27 of the name; the rest is cut.
        {" 123456789012345678901234567890", " 123456789012345678901234567", true},
        // A name whose first 28 characters are blanks shows nothing of what follows them.
        {"                            Hidden", " (No Room Name For $7A1B2)", false},
        {"     ", " (No Room Name For $7A1B2)", false},
        {"", " (No Room Name For $7A1B2)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoomNameCaptionFor(c.name, "7A1B2"), (RoomNameCaption{c.text, c.enabled}));
    }
}

TEST(StateChoiceOfItem, TakesTheCodeAndTheWholeOccurrence) {
    struct Case {
        const char* item;
        std::optional<StateChoice> expected;
    };
    const Case cases[] = {
        {"E5E6 Default 1", StateChoice{0x78040, "E5E6", 1}},
        {"E612 Event is set 3", StateChoice{0x78040, "E612", 3}},
        // The tenth and later entries of one code keep every digit.
        {"E612 Event is set 10", StateChoice{0x78040, "E612", 10}},
        {"E629 Boss is dead 123", StateChoice{0x78040, "E629", 123}},
        // Items that name no state.
        {"E612 = Unknown State", std::nullopt},
        {"E612 Event 0", std::nullopt},
        {"E612 Event 1x", std::nullopt},
        {"E612 Event ", std::nullopt},
        {"E61", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(StateChoiceOfItem(0x78040, c.item), c.expected);
    }
}

TEST(EnemyBankLabel, A2FromIndex80OnlyWithTheFlagByte) {
    struct Case {
        const char* index;
        uint8_t flags;
        const char* label;
    };
    const Case cases[] = {
        {"7F", 0x00, "$A1"}, {"7F", 0x02, "$A1"}, {"80", 0x00, "$A1"}, {"80", 0x01, "$A2"},
        {"FF", 0x40, "$A2"}, {"", 0x02, "$A1"},   {"8", 0x02, "$A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " flags " + std::to_string(c.flags));
        EXPECT_EQ(EnemyBankLabelFor(c.index, c.flags), c.label);
    }
}

TEST(ConditionPanel, EachCodeShowsItsFrame) {
    using A = ConditionAddress;
    struct Case {
        const char* item;
        ConditionPanelView view;
    };
    const Case cases[] = {
        {"$E5E6", {kStandardStateFrame, "", "", "", "", A::Unchanged}},
        {"$FFB0", {kStandardStateFrame, "", "", "", "", A::Unchanged}},
        {"$E5EB", {kDoorFrame, "", "", "", "", A::Unchanged}},
        {"$E5FF", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"$E640", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"$E652", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"$E669", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"$E678", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"$E612", {kEventBossFrame, "Event State ", "Event", "", "", A::Unchanged}},
        {"$E629", {kEventBossFrame, "Boss State ", "Boss", "", "", A::Unchanged}},
        {"$FF77", {kRamCompareFrame, "", "", "Door", "=", A::Fixed078D}},
        {"$FF85", {kRamCompareFrame, "", "", "Event", "BIT", A::FixedD820}},
        {"$FF94", {kRamCompareFrame, "", "", "Value", "BIT", A::AddressBox}},
        {"$FFA2", {kRamCompareFrame, "", "", "Value", ">=", A::AddressBox}},
        {"$E6A0", {kCustomStateFrame, "", "", "", "", A::Unchanged}},
        // Only the last four characters count.
        {"xxE612", {kEventBossFrame, "Event State ", "Event", "", "", A::Unchanged}},
        {"", {kCustomStateFrame, "", "", "", "", A::Unchanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(ConditionPanelFor(c.item), c.view);
    }
}

TEST(ReentryGuard, OnlyTheOutermostEntryRunsAndLowersTheFlag) {
    bool running = false;
    {
        const ReentryGuard outer(running);
        EXPECT_TRUE(outer.Entered());
        EXPECT_TRUE(running);
        {
            const ReentryGuard inner(running);
            EXPECT_FALSE(inner.Entered());
        }
        EXPECT_TRUE(running) << "the inner guard must not lower the outer one's flag";
    }
    EXPECT_FALSE(running);

    bool raisedElsewhere = true; // as the tileset editor's save raises it
    {
        const ReentryGuard guard(raisedElsewhere);
        EXPECT_FALSE(guard.Entered());
    }
    EXPECT_TRUE(raisedElsewhere);
}

} // namespace
