/*
 * Shows a palette of the ROM as a grid of swatches, edits it and saves it through the
 * PaletteDocument. A list choice or a typed address sets PaletteAddress, LastColorIndex and
 * LineGap; the document reads by that layout, and its Changed signal repaints the swatches. The
 * preview, the copy, the tools and the export then take their colours from the swatches, while
 * edits go back through SetSwatchColour. Some state lives in control tags: the selected swatch,
 * the line size, the gap and the list last used. PaletteBusy holds back the change handlers while
 * code fills the controls.
 */
#include "graphics/PaletteEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "graphics/palette_exports.h"
#include "graphics/palette_fades.h"
#include "platform/bitmap_image.h"
#include "widgets/ColourKit.h"
#include "widgets/HexBox.h"
#include "widgets/KitPicture.h"
#include "widgets/OpenSave.h"
#include "widgets/backdrop_option_button.h"
#include "widgets/control_habits.h"
#include "widgets/editor_services.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"
#include "widgets/window_rest.h"

namespace {

constexpr int kSwatchSide = 19;
constexpr int kPreviewSide = 192;
constexpr int kLineSizeOfSuits = 16;
const std::string kCaption = ManagedWindowTitle(kManagedPaletteEditor);
constexpr const char* kStatusGap = "         ";
constexpr const char* kGreyText = "color: rgb(64, 64, 64);";
constexpr const char* kBlackText = "color: black;";

// Windows colours keep red in the lowest byte and blue in the third: 0x0000FF is pure red and
// 0xFF0000 pure blue. WindowsColourOf is the inverse and drops the alpha.
QColor QColourOf(uint32_t windowsColour) {
    return QColor(static_cast<int>(windowsColour & 0xFF), static_cast<int>((windowsColour >> 8) & 0xFF),
                  static_cast<int>((windowsColour >> 16) & 0xFF));
}

uint32_t WindowsColourOf(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

// Puts width zeros before the text and keeps the last width characters, so a short text is filled
// and a long one loses its front: at width 6, "1F" gives "00001F" and "12345678" gives "345678".
QString Pad(const std::string& text, int width) {
    const std::string padded = std::string(static_cast<size_t>(width), '0') + text;
    return QString::fromStdString(padded.substr(padded.size() - static_cast<size_t>(width)));
}

// The caption with a status after the window's name.
std::string StatusCaption(const std::string& text) {
    return kCaption + kStatusGap + text;
}

} // namespace

PaletteEditor::PaletteEditor(AppState& state, EditorServices& services, PaletteDocument& document,
                             std::unique_ptr<PaletteEditorHost> host)
    : ManagedWindow(kManagedPaletteEditor), UnsavedEdits("Palette Editor"), state_(state),
      services_(services), document_(document), host_(std::move(host)) {
    AskThrough(services);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(560, 560);
    // A one-pixel widget outside the visible area. MoveFocus parks the keyboard focus on it after
    // a button press, and it stays out of the tab order so that the user cannot land on it.
    FocusTaker = new QWidget(this);
    FocusTaker->setObjectName("FocusTaker");
    FocusTaker->setGeometry(-100, -100, 1, 1);
    KeepOffTabChain(*FocusTaker);
    // The change handlers of the address and colour count boxes read PaletteList[0], so the user
    // entry has to exist before those boxes are built.
    PaletteList.resize(1);
    BuildListFrames();
    BuildGrid();
    BuildOptions();
    BuildColourFrame();
    WatchAgainstRead(1, [this] { return document_.Modified(); });
    connect(&document_, &RomDocument::Changed, this, [this] { ShowDocumentColours(); });
    InstallWindowHexKeyFilter(*this, {});
    AnimateTimer.AddListener([this] { AnimateTimer_Timer(); });
    // Load runs the click handlers, which touch swatches, bars, line buttons and the preview, so
    // it has to follow the Build methods.
    Load();
    AnimateTimer.Start();
    RestWhileHidden(AnimateTimer, *this);
}

PaletteEditor::~PaletteEditor() = default;

void PaletteEditor::ReloadFromFile() {
    // The layout and the selection stay as they are and just the colours are read anew. The bars
    // and the preview come after the read because both take their values from the swatches.
    ShowColoursRead(Layout(), LastColorIndex);
    ColorLabel1_Click(SelectedColour());
    RefreshTavraPreview();
}

void PaletteEditor::ShowDocumentColours() {
    // Stops at the document's own colour count, so swatches past the palette keep what
    // LayoutPaletteGrid painted there.
    for (int i = 0; i < document_.ColourCount() && i < kSwatchCount; ++i)
        ShowSwatch(i, document_.Colour(i));
}

bool PaletteEditor::SaveEdits() {
    // The click handler returns nothing, so success is judged by what is left: a save that was
    // refused, failed or was declined with edits still pending gives false.
    SavePalette_Click();
    return !HasUnsavedEdits();
}

// --- Building ---------------------------------------------------------------------------------

void PaletteEditor::BuildListFrames() {
    auto* suits = NewFrame(this, "Tavra Suit Palettes", QRect(8, 4, 260, 84));
    auto* presets = NewFrame(this, "Special + Preset Palettes", QRect(276, 4, 276, 84));
    // Each list is appended, so the calls must come in index order: 0 suits, 1 conditions, 2
    // presets. The activated signal fires for a user's choice and not for setCurrentIndex, which
    // is why code that changes a list hands its handler to SetListIndex.
    const auto list = [this](QWidget* parent, int index, QRect at) {
        auto* combo = new QComboBox(parent);
        NameControl(*combo, "PaletteCombo", index);
        combo->setGeometry(at);
        connect(combo, &QComboBox::activated, this, [this, index] { PaletteCombo_Click(index); });
        PaletteCombo.push_back(combo);
        return combo;
    };
    NewLabel(suits, "Suit", QRect(8, 22, 64, 22));
    QComboBox* suitList = list(suits, 0, QRect(76, 20, 176, 24));
    for (const char* name : SuitNames())
        suitList->addItem(name);
    NewLabel(suits, "Condition", QRect(8, 52, 64, 22));
    QComboBox* conditions = list(suits, 1, QRect(76, 50, 176, 24));
    for (const SuitCondition& condition : SuitPaletteTable())
        conditions->addItem(condition.Name);
    // Adding the first item to an empty combo box makes it current. Both lists go back to no
    // choice here, and Load makes the first one.
    suitList->setCurrentIndex(-1);
    conditions->setCurrentIndex(-1);

    NewLabel(presets, "Palette", QRect(8, 22, 52, 22));
    list(presets, 2, QRect(64, 20, 204, 24));
    NewLabel(presets, "Address", QRect(8, 52, 52, 22));
    NewLabel(presets, "$", QRect(62, 52, 10, 22));
    PalSetAddText1 = NewHexBox(presets, "PalSetAddText1", -1, 6);
    PalSetAddText1->setAlignment(Qt::AlignRight);
    PalSetAddText1->setGeometry(74, 50, 70, 24);
    // textChanged fires for text set by code as well as for typing, so LoadCustomPalette has to
    // fill this box under PaletteBusy.
    connect(PalSetAddText1, &QLineEdit::textChanged, this, [this] { PalSetAddText1_Change(); });
    NewLabel(presets, "#", QRect(168, 52, 12, 22));
    NewLabel(presets, "$", QRect(182, 52, 10, 22));
    MaxColText1 = NewHexBox(presets, "MaxColText1", -1, 2);
    MaxColText1->setAlignment(Qt::AlignRight);
    MaxColText1->setGeometry(194, 50, 40, 24);
    connect(MaxColText1, &QLineEdit::textChanged, this, [this] { MaxColText1_Change(); });
}

void PaletteEditor::BuildGrid() {
    auto* frame = NewFrame(this, "Palette Chooser", QRect(8, 92, 344, 334));
    swatchX0_ = 28;
    swatchY0_ = 20;
    // The line buttons paint their own backdrop, so an animation step that moves the choice
    // repaints two buttons, not the box under them; one group keeps them exclusive without a
    // search of the box's 256 swatches at each toggle.
    auto* lines = new QButtonGroup(frame);
    for (int k = 0; k < kLineCount; ++k) {
        auto* option = new BackdropOptionButton(frame);
        NameControl(*option, "PalLineOption", k);
        option->setGeometry(6, swatchY0_ + kSwatchSide * k, 18, kSwatchSide);
        lines->addButton(option, k);
        connect(option, &QRadioButton::clicked, this, [this, k] { PalLineOption_Click(k); });
        PalLineOption.push_back(option);
    }
    PalLineOption[0]->setChecked(true);
    for (int k = 0; k < kSwatchCount; ++k) {
        auto* swatch = new ColourSwatch(frame);
        NameControl(*swatch, "ColorLabel1", k);
        // The first placing uses 16 swatches a line: swatch 35 stands in column 3 of row 2, at x =
        // 28 + 19 * 3 = 85 and y = 20 + 19 * 2 = 58. LayoutPaletteGrid moves them when the line
        // size differs.
        swatch->setGeometry(swatchX0_ + kSwatchSide * (k % 16), swatchY0_ + kSwatchSide * (k / 16),
                            kSwatchSide, kSwatchSide);
        swatch->Clicked = [this, k] { ColorLabel1_Click(k); };
        swatch->Dropped = [this, k](ColourDragPayload payload) { ColorLabel1_DragDrop(k, payload.Code); };
        if (k > 0) swatch->hide();
        ColorLabel1.push_back(swatch);
    }
    // The tag of swatch 0 holds the index of the selected swatch for the whole grid;
    // SelectedColour reads it.
    SetTag(*ColorLabel1[0], "0");
    // Above the swatches, the line buttons' repaint looks past 15 siblings, not 256.
    for (QRadioButton* option : PalLineOption)
        option->raise();
    // A picture that paints its own pixels (black where no tile lies), without a copy of them: a
    // step of the animation repaints the preview alone, not the window's boxes beneath it.
    static_assert(kPreviewSide == kSuitPreviewSide);
    PalettePreview = new KitPicture(kPreviewSide, kPreviewSide, this);
    PalettePreview->setObjectName("PalettePreview");
    PalettePreview->move(360, 100);
    PalettePreview->setFocusPolicy(Qt::NoFocus);
    // The picture has no click handler of its own; eventFilter picks up the mouse presses on it.
    PalettePreview->installEventFilter(this);
    ShowPreview();
}

void PaletteEditor::BuildOptions() {
    auto* frame = NewFrame(this, "Palette Options", QRect(360, 296, 192, 130));
    AnimatedCheck = NewCheckBox(frame, "AnimatedCheck", -1, "Animated Palette", QRect(8, 18, 176, 20));
    // AnimateTimer_Timer puts the timer to rest while the box is unticked, so ticking has to wake
    // it. Unticking settles the line button and the marks at once instead of waiting for a tick.
    connect(AnimatedCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            AnimateTimer.Wake();
        else
            EndAnimatedLines();
    });
    AnimateSpeed = new QScrollBar(Qt::Horizontal, frame);
    AnimateSpeed->setObjectName("AnimateSpeed");
    // The range is negative so that the right end is the fastest. A step takes the absolute value
    // plus one ticks: 0 gives 1, the initial -5 gives 6 and -10 gives 11.
    AnimateSpeed->setRange(-10, 0);
    AnimateSpeed->setValue(-5);
    AnimateSpeed->setGeometry(8, 40, 176, 16);
    connect(AnimateSpeed, &QScrollBar::valueChanged, this, [this] { AnimateSpeed_Change(); });
    NewLabel(frame, "Palette Line Size", QRect(8, 58, 140, 18));
    PaletteLine = new QScrollBar(Qt::Horizontal, frame);
    PaletteLine->setObjectName("PaletteLine");
    PaletteLine->setRange(1, 16);
    PaletteLine->setValue(16);
    PaletteLine->setGeometry(8, 76, 146, 16);
    PaletteLine->setEnabled(false);
    // LineSize reads this tag and not the bar. Presets and suits set the tag alone, so the bar
    // keeps the user palette's size until that entry is chosen again. PaletteSkip and its tag work
    // the same way.
    SetTag(*PaletteLine, "16");
    connect(PaletteLine, &QScrollBar::valueChanged, this, [this] { PaletteLine_Change(); });
    PaletteLineVal = NewLabel(frame, "10", QRect(160, 76, 24, 16));
    PaletteLineVal->setObjectName("PaletteLineVal");
    NewLabel(frame, "Palette Offset", QRect(8, 92, 140, 18));
    PaletteSkip = new QScrollBar(Qt::Horizontal, frame);
    PaletteSkip->setObjectName("PaletteSkip");
    PaletteSkip->setRange(0, 255);
    PaletteSkip->setGeometry(8, 110, 146, 16);
    PaletteSkip->setEnabled(false);
    SetTag(*PaletteSkip, "0");
    connect(PaletteSkip, &QScrollBar::valueChanged, this, [this] { PaletteSkip_Change(); });
    PaletteSkipVal = NewLabel(frame, "00", QRect(160, 110, 24, 16));
    PaletteSkipVal->setObjectName("PaletteSkipVal");
}

