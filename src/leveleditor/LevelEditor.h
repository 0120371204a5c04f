#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/tick_source.h"
#include "document/block_brush.h"
#include "document/liquid_line.h"
#include "document/marker_drag.h"
#include "document/room_change.h"
#include "leveleditor/canvas_editing.h"
#include "render/clip_preview.h"
#include "render/tileset_change.h"
#include "widgets/ManagedWindow.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class Bitmap32;
struct AppState;
struct PixelRect;
struct RoomViewSizing;
struct LevelViewport;
class LevelEditorHost;
class EditorServices;

// A canvas of the level editor: shows a bitmap of the model pixel for pixel (never scaled or
// smoothed) over its background colour, and hands its mouse to the window's handlers. With
// `window` the bitmap holds that rectangle of the canvas (the room canvas holds the part of the
// room its view shows); without, its (0, 0) is the canvas's.
class LevelCanvas : public QWidget {
    Q_OBJECT
  public:
    LevelCanvas(const Bitmap32& picture, const QColor& background, QWidget* parent,
                const PixelRect* window = nullptr);

  signals:
    // button: 1 left, 2 right, 4 middle (summed); shift: 1 Shift, 2 Ctrl, 4 Alt; canvas pixels.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void DblClick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const Bitmap32& picture_;
    const PixelRect* window_;
};

// The level editor window: the room canvas `RoomLevel` (or, for a Mode 7 room shown in the Mode 7
// view, `Mode7Level`) moved under the view `FakeFrame1` by two scroll bars, with the cursor box,
// the enemy and PLM markers, the liquid-line markers and the tile information panel lying on
// the canvas. Item 0 of the Windows menu: closing it only hides it.
class LevelEditor : public ManagedWindow, public BlockBrushDropTarget, public BlockBrushRoomLink {
    Q_OBJECT
  public:
    // `host` answers for the main window and the tile table.
    LevelEditor(AppState& state, EditorServices& services, std::unique_ptr<LevelEditorHost> host);
    ~LevelEditor() override;

    // The limits of the enemy population and the PLM list: one marker per entry.
    static constexpr int kEnemyMarkerCount = 32;
    static constexpr int kPlmMarkerCount = 40;
    // The scroll bars' thickness (255 twips).
    static constexpr int kScrollBarThickness = 17;

    // Adds the next element of the enemy marker array and of its index-label array (the
    // markers are created at the main window's load); returns the new index.
    int AddEnemyMarker(const QString& toolTip, const QString& indexCaption);
    int AddPlmMarker(const QString& toolTip, const QString& indexCaption);

    // --- The view
    // Lays the view out for a view of width x height pixels: the window, FakeFrame1, the bars
    // beside and under the view and the corner button between them.
    void LayOutView(int viewWidth, int viewHeight);
    // The extents of the two bars, which give the visible tiles.
    LevelViewport Viewport() const;
    // Applies what SetRoomViewSize worked out: the canvases' sizes, the bars' ranges, then the
    // saved position, running both bars' Change handlers, horizontal first.
    void ApplyRoomViewSizing(const RoomViewSizing& sizing);
    // A room too large to be held whole: its canvas holds the part the view shows and this margin
    // around it (pixels).
    static constexpr int kRoomCanvasMargin = 256;
    // Shows the Mode 7 canvas or the room canvas (the other hidden and disabled).
    void ShowMode7Canvas(bool mode7);
    // Repaints a rectangle of the room canvas (all of it when empty) or all of the Mode 7 canvas.
    void RefreshRoomCanvas(const PixelRect& rect);
    void RefreshMode7Canvas();
    // The cursor boxes keep their size in tiles when the tile size changes.
    void ScaleCursorBoxes(int oldSize, int newSize);
    // The room canvas's cursor box takes a brush's size in pixels.
    void SizeCursorBox(int width, int height);
    // The room canvas's cursor box in pixels: the room document's box (its selection) at the
    // tile size, or the box as shown while the document has none (none since a load).
    PixelRect CursorBoxPixels() const;

    // --- Handlers
    void MapHScroll1_Change();
    void MapVScroll1_Change();
    void MapClicker_Click();
    // Places the tile information panel beside the cursor box; the canvas runs it on every move.
    void MoveTileInfoFrame();
    // Fills the panel for the tile under the cursor box; the key that shows the panel runs it.
    void FillTileInfoFrame();
    void RoomLevel_DblClick();
    void BTSTimer_Timer();
    void FakeFrame1_MouseMove();
    // The canvases' mouse. On the room canvas (LevelEditorCanvas.cpp): painting with the clip,
    // "H-Copy" / "V-Copy" strokes, the pick and the right-drag copy, panning, the Shift lock, the
    // liquid line and the scroll view. Editing the Mode 7 map comes with the Mode 7 canvas.
    void RoomLevel_MouseDown(int button, int shift, int x, int y);
    void RoomLevel_MouseMove(int button, int shift, int x, int y);
    void RoomLevel_MouseUp(int button, int shift, int x, int y);
    void Mode7Level_MouseDown(int button, int shift, int x, int y);
    void Mode7Level_MouseMove(int button, int shift, int x, int y);
    void Mode7Level_MouseUp(int button, int shift, int x, int y);
    // A room or state load: a press, a drag or a hover begun in the room before acts on none of
    // the room loaded now (no stroke goes on, no marker drag ends in a write, no copy box grows,
    // no marker counts as under the pointer) until the next press or hover here.
    void ForgetRoomWork();

