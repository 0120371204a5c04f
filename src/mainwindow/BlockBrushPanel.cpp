/*
 * Builds and runs the narrow panel that chooses a block type or a BTS value and puts it into the
 * room or the clip. Mouse, key and drop events of its child widgets arrive through one event
 * filter, which passes them to a handler for each widget. Moving over a sheet records
 * LastBlockPreset, which a following drag, right click or quick-slot drop then uses. Part of the
 * state lives in widget Tags: the picker brush flag, the last type shown, the slope flips and the
 * quick slots' values. Room edits go through state_.Document; room measures and redraws go through
 * room_.
 */
#include "mainwindow/BlockBrushPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "core/quick_bts.h"
#include "document/AppState.h"
#include "mainwindow/settings_apply.h"
#include "platform/bitmap_image.h"
#include "render/panel_pictures.h"
#include "render/special_bts_icons.h"
#include "widgets/HexBox.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"

namespace {

// The panel's text is small, so that its captions fit the narrow window.
constexpr qreal kPanelFontPoints = 8;
// Places and sizes in pixels. The preview lies over the tucked type grid, whose right edge
// (-109 + 160) ends under it.
constexpr int kPanelWidth = 240;
constexpr int kCaptionHeight = 18;
constexpr int kTilesHeight = 66;
constexpr int kBtsHeight = 114;
const QRect kPatternPreviewRect(0, 2, 52, 52);
constexpr int kTypeGridTop = 7;
const QRect kVScroll1Rect(54, 2, 16, 52);
const QRect kPatternTextRect(74, 4, 162, 20);
const QRect kPatternPreviewCheckRect(74, 26, 162, 18);
const QRect kHighlightFlipRects[] = {{74, 46, 54, 18}, {128, 46, 52, 18}, {180, 46, 60, 18}};
const QRect kBtsLabelRect(4, 2, 34, 18);
const QRect kBtsListRect(38, 0, 26, 20);
const QRect kBtsImageRect(68, 2, kDragIconSide, kDragIconSide);
const QRect kQuickLabelRect(112, 2, 64, 18);
const QPoint kQuickSlotPlaces[] = {{176, 0}, {202, 0}};
// The slope frame shows four rows of cells and 4 pixels of a fifth.
const QRect kSlopeFrameRect(4, 24, kSlopeChooserSide, 68);
const QRect kSlopeOptionRects[] = {
    {136, 24, 104, 18}, {136, 42, 104, 18}, {136, 60, 104, 18}, {136, 78, 104, 18}};
// The special frames show cells 0-8 and 9-12 of the one sheet.
constexpr int kSpecialSecondFrameCells = 9;
const QRect kSpecialFrameRects[] = {{4, 96, 144, 16}, {152, 96, 64, 16}};
const QColor kSlotBackground(40, 40, 40);
const char* const kSpecialText = "- Special -";

QFrame* NewTarget(QWidget* sheet, int index) {
    return NewOutline(sheet, "BTSTarget", index, QRect(0, 0, kSheetCell, kSheetCell));
}

// The room as the program's state holds it, for a panel that no canvas has linked itself to.
class StateRoomLink : public BlockBrushRoomLink {
  public:
    // Holds a reference and reads the state at each call, so its answers follow the open room; the
    // state must outlive the link.
    explicit StateRoomLink(const AppState& state) : state_(state) {}
    bool Layer1Shown() const override { return state_.LevelView.View.Layer1Shown; }
    int CursorTileIndex() const override { return state_.Document.CursorTile(); }
    int RoomWidthTiles() const override { return state_.Geometry.RoomWidthTiles; }
    void RedrawWholeRoom() override {
        if (Redraw) Redraw();
    }
    // Empty until SetWholeRoomRedraw fills it; until then a redraw request does nothing.
    std::function<void()> Redraw;