void PaletteEditor::BuildColourFrame() {
    auto* frame = NewFrame(this, "Palette Fades + Transitions", QRect(8, 430, 544, 124));
    AddColourBars(
        frame, {QRect(8, 20, 150, 18), QRect(162, 20, 28, 18), 24}, state_.LevelView.DragSource,
        [this](int i) { ColorScroll_Change(i); }, [this](int i) { ColorLabel2_MouseMove(i); }, ColorScroll,
        ColorLabel2);
    const auto button = [frame](const char* name, int index, const char* text, QRect at) {
        auto* b = NewButton(frame, name, index, text, at);
        return b;
    };
    for (int i = 0; i < 2; ++i) {
        QPushButton* b =
            button("CopyPastePalette", i, i == 0 ? "Copy" : "Paste", QRect(198 + 62 * i, 18, 58, 24));
        connect(b, &QPushButton::clicked, this, [this, i] { CopyPastePalette_Click(i); });
        CopyPastePalette.push_back(b);
    }
    SavePalette = button("SavePalette", -1, "Save ROM", QRect(198, 46, 120, 24));
    connect(SavePalette, &QPushButton::clicked, this, [this] { SavePalette_Click(); });
    for (int i = 0; i < 2; ++i) {
        QPushButton* b =
            button("ImportExportPalette", i, i == 0 ? "Import" : "Export", QRect(198 + 62 * i, 74, 58, 24));
        connect(b, &QPushButton::clicked, this, [this, i] { ImportExportPalette_Click(i); });
        ImportExportPalette.push_back(b);
    }
    const char* colours[] = {"red", "green", "blue"};
    const char* tools[] = {"Fade Out", "Heat Glow", "Transition"};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new QScrollBar(Qt::Horizontal, frame);
        NameControl(*bar, "RGBFadeScroll1", i);
        // A channel has 32 steps, 0 to 31, so an offset of 31 either way spans the whole of it.
        bar->setRange(-31, 31);
        bar->setPageStep(2);
        bar->setGeometry(330, 20 + 24 * i, 100, 18);
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { RGBFadeScroll1_Change(i); });
        RGBFadeScroll1.push_back(bar);
        auto* label = NewLabel(frame, "FadeLabel1", i, "00");
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background-color: %1; color: white;").arg(colours[i]));
        label->setGeometry(434, 20 + 24 * i, 28, 18);
        FadeLabel1.push_back(label);
        QPushButton* tool = button("PaletteTools", i, tools[i], QRect(466, 18 + 24 * i, 72, 22));
        connect(tool, &QPushButton::clicked, this, [this, i] { PaletteTools_Click(i); });
        PaletteTools.push_back(tool);
    }
}

