#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_files.h"
#include "document/block_brush.h"
#include "render/slope_chooser.h"
#include "widgets/block_brush_kit.h"
#include "widgets/block_brush_panel_link.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMimeData;
class QMouseEvent;
class QScrollBar;
struct AppState;
class WindowServices;

// The block brush panel of the main window's "Tiles && BTS" page: the sections "Tiles" (the
// block-type picker with its name, picture and sliding type grid, and the highlight boxes) and
// "BTS" (the BTS box and its drag icon, the slope sheet with its flip and "Yellow Slopes" boxes,
// the special sheet with "Returning", the two quick-BTS slots). Its controls bear the names the
// rest of the program finds them by. The panel writes into the open room of AppState and asks
// the room canvas (SetRoomLink) for the cursor, the layer and the redraws.
class BlockBrushPanel : public QWidget, public BlockBrushPanelLink {
    Q_OBJECT
  public:
    BlockBrushPanel(AppState& state, WindowServices& services, QWidget* parent = nullptr);
    ~BlockBrushPanel() override;

    // The room canvas's side of the panel. Without one (nullptr) the panel reads the program's
    // state: the level view's cursor and layer 1, the room geometry; every redraw is then the
    // whole room through SetWholeRoomRedraw's procedure.
    void SetRoomLink(BlockBrushRoomLink* link) override;
    void SetWholeRoomRedraw(std::function<void()> redraw);
    // The controller of the panel's drags; nullptr restores the system's drag.
    void SetDragController(BlockBrushDragController* controller);
    // Lets `widget` take the panel's drags: each drop reaches `target` with the values at the
    // drop (the canvas calls this once).
    void AcceptDropsOn(QWidget& widget, BlockBrushDropTarget& target) override;

    // Shows the picker's type and writes it into the selected tile (also after code set the
    // picker). With a picker brush shown, the picker first returns to its previous type.
    void VScroll1_Change();
    // Code sets the picker: its Change runs, also for the value it has.
    void SetVScroll1(int type);
    // A pick on the canvas or the tile table shows its tile: the picker takes `type` (0-15) and
    // the BTS box `btsText`, leaving the room alone (AppState::SettingTypePicker is raised).
    void SetBlockTypePicker(int type, const std::string& btsText) override;
    // A pick on the canvas or a selection in the tile table ends a picker brush: the copy
    // options get their values back and the picker's Change runs. Nothing without a brush.
    void EndPickerBrush() override;
    // Redraws the slope sheet with the flip boxes' bits (the quick slots are left alone).
    void BTSMenuFlip_Click(int index);
    // Opening a ROM: the sheet again with the flip bits of its Tag, and the slots' icons, since
    // the glyph shapes depend on the ROM.
    void RedrawSlopeSheet();
    // F11 (0) and F12 (1): applies the quick slot at the canvas cursor.
    void SetSavedBTS(int index) override;
    // The quick slots as the settings keep them: each slot's word from its Tag (0: empty). The
    // slots' Tags are the one record of what they hold.
    std::array<uint16_t, kSettingsQuickBtsSlotCount> QuickBtsWords() const;
    // Stored slots back on the panel: each slot's Tag from its word, and its icon.
    void ShowQuickBtsWords(const std::array<uint16_t, kSettingsQuickBtsSlotCount>& words);
    // The values a drag of `source` carries when it is dropped now.
    BlockBrushDrop DropOf(BlockBrushDragSource source) const;
    // The clipboard section's "X Flip" and "Y Flip" boxes; their clicks mirror the active clip
    // unless code is setting the boxes.
    void AttachClipFlipBoxes(QAbstractButton* hFlip, QAbstractButton* vFlip);
    // The clipboard section's copy option boxes ("Graphic Only", "BTS Only") and its slots'
    // previews, by slot: a picker brush shows its options and its one-cell preview size there.
    void AttachClipboardBoxes(QAbstractButton* graphicOnly, QAbstractButton* btsOnly,
                              const std::vector<QWidget*>& previews);
    void HFlip_Click(bool checked) override;
    void VFlip_Click(bool checked) override;
    // The picker's value.
    std::optional<int> PickerType() const override;