  private:
    const AppState& state_;
};

QString DecimalTag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// --- The panel --------------------------------------------------------------------------------

BlockBrushPanel::BlockBrushPanel(AppState& state, WindowServices& services, QWidget* parent)
    : QWidget(parent), state_(state), services_(services), stateRoom_(std::make_unique<StateRoomLink>(state)),
      room_(stateRoom_.get()), iconSheet_(BuildSpecialBtsIconSheet()),
      dragIcon_(PixmapOf(BlockBrushDragIcon())) {
    setObjectName("BlockBrushPanel");
    setFont(SmallerFormFont(font(), kPanelFontPoints));
    NewLabel(this, tr("Tiles"), QRect(4, 0, kPanelWidth - 8, kCaptionHeight));
    TilesPart = new QWidget(this);
    TilesPart->setGeometry(0, kCaptionHeight, kPanelWidth, kTilesHeight);
    NewLabel(this, tr("BTS"), QRect(4, kCaptionHeight + kTilesHeight, kPanelWidth - 8, kCaptionHeight));
    BtsPart = new QWidget(this);
    BtsPart->setGeometry(0, 2 * kCaptionHeight + kTilesHeight, kPanelWidth, kBtsHeight);
    // Two captions of 18 pixels and parts of 66 and 114 make a height of 216, with the BTS part
    // starting at 102.
    setFixedSize(kPanelWidth, 2 * kCaptionHeight + kTilesHeight + kBtsHeight);

    // Both parts must exist before the drawing: DrawSlopeSheet reads the quick slots' Tags and
    // sets the Slopes1 picture, and VScroll1_Change reads the preview and its check box.
    BuildTilesPart();
    BuildBtsPart();
    DrawSlopeSheet(0, true);
    // The bar already stands at 0, so setting its range gave no change signal; this call fills in
    // the first name and picture.
    VScroll1_Change();
}

BlockBrushPanel::~BlockBrushPanel() = default;

void BlockBrushPanel::BuildTilesPart() {
    PatternGridFrame = new QFrame(TilesPart);
    PatternGridFrame->setObjectName("PatternGridFrame");
    PatternGridFrame->setGeometry(kTypeGridTuckedLeft, kTypeGridTop, kTypeGridWidth, kTypeGridHeight);
    PatternPreviewGrid = NewLabel(PatternGridFrame, "PatternPreviewGrid", -1, {},
                                  QRect(0, 0, kTypeGridWidth, kTypeGridHeight));
    PatternPreviewGrid->setPixmap(PixmapOf(BlockTypeGridPicture()));
    PatternPreviewGrid->installEventFilter(this);

    PatternPreview = NewLabel(TilesPart, "PatternPreview", -1, {}, kPatternPreviewRect);
    PatternPreview->setScaledContents(true);
    PatternPreview->setFrameShape(QFrame::Box);
    // "0" means that a plain block type is shown; ShowPickerBrush sets "1" while a picker brush
    // takes its place.
    SetTag(*PatternPreview, "0");
    PatternPreview->installEventFilter(this);
    // Kept hidden, it holds the cell cut from a sheet at its own size, before PatternPreview shows
    // the same picture scaled to its box.
    PatternPreviewB = NewLabel(TilesPart, "PatternPreviewB", -1, {}, QRect(0, 0, kSheetCell, kSheetCell));
    PatternPreviewB->hide();

    VScroll1 = new QScrollBar(Qt::Vertical, TilesPart);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setGeometry(kVScroll1Rect);
    VScroll1->setRange(0, kBlockTypeCount - 1);
    VScroll1->setPageStep(1);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    PatternText = NewTextBox(TilesPart, "PatternText", -1, {}, kPatternTextRect);
    PatternText->setReadOnly(true);

    PatternPreviewCheck = NewCheckBox(TilesPart, "PatternPreviewCheck", -1, "Highlight Same Tile Type",
                                      kPatternPreviewCheckRect);
    // The check boxes are connected through clicked, which setChecked does not emit. Code that
    // sets a box therefore does not run its handler.
    connect(PatternPreviewCheck, &QCheckBox::clicked, this, [this] { PatternPreviewCheck_Click(); });
    PatternHFlipCheck = NewCheckBox(TilesPart, "PatternHFlipCheck", -1, "X Flip", kHighlightFlipRects[0]);
    PatternVFlipCheck = NewCheckBox(TilesPart, "PatternVFlipCheck", -1, "Y Flip", kHighlightFlipRects[1]);
    PatternHVFlipCheck = NewCheckBox(TilesPart, "PatternHVFlipCheck", -1, "XY Flip", kHighlightFlipRects[2]);
    const std::pair<QCheckBox*, HighlightFlipBox> flips[] = {{PatternHFlipCheck, HighlightFlipBox::X},
                                                             {PatternVFlipCheck, HighlightFlipBox::Y},
                                                             {PatternHVFlipCheck, HighlightFlipBox::XY}};
    for (const auto& [box, which] : flips)
        connect(box, &QCheckBox::clicked, this, [this, which = which] { HighlightFlip_Click(which); });

    // The slid-out grid lies over the name and the boxes; the preview hides the tucked grid.
    PatternGridFrame->raise();
    PatternPreview->raise();
}

void BlockBrushPanel::BuildBtsPart() {
    NewLabel(BtsPart, QStringLiteral("BTS $"), kBtsLabelRect);
    BTS_List1 = NewTextBox(BtsPart, "BTS_List1", -1, QStringLiteral("00"), kBtsListRect);
    // Two hex digits at most, so that DropOf can hold the value in one byte.
    BTS_List1->setMaxLength(2);
    BTS_List1->setAlignment(Qt::AlignRight);
    BTS_List1->installEventFilter(this);
    BTS_Image1 = NewLabel(BtsPart, "BTS_Image1", -1, {}, kBtsImageRect);
    BTS_Image1->setPixmap(dragIcon_);
    BTS_Image1->setCursor(Qt::OpenHandCursor);
    BTS_Image1->installEventFilter(this);

    BuildQuickSlots(BtsPart);
    BuildSheets(BtsPart);
}

void BlockBrushPanel::BuildQuickSlots(QWidget* part) {
    NewLabel(part, QStringLiteral("Quick BTS:"), kQuickLabelRect);
    const char* const tips[] = {"F11", "F12"};
    for (int i = 0; i < 2; ++i) {
        auto* slot = NewLabel(part, "QuickBTS", i, {},
                              QRect(kQuickSlotPlaces[i], QSize(kQuickBtsSlotSide, kQuickBtsSlotSide)));
        slot->setToolTip(QString::fromLatin1(tips[i]));
        slot->setAcceptDrops(true);
        SetTag(*slot, QString::fromLatin1(kQuickBtsEmptyTag));
        slot->installEventFilter(this);
        QuickBTS.push_back(slot);
    }
}

void BlockBrushPanel::BuildSheets(QWidget* part) {
    auto* slopeFrame = new QFrame(part);
    NameControl(*slopeFrame, "BTSFrame", 0);
    slopeFrame->setGeometry(kSlopeFrameRect);
    BTSFrame.push_back(slopeFrame);
    Slopes1 = NewLabel(slopeFrame, "Slopes1", -1, {}, QRect(0, 0, kSlopeChooserSide, kSlopeChooserSide));
    // With tracking on, moves arrive with no button held. The cell is thus marked and recorded
    // before a press comes.
    Slopes1->setMouseTracking(true);
    Slopes1->installEventFilter(this);
    // The mark is a child of the sheet, so its position is in sheet pixels and it moves along when
    // the sheet is shifted.
    BTSTarget.push_back(NewTarget(Slopes1, 0));

    BTSMenuFlip.push_back(NewCheckBox(part, "BTSMenuFlip", 0, "Horizontal Flip", kSlopeOptionRects[0]));
    BTSMenuFlip.push_back(NewCheckBox(part, "BTSMenuFlip", 1, "Vertical Flip", kSlopeOptionRects[1]));
    for (int i = 0; i < 2; ++i)
        connect(BTSMenuFlip[i], &QCheckBox::clicked, this, [this, i] { BTSMenuFlip_Click(i); });
    YellowSlopes1 = NewCheckBox(part, "YellowSlopes1", -1, "Yellow Slopes", kSlopeOptionRects[2]);
    connect(YellowSlopes1, &QCheckBox::clicked, this, [this] { YellowSlopes1_Click(); });
    ReSpawning1 = NewCheckBox(part, "ReSpawning1", -1, "Returning", kSlopeOptionRects[3]);
    ReSpawning1->setChecked(true);

    const QPixmap sheet = PixmapOf(iconSheet_);
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QFrame(part);
        NameControl(*frame, "BTSFrame", i + 1);
        frame->setGeometry(kSpecialFrameRects[i]);
        BTSFrame.push_back(frame);
        auto* special = NewLabel(frame, "Special1", i, {});
        // Both labels carry the whole sheet; the second is moved nine cells to the left, so its
        // frame begins at cell 9. A pointer position in either label is therefore already a sheet
        // position, and one lookup serves both.
        special->setGeometry(i == 0 ? 0 : -kSpecialSecondFrameCells * kSheetCell, 0, kIconSheetWidth,
                             kIconSheetHeight);
        special->setPixmap(sheet);
        special->setMouseTracking(true);
        special->installEventFilter(this);
        Special1.push_back(special);
        BTSTarget.push_back(NewTarget(special, i + 1));
    }
}