void PaletteEditor::Load() {
    // The conditions go first. Their handler finds no suit chosen and chooses suit 0 itself, which
    // fills SuitAddresses before an address is taken from it.
    SetListIndex(*PaletteCombo[1], 0, [this] { PaletteCombo_Click(1); });
    SetListIndex(*PaletteCombo[0], 0, [this] { PaletteCombo_Click(0); });
    ColorLabel1_Click(0);
}

// --- Helpers ----------------------------------------------------------------------------------

void PaletteEditor::MoveFocus() {
    // While a list is being filled or a palette loaded the focus stays where it is, so a box being
    // typed in does not lose it.
    if (state_.IsLoading || PaletteBusy) return;
    FocusTaker->setFocus();
}

std::optional<RomReader> PaletteEditor::OpenRom() const {
    if (!state_.Rom.IsOpen()) return std::nullopt;
    return RomReader::Open(state_.Rom);
}

uint32_t PaletteEditor::SwatchColour(int index) const {
    // An index outside the grid reads as black, so callers need no range check of their own.
    if (index < 0 || index >= kSwatchCount) return 0;
    return WindowsColourOf(ColorLabel1[static_cast<size_t>(index)]->Colour());
}

void PaletteEditor::SetSwatchColour(int index, uint32_t colour) {
    // Colours of the palette go through the document, which makes them edits that can be saved;
    // its Changed signal brings them to the swatches. A swatch past the palette is just painted,
    // and its colour is not saved.
    if (index < document_.ColourCount())
        document_.SetColour(index, colour);
    else
        ShowSwatch(index, colour);
}

void PaletteEditor::ShowSwatch(int index, uint32_t colour) {
    if (index < 0 || index >= kSwatchCount) return;
    ColourSwatch& swatch = *ColorLabel1[static_cast<size_t>(index)];
    const QColor c = QColourOf(colour);
    // One change of the document sends the whole palette through here, so a swatch whose colour is
    // unchanged is not set again.
    if (swatch.Colour() != c) swatch.SetColour(c);
}

bool PaletteEditor::SwatchShown(int index) const {
    // isHidden tells whether the swatch itself was hidden. isVisible would also be false for a
    // shown swatch while the window is closed, and the export and the tools would then find no
    // colours.
    return index >= 0 && index < kSwatchCount && !ColorLabel1[static_cast<size_t>(index)]->isHidden();
}

int PaletteEditor::SelectedColour() const {
    // A tag that is no number reads as 0, and the clamp keeps the result a valid index for the
    // grid.
    return std::clamp(Tag(*ColorLabel1[0]).toInt(), 0, kSwatchCount - 1);
}

int PaletteEditor::ChosenLine() const {
    // The line buttons cannot answer this: during the animation they stay put while chosenLine_
    // moves on.
    return chosenLine_;
}

int PaletteEditor::LineSize() const {
    return std::clamp(Tag(*PaletteLine).toInt(), 1, 16);
}

PaletteLayout PaletteEditor::Layout() const {
    // The line size comes from the tag, so whoever changes it must set the tag before asking for
    // the layout.
    return PaletteLayout{PaletteAddress, LastColorIndex, LineSize(), LineGap};
}

uint32_t PaletteEditor::BarColour() const {
    // A bar step of 0 to 31 fills the top five bits of its byte, with the low three left zero:
    // bars at 31, 16 and 0 give bytes F8, 80 and 00, which is 0x0080F8 with red lowest.
    return static_cast<uint32_t>(ColorScroll[0]->value() * 8) |
           static_cast<uint32_t>(ColorScroll[1]->value() * 8) << 8 |
           static_cast<uint32_t>(ColorScroll[2]->value() * 8) << 16;
}

void PaletteEditor::ShowChannelLabels() {
    for (size_t c = 0; c < 3; ++c) {
        const QString text = QString::fromStdString(HexPad(ColorScroll[c]->value(), 2));
        if (ColorLabel2[c]->text() != text) ColorLabel2[c]->setText(text);
    }
}

