#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tick_source.h"
#include "graphics/palette_document.h"
#include "graphics/palette_editor_host.h"
#include "graphics/suit_palettes.h"
#include "graphics/suit_preview.h"
#include "widgets/ManagedWindow.h"
#include "widgets/unsaved_edits.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class KitPicture;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class ColourSwatch;
class DragSourceLabel;
struct AppState;
class EditorServices;

// The palette editor: uncompressed palettes of the open ROM edited in place. Three sources: the
// suit palettes (suit and condition lists), the presets of palette_entries.txt, and the user's
// own palette at a typed address, count, line size and gap (the preset list's first entry). Up
// to 256 colours are shown as swatches, one row per line of 1-16 colours, at most 16 rows.
// The colours shown are those of its palette document: the swatches show them and every edit of a
// colour goes through the document, until "Save ROM" writes the edited colours. Item 5 of the
// main window's Windows menu; closing it only hides it.
class PaletteEditor : public ManagedWindow, public UnsavedEdits {
    Q_OBJECT
  public:
    PaletteEditor(AppState& state, EditorServices& services, PaletteDocument& document,
                  std::unique_ptr<PaletteEditorHost> host);
    ~PaletteEditor() override;
    // "Save Palette"; true when it wrote.
    bool SaveEdits() override;

    static constexpr int kSwatchCount = 256;
    static constexpr int kLineCount = 16;

    // --- Public procedures
    // Builds the preset list from palette_entries.txt, the user palette's texts back at "000000"
    // and "00", and shows the first preset whose colours lie in the ROM (the user palette when
    // none does); the main window runs it at every ROM open.
    void MakeCustomPaletteList();
    void SelectSuitPalettes();
    void LoadSuitPalette();
    void LoadCustomPalette();
    // Lays the swatches out by the line size in force; reread: colours 1-255 read again.
    void LayoutPaletteGrid(bool reread);
    // Redraws the suit preview in the chosen line's colours.
    void RefreshTavraPreview();
    // The preview's decoded tiles coloured with the chosen line, not yet repainted (a full redraw
    // when none are).
    void RecolourTavraPreview();

    // --- Handlers
    void PaletteCombo_Click(int index);
    void PalSetAddText1_Change();
    void MaxColText1_Change();
    void PaletteLine_Change();
    void PaletteSkip_Change();
    void ColorLabel1_Click(int index);
    void ColorScroll_Change(int index);
    void ColorLabel2_MouseMove(int index);
    void ColorLabel1_DragDrop(int index, uint8_t code);
    void PalLineOption_Click(int index);
    void PalettePreview_MouseDown(int x, int y);
    void CopyPastePalette_Click(int index);
    void AnimateTimer_Timer();
    void AnimateSpeed_Change();
    void SavePalette_Click();
    void ImportExportPalette_Click(int index);
    void PaletteTools_Click(int index);
    void RGBFadeScroll1_Change(int index);

    // --- What other code reads
    // The Windows colour of swatch `index` (0-255), shown or not.
    uint32_t SwatchColour(int index) const;
    // The user's colour for swatch `index`: the document's colour inside the palette, the swatch
    // alone past it.
    void SetSwatchColour(int index, uint32_t colour);
    bool SwatchShown(int index) const;
    int SelectedColour() const; // ColorLabel1(0).Tag
    int ChosenLine() const;     // the line of the preview and of source -3
    int LineSize() const;       // the Tag of PaletteLine
    PaletteLayout Layout() const;
    // The preview as last drawn (192 x 192, library RGB): the picture shown; and its 64 x 64
    // scratch picture.
    const Bitmap32& PreviewPicture() const;
    const Bitmap32& PreviewScratch() const { return SuitPreviewScratch(preview_); }
    int PreviewRedraws() const { return previewRedraws_; }

    // --- Window state
    int64_t PaletteAddress = 0;
    int LastColorIndex = 0;
    int LineGap = 0;
    TickSource AnimateTimer;

    // --- Controls (objectName = member name)
    std::vector<QComboBox*> PaletteCombo; // 0 suit, 1 condition, 2 preset
    QLineEdit* PalSetAddText1 = nullptr;
    QLineEdit* MaxColText1 = nullptr;
    std::vector<QRadioButton*> PalLineOption;
    std::vector<ColourSwatch*> ColorLabel1;
    KitPicture* PalettePreview = nullptr;
    QCheckBox* AnimatedCheck = nullptr;
    QScrollBar* AnimateSpeed = nullptr;
    QScrollBar* PaletteLine = nullptr;
    QLabel* PaletteLineVal = nullptr;
    QScrollBar* PaletteSkip = nullptr;
    QLabel* PaletteSkipVal = nullptr;
    std::vector<QScrollBar*> ColorScroll;
    std::vector<DragSourceLabel*> ColorLabel2;
    std::vector<QPushButton*> CopyPastePalette;
    QPushButton* SavePalette = nullptr;
    std::vector<QPushButton*> ImportExportPalette;
    std::vector<QScrollBar*> RGBFadeScroll1;
    std::vector<QLabel*> FadeLabel1;
    std::vector<QPushButton*> PaletteTools;
    QWidget* FocusTaker = nullptr;

  signals:
    // A step of "Animated Palette" has shown line `line` in the preview.
    void AnimatedLineShown(int line);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // --- controls and state the window alone uses
    std::array<int64_t, kSuitConditionCount> SuitAddresses{};
    std::vector<PaletteListEntry> PaletteList; // entry 0: the user entry
    std::array<uint32_t, 16> LineClipboard{};
    bool PaletteBusy = false;
    int AnimateTicks = 0;

    void BuildListFrames();
    void BuildGrid();
    void BuildOptions();
    void BuildColourFrame();
    void Load();
    void MoveFocus();
    void ShowChannelLabels();
    void FixSuitLineSize();
    void ShowColoursRead(const PaletteLayout& layout, int last);
    // The user palette as its boxes and bars name it, read onto the swatches.
    void ReadTypedPalette();
    // Before a box or bar of the user palette reads other colours: asks about the edits with the
    // control showing what names the colours still shown (`putBack`); on Cancel it stays so, and
    // false. `putTyped` shows the user's value again. Signals of the control are held.
    bool MayReadOtherColours(QWidget& control, const std::function<void()>& putBack,
                             const std::function<void()>& putTyped);
    bool MayReadOtherColours(QLineEdit& box, const std::string& shown);
    // A bar's Tag holds the value the colours shown were read with.
    bool MayReadOtherColours(QScrollBar& bar);
    void ReloadFromFile() override;
    // The swatches of the palette show the document's colours.
    void ShowDocumentColours();
    // Swatch `index` shows `colour`.
    void ShowSwatch(int index, uint32_t colour);
    void ShowOnlyColours(int last);
    void HideGrid();
    void SetStatus(const std::string& text);
    std::optional<RomReader> OpenRom() const;
    uint32_t BarColour() const;

    AppState& state_;
    EditorServices& services_;
    PaletteDocument& document_;
    std::unique_ptr<PaletteEditorHost> host_;
    void ImportPalette();
    void ExportPalette();
    void ShowPreview();
    void ShowAnimatedLine(int index);
    void EndAnimatedLines();
    ::SwatchColour PreviewSwatches() const;

    // A step of the animation colours the shown picture alone; the scratch picture takes its
    // colours when read.
    mutable SuitPreviewPictures preview_;
    int previewRedraws_ = 0;
    int chosenLine_ = 0;
    bool animatedLinesShown_ = false; // the preview marks the moving line; the buttons lag
    int swatchX0_ = 0;
    int swatchY0_ = 0;
};
