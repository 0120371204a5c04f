#pragma once
#include "core/settings_files.h"

class QPoint;
class QWidget;

// The place of a window that the settings keep: the top-left corner of its client area on the
// desktop, in twips. Not its frame's corner: under a window manager the frame's margins are
// unknown until the frame has been drawn, so a frame corner saved at one start and restored
// before the next frame is drawn puts the window a caption height off, a little more each start.
WindowEdges StoredEdgesOf(const QWidget& window);

// Puts the window's client area at the stored edges, keeping its size.
void PlaceAtStoredEdges(QWidget& window, const WindowEdges& edges);

// Puts the window's client area at `place` (desktop pixels), keeping its size.
void PlaceClientAt(QWidget& window, const QPoint& place);