// --- Events -----------------------------------------------------------------------------------

bool BlockBrushPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return MousePressed(watched, static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return MouseMoved(watched, static_cast<QMouseEvent&>(*event));
    case QEvent::KeyPress:
        // Only the BTS box has its keys filtered; a key for another watched widget gives false and
        // passes on.
        return watched == BTS_List1 && FilterHexKey(static_cast<QKeyEvent&>(*event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }

    // Drag enter and drag move events derive from QDropEvent, so one cast serves the three kinds
    // that reach this point.
    auto& drop = static_cast<QDropEvent&>(*event);
    const std::optional<BlockBrushDragSource> source = BlockBrushDragSourceOf(drop.mimeData());
    int slot = -1;
    for (int i = 0; i < static_cast<int>(QuickBTS.size()); ++i)
        if (watched == QuickBTS[i]) slot = i;
    BlockBrushDropTarget* target = nullptr;
    // The loop does not stop at a match, so for a widget registered twice the later target counts.
    for (const auto& [widget, dropTarget] : dropTargets_)
        if (widget == watched) target = dropTarget;
    // Other drags are the widget's own business.
    if ((slot < 0 && !target) || !source) return QWidget::eventFilter(watched, event);

    // A slot takes the two sheets only; the canvas takes every panel drag.
    if (!target && *source == BlockBrushDragSource::BTS_Image1) {
        drop.ignore();
        return true;
    }
    // Enter and move have to be accepted too, or Qt would not deliver the drop; the work itself is
    // done on Drop alone.
    drop.acceptProposedAction();
    if (event->type() != QEvent::Drop) return true;
    const QPoint at = drop.position().toPoint();
    // With no slot found, target cannot be null here, since the test above has already sent that
    // case away.
    if (slot >= 0)
        QuickBTS_DragDrop(slot, *source);
    else
        target->BlockBrushDropped(DropOf(*source), at.x(), at.y());
    return true;
}

// Returns true for the panel's own pictures, which then do not see the press themselves. False
// lets it through to other watched widgets, such as the BTS text box, which needs it to place its
// caret.
bool BlockBrushPanel::MousePressed(QObject* watched, QMouseEvent& event) {
    const Qt::MouseButton button = event.button();
    const QPoint at = event.position().toPoint();
    if (watched == PatternPreview) {
        PatternPreview_MouseDown(button);
    } else if (watched == PatternPreviewGrid) {
        PatternPreviewGrid_MouseDown(button, at);
    } else if (watched == Slopes1) {
        Slopes1_MouseDown(button);
    } else if (watched == BTS_Image1) {
        BTS_Image1_MouseDown(button);
    } else {
        for (int i = 0; i < static_cast<int>(Special1.size()); ++i)
            if (watched == Special1[i]) {
                Special1_MouseDown(i, button);
                return true;
            }
        return false;
    }
    return true;
}

// Returns false in each case: the panel only takes note of the position and the widget still gets
// its move.
bool BlockBrushPanel::MouseMoved(QObject* watched, QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    if (watched == Slopes1) {
        Slopes1_MouseMove(at);
        return false;
    }
    for (int i = 0; i < static_cast<int>(Special1.size()); ++i)
        if (watched == Special1[i]) Special1_MouseMove(i, at);
    return false;
}

bool BlockBrushPanel::FilterHexKey(QKeyEvent& event) {
    return FilterHexKeyInto(*BTS_List1, event);
}

// --- Block-type picker ------------------------------------------------------------------------

void BlockBrushPanel::VScroll1_Change() {
    // Runs for the user's scrolling as well as for SetVScroll1 and EndPickerBrush, and brings the
    // picker, its Tags and the brush state into step before the room is touched.
    BlockBrushState& brush = state_.BlockBrush;
    // The preview's Tag is what the canvas and the tile table read and write.
    brush.PickerBrushShown = Tag(*PatternPreview).toInt() == 1;
    const bool returning = brush.PickerBrushShown;
    // Takes both the bar's new value and the bar's Tag, which still names the type shown before
    // this change. The Tag may be overwritten only after this call.
    const int type = PickerTypeToShow(brush, VScroll1->value(), Tag(*VScroll1).toStdString());
    if (returning) {
        SetTag(*PatternPreview, "0");
        // Blocks the change signal, which would otherwise start this method again from inside
        // itself.
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(type);
    }
    PatternText->setText(QString::fromUtf8(BlockTypeName(static_cast<BlockType>(type)).data()));
    PatternPreview->setPixmap(BlockTypePixmap(type));
    SetTag(*VScroll1, QString::number(type));
    brush.ChosenBlockType = type;

    // With no tile pressed in this room the picker only shows and highlights its type.
    const std::optional<int> pressed = state_.Document.PressedTile();
    // While the tile table is the current window, a new type changes the picker but no tile of the
    // room.
    if (pressed && state_.WindowServices.CurrentWindow != kTileTableWindow) {
        const bool layer1Shown = room_->Layer1Shown();
        const int width = room_->RoomWidthTiles();
        // The level view draws one tile more right and below than changed, where the new type's
        // glyph reaches.
        state_.Document.EditCellsReaching(1, [&](LevelData& level, int) {
            return SetTileBlockType(level, width, state_.Clipboard, *pressed, type, layer1Shown,
                                    state_.SettingTypePicker)
                .Cells;
        });
    }
    if (PatternPreviewCheck->isChecked()) RedrawWholeRoom();
}

void BlockBrushPanel::SetVScroll1(int type) {
    {
        // The signal is blocked and the handler called by hand, so it runs exactly once. That
        // holds even when the bar already stands at type, for instance when a picker brush is
        // shown and the same type is picked again; the bar alone would then send no signal.
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(type);
    }
    VScroll1_Change();
}

void BlockBrushPanel::SetBlockTypePicker(int type, const std::string& btsText) {
    // The old value is put back rather than false, so that a call made while the flag is already
    // up does not lower it too early. VScroll1_Change passes the flag on to SetTileBlockType.
    const bool wasSetting = state_.SettingTypePicker;
    state_.SettingTypePicker = true;
    SetVScroll1(type);
    BTS_List1->setText(QString::fromStdString(btsText));
    state_.SettingTypePicker = wasSetting;
}

void BlockBrushPanel::PatternPreview_MouseDown(Qt::MouseButton button) {
    if (button == Qt::MiddleButton) return;
    ToggleTypeGrid(state_.Housekeeping);
}

void BlockBrushPanel::PatternPreviewGrid_MouseDown(Qt::MouseButton button, QPoint at) {
    if (button == Qt::MiddleButton) return;
    if (const std::optional<int> type = PickFromTypeGrid(state_.Housekeeping, at.x(), at.y()))
        SetVScroll1(*type);
}

void BlockBrushPanel::EndPickerBrush() {
    BlockBrushState& brush = state_.BlockBrush;
    // Other windows write the preview's Tag as well, so the brush counts as shown when either the
    // flag or the Tag says so.
    brush.PickerBrushShown = brush.PickerBrushShown || Tag(*PatternPreview).toInt() == 1;
    // The leading :: picks the free function; the plain name would find this method. When it
    // returns false the widgets stay as they are.
    if (!::EndPickerBrush(brush, state_.Clipboard.Options)) return;
    // Must come before VScroll1_Change, which would read a "1" as a brush still on display.
    SetTag(*PatternPreview, "0");
    const ClipboardOptions& options = state_.Clipboard.Options;
    // In the order of copyOptions_, graphics before BTS. A box that is not attached is null and is
    // passed over.
    const bool values[] = {options.GraphicOnly, options.BtsOnly};
    for (size_t i = 0; i < copyOptions_.size(); ++i)
        if (QAbstractButton* box = copyOptions_[i]) box->setChecked(values[i]);
    VScroll1_Change();
}

// --- Sheets -----------------------------------------------------------------------------------

void BlockBrushPanel::Slopes1_MouseMove(QPoint at) {
    RequestAutoFocus();
    const std::optional<SlopeChooserCell> cell = SlopeChooserCellAt(at.x(), at.y());
    // Off the cells, the mark and LastBlockPreset keep the last cell that was met.
    if (!cell) return;
    BTSTarget[0]->move(cell->X(), cell->Y());
    const uint8_t flips = SlopeChooserFlipBits(BTSMenuFlip[0]->isChecked(), BTSMenuFlip[1]->isChecked());
    // The flips go into the preset as the boxes stand at this move. The dereference relies on
    // SlopeChooserPick having a value wherever SlopeChooserCellAt found a cell.
    state_.BlockBrush.LastBlockPreset = *SlopeChooserPick(at.x(), at.y(), flips);
}

// No position is passed in: the drag and the brush both use the cell that the last move marked.
void BlockBrushPanel::Slopes1_MouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton) StartDrag(*Slopes1, BlockBrushDragSource::Slopes1);
    if (button == Qt::RightButton) ShowPickerBrush(BrushSheet::Slopes);
}

