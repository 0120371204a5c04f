// The main window's page sections: the twip layout, and the toggles and option buttons that
// drive it in the window.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/twips.h"
#include "document/AppState.h"
#include "document/page_sections.h"
#include "main_window_fixture.h"
#include "support/main_window_driver.h"
#include "widgets/control_habits.h"

namespace {

// Collects the top of every section on one page, in column order and in twips. One comparison of
// the result then shows at once which sections moved and which stayed, so a wrong shift anywhere
// in the column fails the test.
std::vector<int> Tops(const PageSections& layout, int page) {
    std::vector<int> tops;
    for (const PageSection& section : layout.Pages[static_cast<size_t>(page)])
        tops.push_back(section.Top);
    return tops;
}

// Checks the arithmetic that the later tests build on. Sections are stacked with a gap of 45
// twips: the one at 3450 is 1200 tall, so the next starts at 3450 + 1200 + 45 = 4695.
TEST(PageSectionsModel, OpenColumnsAndWindowHeights) {
    PageSections layout = NewPageSections(75);
    SwitchPage(layout, 0);
    EXPECT_EQ(ColumnHeight(layout, 0), 9630);
    // The window is the open column plus the amount given to NewPageSections plus a fixed 1235,
    // here 9630 + 75 + 1235 = 10940. Layouts made without an argument add just the 1235.
    EXPECT_EQ(layout.WindowHeight, 9630 + 75 + 1235);
    EXPECT_EQ(Tops(layout, 0), (std::vector<int>{0, 1350, 3450, 4695}));
    EXPECT_EQ(layout.Pages[1][3].Caption, "Music / SFX");
    EXPECT_EQ(layout.Pages[2][5].Caption, "Debug Stuff");
    // Every switch sets the width, whatever it was.
    for (int page : {1, 2, 0, 2}) {
        // A width that no page uses is planted before the switch, so the check fails if SwitchPage
        // leaves the old value alone.
        layout.WindowWidth = 1;
        SwitchPage(layout, page);
        EXPECT_EQ(layout.WindowWidth, 3810) << page;
        EXPECT_EQ(layout.WindowHeight, ColumnHeight(layout, page) + 75 + 1235) << page;
    }
}

// Follows one section through collapse, a repeated collapse and reopening. The toggle takes the
// page, the place on it and the new value, where 1 collapses and 0 opens. Reopening has to restore
// the starting numbers exactly, or errors would pile up with each click.
TEST(PageSectionsModel, CollapsingMovesTheSectionsBelowAndTheWindow) {
    PageSections layout = NewPageSections();
    SwitchPage(layout, 0);
    const int window = layout.WindowHeight;
    const SectionToggleResult collapsed = ChangeSectionToggle(layout, 0, 1, 1, false);
    EXPECT_TRUE(collapsed.HasSection);
    // Moved is the signed change in height. The section goes from 2055 open to its band of 345, so
    // 345 - 2055 = -1710, and the sections below and the window shift by that same amount.
    EXPECT_EQ(collapsed.Moved, -1710);
    EXPECT_EQ(Tops(layout, 0), (std::vector<int>{0, 1350, 3450 - 1710, 4695 - 1710}));
    EXPECT_EQ(layout.Pages[0][1].Height, 345);
    EXPECT_EQ(layout.WindowHeight, window - 1710);
    // The state is kept as text, "1" for collapsed and "0" for open. Page 0, place 1 is found at
    // index 1, while page 2, place 2 is found at index 22 further down.
    EXPECT_EQ(layout.Flags[1], "1");
    // The same value again moves nothing.
    EXPECT_EQ(ChangeSectionToggle(layout, 0, 1, 1, false).Moved, 0);
    (void)ChangeSectionToggle(layout, 0, 1, 0, false);
    EXPECT_EQ(Tops(layout, 0), (std::vector<int>{0, 1350, 3450, 4695}));
    EXPECT_EQ(layout.WindowHeight, window);
    EXPECT_EQ(layout.Flags[1], "0");

    // "MDB Tools" on "ROM Stuff": the three below move up 1215.
    SwitchPage(layout, 2);
    const std::vector<int> before = Tops(layout, 2);
    (void)ChangeSectionToggle(layout, 2, 2, 1, false);
    const std::vector<int> after = Tops(layout, 2);
    // The collapsed section is number 2, so it and the two above it keep their tops. With k at 3,
    // 4 and 5 the top drops by 1215.
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(after[k], before[k] - (k > 2 ? 1215 : 0)) << k;
    EXPECT_EQ(layout.Flags[22], "1");
}

// The places tried lie past the last section of their page: pages 0 and 1 have four sections and
// page 2 has six, counted from 0. Such a toggle must report HasSection as false and leave the
// flags, the tops and the window height untouched.
TEST(PageSectionsModel, APlaceWithoutASectionChangesNothing) {
    PageSections layout = NewPageSections();
    SwitchPage(layout, 1);
    // This is a full copy taken before the loop, so the checks compare against the untouched
    // layout and a change made by an earlier pair would still show up in later rounds.
    const PageSections before = layout;
    for (const auto& [page, place] :
         std::vector<std::pair<int, int>>{{0, 4}, {0, 9}, {1, 8}, {2, 6}, {2, 10}}) {
        EXPECT_FALSE(ChangeSectionToggle(layout, page, place, 1, false).HasSection) << page << "/" << place;
        EXPECT_EQ(layout.WindowHeight, before.WindowHeight);
        EXPECT_EQ(layout.Flags, before.Flags);
        EXPECT_EQ(Tops(layout, page), Tops(before, page));
    }
}

// Hiding comes before the page switch, so the window is first sized to the short column: 7830 +
// 1235 = 9065. Showing the section adds 1725 to both the page and the window, giving 9555 and
// 10790.
TEST(PageSectionsModel, TheHiddenLastSectionOfRomStuff) {
    PageSections layout = NewPageSections();
    HideLastSection(layout);
    SwitchPage(layout, 2);
    EXPECT_TRUE(LastSectionHidden(layout));
    EXPECT_EQ(ColumnHeight(layout, 2), 7830);
    EXPECT_EQ(layout.WindowHeight, 7830 + 1235);
    // The result tells whether the section was actually revealed. A second call returns false and
    // must not add the 1725 again.
    EXPECT_TRUE(ShowHiddenSection(layout));
    EXPECT_EQ(layout.PageHeight[2], 7830 + 1725);
    EXPECT_EQ(layout.PageHeight[2], ColumnHeight(layout, 2));
    EXPECT_EQ(layout.WindowHeight, 7830 + 1725 + 1235);
    EXPECT_FALSE(ShowHiddenSection(layout)) << "shown already: nothing";
    EXPECT_EQ(layout.PageHeight[2], 7830 + 1725);

    // Another page shown: only the page grows.
    PageSections other = NewPageSections();
    HideLastSection(other);
    SwitchPage(other, 0);
    const int window = other.WindowHeight;
    EXPECT_TRUE(ShowHiddenSection(other));
    // The window follows the column on display, which is page 0 here, so growth on page 2 must not
    // resize it.
    EXPECT_EQ(other.WindowHeight, window);
}

// RaiseOpenHeight can enlarge a section but not shrink it. The cases are an open section, a
// request that is too small or equal, an index or page out of range, a collapsed section and the
// hidden one.
TEST(PageSectionsModel, AContentThatNeedsMoreRaisesTheOpenHeight) {
    PageSections layout = NewPageSections();
    SwitchPage(layout, 1);
    const int window = layout.WindowHeight;
    const std::vector<int> tops = Tops(layout, 1);
    // "Room State Pointers" (4815) opens at 6345: the two below move down 1530, the window grows.
    RaiseOpenHeight(layout, 1, 1, 6345);
    EXPECT_EQ(layout.Pages[1][1].OpenHeight, 6345);
    // An open section takes the new height at once, so Height equals OpenHeight. The growth of
    // 6345 - 4815 = 1530 then reaches the lower tops, the page height and the window.
    EXPECT_EQ(layout.Pages[1][1].Height, 6345);
    EXPECT_EQ(Tops(layout, 1), (std::vector<int>{tops[0], tops[1], tops[2] + 1530, tops[3] + 1530}));
    EXPECT_EQ(layout.PageHeight[1], ColumnHeight(layout, 1));
    EXPECT_EQ(layout.WindowHeight, window + 1530);
    // Less than it opens at already changes nothing.
    const PageSections raised = layout;
    RaiseOpenHeight(layout, 1, 1, 4000);
    // 2295 is exactly what this section already opens at, so this covers the equal case next to
    // the smaller one above.
    RaiseOpenHeight(layout, 1, 0, 2295);
    for (const auto& [page, index] : std::vector<std::pair<int, int>>{{1, 4}, {1, -1}, {3, 0}, {-1, 0}})
        RaiseOpenHeight(layout, page, index, 9000);
    EXPECT_EQ(Tops(layout, 1), Tops(raised, 1));
    EXPECT_EQ(layout.Pages[1][0].OpenHeight, 2295);
    EXPECT_EQ(layout.WindowHeight, raised.WindowHeight);

    // A collapsed section keeps its band and nothing moves; it opens at the new height.
    (void)ChangeSectionToggle(layout, 1, 0, 1, false);
    const std::vector<int> collapsed = Tops(layout, 1);
    RaiseOpenHeight(layout, 1, 0, 3000);
    // While collapsed, Height stays at the 345 band and just the stored open height changes.
    // Opening then moves things by 3000 - 345 = 2655, which shows that the raised value was kept.
    EXPECT_EQ(layout.Pages[1][0].Height, 345);
    EXPECT_EQ(Tops(layout, 1), collapsed);
    EXPECT_EQ(ChangeSectionToggle(layout, 1, 0, 0, false).Moved, 3000 - 345);
    // So does the hidden last section of "ROM Stuff".
    HideLastSection(layout);
    // Raising the height must not reveal the section. The new 1800 takes effect when
    // ShowHiddenSection runs.
    RaiseOpenHeight(layout, 2, 5, 1800);
    EXPECT_TRUE(LastSectionHidden(layout));
    EXPECT_TRUE(ShowHiddenSection(layout));
    EXPECT_EQ(layout.Pages[2][5].Height, 1800);
}

// The last argument of ChangeSectionToggle marks loading. With it set, a toggle on page 1 updates
// the page height but leaves the window as it was, while one on page 0 still resizes the window,
// even though each page is on display when toggled.
TEST(PageSectionsModel, WhileLoadingOnlyTheFirstPageMovesTheWindow) {
    PageSections layout = NewPageSections();
    SwitchPage(layout, 1);
    const int window = layout.WindowHeight;
    (void)ChangeSectionToggle(layout, 1, 0, 1, true);
    EXPECT_EQ(layout.WindowHeight, window);
    EXPECT_EQ(layout.PageHeight[1], ColumnHeight(layout, 1));
    SwitchPage(layout, 0);
    (void)ChangeSectionToggle(layout, 0, 0, 1, true);
    EXPECT_EQ(layout.WindowHeight, ColumnHeight(layout, 0) + 1235);
}

// --- The window -------------------------------------------------------------------------------

// The pages as an opened ROM leaves them: with no ROM they wait for one.
class PageSectionsWindow : public MainWindowTest {
  protected:
    // The base setup has to run first, since it provides the window that Main() returns. The
    // controls are then enabled without opening a ROM, so the tests can click them.
    void SetUp() override {
        MainWindowTest::SetUp();
        Main().EnableRomControls(true, false);
    }
};

int Px(int twips) {
    return TwipsToPixels(twips);
}

// Repeats the model's collapse of section 1 with real clicks and checks that frames, tags, arrow
// and window height follow the layout. The second click must bring back the starting positions.
TEST_F(PageSectionsWindow, TheTogglesCollapseAndOpenSections) {
    Vorna& main = Main();
    Drive(main).Find<QRadioButton>("PageOption", 0)->click();
    ASSERT_EQ(Drive(main).FindAll<QFrame>("TileFrame").size(), 4u);
    EXPECT_EQ(Drive(main).Find<QFrame>("TileFrame", 2)->geometry(), TwipsRect(60, 3450, 3600, 1200));
    EXPECT_EQ(Drive(main).Find<QStackedWidget>("RFContainer")->height(), Px(9630));
    // The frame's tag holds its open height in twips: 2055, of which 345 remain after a collapse
    // that takes away 1710.
    EXPECT_EQ(Tag(*Drive(main).Find<QFrame>("TileFrame", 1)), "2055");
    const int window = main.height();

    Drive(main).Find<QToolButton>("ShowHideTiles", 1)->click();
    EXPECT_EQ(Drive(main).Find<QFrame>("TileFrame", 1)->height(), Px(345));
    EXPECT_EQ(Drive(main).Find<QFrame>("TileFrame", 2)->y(), Px(3450 - 1710));
    EXPECT_EQ(Drive(main).Find<QFrame>("TileFrame", 3)->y(), Px(4695 - 1710));
    // The expected change is the difference of two converted column heights, not the conversion of
    // 1710, so the check still matches if converting to pixels rounds.
    EXPECT_EQ(main.height(), window - (Px(9630) - Px(9630 - 1710)));
    EXPECT_EQ(Tag(*Drive(main).Find<QFrame>("ShowHideFrame", 1)), "1");
    EXPECT_EQ(Drive(main).Find<QToolButton>("ShowHideTiles", 1)->arrowType(), Qt::UpArrow);
    // Collapsing section 1 must not hide the content of section 3. isVisibleTo asks about
    // visibility relative to that frame, so the state of the widgets further up does not affect
    // the answer.
    EXPECT_TRUE(
        Drive(main).Find<QFrame>("ClipboardBody")->isVisibleTo(Drive(main).Find<QFrame>("TileFrame", 3)));

    Drive(main).Find<QToolButton>("ShowHideTiles", 1)->click();
    EXPECT_EQ(Drive(main).Find<QFrame>("TileFrame", 2)->y(), Px(3450));
    EXPECT_EQ(main.height(), window);
    EXPECT_EQ(Tag(*Drive(main).Find<QFrame>("ShowHideFrame", 1)), "0");
}

// The mask in a "ROM Stuff" section is visible just while that section is collapsed. The second
// half switches pages and checks that the container takes the height of the shown column and the
// window follows.
TEST_F(PageSectionsWindow, RomStuffMasksACollapsedSectionAndPageSwitchesFitTheWindow) {
    Vorna& main = Main();
    Drive(main).Find<QRadioButton>("PageOption", 2)->click();
    ASSERT_EQ(Drive(main).FindAll<QFrame>("ROMFrame").size(), 6u);
    EXPECT_EQ(Drive(main).Find<QStackedWidget>("RFContainer")->height(),
              Px(ColumnHeight(main.SectionLayout(), 2)));
    const int below = Drive(main).Find<QFrame>("ROMFrame", 3)->y();
    EXPECT_FALSE(
        Drive(main).Find<QFrame>("FrameHiderMask", 2)->isVisibleTo(Drive(main).Find<QFrame>("ROMFrame", 2)));
    Drive(main).Find<QToolButton>("ShowHideROM", 2)->click();
    EXPECT_TRUE(
        Drive(main).Find<QFrame>("FrameHiderMask", 2)->isVisibleTo(Drive(main).Find<QFrame>("ROMFrame", 2)));
    EXPECT_EQ(Drive(main).Find<QFrame>("ROMFrame", 3)->y(), below - Px(1215));
    // Compares the frame with the model's own number, so the widgets and the layout cannot drift
    // apart after a toggle.
    EXPECT_EQ(Drive(main).Find<QFrame>("ROMFrame", 5)->y(), Px(main.SectionLayout().Pages[2][5].Top));
    Drive(main).Find<QToolButton>("ShowHideROM", 2)->click();
    EXPECT_FALSE(
        Drive(main).Find<QFrame>("FrameHiderMask", 2)->isVisibleTo(Drive(main).Find<QFrame>("ROMFrame", 2)));

    // The window is the part above the pages and the shown column, whichever page.
    const int above = main.height() - Drive(main).Find<QStackedWidget>("RFContainer")->height();
    for (int page : {0, 1, 2}) {
        Drive(main).Find<QRadioButton>("PageOption", page)->click();
        EXPECT_EQ(Drive(main).Find<QStackedWidget>("RFContainer")->height(),
                  Px(ColumnHeight(main.SectionLayout(), page)))
            << page;
        // Whatever lies outside the container must keep a constant height. If a switch resized the
        // container without the window, or the reverse, this difference would change.
        EXPECT_EQ(main.height() - Drive(main).Find<QStackedWidget>("RFContainer")->height(), above) << page;
        EXPECT_EQ(main.SectionLayout().WindowWidth, 3810);
    }
}

// The focus starts on a combo box so that the move can be seen. After the press and release it
// must rest on FocusTaker, not on the clicked option button. focusWidget() gives the window's own
// focus child, so the result does not depend on the window being active.
TEST_F(PageSectionsWindow, APressOnAPageOptionTakesTheFocus) {
    Vorna& main = Main();
    main.activateWindow();
    Drive(main).Find<QComboBox>("MusicTrack1")->setFocus();
    QTest::mousePress(Drive(main).Find<QRadioButton>("PageOption", 1), Qt::LeftButton);
    QTest::mouseRelease(Drive(main).Find<QRadioButton>("PageOption", 1), Qt::LeftButton);
    EXPECT_EQ(main.focusWidget(), Drive(main).Find<QScrollBar>("FocusTaker"));
}

TEST_F(PageSectionsWindow, ContentSitsInItsSection) {
    Vorna& main = Main();
    EXPECT_TRUE(Drive(main)
                    .Find<QFrame>("TileFrame", 0)
                    ->isAncestorOf(Drive(main).Find<QComboBox>("StateGraphicSetCombo1")));
    EXPECT_TRUE(Drive(main)
                    .Find<QFrame>("TileFrame", 0)
                    ->isAncestorOf(Drive(main).Find<QComboBox>("StateCRESetCombo1")));
    EXPECT_TRUE(
        Drive(main).Find<QFrame>("TileFrame", 3)->isAncestorOf(Drive(main).Find<QFrame>("ClipboardBody")));
    EXPECT_TRUE(Drive(main)
                    .Find<QFrame>("RoomMDBFrame", 0)
                    ->isAncestorOf(Drive(main).Find<QComboBox>("RegionCombo1")));
    EXPECT_TRUE(Drive(main)
                    .Find<QFrame>("RoomMDBFrame", 3)
                    ->isAncestorOf(Drive(main).Find<QComboBox>("MusicTrack1")));
    EXPECT_TRUE(Drive(main)
                    .Find<QFrame>("RoomMDBFrame", 3)
                    ->isAncestorOf(Drive(main).Find<QComboBox>("MusicControl1")));
    for (QFrame* section : Drive(main).FindAll<QFrame>("TileFrame")) {
        // QRect::bottom() is the last row inside the rectangle, y + height - 1. A section at 0
        // with height 10 gives 9, so the next one may start at 10 and still pass the strict
        // comparison.
        const int top = section->geometry().bottom();
        for (QFrame* other : Drive(main).FindAll<QFrame>("TileFrame")) {
            if (other->y() > section->y()) {
                EXPECT_GT(other->y(), top);
            }
        }
    }
}

// The controls the tools put into a "ROM Stuff" section, apart from its header band's own.
std::vector<QWidget*> SectionControls(QFrame& section) {
    std::vector<QWidget*> controls;
    // The search is recursive, so controls nested inside container widgets are found too.
    // Containers themselves are left out unless they are buttons, line edits or labels.
    for (QWidget* child : section.findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(child) && !qobject_cast<QLineEdit*>(child) &&
            !qobject_cast<QLabel*>(child))
            continue;
        if (child->objectName() == "SectionCaption") continue;
        bool inHeader = false;
        // Walks from the control up to the section, starting with the control itself, so anything
        // at any depth inside the header frame or the mask is left out.
        for (QWidget* up = child; up && up != &section; up = up->parentWidget())
            inHeader =
                inHeader || up->objectName() == "ShowHideFrame" || up->objectName() == "FrameHiderMask";
        if (!inHeader) controls.push_back(child);
    }
    return controls;
}