    // The two sections' contents, for the page's sections to hold.
    QWidget* TilesPart = nullptr;
    QWidget* BtsPart = nullptr;

    // "Tiles"
    QScrollBar* VScroll1 = nullptr;   // Tag: the type last shown, decimal
    QLineEdit* PatternText = nullptr; // the type's name, or "- Special -"
    QLabel* PatternPreview = nullptr; // Tag "1" while a picker brush is shown
    QLabel* PatternPreviewB = nullptr;
    QFrame* PatternGridFrame = nullptr;
    QLabel* PatternPreviewGrid = nullptr;
    QCheckBox* PatternPreviewCheck = nullptr;
    QCheckBox* PatternHFlipCheck = nullptr;
    QCheckBox* PatternVFlipCheck = nullptr;
    QCheckBox* PatternHVFlipCheck = nullptr;
    // "BTS"
    QLineEdit* BTS_List1 = nullptr;
    QLabel* BTS_Image1 = nullptr;
    std::vector<QFrame*> BTSFrame;
    QLabel* Slopes1 = nullptr; // Tag: the glyphs' flip bits, decimal
    std::vector<QFrame*> BTSTarget;
    std::vector<QCheckBox*> BTSMenuFlip;
    QCheckBox* YellowSlopes1 = nullptr;
    std::vector<QLabel*> Special1;
    QCheckBox* ReSpawning1 = nullptr;
    std::vector<QLabel*> QuickBTS; // Tag: the slot (QuickBtsSlot)

  signals:
    // The active clip was mirrored or rebuilt: its preview is to be drawn again.
    void ClipChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildTilesPart();
    void BuildBtsPart();
    void BuildSheets(QWidget* part);
    void BuildQuickSlots(QWidget* part);

    bool MousePressed(QObject* watched, QMouseEvent& event);
    bool MouseMoved(QObject* watched, QMouseEvent& event);
    void PatternPreview_MouseDown(Qt::MouseButton button);
    void PatternPreviewGrid_MouseDown(Qt::MouseButton button, QPoint at);
    void Slopes1_MouseMove(QPoint at);
    void Slopes1_MouseDown(Qt::MouseButton button);
    void Special1_MouseMove(int index, QPoint at);
    void Special1_MouseDown(int index, Qt::MouseButton button);
    void BTS_Image1_MouseDown(Qt::MouseButton button);
    void YellowSlopes1_Click();
    void QuickBTS_DragDrop(int index, BlockBrushDragSource source);
    void PatternPreviewCheck_Click();
    void HighlightFlip_Click(HighlightFlipBox box);
    bool FilterHexKey(QKeyEvent& event);
    void ShowPickerBrush(BrushSheet sheet);
    void StartDrag(QWidget& source, BlockBrushDragSource what);
    void DrawSlopeSheet(uint8_t startBts, bool redrawQuickBts);
    // The room's inputs for the presets, at the canvas cursor.
    BlockPresetInputs PresetInputs() const;
    void RedrawWholeRoom();
    void RequestAutoFocus();

    AppState& state_;
    WindowServices& services_;
    std::unique_ptr<BlockBrushRoomLink> stateRoom_;
    BlockBrushRoomLink* room_ = nullptr;
    BlockBrushDragController systemDrag_;
    BlockBrushDragController* drag_ = &systemDrag_;
    SlopeChooserPictures sheetPictures_;
    Bitmap32 iconSheet_;
    QPixmap dragIcon_;
    std::vector<std::pair<QPointer<QWidget>, BlockBrushDropTarget*>> dropTargets_;
    QPointer<QAbstractButton> hFlip_;
    QPointer<QAbstractButton> vFlip_;
    std::array<QPointer<QAbstractButton>, 2> copyOptions_;
    std::vector<QPointer<QWidget>> clipPreviews_;
};