void PaletteEditor::SetStatus(const std::string& text) {
    setWindowTitle(QString::fromStdString(StatusCaption(text)));
}

// Line size and gap are fixed for the suit palettes.
void PaletteEditor::FixSuitLineSize() {
    PaletteLine->setEnabled(false);
    SetTag(*PaletteLine, QString::number(kLineSizeOfSuits));
    // The label is hexadecimal: 10 stands for the 16 colours of a suit line.
    PaletteLineVal->setText("10");
    PaletteLineVal->setStyleSheet(kGreyText);
    PaletteSkip->setEnabled(false);
    SetTag(*PaletteSkip, "0");
    PaletteSkipVal->setText("00");
    PaletteSkipVal->setStyleSheet(kGreyText);
}

// The document reads colours 0..last of the layout; the swatches show them.
void PaletteEditor::ShowColoursRead(const PaletteLayout& layout, int last) {
    // The given last index replaces the layout's own, and the layout is set before Reload because
    // the read follows it. A failed read clears the document as well, so colours of the former
    // place are not left to be edited.
    document_.SetLayout(PaletteLayout{layout.Address, last, layout.LineSize, layout.LineGap});
    // Without a ROM nothing is shown: nothing is edited either.
    if (!state_.Rom.IsOpen() || !document_.Reload(state_.Rom)) document_.Clear();
}

void PaletteEditor::ShowOnlyColours(int last) {
    if (!state_.Rom.IsOpen()) return HideGrid();
    // The index is inclusive: a last index of 15 leaves 16 swatches shown. The line buttons are
    // not touched here and follow in LayoutPaletteGrid.
    for (int k = 0; k < kSwatchCount; ++k)
        ColorLabel1[static_cast<size_t>(k)]->setHidden(k > last);
}

// Before a ROM is open there is nothing to show.
void PaletteEditor::HideGrid() {
    for (ColourSwatch* swatch : ColorLabel1)
        swatch->hide();
    for (QRadioButton* option : PalLineOption)
        option->hide();
}

// --- Loading ------------------------------------------------------------------------------------

void PaletteEditor::PaletteCombo_Click(int index) {
    // A refused choice ends here, before the tag and the layout change, so the window goes on
    // describing the colours it shows.
    if (!MayShowChosenItem(*this, *PaletteCombo[static_cast<size_t>(index)])) return;
    // The tag of the first list remembers which of the three lists was used last. ExportPalette
    // reads it to name the file after a suit or after a preset.
    SetTag(*PaletteCombo[0], QString::number(index));
    if (index == 0) SelectSuitPalettes();
    if (index == 1) LoadSuitPalette();
    if (index == 2) LoadCustomPalette();
}

void PaletteEditor::SelectSuitPalettes() {
    const int suit = PaletteCombo[0]->currentIndex();
    // Copies the chosen suit's address for each condition, so that LoadSuitPalette needs just the
    // condition. With no valid suit the former addresses stay.
    if (suit >= 0 && suit < kSuitCount)
        for (int c = 0; c < kSuitConditionCount; ++c)
            SuitAddresses[static_cast<size_t>(c)] = SuitPaletteTable()[static_cast<size_t>(c)].Address[suit];
    LoadSuitPalette();
    ShowChannelLabels();
    FixSuitLineSize();
    LayoutPaletteGrid(false);
}

void PaletteEditor::LoadSuitPalette() {
    // With no suit chosen, suit 0 is chosen through its handler, which fills SuitAddresses and
    // runs this method once more from within. That inner call finds a suit, so the nesting ends
    // there, and this call then goes on with the filled addresses.
    if (PaletteCombo[0]->currentIndex() < 0)
        SetListIndex(*PaletteCombo[0], 0, [this] { PaletteCombo_Click(0); });
    // The condition is found by its text. A text that matches no entry leaves address, last index
    // and gap unchanged, and the read below repeats the former palette.
    const QString text = PaletteCombo[1]->currentText();
    for (int c = 0; c < kSuitConditionCount; ++c) {
        const SuitCondition& condition = SuitPaletteTable()[static_cast<size_t>(c)];
        if (text != condition.Name) continue;
        PaletteAddress = SuitAddresses[static_cast<size_t>(c)];
        LastColorIndex = condition.LastColorIndex;
        LineGap = condition.LineGap;
    }
    // The line size is passed as a constant because the tag may still hold a preset's size;
    // FixSuitLineSize sets it further down. Layout() would read the colours with that older size
    // here.
    ShowColoursRead(PaletteLayout{PaletteAddress, LastColorIndex, kLineSizeOfSuits, LineGap}, LastColorIndex);
    ShowOnlyColours(LastColorIndex);
    ColorLabel1_Click(SelectedColour());
    const int line = ChosenLine();
    // setChecked does not emit clicked, so the handler is called by hand to set chosenLine_ and
    // redraw the preview.
    PalLineOption[static_cast<size_t>(line)]->setChecked(true);
    PalLineOption_Click(line);
    ShowChannelLabels();
    FixSuitLineSize();
    LayoutPaletteGrid(false);
}

void PaletteEditor::MakeCustomPaletteList() {
    if (PaletteBusy) return;
    // A ROM opens: its question was answered, or switched off; the edits go with the old ROM.
    document_.Clear();
    // While the list and PaletteList are out of step, the change handlers must not load from them.
    // LoadCustomPalette, reached through SetListIndex below, sets the flag again and clears it
    // itself.
    PaletteBusy = true;
    QComboBox& list = *PaletteCombo[2];
    {
        const QSignalBlocker hold(list);
        list.clear();
        list.addItem(kUserPaletteName);
    }
    // Entry 0 is the user palette. The list and PaletteList are filled in the same order, so an
    // index into one is an index into the other.
    PaletteList.assign(1, PaletteListEntry{kUserPaletteName, "000000", "00", "", ""});
    PaletteEntriesRead read = ReadPaletteEntries(state_.Tables.Paths.PaletteEntriesPath);
    for (const std::string& line : read.LogLines)
        state_.Log.AddTaskLogLine(line);
    {
        const QSignalBlocker hold(list);
        for (PaletteListEntry& entry : read.Entries) {
            list.addItem(QString::fromStdString(entry.Name));
            PaletteList.push_back(std::move(entry));
        }
    }
    // The first preset whose colours lie in the image; the user entry ($000000, one colour) when
    // none does.
    int first = 0;
    if (const std::optional<RomReader> rom = OpenRom())
        first = FirstPresetWithColours(*rom, state_.Rom, PaletteList);
    SetListIndex(list, first, [this] { PaletteCombo_Click(2); });
    PaletteBusy = false;
}