void BlockBrushPanel::Special1_MouseMove(int /*index*/, QPoint at) {
    RequestAutoFocus();
    const std::optional<uint8_t> cell = SpecialSheetIndexAt(at.x(), at.y());
    if (!cell) return;
    const QPoint mark(*cell % kSpecialIndexRowStride * kSheetCell,
                      *cell / kSpecialIndexRowStride * kSheetCell);
    // Both marks move, and each is cut off by its own frame. At 16 pixels a cell, cell 10 lies at
    // x 160: outside the first frame's 144 pixels, but at 160 - 144 = 16 in the second.
    BTSTarget[1]->move(mark);
    BTSTarget[2]->move(mark);
    state_.BlockBrush.LastBlockPreset = *cell;
}

void BlockBrushPanel::Special1_MouseDown(int index, Qt::MouseButton button) {
    if (button == Qt::LeftButton) StartDrag(*Special1[index], BlockBrushDragSource::Special1);
    // Only the first frame makes a brush; the second offers the drag alone.
    if (button == Qt::RightButton && index == 0) ShowPickerBrush(BrushSheet::Special);
}

void BlockBrushPanel::BTS_Image1_MouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton) StartDrag(*BTS_Image1, BlockBrushDragSource::BTS_Image1);
}

void BlockBrushPanel::BTSMenuFlip_Click(int /*index*/) {
    const uint8_t flips = SlopeChooserFlipBits(BTSMenuFlip[0]->isChecked(), BTSMenuFlip[1]->isChecked());
    // The Tag keeps the flips for RedrawSlopeSheet, which takes them from there and not from the
    // boxes. The quick slots hold their own values, so they are not redrawn.
    SetTag(*Slopes1, QString::fromStdString(SlopeChooserTagFromFlipBits(flips)));
    DrawSlopeSheet(flips, false);
}