    // --- Markers
    // Places and shows (index -1: all of the kind) the index labels beside their markers, or
    // hides them all while "Show PLM / Enemy Index" is off.
    void MoveEnemyIndexInfo(int index);
    void MovePLMIndexInfo(int index);
    // Every marker gets a one-line border, or none.
    void SetMarkerBorders(bool shown);
    // Markers in use (enabled) of one kind are shown exactly when `shown`; the rest are hidden.
    void ShowEnemyMarkersInUse(bool shown);
    void ShowPlmMarkersInUse(bool shown);
    // The markers' mouse (LevelEditorMarkers.cpp): index of the marker, masks as the canvas's,
    // the point in pixels inside the marker. Routing to the canvas, hover, drag, release.
    void EnemyBox_MouseDown(int index, int button, int shift, float x, float y);
    void EnemyBox_MouseMove(int index, int button, int shift, float x, float y);
    void EnemyBox_MouseUp(int index, int button, int shift, float x, float y);
    void PLMBox_MouseDown(int index, int button, int shift, float x, float y);
    void PLMBox_MouseMove(int index, int button, int shift, float x, float y);
    void PLMBox_MouseUp(int index, int button, int shift, float x, float y);
    // While "Move Possessors Together" is checked, the linked parts of enemy `index` take its
    // marker place, its X and Y and its label place.
    void MovePossessors(int index);
    // The liquid line at canvas Y (with FX data): bars, caption and the FX surface box. y is
    // kept within the canvas and holds the value used afterwards.
    void MoveFX3Level(float& y);
    // The FX editor's side of the line: whether the state has an FX list, and what takes the
    // surface a drag writes.
    void ConnectLiquidLine(bool hasFXData, std::function<void(const std::string&)> surfaceDragged);
    // The FX editor's surface shown: both bars with their top edge at canvas row `top`.
    void PlaceLiquidBars(int top);

    // --- Canvas editing (LevelEditorCanvas.cpp)
    // A drop of the block brush panel's slope, BTS or special picker on the room canvas.
    void BlockBrushDropped(const BlockBrushDrop& drop, int x, int y) override;
    // The one redraw of edited cells: the tiles of `area` drawn again with their glyphs and
    // icons, and only the rectangle drawn repainted.
    void RedrawRoomTiles(const TileRedrawArea& area);
    // The same for several runs of one row each (a tileset change): the icons are drawn once,
    // after the last run, and the rectangle all of them drew is repainted.
    void RedrawRoomTileRuns(const std::vector<TileRun>& runs);
    void RedrawWholeRoom() override;
    bool Layer1Shown() const override;
    int CursorTileIndex() const override;
    int RoomWidthTiles() const override;
    // The chosen tileset's block defaults, read anew for each preset placed (empty without a
    // complete left half).
    std::span<const uint8_t> BlockDefaultsLeftHalf() const override;
    // The clip's preview as the last right-drag copy took it from the canvas.
    const ClipPreviewPictures& ClipPreview() const { return clipPreview_; }

    QWidget* FakeFrame1 = nullptr; // the view that holds the canvases, the bars and the button
    QWidget* RoomLevel = nullptr;  // the room canvas
    QWidget* Mode7Level = nullptr; // the Mode 7 canvas
    QScrollBar* MapHScroll1 = nullptr;
    QScrollBar* MapVScroll1 = nullptr;
    QPushButton* MapClicker = nullptr;
    // Element 1 is the room's cursor box; element 0 the Mode 7 canvas's.
    std::vector<QLabel*> Target;
    QFrame* TileInfoFrame = nullptr;
    QFrame* TileInfoText = nullptr; // the lower rows of the panel
    std::vector<QLabel*> TileInfoCaption;
    std::vector<QLabel*> TileInfoValue;
    QWidget* Layer3Picture1 = nullptr;
    QWidget* Layer3Picture2 = nullptr;
    std::vector<QLabel*> EnemyBox;
    std::vector<QLabel*> EnemyIndexInfo;
    std::vector<QLabel*> PLMBox;
    std::vector<QLabel*> PLMIndexInfo;
    std::vector<QLabel*> PonyImage;
    // Hidden: the PC offsets of the state's enemy population, PLM list and door list.
    QLabel* EnemyLabel = nullptr;
    QLabel* PLMLabel = nullptr;
    QLabel* DoorLabel = nullptr;