// A control may sit in a nested container, where its own geometry is relative to that parent.
// Mapping to the section puts all rectangles into one coordinate system, so they can be compared.
QRect InSection(QWidget* control, QFrame& section) {
    return QRect(control->mapTo(&section, QPoint(0, 0)), control->size());
}

// First checks the hidden debug section, then where chosen controls belong, then the placement of
// the controls in every section, both open and collapsed.
TEST_F(PageSectionsWindow, RomStuffToolsSitBelowTheHeaderBandOfTheirSections) {
    Vorna& main = Main();
    Drive(main).Find<QRadioButton>("PageOption", 2)->click();
    ASSERT_EQ(Drive(main).FindAll<QFrame>("ROMFrame").size(), 6u);
    // "Debug Stuff" is hidden until the key sequence (the settings hide it at start): its
    // controls lie past its 15 twips.
    QFrame& debug = *Drive(main).Find<QFrame>("ROMFrame", 5);
    main.HideDebugSection();
    ASSERT_TRUE(LastSectionHidden(main.SectionLayout()));
    // Qt clips children to their parent, so a control that starts at or past the frame's height
    // cannot be seen although it still exists.
    for (QWidget* control : SectionControls(debug))
        EXPECT_GE(InSection(control, debug).top(), debug.height()) << control->objectName().toStdString();
    // The section has to be open again before the loops below, which expect its full height and
    // its controls inside it.
    ASSERT_TRUE(main.ShowDebugSection());

    const int band = Px(kPageSectionBandTwips);
    struct Named {
        size_t k;
        std::vector<QWidget*> controls;
    };
    // The number is the index of the ROMFrame, not the position in this list. The controls are
    // samples from each section. A findChild that finds nothing gives null, which isAncestorOf
    // answers with false, so a missing tool fails the check.
    const Named expected[] = {
        {0,
         {Drive(main).Find<QLineEdit>("ChangedDataChecker", 0),
          Drive(main).Find<QLineEdit>("ChangedDataChecker", 3),
          Drive(main).Find<QCheckBox>("DataCheckEnabled", 1)}},
        {4, {main.findChild<QWidget*>("VantorelTool"), main.findChild<QWidget*>("AddRemoveState")}},
        {1,
         {Drive(main).Find<QPushButton>("FindIndex", 0), Drive(main).Find<QPushButton>("FindIndex", 1),
          Drive(main).Find<QLineEdit>("IndexSearch"), Drive(main).Find<QCheckBox>("FindIndexOption", 1)}},
        {2,
         {Drive(main).Find<QPushButton>("cmdScanRooms"), Drive(main).Find<QPushButton>("MakeMDB"),
          Drive(main).Find<QCheckBox>("FindMDBOption", 0),
          Drive(main).Find<QPushButton>("RoomImportExport", 0)}},
        {3,
         {Drive(main).Find<QPushButton>("HexDataSearch", 1),
          Drive(main).Find<QPushButton>("ImportExportBin", 1),
          Drive(main).Find<QLineEdit>("ImportExportBinText", 0)}},
        {5,
         {Drive(main).Find<QPushButton>("DebugCommand", 0), Drive(main).Find<QPushButton>("DebugCommand", 5),
          Drive(main).Find<QLineEdit>("LevelDataDecodeVal")}},
    };
    for (const auto& [k, named] : expected)
        for (QWidget* control : named)
            EXPECT_TRUE(Drive(main).Find<QFrame>("ROMFrame", k)->isAncestorOf(control)) << k;

    for (size_t k = 0; k < Drive(main).FindAll<QFrame>("ROMFrame").size(); ++k) {
        QFrame& section = *Drive(main).Find<QFrame>("ROMFrame", k);
        ASSERT_EQ(section.height(), Px(Tag(section).toInt())) << k;
        const std::vector<QWidget*> controls = SectionControls(section);
        // Without a minimum, an empty list would let the placement loops below pass without
        // checking anything.
        EXPECT_GE(controls.size(), 3u) << k;
        for (QWidget* control : controls) {
            const QRect place = InSection(control, section);
            const std::string name = control->objectName().toStdString();
            EXPECT_GE(place.top(), band) << k << " " << name;
            EXPECT_LE(place.bottom(), section.height() - 1) << k << " " << name;
            EXPECT_GT(place.height(), 0) << k << " " << name;
            EXPECT_TRUE(control->isVisibleTo(&section)) << k << " " << name;
            for (QWidget* other : controls) {
                // A control and one nested inside it overlap by nature, so such pairs are skipped
                // along with the control itself. Any other two must not share a pixel.
                if (other != control && !control->isAncestorOf(other) && !other->isAncestorOf(control)) {
                    EXPECT_FALSE(place.intersects(InSection(other, section)))
                        << k << " " << name << " / " << other->objectName().toStdString();
                }
            }
        }
        // Collapsed, the section ends at its band and cuts every control off.
        Drive(main).Find<QToolButton>("ShowHideROM", k)->click();
        EXPECT_EQ(section.height(), band) << k;
        for (QWidget* control : controls)
            EXPECT_GE(InSection(control, section).top(), section.height()) << k;
        // Opens the section again, so the next round starts with the whole page open.
        Drive(main).Find<QToolButton>("ShowHideROM", k)->click();
    }
}

} // namespace