void BlockBrushPanel::YellowSlopes1_Click() {
    // The mark keeps its place on screen while the sheet moves under it.
    const int top = SlopeChooserTop(YellowSlopes1->isChecked());
    // If the sheet goes from y 0 to y -64, shift is 64: the mark moves 64 down within the sheet
    // and so stands still on screen.
    const int shift = Slopes1->y() - top;
    Slopes1->move(Slopes1->x(), top);
    BTSTarget[0]->move(BTSTarget[0]->x(), BTSTarget[0]->y() + shift);
    BTSMenuFlip_Click(0);
}

void BlockBrushPanel::RedrawSlopeSheet() {
    DrawSlopeSheet(SlopeChooserFlipBitsFromTag(Tag(*Slopes1).toStdString()), true);
}

void BlockBrushPanel::DrawSlopeSheet(uint8_t startBts, bool redrawQuickBts) {
    const std::array<std::string, 2> tags = {Tag(*QuickBTS[0]).toStdString(),
                                             Tag(*QuickBTS[1]).toStdString()};
    // The shape set is worked out from the ROM's flag bits at each drawing, so a change of those
    // bits shows only after the next one.
    DrawSlopeChooser(sheetPictures_, startBts, SlopeShapeSetOf(state_.Rom.RomFlagBits), redrawQuickBts, tags,
                     iconSheet_);
    Slopes1->setPixmap(PixmapOf(sheetPictures_.Slopes1));
    // Without a quick slot redraw the slots keep their present pictures, including one that a drop
    // has just put there.
    if (!redrawQuickBts) return;
    for (int i = 0; i < 2; ++i)
        QuickBTS[i]->setPixmap(PixmapOf(sheetPictures_.QuickBTS[i]));
}