void PaletteEditor::LoadCustomPalette() {
    // Filling the boxes runs their change handlers, which would call this method again through
    // ReadTypedPalette. The flag turns those calls into no-ops, and each way out of this method
    // has to clear it.
    PaletteBusy = true;
    const int n = PaletteCombo[2]->currentIndex();
    if (n < 0 || n >= static_cast<int>(PaletteList.size())) {
        PaletteBusy = false;
        return;
    }
    const PaletteListEntry& entry = PaletteList[static_cast<size_t>(n)];
    // A preset fixes its address, count, line size and gap, so the boxes and bars are locked and
    // show the entry's values padded with zeros. The user entry keeps its text as typed.
    if (n >= 1) {
        SetText(*PalSetAddText1, Pad(entry.AddressText, 6), [this] { PalSetAddText1_Change(); });
        SetText(*MaxColText1, Pad(entry.LastIndexText, 2), [this] { MaxColText1_Change(); });
        PalSetAddText1->setEnabled(false);
        MaxColText1->setEnabled(false);
        PaletteLine->setEnabled(false);
        // The preset texts are hexadecimal and the tag is decimal: "10" becomes "16". The bar
        // itself does not move.
        SetTag(*PaletteLine, QString::number(HexValue(entry.LineSizeText)));
        PaletteLineVal->setText(Pad(entry.LineSizeText, 2));
        PaletteLineVal->setStyleSheet(kGreyText);
        PaletteSkip->setEnabled(false);
        SetTag(*PaletteSkip, QString::number(HexValue(entry.GapText)));
        PaletteSkipVal->setText(Pad(entry.GapText, 2));
        PaletteSkipVal->setStyleSheet(kGreyText);
    } else {
        SetText(*PalSetAddText1, QString::fromStdString(entry.AddressText),
                [this] { PalSetAddText1_Change(); });
        SetText(*MaxColText1, QString::fromStdString(entry.LastIndexText), [this] { MaxColText1_Change(); });
        PalSetAddText1->setEnabled(true);
        MaxColText1->setEnabled(true);
        PaletteLine->setEnabled(true);
        PaletteLineVal->setStyleSheet(kBlackText);
        // Takes the bar's value back into the tag after a preset or a suit has overwritten it.
        // PaletteBusy is still set, so no question about unsaved edits is asked.
        PaletteLine_Change();
        PaletteSkip->setEnabled(true);
        PaletteSkipVal->setStyleSheet(kBlackText);
        PaletteSkip_Change();
    }
    // The gap is taken after both branches have set the tag, and before Layout() uses it for the
    // read below.
    LineGap = std::clamp(Tag(*PaletteSkip).toInt(), 0, 255);
    PaletteBusy = false;
    // The box holds a SNES address, and the layout needs a position in the file; the conversion
    // depends on the open ROM.
    PaletteAddress = SnesTextToPc(PalSetAddText1->text().toStdString(), state_.Rom);
    // The text is the last index and not a count: "0F" means 16 colours. Larger values are cut to
    // 255, the last swatch.
    LastColorIndex = static_cast<int>(std::min<uint32_t>(HexValue(MaxColText1->text().toStdString()), 255));
    ShowColoursRead(Layout(), LastColorIndex);
    ShowOnlyColours(LastColorIndex);
    LayoutPaletteGrid(false);
    ColorLabel1_Click(0);
    PalLineOption[0]->setChecked(true);
    PalLineOption_Click(0);
    ShowChannelLabels();
}

void PaletteEditor::LayoutPaletteGrid(bool reread) {
    if (!state_.Rom.IsOpen()) return HideGrid();
    const int lineSize = LineSize();
    for (int k = 1; k < kSwatchCount; ++k) {
        ColourSwatch& swatch = *ColorLabel1[static_cast<size_t>(k)];
        // At a line size of 8, swatch 35 goes to column 3 of row 4. Rows past the last line button
        // are hidden, so a line size of 1 shows at most kLineCount swatches. Swatch 0 never moves
        // and is left out of the loop.
        swatch.move(swatchX0_ + kSwatchSide * (k % lineSize), swatchY0_ + kSwatchSide * (k / lineSize));
        swatch.setHidden(k / lineSize >= kLineCount || k > LastColorIndex);
    }
    ColorLabel1[0]->setHidden(false);
    if (reread) {
        if (const std::optional<RomReader> rom = OpenRom()) {
            // The swatches past the palette show the file's colours there too.
            const PaletteColoursRead read = ReadPaletteColours(*rom, Layout(), 1, kSwatchCount - 1);
            // The read starts at colour 1, so swatch k takes entry k - 1. Colour 0 comes with the
            // document's own read below, which also replaces the layout the document saves by.
            for (int k = 1; k < kSwatchCount; ++k)
                ShowSwatch(k, read.Colours[static_cast<size_t>(k - 1)]);
            ShowColoursRead(Layout(), LastColorIndex);
        }
    }
    // A line button is shown when the first swatch of its line is: with 8 colours a line and a
    // last index of 15, buttons 0 and 1 stay. This has to follow the hiding of the swatches above.
    for (int j = 0; j < kLineCount; ++j)
        PalLineOption[static_cast<size_t>(j)]->setHidden(!SwatchShown(j * lineSize));
}

// --- The user palette's boxes and bars --------------------------------------------------------

bool PaletteEditor::MayReadOtherColours(QWidget& control, const std::function<void()>& putBack,
                                        const std::function<void()>& putTyped) {
    // With nothing to lose, or while code fills the controls, the new value stands and neither
    // callback runs.
    if (PaletteBusy || !HasUnsavedEdits()) return true;
    const bool focused = control.hasFocus();
    // putBack and putTyped change the control, and without the blocker each would run the change
    // handler that called this method.
    const QSignalBlocker quiet(&control);
    // The question, and the save of a Yes, see the control name the colours still shown.
    putBack();
    // On a refusal the control keeps the value put back, which still matches the colours shown;
    // the caller must not read.
    if (!AskAboutUnsavedEdits(*this, services_)) return false;
    putTyped();
    // A Yes's save takes the focus: the box being typed in gets it back.
    if (focused) control.setFocus();
    return true;
}

bool PaletteEditor::MayReadOtherColours(QLineEdit& box, const std::string& shown) {
    // Text and cursor are kept before putBack overwrites them, so typing goes on where it was
    // after the question.
    const QString typed = box.text();
    const int cursor = box.cursorPosition();
    return MayReadOtherColours(
        box, [&] { box.setText(QString::fromStdString(shown)); },
        [&] {
            box.setText(typed);
            box.setCursorPosition(cursor);
        });
}

