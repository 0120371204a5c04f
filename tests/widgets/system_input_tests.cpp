// The tests' input as the window system sends it: a click reaches for what the user can see,
// scrolling to it first, and says when nothing of its window shows the point.
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "support/system_input.h"
#include "support/window_fixture.h"

namespace {

using SystemInputTest = WindowTest;

// A window of 200 x 120 pixels.
std::unique_ptr<QWidget> SmallWindow() {
    auto window = std::make_unique<QWidget>();
    window->resize(200, 120);
    return window;
}

TEST_F(SystemInputTest, ARowBelowTheListsVisiblePartIsScrolledToAndClicked) {
    const auto window = SmallWindow();
    auto* list = new QListWidget(window.get());
    list->setGeometry(0, 0, 200, 120);
    for (int row = 0; row < 60; ++row)
        list->addItem(QString("Row %1").arg(row));
    window->show();
    ASSERT_FALSE(list->viewport()->rect().contains(list->visualItemRect(list->item(50))));

    // A row in view is clicked where it is; the list keeps its place.
    EXPECT_TRUE(system_input::ClickRow(*list, 1));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);

    EXPECT_TRUE(system_input::ClickRow(*list, 50));
    EXPECT_EQ(list->currentRow(), 50);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(50))));
}

TEST_F(SystemInputTest, AnItemOfAClosedBranchIsOpenedToAndClicked) {
    const auto window = SmallWindow();
    auto* tree = new QTreeWidget(window.get());
    tree->setGeometry(0, 0, 200, 120);
    QTreeWidgetItem* last = nullptr;
    for (int branch = 0; branch < 20; ++branch) {
        auto* item = new QTreeWidgetItem(tree, {QString("Branch %1").arg(branch)});
        last = new QTreeWidgetItem(item, {QString("Leaf %1").arg(branch)});
    }
    window->show();
    ASSERT_FALSE(last->parent()->isExpanded());

    EXPECT_TRUE(system_input::ClickRow(*tree, tree->indexFromItem(last)));
    EXPECT_EQ(tree->currentItem(), last);
    EXPECT_TRUE(last->parent()->isExpanded());
}

// A button below the fold of a scroll area, one outside its window, and one that a sibling covers.
TEST_F(SystemInputTest, AClickReachesWhatScrollingUncoversAndNothingElse) {
    const auto window = SmallWindow();
    auto* area = new QScrollArea(window.get());
    area->setGeometry(0, 0, 200, 120);
    auto* page = new QWidget;
    page->resize(180, 600);
    auto* belowFold = new QPushButton("Below", page);
    belowFold->setGeometry(10, 500, 80, 24);
    area->setWidget(page);
    auto* outside = new QPushButton("Outside", window.get());
    outside->setGeometry(10, 130, 80, 24);
    auto* covered = new QPushButton("Covered", page);
    covered->setGeometry(10, 10, 80, 24);
    auto* cover = new QWidget(page);
    cover->setGeometry(0, 0, 120, 60);
    window->show();
    int belowClicks = 0;
    int outsideClicks = 0;
    int coveredClicks = 0;
    QObject::connect(belowFold, &QPushButton::clicked, [&] { ++belowClicks; });
    QObject::connect(outside, &QPushButton::clicked, [&] { ++outsideClicks; });
    QObject::connect(covered, &QPushButton::clicked, [&] { ++coveredClicks; });

    EXPECT_TRUE(system_input::Click(*belowFold));
    EXPECT_EQ(belowClicks, 1);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);

    EXPECT_FALSE(system_input::Click(*outside));
    EXPECT_EQ(outsideClicks, 0);

    EXPECT_FALSE(system_input::Click(*covered));
    EXPECT_EQ(coveredClicks, 0);
}

} // namespace