void BlockBrushPanel::ShowPickerBrush(BrushSheet sheet) {
    BlockBrushState& brush = state_.BlockBrush;
    brush.PickerBrushShown = brush.PickerBrushShown || Tag(*PatternPreview).toInt() == 1;
    TileClipboard& clip = state_.Clipboard;
    // On failure the method ends before any widget changes, so the picker goes on showing its
    // block type.
    if (!MakePickerBrush(clip, brush, sheet, brush.LastBlockPreset, ReSpawning1->isChecked())) return;
    SetTag(*PatternPreview, "1");

    // A slope's preset has the flip bits mixed in and does not give its place, so the picture is
    // cut where the mark stands. A special value is its own column: preset 3 starts three cells
    // from the left.
    const QRect cell = sheet == BrushSheet::Slopes
                           ? QRect(BTSTarget[0]->pos(), QSize(kSheetCell, kSheetCell))
                           : QRect(kSheetCell * brush.LastBlockPreset, 0, kSheetCell, kSheetCell);
    const QPixmap picture = (sheet == BrushSheet::Slopes ? Slopes1 : Special1[0])->pixmap().copy(cell);
    PatternPreviewB->setPixmap(picture);
    PatternPreview->setPixmap(PatternPreviewB->pixmap());
    PatternText->setText(QString::fromLatin1(kSpecialText));

    // The copy options keep their values in their Tags for the end of the brush; "BTS Only" is on.
    const bool kept[] = {brush.SavedGraphicOnly, brush.SavedBtsOnly};
    const bool now[] = {clip.Options.GraphicOnly, clip.Options.BtsOnly};
    for (size_t i = 0; i < copyOptions_.size(); ++i)
        if (QAbstractButton* box = copyOptions_[i]) {
            SetTag(*box, DecimalTag(kept[i]));
            box->setChecked(now[i]);
        }
    // As an unsigned number a negative slot becomes huge, fails the size test and gives no preview
    // to resize.
    const auto slot = static_cast<size_t>(clip.ActiveClipSlot);
    if (QWidget* preview = slot < clipPreviews_.size() ? clipPreviews_[slot].data() : nullptr)
        preview->resize(clip.Active.ClipPreviewWidth, clip.Active.ClipPreviewHeight);
    emit ClipChanged();
}

