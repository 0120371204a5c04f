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
#include "widgets/control_habits.h"

namespace {

std::vector<int> Tops(const PageSections& layout, int page) {
    std::vector<int> tops;
    for (const PageSection& section : layout.Pages[static_cast<size_t>(page)])
        tops.push_back(section.Top);
    return tops;
}

TEST(PageSectionsModel, OpenColumnsAndWindowHeights) {
    PageSections layout = NewPageSections(75);
    SwitchPage(layout, 0);
    EXPECT_EQ(ColumnHeight(layout, 0), 9630);
    EXPECT_EQ(layout.WindowHeight, 9630 + 75 + 1235);
    EXPECT_EQ(Tops(layout, 0), (std::vector<int>{0, 1350, 3450, 4695}));
    EXPECT_EQ(layout.Pages[1][3].Caption, "Music / SFX");
    EXPECT_EQ(layout.Pages[2][5].Caption, "Debug Stuff");
    // Every switch sets the width, whatever it was.
    for (int page : {1, 2, 0, 2}) {
        layout.WindowWidth = 1;
        SwitchPage(layout, page);
        EXPECT_EQ(layout.WindowWidth, 3810) << page;
        EXPECT_EQ(layout.WindowHeight, ColumnHeight(layout, page) + 75 + 1235) << page;
    }
}

TEST(PageSectionsModel, CollapsingMovesTheSectionsBelowAndTheWindow) {
    PageSections layout = NewPageSections();
    SwitchPage(layout, 0);
    const int window = layout.WindowHeight;
    const SectionToggleResult collapsed = ChangeSectionToggle(layout, 0, 1, 1, false);
    EXPECT_TRUE(collapsed.HasSection);
    EXPECT_EQ(collapsed.Moved, -1710);
    EXPECT_EQ(Tops(layout, 0), (std::vector<int>{0, 1350, 3450 - 1710, 4695 - 1710}));
    EXPECT_EQ(layout.Pages[0][1].Height, 345);
    EXPECT_EQ(layout.WindowHeight, window - 1710);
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
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(after[k], before[k] - (k > 2 ? 1215 : 0)) << k;
    EXPECT_EQ(layout.Flags[22], "1");
}

TEST(PageSectionsModel, APlaceWithoutASectionChangesNothing) {
    PageSections layout = NewPageSections();
    SwitchPage(layout, 1);
    const PageSections before = layout;
    for (const auto& [page, place] :
         std::vector<std::pair<int, int>>{{0, 4}, {0, 9}, {1, 8}, {2, 6}, {2, 10}}) {
        EXPECT_FALSE(ChangeSectionToggle(layout, page, place, 1, false).HasSection) << page << "/" << place;
        EXPECT_EQ(layout.WindowHeight, before.WindowHeight);
        EXPECT_EQ(layout.Flags, before.Flags);
        EXPECT_EQ(Tops(layout, page), Tops(before, page));
    }
}

TEST(PageSectionsModel, TheHiddenLastSectionOfRomStuff) {
    PageSections layout = NewPageSections();
    HideLastSection(layout);
    SwitchPage(layout, 2);
    EXPECT_TRUE(LastSectionHidden(layout));
    EXPECT_EQ(ColumnHeight(layout, 2), 7830);
    EXPECT_EQ(layout.WindowHeight, 7830 + 1235);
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
    EXPECT_EQ(other.WindowHeight, window);
}

TEST(PageSectionsModel, AContentThatNeedsMoreRaisesTheOpenHeight) {
    PageSections layout = NewPageSections();
    SwitchPage(layout, 1);
    const int window = layout.WindowHeight;
    const std::vector<int> tops = Tops(layout, 1);
    // "Room State Pointers" (4815) opens at 6345: the two below move down 1530, the window grows.
    RaiseOpenHeight(layout, 1, 1, 6345);
    EXPECT_EQ(layout.Pages[1][1].OpenHeight, 6345);
    EXPECT_EQ(layout.Pages[1][1].Height, 6345);
    EXPECT_EQ(Tops(layout, 1), (std::vector<int>{tops[0], tops[1], tops[2] + 1530, tops[3] + 1530}));
    EXPECT_EQ(layout.PageHeight[1], ColumnHeight(layout, 1));
    EXPECT_EQ(layout.WindowHeight, window + 1530);
    // Less than it opens at already changes nothing.
    const PageSections raised = layout;
    RaiseOpenHeight(layout, 1, 1, 4000);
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
    EXPECT_EQ(layout.Pages[1][0].Height, 345);
    EXPECT_EQ(Tops(layout, 1), collapsed);
    EXPECT_EQ(ChangeSectionToggle(layout, 1, 0, 0, false).Moved, 3000 - 345);
    // So does the hidden last section of "ROM Stuff".
    HideLastSection(layout);
    RaiseOpenHeight(layout, 2, 5, 1800);
    EXPECT_TRUE(LastSectionHidden(layout));
    EXPECT_TRUE(ShowHiddenSection(layout));
    EXPECT_EQ(layout.Pages[2][5].Height, 1800);
}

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
    void SetUp() override {
        MainWindowTest::SetUp();
        Main().EnableRomControls(true, false);
    }
};