bool PaletteEditor::MayReadOtherColours(QScrollBar& bar) {
    // The bar has already moved when its signal arrives. Its tag still holds the last accepted
    // value, since the handlers update the tag after this check, so putBack returns to that.
    const int chosen = bar.value();
    return MayReadOtherColours(
        bar, [&] { bar.setValue(Tag(bar).toInt()); }, [&] { bar.setValue(chosen); });
}

void PaletteEditor::PalSetAddText1_Change() {
    // ReadTypedPalette stores a text in entry 0 once it is accepted, so until then entry 0 still
    // holds the text the shown colours were read with.
    if (MayReadOtherColours(*PalSetAddText1, PaletteList[0].AddressText)) ReadTypedPalette();
}

void PaletteEditor::MaxColText1_Change() {
    if (MayReadOtherColours(*MaxColText1, PaletteList[0].LastIndexText)) ReadTypedPalette();
}

void PaletteEditor::ReadTypedPalette() {
    if (PaletteBusy) return;
    // The typed texts belong to the user entry alone; with a preset chosen its own texts must stay
    // as they were read.
    if (PaletteCombo[2]->currentIndex() == 0) {
        PaletteList[0].AddressText = PalSetAddText1->text().toStdString();
        PaletteList[0].LastIndexText = MaxColText1->text().toStdString();
    }
    LoadCustomPalette();
}

void PaletteEditor::PaletteLine_Change() {
    if (!MayReadOtherColours(*PaletteLine)) return;
    PaletteLineVal->setText(QString::fromStdString(HexPad(PaletteLine->value(), 2)));
    // The tag has to be set before the layout, which takes the line size from it. The grid is read
    // again because the line size decides where the gaps fall in the file.
    SetTag(*PaletteLine, QString::number(PaletteLine->value()));
    LayoutPaletteGrid(true);
}

void PaletteEditor::PaletteSkip_Change() {
    if (!MayReadOtherColours(*PaletteSkip)) return;
    PaletteSkipVal->setText(QString::fromStdString(HexPad(PaletteSkip->value(), 2)));
    SetTag(*PaletteSkip, QString::number(PaletteSkip->value()));
    // LoadCustomPalette calls this handler again for the user entry. PaletteBusy is set by then,
    // so ReadTypedPalette returns at once and the circle ends.
    ReadTypedPalette();
}

// --- Colours ----------------------------------------------------------------------------------

void PaletteEditor::ColorLabel1_Click(int index) {
    if (index < 0 || index >= kSwatchCount) return;
    for (int k = 0; k < kSwatchCount; ++k) {
        ColourSwatch& swatch = *ColorLabel1[static_cast<size_t>(k)];
        if (swatch.Selected() != (k == index)) swatch.SetSelected(k == index);
    }
    // The selection is stored before the bars are set, because ColorScroll_Change writes to the
    // swatch this tag names.
    SetTag(*ColorLabel1[0], QString::number(index));
    const uint16_t word = WordOfShownColour(SwatchColour(index));
    // The tag "1" mutes ColorScroll_Change while code moves the bars. Without it, setting red
    // first would write a mix of the new red and the old green and blue into the selected colour,
    // and merely selecting a swatch would become an edit. The word holds five bits a channel with
    // red lowest: 0x03E0 sets green to 31 and the others to 0.
    SetTag(*ColorScroll[0], "1");
    ColorScroll[0]->setValue(word & 0x1F);
    ColorScroll[1]->setValue((word >> 5) & 0x1F);
    ColorScroll[2]->setValue((word >> 10) & 0x1F);
    SetTag(*ColorScroll[0], "0");
    ShowChannelLabels();
}

void PaletteEditor::ColorScroll_Change(int index) {
    if (Tag(*ColorScroll[0]) == "1") return;
    // The three bars are read together, so moving one also writes the other two channels at the
    // precision of the bars. The preview is drawn afterwards because it reads the swatches.
    SetSwatchColour(SelectedColour(), BarColour());
    RefreshTavraPreview();
    ColorLabel2[static_cast<size_t>(index)]->setText(
        QString::fromStdString(HexPad(ColorScroll[static_cast<size_t>(index)]->value(), 2)));
}

void PaletteEditor::ColorLabel2_MouseMove(int /*index*/) {
    state_.LevelView.DragSource = kDragSourceColourBar;
}

void PaletteEditor::ColorLabel1_DragDrop(int index, uint8_t code) {
    // Drags from other sources are ignored. An accepted drop gives the swatch the colour of the
    // bars without selecting it, then clears the shared drag source.
    if (code != kDragSourceColourBar) return;
    SetSwatchColour(index, BarColour());
    state_.LevelView.DragSource = kDragSourceNone;
    RefreshTavraPreview();
}

void PaletteEditor::PalLineOption_Click(int index) {
    chosenLine_ = std::clamp(index, 0, kLineCount - 1);
    RefreshTavraPreview();
    ShowChannelLabels();
}

// A step of the animation: only the line moves, so the preview's tiles, decoded at the last
// redraw, are coloured anew with it, and the preview marks the line: one picture repainted a
// step, at once, in the pass of the event loop the step's timer woke (an update would post its
// paint and wake the loop a second time). The line buttons are left alone while the palette
// moves (each would repaint, and tell the accessibility layer, at every step).
void PaletteEditor::ShowAnimatedLine(int index) {
    chosenLine_ = std::clamp(index, 0, kLineCount - 1);
    RecolourTavraPreview();
    // The shown line buttons form a run from the top, so the count ends at the first hidden one: 4
    // lines shown give 4.
    int lines = 0;
    while (lines < kLineCount && !PalLineOption[static_cast<size_t>(lines)]->isHidden())
        ++lines;
    MarkSuitPreviewLine(chosenLine_, lines, preview_.Preview, PalettePreview->Image());
    PalettePreview->repaint();
    animatedLinesShown_ = true;
    emit AnimatedLineShown(chosenLine_);
}

// The palette stands still: its line button shows the line it stopped at, and the preview's
// marks go.
void PaletteEditor::EndAnimatedLines() {
    // Both the unticked box and the next tick call this; the exchange makes the second call do
    // nothing.
    if (!std::exchange(animatedLinesShown_, false)) return;
    // The palette may have been laid out anew since the last step, and a hidden button must not
    // become the checked one.
    if (!PalLineOption[static_cast<size_t>(chosenLine_)]->isHidden())
        PalLineOption[static_cast<size_t>(chosenLine_)]->setChecked(true);
    MarkSuitPreviewLine(std::nullopt, 0, preview_.Preview, PalettePreview->Image());
    PalettePreview->Refresh();
}