// --- Drags and quick slots --------------------------------------------------------------------

void BlockBrushPanel::SetRoomLink(BlockBrushRoomLink* link) {
    // Null brings back the fallback on the program's state, so room_ always points at a link and
    // is used without a test. The link is not owned: its owner must reset it here before it goes.
    room_ = link ? link : stateRoom_.get();
}

void BlockBrushPanel::SetWholeRoomRedraw(std::function<void()> redraw) {
    // The cast holds because the constructor makes stateRoom_ as a StateRoomLink. The callback is
    // reached only while no other link is set.
    static_cast<StateRoomLink&>(*stateRoom_).Redraw = std::move(redraw);
}

void BlockBrushPanel::SetDragController(BlockBrushDragController* controller) {
    drag_ = controller ? controller : &systemDrag_;
}

void BlockBrushPanel::AcceptDropsOn(QWidget& widget, BlockBrushDropTarget& target) {
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
    // Only the target's address is kept, so the target must live as long as drops can reach the
    // widget.
    dropTargets_.emplace_back(&widget, &target);
}

void BlockBrushPanel::StartDrag(QWidget& source, BlockBrushDragSource what) {
    auto data = std::make_unique<QMimeData>();
    // The drag carries the name of its source and no value; DropOf reads the value when the drop
    // happens.
    data->setData(kBlockBrushMimeType, QByteArray(BlockBrushDragSourceName(what).data()));
    drag_->StartDrag(source, std::move(data), dragIcon_);
}

BlockBrushDrop BlockBrushPanel::DropOf(BlockBrushDragSource source) const {
    BlockBrushDrop drop;
    drop.Source = source;
    drop.Returning = ReSpawning1->isChecked();
    // The drag icon stands for the text box, so "1F" drops 31. The two sheets give the cell last
    // marked.
    drop.Value = source == BlockBrushDragSource::BTS_Image1
                     ? static_cast<uint8_t>(HexValue(BTS_List1->text().toStdString()))
                     : state_.BlockBrush.LastBlockPreset;
    return drop;
}

void BlockBrushPanel::QuickBTS_DragDrop(int index, BlockBrushDragSource source) {
    const uint8_t last = state_.BlockBrush.LastBlockPreset;
    const std::optional<std::string> tag = QuickBtsTagForDrop(source, last, ReSpawning1->isChecked());
    // No tag means that this source cannot fill a slot, and the slot keeps its value and picture.
    if (!tag) return;
    SetTag(*QuickBTS[index], QString::fromStdString(*tag));
    const bool slope = source == BlockBrushDragSource::Slopes1;
    const QRect cell = slope ? QRect(BTSTarget[0]->pos(), QSize(kSheetCell, kSheetCell))
                             : QRect(kSheetCell * last, 0, kSheetCell, kSheetCell);
    QPixmap picture(kQuickBtsSlotSide, kQuickBtsSlotSide);
    picture.fill(kSlotBackground);
    {
        // The inner block ends the painter before the pixmap is handed on. Drawing from (1, 1)
        // leaves a line of background at the top and left.
        QPainter painter(&picture);
        painter.drawPixmap(1, 1, (slope ? Slopes1 : Special1[0])->pixmap().copy(cell));
    }
    QuickBTS[index]->setPixmap(picture);
}

std::array<uint16_t, kSettingsQuickBtsSlotCount> BlockBrushPanel::QuickBtsWords() const {
    // Starts as zeros, so a slot without a widget is reported as 0.
    std::array<uint16_t, kSettingsQuickBtsSlotCount> words{};
    for (size_t slot = 0; slot < words.size() && slot < QuickBTS.size(); ++slot)
        words[slot] = QuickBtsWordFromTag(Tag(*QuickBTS[slot]).toStdString());
    return words;
}

void BlockBrushPanel::ShowQuickBtsWords(const std::array<uint16_t, kSettingsQuickBtsSlotCount>& words) {
    for (size_t slot = 0; slot < words.size() && slot < QuickBTS.size(); ++slot) {
        QLabel& box = *QuickBTS[slot];
        SetTag(box, QString::fromStdString(QuickBtsTagFromWord(words[slot])));
        // The word as the Tag gives it back.
        const uint16_t word = QuickBtsWordFromTag(Tag(box).toStdString());
        if (word == 0) continue;
        // The icons are cut from the sheets' present pictures, so the slopes have to be drawn
        // before the words are shown.
        box.setPixmap(QuickBtsSlotPicture(QuickBtsIconFromWord(word), Slopes1 ? Slopes1->pixmap() : QPixmap(),
                                          Special1.empty() ? QPixmap() : Special1[0]->pixmap()));
    }
}