int Px(int twips) {
    return TwipsToPixels(twips);
}

TEST_F(PageSectionsWindow, TheTogglesCollapseAndOpenSections) {
    Vorna& main = Main();
    main.PageOption[0]->click();
    ASSERT_EQ(main.TileFrame.size(), 4u);
    EXPECT_EQ(main.TileFrame[2]->geometry(), TwipsRect(60, 3450, 3600, 1200));
    EXPECT_EQ(main.RFContainer->height(), Px(9630));
    EXPECT_EQ(Tag(*main.TileFrame[1]), "2055");
    const int window = main.height();

    main.ShowHideTiles[1]->click();
    EXPECT_EQ(main.TileFrame[1]->height(), Px(345));
    EXPECT_EQ(main.TileFrame[2]->y(), Px(3450 - 1710));
    EXPECT_EQ(main.TileFrame[3]->y(), Px(4695 - 1710));
    EXPECT_EQ(main.height(), window - (Px(9630) - Px(9630 - 1710)));
    EXPECT_EQ(Tag(*main.ShowHideFrame[1]), "1");
    EXPECT_EQ(main.ShowHideTiles[1]->arrowType(), Qt::UpArrow);
    EXPECT_TRUE(main.ClipboardFrame->isVisibleTo(main.TileFrame[3]));

    main.ShowHideTiles[1]->click();
    EXPECT_EQ(main.TileFrame[2]->y(), Px(3450));
    EXPECT_EQ(main.height(), window);
    EXPECT_EQ(Tag(*main.ShowHideFrame[1]), "0");
}

TEST_F(PageSectionsWindow, RomStuffMasksACollapsedSectionAndPageSwitchesFitTheWindow) {
    Vorna& main = Main();
    main.PageOption[2]->click();
    ASSERT_EQ(main.ROMFrame.size(), 6u);
    EXPECT_EQ(main.RFContainer->height(), Px(ColumnHeight(main.Pages, 2)));
    const int below = main.ROMFrame[3]->y();
    EXPECT_FALSE(main.FrameHiderMask[2]->isVisibleTo(main.ROMFrame[2]));
    main.ShowHideROM[2]->click();
    EXPECT_TRUE(main.FrameHiderMask[2]->isVisibleTo(main.ROMFrame[2]));
    EXPECT_EQ(main.ROMFrame[3]->y(), below - Px(1215));
    EXPECT_EQ(main.ROMFrame[5]->y(), Px(main.Pages.Pages[2][5].Top));
    main.ShowHideROM[2]->click();
    EXPECT_FALSE(main.FrameHiderMask[2]->isVisibleTo(main.ROMFrame[2]));

    // The window is the part above the pages and the shown column, whichever page.
    const int above = main.height() - main.RFContainer->height();
    for (int page : {0, 1, 2}) {
        main.PageOption[static_cast<size_t>(page)]->click();
        EXPECT_EQ(main.RFContainer->height(), Px(ColumnHeight(main.Pages, page))) << page;
        EXPECT_EQ(main.height() - main.RFContainer->height(), above) << page;
        EXPECT_EQ(main.Pages.WindowWidth, 3810);
    }
}

TEST_F(PageSectionsWindow, APressOnAPageOptionTakesTheFocus) {
    Vorna& main = Main();
    main.activateWindow();
    main.MusicTrack1->setFocus();
    QTest::mousePress(main.PageOption[1], Qt::LeftButton);
    QTest::mouseRelease(main.PageOption[1], Qt::LeftButton);
    EXPECT_EQ(main.focusWidget(), main.FocusTaker);
}