void PaletteEditor::PalettePreview_MouseDown(int x, int y) {
    // With a single colour shown, or a press outside the picture, there is nothing to pick.
    if (!SwatchShown(1) || !PreviewPicture().Contains(x, y)) return;
    const uint32_t library = PreviewPicture().Pixel(x, y) & 0xFFFFFF;
    // The bitmap keeps red in the third byte and the swatches in the lowest, so the two ends
    // change places: 0xFF8000 becomes 0x0080FF.
    const uint32_t colour = (library >> 16 & 0xFF) | (library & 0xFF00) | (library & 0xFF) << 16;
    const int line = ChosenLine();
    // When a colour occurs twice in the line, the lower index is selected. A pixel whose colour is
    // not in the line leaves the selection alone.
    for (int c = 0; c < 16; ++c) {
        if (SwatchColour(line * 16 + c) != colour) continue;
        ColorLabel1_Click(line * 16 + c);
        return;
    }
}

void PaletteEditor::CopyPastePalette_Click(int index) {
    MoveFocus();
    const int lineSize = LineSize();
    const int first = ChosenLine() * lineSize;
    for (int i = 0; i < lineSize; ++i) {
        if (index == 0)
            LineClipboard[static_cast<size_t>(i)] = SwatchColour(first + i);
        else
            SetSwatchColour(first + i, LineClipboard[static_cast<size_t>(i)]);
    }
    if (index == 1) {
        // The paste may have changed the selected swatch, so it is clicked again to bring the bars
        // in line.
        ColorLabel1_Click(SelectedColour());
    }
    RefreshTavraPreview();
}

void PaletteEditor::AnimateTimer_Timer() {
    // Not animating, the timer rests until the box is ticked again.
    if (!AnimatedCheck->isChecked()) {
        EndAnimatedLines();
        AnimateTimer.Rest();
        return;
    }
    // The ticks a timed rest passed over count; those of a rest while hidden or unticked do not,
    // the animation stood still then.
    const int skipped = AnimateTimer.TakeSkippedTicks();
    // At a speed of -5 a step takes 6 ticks. With 2 already counted, the rest set at the end lasts
    // 4; the minimum there keeps it at 1 or more when the count exceeds a newly shortened step.
    const int ticksPerStep = std::abs(AnimateSpeed->value()) + 1;
    // The animation steps through the lines shown; with one, the count stands still.
    if (!PalLineOption[1]->isHidden()) {
        AnimateTicks += 1 + (AnimateTimer.WokeByItself() ? skipped : 0);
        if (AnimateTicks >= ticksPerStep) {
            AnimateTicks = 0;
            int next = (ChosenLine() + 1) % kLineCount;
            if (PalLineOption[static_cast<size_t>(next)]->isHidden()) next = 0;
            ShowAnimatedLine(next);
        }
    }
    // No tick between two steps does anything: the timer sleeps until the next one is due,
    // counted from the end of this tick, at the fastest speed too. A step that comes late (a busy
    // machine) is followed by a whole step's wait, never by one run early to catch up, and no
    // tick waits queued behind a step.
    AnimateTimer.RestFor(ticksPerStep - std::min(AnimateTicks, ticksPerStep - 1));
}

// A new speed counts the ticks already gone by against the step it asks for at the next tick.
void PaletteEditor::AnimateSpeed_Change() {
    if (!AnimateTimer.IsResting() || !AnimateTimer.IsArmed()) return;
    AnimateTimer.Wake();
    // The ticks are taken here because AnimateTimer_Timer adds skipped ticks just when the timer
    // woke by itself, which is not so after this Wake.
    AnimateTicks += AnimateTimer.TakeSkippedTicks();
}

void PaletteEditor::SavePalette_Click() {
    MoveFocus();
    if (!state_.Rom.IsOpen()) return;
    const PaletteLayout layout = Layout();
    if (layout.Address == kChargeReleasePc) {
        // The word of "Charge Release" is an instruction's operand: written only while the byte
        // before it is the instruction's.
        const std::optional<RomReader> rom = OpenRom();
        // Another byte there ends the click without a message, and the edits stay in the document.
        if (rom && rom->Byte(layout.Address - 1) != kChargeReleaseOpcode) return;
    }
    // The outcome decides what is shown. Where the document may hold other colours afterwards, the
    // selected swatch is clicked again for the bars and the preview is redrawn from the swatches.
    const DocumentSaveResult saved = document_.Save(state_.Rom, AskingWindow(*this));
    switch (saved.Outcome) {
    case DocumentSaveOutcome::NotWritten:
        return;
    case DocumentSaveOutcome::Refused:
    case DocumentSaveOutcome::Failed:
        // Refused and failed saves end alike: the reason goes to the caption and the log, and the
        // edits are not touched here.
        ShowRefusedSave(*this, StatusCaption("Palette not saved: " + saved.Message), state_.Log, services_);
        return;
    case DocumentSaveOutcome::NothingEdited:
        // Colours past the image's end are shown black: nothing of them could be saved.
        for (const DocumentField& field : document_.Base())
            if (field.CutShort())
                return ShowRefusedSave(*this,
                                       StatusCaption("Palette not saved: the " + field.What + " at $" +
                                                     HexPad(field.Start, 6) +
                                                     " lies past the end of the ROM"),
                                       state_.Log, services_);
        ColorLabel1_Click(SelectedColour());
        RefreshTavraPreview();
        ShowNothingWritten(*this, QString::fromStdString(kCaption), state_.Log);
        return;
    case DocumentSaveOutcome::ReadAgain:
        // The window shows the file as it stands.
        ColorLabel1_Click(SelectedColour());
        RefreshTavraPreview();
        return;
    case DocumentSaveOutcome::Written: {
        ColorLabel1_Click(SelectedColour());
        // The other windows show what this save wrote.
        ReadWindowsAgain(this);
        // A save can write several separate ranges, and the caption names them with commas
        // between.
        std::string written;
        for (const auto& [start, end] : saved.WrittenRanges)
            written += (written.empty() ? "" : ", ") + PcRangeText(start, end);
        ShowSavedCaption(*this, QString::fromStdString(kCaption),
                         "Palette saved: colours " + written + " in " + state_.Rom.RomPath, state_.Log);
        RefreshTavraPreview();
        return;
    }
    }
}

// --- Preview ------------------------------------------------------------------------------------

::SwatchColour PaletteEditor::PreviewSwatches() const {
    // The function reads the swatches at the moment it is called, so the preview shows unsaved
    // edits too. It holds this window's pointer and must not outlive it. The leading :: in the
    // return type is needed because the method SwatchColour hides the type of that name.
    return [this](SwatchSet set, int index) -> std::optional<uint32_t> {
        if (set != SwatchSet::PaletteEditor) return std::nullopt;
        return SwatchColour(index);
    };
}