void BlockBrushPanel::SetSavedBTS(int index) {
    if (index < 0 || index >= static_cast<int>(QuickBTS.size())) return;
    const BlockPresetInputs inputs = PresetInputs();
    // The level view draws the cells on the document's change.
    state_.Document.EditCells([&](LevelData& level, int) {
        // Without a result from ApplySavedBts the edit reports a default TileBox.
        return ApplySavedBts(level, state_.BlockBrush.LastBlockPreset, Tag(*QuickBTS[index]).toStdString(),
                             inputs)
            .value_or(TileBox{});
    });
}

BlockPresetInputs BlockBrushPanel::PresetInputs() const {
    BlockPresetInputs inputs;
    inputs.Returning = ReSpawning1->isChecked();
    inputs.CursorTileIndex = room_->CursorTileIndex();
    inputs.RoomWidthTiles = room_->RoomWidthTiles();
    // StateRoomLink does not override this one, so without a canvas link the base class's answer
    // is used.
    inputs.DefaultsLeftHalf = room_->BlockDefaultsLeftHalf();
    return inputs;
}

// --- Highlights and clip flips ----------------------------------------------------------------

void BlockBrushPanel::PatternPreviewCheck_Click() {
    state_.BlockBrush.HighlightSameTileType = PatternPreviewCheck->isChecked();
    RedrawWholeRoom();
}

void BlockBrushPanel::HighlightFlip_Click(HighlightFlipBox box) {
    BlockBrushState& brush = state_.BlockBrush;
    const QCheckBox* clicked = box == HighlightFlipBox::X   ? PatternHFlipCheck
                               : box == HighlightFlipBox::Y ? PatternVFlipCheck
                                                            : PatternHVFlipCheck;
    bool& setting = state_.Clipboard.SettingCheckBoxes;
    if (!ClickHighlightFlipBox(brush, box, clicked->isChecked(), setting)) return;
    // Stays up until the redraw is over. The brush state decides all three boxes, since a click on
    // one may change the others.
    setting = true;
    PatternHFlipCheck->setChecked(brush.HighlightXFlip);
    PatternVFlipCheck->setChecked(brush.HighlightYFlip);
    PatternHVFlipCheck->setChecked(brush.HighlightXYFlip);
    RedrawWholeRoom();
    setting = false;
}

void BlockBrushPanel::AttachClipFlipBoxes(QAbstractButton* hFlip, QAbstractButton* vFlip) {
    // Boxes attached earlier are let go first, so that a replaced box no longer flips the clip and
    // the same box attached twice does not run its handler twice.
    for (QAbstractButton* box : {hFlip_.data(), vFlip_.data()})
        if (box) disconnect(box, nullptr, this, nullptr);
    hFlip_ = hFlip;
    vFlip_ = vFlip;
    if (hFlip) connect(hFlip, &QAbstractButton::clicked, this, &BlockBrushPanel::HFlip_Click);
    if (vFlip) connect(vFlip, &QAbstractButton::clicked, this, &BlockBrushPanel::VFlip_Click);
}

void BlockBrushPanel::AttachClipboardBoxes(QAbstractButton* graphicOnly, QAbstractButton* btsOnly,
                                           const std::vector<QWidget*>& previews) {
    // The order is fixed: the brush methods fill place 0 with the graphics option and place 1 with
    // the BTS option. Previews are found by clip slot number.
    copyOptions_ = {graphicOnly, btsOnly};
    clipPreviews_.assign(previews.begin(), previews.end());
}

void BlockBrushPanel::HFlip_Click(bool checked) {
    if (SetClipFlipBox(state_.Clipboard, FlipAxis::X, checked)) emit ClipChanged();
}

// Gives the bar's value, which ShowPickerBrush leaves alone. While a brush is on display this is
// still the block type chosen before it.
std::optional<int> BlockBrushPanel::PickerType() const {
    if (!VScroll1) return std::nullopt;
    return VScroll1->value();
}

void BlockBrushPanel::VFlip_Click(bool checked) {
    if (SetClipFlipBox(state_.Clipboard, FlipAxis::Y, checked)) emit ClipChanged();
}

// --- The room ---------------------------------------------------------------------------------

void BlockBrushPanel::RedrawWholeRoom() {
    room_->RedrawWholeRoom();
}

void BlockBrushPanel::RequestAutoFocus() {
    services_.RequestAutoFocus(QStringLiteral("Vorna"), QStringLiteral(" "));
}
