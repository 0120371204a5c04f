#pragma once
#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstddef>
#include <gtest/gtest.h>
#include <optional>

#include "room/level_data.h"
#include "support/system_input.h"

// A point of `widget` where a click reaches it and no widget above it.
inline std::optional<QPoint> ReachablePoint(QWidget& widget, QPoint at) {
    QWidget* top = widget.window();
    if (top->childAt(widget.mapTo(top, at)) != &widget) return std::nullopt;
    return at;
}

// A press, a move and a release through the top-level window: a drag by `by` from `from` of
// `widget`.
inline void DragThroughWindow(QWidget& widget, QPoint from, QPoint by) {
    QWindow* handle = widget.window()->windowHandle();
    const QPoint start = widget.mapTo(widget.window(), from);
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start + by / 2);
    QTest::mouseMove(handle, start + by);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + by);
    QApplication::processEvents();
}

// A tile picked with the right button from one cell of the room canvas and painted with the
// left onto another that holds another tile, among the first `cells` cells where a click reaches
// the canvas: the cell painted, or none when no two such cells were found or the paint failed.
inline std::optional<size_t> PaintReachableTile(QWidget& canvas, const LevelData& level, int tileSize,
                                                int widthTiles, size_t cells) {
    const auto point = [&](size_t cell) {
        return ReachablePoint(canvas, QPoint(static_cast<int>(cell) % widthTiles * tileSize + tileSize / 2,
                                             static_cast<int>(cell) / widthTiles * tileSize + tileSize / 2));
    };
    std::optional<size_t> from, to;
    for (size_t cell = 0; cell < cells && cell < level.Layer1.size() && !(from && to); ++cell) {
        if (!point(cell)) continue;
        if (!from)
            from = cell;
        else if (level.Layer1[cell].Word != level.Layer1[*from].Word)
            to = cell;
    }
    EXPECT_TRUE(from && to) << "no two cells of different tiles to click";
    if (!from || !to) return std::nullopt;
    EXPECT_TRUE(system_input::Click(canvas, *point(*from), Qt::RightButton));
    EXPECT_TRUE(system_input::Click(canvas, *point(*to)));
    EXPECT_EQ(level.Layer1[*to].Word, level.Layer1[*from].Word) << "the paint changed no cell";
    if (level.Layer1[*to].Word != level.Layer1[*from].Word) return std::nullopt;
    return to;
}