TEST_F(PageSectionsWindow, ContentSitsInItsSection) {
    Vorna& main = Main();
    EXPECT_TRUE(main.TileFrame[0]->isAncestorOf(main.StateGraphicSetCombo1));
    EXPECT_TRUE(main.TileFrame[0]->isAncestorOf(main.StateCRESetCombo1));
    EXPECT_TRUE(main.TileFrame[3]->isAncestorOf(main.ClipboardFrame));
    EXPECT_TRUE(main.RoomMDBFrame[0]->isAncestorOf(main.RegionCombo1));
    EXPECT_TRUE(main.RoomMDBFrame[3]->isAncestorOf(main.MusicTrack1));
    EXPECT_TRUE(main.RoomMDBFrame[3]->isAncestorOf(main.MusicControl1));
    for (QFrame* section : main.TileFrame) {
        const int top = section->geometry().bottom();
        for (QFrame* other : main.TileFrame) {
            if (other->y() > section->y()) {
                EXPECT_GT(other->y(), top);
            }
        }
    }
}

// The controls the tools put into a "ROM Stuff" section, apart from its header band's own.
std::vector<QWidget*> SectionControls(QFrame& section) {
    std::vector<QWidget*> controls;
    for (QWidget* child : section.findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(child) && !qobject_cast<QLineEdit*>(child) &&
            !qobject_cast<QLabel*>(child))
            continue;
        if (child->objectName() == "SectionCaption") continue;
        bool inHeader = false;
        for (QWidget* up = child; up && up != &section; up = up->parentWidget())
            inHeader =
                inHeader || up->objectName() == "ShowHideFrame" || up->objectName() == "FrameHiderMask";
        if (!inHeader) controls.push_back(child);
    }
    return controls;
}

QRect InSection(QWidget* control, QFrame& section) {
    return QRect(control->mapTo(&section, QPoint(0, 0)), control->size());
}

TEST_F(PageSectionsWindow, RomStuffToolsSitBelowTheHeaderBandOfTheirSections) {
    Vorna& main = Main();
    main.PageOption[2]->click();
    ASSERT_EQ(main.ROMFrame.size(), 6u);
    // "Debug Stuff" is hidden until the key sequence (the settings hide it at start): its
    // controls lie past its 15 twips.
    QFrame& debug = *main.ROMFrame[5];
    main.HideDebugSection();
    ASSERT_TRUE(LastSectionHidden(main.Pages));
    for (QWidget* control : SectionControls(debug))
        EXPECT_GE(InSection(control, debug).top(), debug.height()) << control->objectName().toStdString();
    ASSERT_TRUE(main.ShowDebugSection());

    const int band = Px(kPageSectionBandTwips);
    struct Named {
        size_t k;
        std::vector<QWidget*> controls;
    };
    const Named expected[] = {
        {0, {main.ChangedDataChecker[0], main.ChangedDataChecker[3], main.DataCheckEnabled[1]}},
        {4, {main.findChild<QWidget*>("VantorelTool"), main.findChild<QWidget*>("AddRemoveState")}},
        {1, {main.FindIndex[0], main.FindIndex[1], main.IndexSearch, main.FindIndexOption[1]}},
        {2, {main.cmdScanRooms, main.MakeMDB, main.FindMDBOption[0], main.RoomImportExport[0]}},
        {3, {main.HexDataSearch[1], main.ImportExportBin[1], main.ImportExportBinText[0]}},
        {5, {main.DebugCommand[0], main.DebugCommand[5], main.LevelDataDecodeVal}},
    };
    for (const auto& [k, named] : expected)
        for (QWidget* control : named)
            EXPECT_TRUE(main.ROMFrame[k]->isAncestorOf(control)) << k;

    for (size_t k = 0; k < main.ROMFrame.size(); ++k) {
        QFrame& section = *main.ROMFrame[k];
        ASSERT_EQ(section.height(), Px(Tag(section).toInt())) << k;
        const std::vector<QWidget*> controls = SectionControls(section);
        EXPECT_GE(controls.size(), 3u) << k;
        for (QWidget* control : controls) {
            const QRect place = InSection(control, section);
            const std::string name = control->objectName().toStdString();
            EXPECT_GE(place.top(), band) << k << " " << name;
            EXPECT_LE(place.bottom(), section.height() - 1) << k << " " << name;
            EXPECT_GT(place.height(), 0) << k << " " << name;
            EXPECT_TRUE(control->isVisibleTo(&section)) << k << " " << name;
            for (QWidget* other : controls) {
                if (other != control && !control->isAncestorOf(other) && !other->isAncestorOf(control)) {
                    EXPECT_FALSE(place.intersects(InSection(other, section)))
                        << k << " " << name << " / " << other->objectName().toStdString();
                }
            }
        }
        // Collapsed, the section ends at its band and cuts every control off.
        main.ShowHideROM[k]->click();
        EXPECT_EQ(section.height(), band) << k;
        for (QWidget* control : controls)
            EXPECT_GE(InSection(control, section).top(), section.height()) << k;
        main.ShowHideROM[k]->click();
    }
}

} // namespace