    // Counts the BTS entry's window down; tests stop it and advance it by hand.
    TickSource BTSTimer;

    // Editing state of the canvas, kept for the canvas editing, marker and key handlers.
    int MarkerDragging = 0;
    MarkerDragState MarkerDrag;
    // The FX editor's surface box and FX flag, until that editor holds them.
    FXLiquidStandIn FXLiquid;
    // The FX editor's surface box takes a dragged liquid line (and runs its liquid rule).
    std::function<void(const std::string&)> FXSurfaceDragged;
    // The enemy editor `SpeciesForm` and the PLM editor `PLMForm`, shown modally for the entry in
    // the marker tag; until they land, empty (nothing opens) or set by tests.
    std::function<void()> ShowSpeciesForm;
    std::function<void()> ShowPLMForm;
    int ExtensionAnchorX = -1;
    int ExtensionAnchorY = -1;
    int AxisLockX = -1;
    int AxisLockY = -1;
    int ExtensionDistanceX = 0;
    int ExtensionDistanceY = 0;
    // The cells of a pan's start and of the last right press; after a right release the copied
    // rectangle's top-left and bottom-right.
    int PanStartX = 0;
    int PanStartY = 0;
    int PressCellX = 0;
    int PressCellY = 0;
    // Elements 4 and 5: the cursor box's Left and Top as its last hover placed it, the corner a
    // right drag grows the box from.
    std::array<int, 6> TargetPositions{};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    mutable std::vector<uint8_t> defaultsLeftHalf_; // what BlockDefaultsLeftHalf last read
    QLabel* NewMarker(const char* name, int index, const QString& toolTip);
    // Sends a marker's or index label's mouse to the marker handlers (LevelEditorMarkers.cpp).
    void WatchMarkerMouse(QLabel& control);
    struct MarkerMouse;
    QLabel* NewIndexLabel(const char* name, int index, const QString& caption);
    void BuildCanvases();
    void BuildTileInfoFrame();
    void BuildHiddenControls();
    // The canvas the bars move: the Mode 7 canvas in the Mode 7 view, else the room canvas.
    QWidget* ScrolledCanvas() const;
    bool ShowEnemyPLMIndexChecked() const;
    void MoveIndexLabels(std::vector<QLabel*>& labels, const std::vector<QLabel*>& markers, int index);

    // Canvas editing (LevelEditorCanvas.cpp).
    void LinkBlockBrush();
    void RoomLevel_DragOver();
    bool TileLayerShown() const;
    // The liquid line's hook: an Alt+left press or drag moves the line while the state has one.
    bool LiquidLineMovable() const;
    void MoveLiquidLine(int y);
    // The presses themselves; a drag runs them for each new tile while its press was in this room.
    void RoomPress(int button, int shift, int x, int y);
    void Mode7Press(int button);
    void CanvasCycleScroll(int button, int x, int y);
    void CanvasExtensionStep(int shift);
    void CanvasPaste();
    void CanvasPick();
    void CanvasCopyRightDrag(int x, int y);
    void EndLeftStroke();
    void UncheckClipFlipBoxes();
    void ShowCopiedClipPreview(const TileBox& box);
    void ShowCanvasEdit(const CanvasEdit& edit);
    // The room document's change, shown: the changed cells and screens drawn again, the changed
    // entries' markers placed anew, the undo menu after a push.
    void ShowRoomChange(const RoomChange& change);
    // The cursor box: the room document's selection set from a box in pixels (whole tiles), and
    // shown where the document has it.
    void SetCursorBox(const PixelRect& box);
    void ShowCursorBox();
    // RedrawRoomTiles, with or without the special-block icons over the tiles.
    void DrawRoomTiles(const TileRedrawArea& area, bool iconPass);
    // The Mode 7 map's changed tiles drawn again on the Mode 7 canvas (LevelEditorMode7.cpp).
    void ShowMode7Cells(const TileBox& cells);
    void RefreshMarkers(bool enemies, int first, int end);
    // The room canvas follows its view: the part of the room shown becomes the part the canvas
    // wants, and a canvas drawn at the present tile and room size that does not hold it is drawn
    // again around it (one drawn at another size waits for the whole redraw that comes with the
    // size change).
    void FollowRoomView();
    bool blockBrushLinked_ = false;
    bool tileInfoFaceSet_ = false;      // the information panel has been shown in its face
    bool leftStrokeOpen_ = false;       // a left press reached the canvas; its release pushes the undo step
    bool roomLoadedSincePress_ = false; // the buttons held were pressed in a room no longer open
    // Raised while a marker drag's release moves its entries: the drag placed those markers itself.
    bool markersPlacedByDrag_ = false;
    ClipPreviewPictures clipPreview_;

    AppState& state_;
    EditorServices& services_;
    std::unique_ptr<LevelEditorHost> host_;
};
