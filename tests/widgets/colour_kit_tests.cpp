// The colour kit: swatches, the drag payload and one drag from a source label to a swatch.
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/held_drags.h"
#include "support/window_fixture.h"
#include "widgets/ColourKit.h"

namespace {

// Drags go through a held runner, so a test can stop between the press and the drop and look at
// what is carried. SetUp hands held_ to the kit, and TearDown puts null back while held_ still
// exists, so the kit keeps no pointer to a destroyed member. The tests follow a payload through
// its mime form, through a whole drag into a swatch's callback, and check how a swatch styles
// itself and counts clicks.
class ColourKitTest : public WindowTest {
  protected:
    HeldDrag held_;
    void SetUp() override { SetProgramDragRunner(&held_); }
    void TearDown() override { SetProgramDragRunner(nullptr); }
};

TEST_F(ColourKitTest, PayloadRoundTripsAndForeignDataIsNoPayload) {
    const ColourDragPayload payload{7, 0x1234};
    const auto mime = ColourDragMime(payload);
    EXPECT_EQ(ColourDragPayloadOf(mime.get()), payload);
    QMimeData text;
    text.setText("x");
    EXPECT_EQ(ColourDragPayloadOf(&text), std::nullopt);
    EXPECT_EQ(ColourDragPayloadOf(nullptr), std::nullopt);
}

TEST_F(ColourKitTest, DragCarriesThePayloadTakenAtThePress) {
    QWidget window;
    auto* source = new DragSourceLabel(&window);
    auto* swatch = new ColourSwatch(&window);
    uint8_t dragSource = 0;
    uint16_t index = 3;
    // The move must come before the press: Hovered sets dragSource, and Payload reads it later.
    // Without the move the payload would carry 0.
    source->Hovered = [&] { dragSource = kDragSourceColourBar; };
    source->Payload = [&] { return ColourDragPayload{dragSource, index}; };
    std::optional<ColourDragPayload> dropped;
    swatch->Dropped = [&](ColourDragPayload p) { dropped = p; };

    // The pointer moves over the source and presses there, through the window.
    swatch->move(40, 0);
    window.resize(80, 30);
    window.show();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    QTest::mouseMove(handle, QPoint(2, 2));
    EXPECT_EQ(dragSource, kDragSourceColourBar);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(held_.Holding());
    index = 9; // changes after the press do not reach the drag
    EXPECT_TRUE(held_.DropOn(*swatch));
    EXPECT_EQ(dropped, (ColourDragPayload{kDragSourceColourBar, 3}));
    EXPECT_FALSE(held_.Holding());
}

TEST_F(ColourKitTest, SwatchShowsColourAndSelectionAndReportsClicks) {
    ColourSwatch swatch;
    int clicks = 0;
    swatch.Clicked = [&] { ++clicks; };
    swatch.SetColour(QColor(248, 0, 8));
    swatch.SetSelected(true);
    EXPECT_EQ(swatch.Colour(), QColor(248, 0, 8));
    EXPECT_TRUE(swatch.Selected());
    // 248, 0, 8 is f8, 00, 08 in hex.
    EXPECT_TRUE(swatch.styleSheet().contains("#f80008"));
    EXPECT_TRUE(swatch.styleSheet().contains("solid"));
    swatch.SetSelected(false);
    EXPECT_FALSE(swatch.styleSheet().contains("solid"));
    QTest::mouseClick(&swatch, Qt::LeftButton);
    QTest::mouseClick(&swatch, Qt::RightButton);
    // Two clicks are sent, but only the left one counts.
    EXPECT_EQ(clicks, 1);
}

} // namespace