void PaletteEditor::RefreshTavraPreview() {
    // Counts the requests, including those that end below without a ROM and leave the old picture
    // in place.
    ++previewRedraws_;
    const std::optional<RomReader> rom = OpenRom();
    if (!rom) return;
    DrawSuitPreview(*rom, PaletteCombo[0]->currentIndex() == 0, ChosenLine(), PreviewSwatches(), preview_);
    ShowPreview();
}

void PaletteEditor::RecolourTavraPreview() {
    // Recolouring needs tiles already decoded for the same kind of suit. Otherwise a full draw
    // takes over, and it counts itself, which is why the counter here comes after this branch.
    if (!state_.Rom.IsOpen() || !SuitPreviewDecoded(preview_, PaletteCombo[0]->currentIndex() == 0)) {
        RefreshTavraPreview();
        return;
    }
    ++previewRedraws_;
    // Writes the new colours into the shown image directly, so ShowPreview and its copy are not
    // needed. The repaint is left to ShowAnimatedLine, which adds its marks first.
    RecolourShownSuitPreview(ChosenLine(), PreviewSwatches(), preview_, PalettePreview->Image());
}

// After a full draw: the picture shown takes the drawn preview.
void PaletteEditor::ShowPreview() {
    PalettePreview->Image() = preview_.Preview;
    PalettePreview->Refresh();
}

const Bitmap32& PaletteEditor::PreviewPicture() const {
    return PalettePreview->Image();
}

// --- Fades ----------------------------------------------------------------------------------------

void PaletteEditor::RGBFadeScroll1_Change(int index) {
    // Moving a bar changes its label alone; the palette changes when a tool button is pressed and
    // reads the three bars.
    const auto value = static_cast<int16_t>(RGBFadeScroll1[static_cast<size_t>(index)]->value());
    FadeLabel1[static_cast<size_t>(index)]->setText(QString::fromStdString(HexPad(value, 2)));
}

void PaletteEditor::PaletteTools_Click(int index) {
    MoveFocus();
    if (!state_.Rom.IsOpen()) return;
    // The tool works on a copy of the whole grid together with which swatches are shown, so a tool
    // that does not run leaves the palette untouched.
    PaletteSwatches swatches;
    for (int k = 0; k < kSwatchCount; ++k) {
        swatches.Colours[static_cast<size_t>(k)] = SwatchColour(k);
        swatches.Shown[static_cast<size_t>(k)] = SwatchShown(k);
    }
    const FadeOffsets offsets{RGBFadeScroll1[0]->value(), RGBFadeScroll1[1]->value(),
                              RGBFadeScroll1[2]->value()};
    const PaletteTool tools[] = {PaletteTool::FadeOut, PaletteTool::HeatGlow, PaletteTool::Transition};
    if (index < 0 || index > 2 || !RunPaletteTool(tools[index], swatches, LineSize(), offsets)) return;
    // The results go back through SetSwatchColour, so those within the palette become edits of the
    // document and the rest are painted.
    for (int k = 0; k < kSwatchCount; ++k)
        SetSwatchColour(k, swatches.Colours[static_cast<size_t>(k)]);
    RefreshTavraPreview();
}

// --- Palette files --------------------------------------------------------------------------------

void PaletteEditor::ImportExportPalette_Click(int index) {
    MoveFocus();
    if (!state_.Rom.IsOpen()) return;
    if (index == 0) ImportPalette();
    if (index == 1) ExportPalette();
}

void PaletteEditor::ImportPalette() {
    const std::string path = ChoosePaletteToImport(services_.DialogLink(), services_.FileDialogs(), this);
    // An empty path means that no file was chosen, and nothing changes.
    if (path.empty()) return;
    const PaletteEditorImport import = ReadPaletteEditorImport(path);
    // The file's colours go in from swatch 0, whatever line is chosen: a file of 20 colours
    // changes swatches 0 to 19 and leaves the others.
    for (size_t i = 0; i < import.Colours.size(); ++i) {
        const PaletteRgb& c = import.Colours[i];
        SetSwatchColour(static_cast<int>(i), static_cast<uint32_t>(c.Red) |
                                                 static_cast<uint32_t>(c.Green) << 8 |
                                                 static_cast<uint32_t>(c.Blue) << 16);
    }
    if (import.Extra > 0)
        SetStatus("Palette imported; " + std::to_string(import.Extra) +
                  " colours past the 256th were ignored");
    ColorLabel1_Click(SelectedColour());
    RefreshTavraPreview();
}

void PaletteEditor::ExportPalette() {
    const PaletteFileForm form = PaletteFormOfMenuItem(host_->PaletteTypeIndex());
    PaletteEditorExportName name;
    // The tag "2" means that the preset list was used last; otherwise the suit and condition name
    // the file.
    name.SuitLists = Tag(*PaletteCombo[0]) != "2";
    name.Suit = PaletteCombo[0]->currentText().toStdString();
    name.Condition = PaletteCombo[1]->currentText().toStdString();
    name.PresetIndex = PaletteCombo[2]->currentIndex();
    name.PresetName = PaletteCombo[2]->currentText().toStdString();
    name.AddressText = PalSetAddText1->text().toStdString();
    name.CountText = MaxColText1->text().toStdString();
    const std::string path = PaletteEditorExportPath(state_.Rom, name, form);
    std::vector<PaletteRgb> records;
    // Shown swatches are taken from 0 up to the first hidden one, so a last index of 1F in full
    // lines gives 32 records. They carry unsaved edits, because the swatches are read and not the
    // ROM.
    for (int k = 0; k < kSwatchCount && SwatchShown(k); ++k)
        records.push_back(RecordOfShownColour(SwatchColour(k)));
    std::string error;
    // The caption speaks of a saved palette after the file has been replaced; a failure goes to
    // the caption and the log with its reason.
    if (!ReplacePaletteFile(path, form, records, &error)) {
        ShowRefusedSave(*this, StatusCaption("Palette not saved: " + error), state_.Log, services_);
        state_.Log.AddTaskLogLine(NotWrittenLogLine(path, error));
        return;
    }
    SetStatus("Palette saved to \"" + path + "\"");
}

bool PaletteEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PalettePreview && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the picture, so it serves as a pixel position directly.
        // Returning true ends the press here; other events go on to the base class.
        PalettePreview_MouseDown(static_cast<int>(mouse->position().x()),
                                 static_cast<int>(mouse->position().y()));
        return true;
    }
    return ManagedWindow::eventFilter(watched, event);
}
