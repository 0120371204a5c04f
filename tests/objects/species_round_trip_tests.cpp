// Edit, save, close and open the enemy editor again on the sample: the reopened editor shows the
// edit, and the whole ROM file differs from the original only in the edited field's bytes. The
// population entry reaches the ROM with Save Room.
#include <QScrollBar>

#include "species_form_fixture.h"
#include "support/main_window_driver.h"
#include "widgets/ColourKit.h"
#include <QAction>

namespace {

class SpeciesRoundTrip : public SpeciesFormTest {};

struct RoundTrip {
    const char* Name;
    std::function<void()> Prepare; // may be empty
    std::function<void(SpeciesForm&)> EditAndSave;
    bool SaveRoom;
    std::function<int64_t()> Pc; // where the edited field lies
    std::vector<uint8_t> Bytes;
    std::function<void(SpeciesForm&)> CheckReopened;
};

TEST_F(SpeciesRoundTrip, EachFieldChangesOnlyItsOwnBytes) {
    Open();
    ASSERT_FALSE(State().Document.Room().Enemies.Entries.empty());
    // The sample's enemy 0 is a $D93F, whose drops are the table it shares with $CEBF.
    ASSERT_EQ(Entry().Species, 0xD93F);
    const RoundTrip trips[] = {
        {"population entry",
         {},
         [](SpeciesForm& f) {
             TypeInto(f.EnemySpeed, "0042");
             Click(f.cmdSaveEnemy);
         },
         true,
         [this] { return State().Document.Room().Enemies.ListOffset + 12; },
         {0x42, 0x00},
         [](SpeciesForm& f) { EXPECT_EQ(f.EnemySpeed->text(), "0042"); }},
        {"species record",
         {},
         [](SpeciesForm& f) {
             TypeInto(f.Field(2), "0123"); // energy
             Click(f.cmdSaveDNA);
             Click(f.cmdCancelEnemy);
         },
         false,
         [this] { return SampleSpeciesRecordPc(Entry().Species) + 4; },
         {0x23, 0x01},
         [](SpeciesForm& f) { EXPECT_EQ(f.Field(2)->text(), "0123"); }},
        {"drop",
         {},
         [](SpeciesForm& f) {
             Click(f.EnemyExtraPage[3]);
             TypeInto(f.EnemyDrop1[3], "AB");
             Click(f.cmdSaveDrops);
             Click(f.cmdCancelEnemy);
         },
         false,
         [] { return SampleB4Pc(kSampleSharedDropsPointer) + 3; },
         {0xAB},
         [](SpeciesForm& f) { EXPECT_EQ(f.EnemyDrop1[3]->text(), "AB"); }},
        {"weakness",
         {},
         [](SpeciesForm& f) {
             Click(f.EnemyExtraPage[2]);
             ChooseRow(f.EnemyWeaknessType, 4);
             TypeInto(f.EnemyDamageValue, "5");
             Click(f.cmdSaveWeak);
             Click(f.cmdCancelEnemy);
         },
         false,
         [] { return SampleB4Pc(kSampleWeaknessPointer) + 4; },
         {0x05},
         [](SpeciesForm& f) {
             Click(f.EnemyExtraPage[2]);
             ChooseRow(f.EnemyWeaknessType, 4);
             EXPECT_EQ(f.EnemyDamageValue->text(), "5");
         }},
        {"palette colour",
         {},
         [](SpeciesForm& f) {
             Click(f.EnemyExtraPage[1]);
             Click(f.ColorLabel1[1]);
             StepBar(f.ColorScroll[1], -1); // green of colour 1 ($FFFF, saved without bit 15)
             Click(f.PaletteCommand1[0]);
             Click(f.cmdCancelEnemy);
         },
         false,
         [] { return kSampleSpeciesPalettePc + 2; },
         {0xDF, 0x7F},
         [](SpeciesForm& f) { EXPECT_EQ(f.ColorLabel1[1]->Colour(), QColor(248, 240, 248)); }},
        {"graphics set palette index",
         // The sample's state has no graphics set: point it at the sample's own set in memory,
         // as a saved pointer would.
         [this] {
             State().Document.RoomInPlace().Room.StatePointerValues.EnemyGFXPointer = kSampleGfxSetPointer;
         },
         [](SpeciesForm& f) {
             ShowActive(f);
             DoubleClickRow(f.AllowedSpeciesCounter, 0);
             TypeInto(f.EnemyPaletteIndex1[0], "9");
             Click(f.cmdSaveEnemy);
         },
         false,
         [] { return SampleB4Pc(kSampleGfxSetPointer) + 2; },
         {0x09, 0x00},
         [](SpeciesForm& f) { EXPECT_EQ(f.AllowedSpeciesCounter->item(0)->text(), "$0009"); }},
    };
    for (const RoundTrip& trip : trips) {
        SCOPED_TRACE(trip.Name);
        if (trip.Prepare) trip.Prepare();
        const std::vector<uint8_t> before = RomFile();
        {
            auto form = Form();
            trip.EditAndSave(*form);
        }
        if (trip.SaveRoom) {
            State().Housekeeping.SaveGraceTicks = 0;
            Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
        }
        auto reopened = Form();
        trip.CheckReopened(*reopened);
        EXPECT_TRUE(RomFile() == WithBytes(before, trip.Pc(), trip.Bytes));
    }
}

} // namespace
