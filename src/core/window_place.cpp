#include "core/window_place.h"

#include <QRect>
#include <QWidget>

#include "core/twips.h"

WindowEdges StoredEdgesOf(const QWidget& window) {
    const QPoint place = window.geometry().topLeft();
    return {PixelsToTwips(place.x()), PixelsToTwips(place.y())};
}

void PlaceAtStoredEdges(QWidget& window, const WindowEdges& edges) {
    PlaceClientAt(window, QPoint(TwipsToPixels(edges.Left), TwipsToPixels(edges.Top)));
}

void PlaceClientAt(QWidget& window, const QPoint& place) {
    // setGeometry marks the size as chosen; a window not sized yet keeps its own size at show.
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(place, window.size()));
    if (!sized) window.setAttribute(Qt::WA_Resized, false);
}
