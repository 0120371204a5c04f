#pragma once

// The Mode 7 canvas's mouse without its window. The canvas shows 64 x 64 blocks of 2 x 2 Mode 7
// tiles, each block TileSize pixels square; the cursor box marks one block. The left button
// paints the chosen block of the custom table, the right button copies the map's block under the
// cursor into it, the middle button (or the left with Space held) drags the view.
//
// Buttons: 1 left, 2 right, 4 middle, summed while several are held.

inline constexpr int kMode7ButtonLeft = 1;
inline constexpr int kMode7ButtonRight = 2;
inline constexpr int kMode7ButtonMiddle = 4;

// What a move over the canvas asks for.
struct Mode7MoveAction {
    enum Kind {
        None,       // off the canvas, or several buttons held
        Pan,        // the view follows the pointer (Mode7PanStep); the cursor stays
        MoveCursor, // the cursor box goes to (CursorLeft, CursorTop)
    } What = None;
    int CursorLeft = 0; // the square under the pointer, in canvas pixels
    int CursorTop = 0;
    bool Paint = false; // MoveCursor with the left button: the press runs again (a stroke)
};
Mode7MoveAction Mode7CanvasMove(int button, bool spaceHeld, int x, int y, int tileSize, int canvasWidth,
                                int canvasHeight);

// What a press asks for. The press acts on the block under the cursor box, not on the point.
struct Mode7PressAction {
    enum Kind { None, PanStart, Paint, Pick } What = None;
    int CursorTileIndex = 0; // the block under the cursor box: block row x 64 + block column
    int PanStartX = 0;       // PanStart: the cursor box's block column and row
    int PanStartY = 0;
};
Mode7PressAction Mode7CanvasPress(int button, bool spaceHeld, int cursorLeft, int cursorTop, int tileSize);

// One step of a view drag: the scroll bars' new values. The block under the pointer (column,
// row) comes back towards the start block, at most one block per axis and move event, never
// past the bars' limits.
struct Mode7ScrollBar {
    int Value = 0;
    int Min = 0;
    int Max = 0;
};
struct Mode7PanValues {
    int H = 0;
    int V = 0;
};
Mode7PanValues Mode7PanStep(int column, int row, int panStartX, int panStartY, const Mode7ScrollBar& h,
                            const Mode7ScrollBar& v);

// Whether a release ends a painting stroke (one undo step): the left button without Space.
bool Mode7ReleaseEndsStroke(int button, bool spaceHeld);
