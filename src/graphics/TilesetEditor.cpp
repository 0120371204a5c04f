#include "graphics/TilesetEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/WindowServices.h"
#include "core/app_paths.h"
#include "core/control_habits.h"
#include "core/hex_address.h"
#include "core/key_state.h"
#include "graphics/tile_sheet.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/rom_opening.h"
#include "render/tileset_graphics_export.h"

namespace {

constexpr const char* kUreFile = "Temp/ure.gfx";
constexpr const char* kCreFile = "Temp/cre.gfx";
constexpr int kMenuBarHeight = 20;
constexpr int kBarThickness = 17;
constexpr int kPreviewWidth = 512;
constexpr int kPreviewHeight = 514;
constexpr int kPreviewViewHeight = 256;
constexpr int kBlockRowPixels = 16;
constexpr int kSheetRowPixels = 16;
constexpr int kMenu8x8LargeChange = 16;
constexpr int kVScroll1LargeChange = 8;
constexpr int kBlockCount = 1024;
constexpr int kArea6BlockCount = 768;
constexpr int kSheetTileCode = 255;
const QColor kFrameGrey(0xE0, 0xE0, 0xE0);

constexpr int kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;
constexpr int kShiftKey = 1, kCtrlKey = 2, kAltKey = 4;

int ButtonMask(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? kButtonLeft : 0) | (buttons & Qt::RightButton ? kButtonRight : 0) |
           (buttons & Qt::MiddleButton ? kButtonMiddle : 0);
}

int ShiftMask(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? kShiftKey : 0) |
           (modifiers & Qt::ControlModifier ? kCtrlKey : 0) | (modifiers & Qt::AltModifier ? kAltKey : 0);
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytesAt(const std::filesystem::path& path, int64_t offset, size_t count) {
    std::vector<uint8_t> bytes(count, 0);
    std::ifstream in(path, std::ios::binary);
    if (!in) return bytes;
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    return bytes;
}

QImage ImageOf(const Bitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* from = bitmap.Row(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x)
            to[x] = 0xFF000000u | (from[x] & 0x00FFFFFFu);
    }
    return image;
}

// A picture of the window: shows a bitmap scaled by `scale` (never smoothed) from `top` on,
// and hands its mouse and keys to the window.
class Picture : public QWidget {
  public:
    using Mouse = std::function<void(int button, int shift, int x, int y)>;
    Picture(const char* name, QWidget* parent) : QWidget(parent) {
        setObjectName(name);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
    }
    void Show(const Bitmap32& bitmap, int scale = 1, int top = 0) {
        image_ = ImageOf(bitmap);
        scale_ = scale;
        top_ = top;
        update();
    }
    void SetTop(int top) {
        top_ = top;
        update();
    }
    Mouse Press, Move;
    std::function<void(int keyCode, int shift)> Key;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (image_.isNull()) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, top_, image_.width() * scale_, image_.height() * scale_), image_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        if (Press) Press(ButtonMask(event->button()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        if (Move) Move(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (Key)
            Key(VirtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier),
                ShiftMask(event->modifiers()));
    }

  private:
    QImage image_;
    int scale_ = 1;
    int top_ = 0;
};

QGroupBox* NewFrame(QWidget* parent, const char* name, int index, const QString& caption, QRect place) {
    auto* frame = new QGroupBox(caption, parent);
    NameControl(*frame, name, index);
    frame->setGeometry(place);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, kFrameGrey);
    frame->setPalette(palette);
    return frame;
}

QLabel* NewFrameLabel(QWidget* parent, int index) {
    auto* frame = new QLabel(parent);
    NameControl(*frame, "Target", index);
    frame->setEnabled(false);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setStyleSheet("border: 1px solid white; background: transparent;");
    frame->setGeometry(0, 0, 16, 16);
    return frame;
}

Picture& PictureOf(QWidget* widget) {
    return *static_cast<Picture*>(widget);
}

} // namespace

TilesetEditor::TilesetEditor(AppState& state, WindowRegistry& windows)
    : ManagedWindow(4, " Tileset Editor"), state_(state), windows_(windows), quarters_(4) {
    setObjectName("TilesetEditor");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(kWidth, kHeight);
    Target.assign(2, nullptr);
    BuildMenus();
    BuildSheetFrame();
    BuildPreviewFrame();
    BuildInfoFrame();
    BuildPaletteFrame();
    BuildBlockEditorFrame();
    BuildSpecialFrame();
    Load();
}

TilesetEditor::~TilesetEditor() = default;

void TilesetEditor::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName("MenuBar");
    MenuBar->setGeometry(0, 0, kWidth, kMenuBarHeight);
    for (const char* name : {"GFX", "Tile Table", "Palette"})
        MenuBar->addMenu(name);
}

void TilesetEditor::BuildSheetFrame() {
    GFXFrame1 =
        NewFrame(this, "GFXFrame1", -1, "Tilesheet Tiles",
                 QRect(2, kMenuBarHeight, kSheetViewWidth + kBarThickness + 26, kHeight - kMenuBarHeight));
    auto* sheet = new Picture("GraphicSheetPicture", GFXFrame1);
    sheet->setGeometry(4, 16, kSheetViewWidth, kSheetViewHeight);
    sheet->setMouseTracking(true);
    sheet->Press = [this](int b, int s, int x, int y) { GraphicSheetPicture_MouseDown(b, s, x, y); };
    sheet->Move = [this](int b, int s, int x, int y) { GraphicSheetPicture_MouseMove(b, s, x, y); };
    sheet->Key = [this](int k, int s) { GraphicSheetPicture_KeyDown(k, s); };
    GraphicSheetPicture = sheet;
    Picture1 = new QLabel(GraphicSheetPicture);
    Picture1->setObjectName("Picture1");
    Picture1->hide();
    Target[0] = NewFrameLabel(GraphicSheetPicture, 0);

    Menu8x8VScroll1 = new QScrollBar(Qt::Vertical, GFXFrame1);
    Menu8x8VScroll1->setObjectName("Menu8x8VScroll1");
    Menu8x8VScroll1->setGeometry(4 + kSheetViewWidth, 16, kBarThickness, kSheetViewHeight);
    Menu8x8VScroll1->setRange(0, 34);
    Menu8x8VScroll1->setPageStep(kMenu8x8LargeChange);
    connect(Menu8x8VScroll1, &QScrollBar::valueChanged, this, [this] { Menu8x8VScroll1_Change(); });

    // The palette rows the sheet is drawn with; 1-7 are made by the window's load.
    auto* first = new QPushButton("0", GFXFrame1);
    NameControl(*first, "PaletteDisplay", 0);
    first->setCheckable(true);
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    first->setGeometry(6 + kSheetViewWidth + kBarThickness, 16, 18, 18);
    SetTag(*first, "0");
    PaletteDisplay.push_back(first);
}

void TilesetEditor::BuildPreviewFrame() {
    const int left = GFXFrame1->x() + GFXFrame1->width() + 2;
    TableFrame1 = NewFrame(this, "TableFrame1", 1, "Tile Table",
                           QRect(left, kMenuBarHeight, kWidth - left - 2, 16 + kPreviewViewHeight + 24));
    Frame1 = new QWidget(TableFrame1);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(4, 16, kPreviewWidth, kPreviewViewHeight);
    auto* preview = new Picture("GraphicsMenuPreview", Frame1);
    preview->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);
    preview->Key = [this](int k, int s) { GraphicsMenuPreview_KeyDown(k, s); };
    GraphicsMenuPreview = preview;
    Target[1] = NewFrameLabel(GraphicsMenuPreview, 1);

    VScroll1 = new QScrollBar(Qt::Vertical, TableFrame1);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setGeometry(4 + kPreviewWidth, 16, kBarThickness, kPreviewViewHeight);
    VScroll1->setRange(0, 16);
    VScroll1->setPageStep(kVScroll1LargeChange);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    ClipboardSelect = new QCheckBox("Allow Clipboard Selection", TableFrame1);
    ClipboardSelect->setObjectName("ClipboardSelect");
    ClipboardSelect->setGeometry(4, 16 + kPreviewViewHeight + 2, 200, 20);
}

void TilesetEditor::BuildInfoFrame() {
    const int left = TableFrame1->x();
    const int top = TableFrame1->y() + TableFrame1->height() + 2;
    InfoFrame1 = NewFrame(this, "InfoFrame1", -1, "GFX Info", QRect(left, top, 180, 92));
    auto* heading = new QLabel("SCE Tileset   CRE Tileset", InfoFrame1);
    NameControl(*heading, "GFXPointerLabel1", 0);
    heading->setGeometry(6, 16, 170, 16);
    GFXPointerLabel1.push_back(heading);
    GraphicSetCombo1 = new QComboBox(InfoFrame1);
    GraphicSetCombo1->setObjectName("GraphicSetCombo1");
    GraphicSetCombo1->setGeometry(6, 34, 78, 22);
    connect(GraphicSetCombo1, &QComboBox::activated, this, [this] { GraphicSetCombo1_Click(); });
    GraphicCRESetCombo1 = new QComboBox(InfoFrame1);
    GraphicCRESetCombo1->setObjectName("GraphicCRESetCombo1");
    GraphicCRESetCombo1->setGeometry(92, 34, 78, 22);
    for (int i = 0; i < 4; ++i)
        GraphicCRESetCombo1->addItem(QString::fromStdString("$" + HexPad(i, 2)));
    connect(GraphicCRESetCombo1, &QComboBox::activated, this, [this] { GraphicCRESetCombo1_Click(); });
    // The variant palettes take the CRE-set list's place on a ROM that has them.
    AegisCombo1 = new QComboBox(InfoFrame1);
    AegisCombo1->setObjectName("AegisCombo1");
    AegisCombo1->setGeometry(92, 34, 78, 22);
    for (int i = 0; i < 6; ++i)
        AegisCombo1->addItem(QString("Palette %1").arg(i));
    AegisCombo1->hide();
    AegisCombo1->setEnabled(false);
}

void TilesetEditor::BuildPaletteFrame() {
    const int left = InfoFrame1->x() + InfoFrame1->width() + 2;
    const int top = InfoFrame1->y();
    auto* frame =
        NewFrame(this, "TileTableFrame1", 1, "Palette Editor", QRect(left, top, 200, kHeight - top - 2));
    Palette1 = new QWidget(frame);
    Palette1->setObjectName("Palette1");
    Palette1->setGeometry(4, 16, 192, 128);
    Palette2 = new QWidget(frame);
    Palette2->setObjectName("Palette2");
    Palette2->setGeometry(4, 148, 168, 12);
    Palette3 = new QWidget(frame);
    Palette3->setObjectName("Palette3");
    Palette3->setGeometry(4, 162, 168, 12);
    for (int i = 0; i < 10; ++i) {
        auto* button = new QPushButton(i < 8 ? QString::number(i) : QString(), frame);
        NameControl(*button, "TileTablePalette2", i);
        if (i < 8)
            button->setGeometry(4 + 24 * i, 178, 22, 18);
        else
            button->setGeometry(176, i == 8 ? 148 : 162, 18, 12);
        TileTablePalette2.push_back(button);
    }
    for (int i = 0; i < 3; ++i) {
        auto* value = new QLabel("0", frame);
        NameControl(*value, "ColorLabel", i);
        value->setGeometry(4 + 40 * i, 198, 36, 16);
        ColorLabel.push_back(value);
    }
    SavePalette = new QPushButton("Save Palette", frame);
    SavePalette->setObjectName("SavePalette");
    SavePalette->setGeometry(124, 196, 72, 20);
    TileTableFrame1.assign(4, nullptr);
    TileTableFrame1[1] = frame;
}

void TilesetEditor::BuildBlockEditorFrame() {
    const int left = TileTableFrame1[1]->x() + TileTableFrame1[1]->width() + 2;
    const int top = InfoFrame1->y();
    auto* frame = NewFrame(this, "TileTableFrame1", 0, "Tile Table Editor",
                           QRect(left, top, kWidth - left - 2, kHeight - top - 2));
    TileTableFrame1[0] = frame;
    const char* drags[] = {"Copy 16x16 Tilesheet", "Copy Tilesheet Palettes"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QCheckBox(drags[i], frame);
        NameControl(*box, "TileDragCheck", i);
        box->setGeometry(4, 16 + 18 * i, 160, 18);
        connect(box, &QCheckBox::clicked, this, [this, i] { TileDragCheck_Click(i); });
        TileDragCheck.push_back(box);
    }
    for (int q = 0; q < 4; ++q) {
        const int x = 4 + (q % 2) * 84;
        const int y = 56 + (q / 2) * 84;
        auto* quarter = new Picture("TileTablePicture3", frame);
        SetControlIndex(*quarter, q);
        quarter->setGeometry(x, y, kLargeQuarterSide, kLargeQuarterSide);
        TileTablePicture3.push_back(quarter);
        auto* tile = new QLabel("000", frame);
        NameControl(*tile, "TileTable8x8", q);
        tile->setGeometry(x + 50, y, 30, 16);
        TileTable8x8.push_back(tile);
        auto* row = new QLineEdit("0", frame);
        NameControl(*row, "TileTablePalette", q);
        row->setGeometry(x + 50, y + 16, 20, 16);
        TileTablePalette.push_back(row);
        auto* hflip = new QCheckBox("H", frame);
        NameControl(*hflip, "TileTableHFlip", q);
        hflip->setGeometry(x, y + 50, 34, 16);
        TileTableHFlip.push_back(hflip);
        auto* vflip = new QCheckBox("V", frame);
        NameControl(*vflip, "TileTableVFlip", q);
        vflip->setGeometry(x + 36, y + 50, 34, 16);
        TileTableVFlip.push_back(vflip);
    }
    const char* copies[] = {"Copy Tile", "Paste Tile"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(copies[i], frame);
        NameControl(*button, "TileTableCopy", i);
        button->setGeometry(4 + 56 * i, 226, 54, 20);
        SetTag(*button, "0");
        TileTableCopy.push_back(button);
    }
    TileTableCopy[1]->setEnabled(false);
    TileTableSave1 = new QPushButton("Save Table", frame);
    TileTableSave1->setObjectName("TileTableSave1");
    TileTableSave1->setGeometry(4, 250, 110, 20);
    TileTableScroll1 = new QScrollBar(Qt::Horizontal, frame);
    TileTableScroll1->setObjectName("TileTableScroll1");
    TileTableScroll1->setRange(0, kBlockCount - 1);
    TileTableScroll1->hide();
}

void TilesetEditor::BuildSpecialFrame() {
    const int top = InfoFrame1->y() + InfoFrame1->height() + 2;
    auto* frame = NewFrame(this, "TileTableFrame1", 3, "Special GFX",
                           QRect(InfoFrame1->x(), top, InfoFrame1->width(), kHeight - top - 2));
    TileTableFrame1[3] = frame;
    SpecialGFXCombo = new QComboBox(frame);
    SpecialGFXCombo->setObjectName("SpecialGFXCombo");
    SpecialGFXCombo->setGeometry(6, 18, 168, 22);
    SpecialGFXAddress = new QLineEdit(frame);
    SpecialGFXAddress->setObjectName("SpecialGFXAddress");
    SpecialGFXAddress->setGeometry(6, 44, 80, 20);
    for (QGroupBox* f : TileTableFrame1)
        if (f) f->installEventFilter(this);
}

void TilesetEditor::Load() {
    // 1: the buffer; 3: palette rows 1-7 beside row 0, row 0 pressed.
    sheet_.Resize(kSheetBufferWidth, kSheetBufferHeight, 0xFF000000);
    for (int i = 1; i < 8; ++i) {
        QPushButton* before = PaletteDisplay.back();
        auto* button = new QPushButton(QString::number(i), GFXFrame1);
        NameControl(*button, "PaletteDisplay", i);
        button->setCheckable(true);
        button->setGeometry(before->x(), before->y() + before->height(), before->width(), before->height());
        button->show();
        PaletteDisplay.push_back(button);
    }
    PaletteDisplay[0]->setChecked(true);
    // 4: the colour grid (its editor draws it).
    UpdatePalettePreview(false);
    // 6: the special graphics list ends with the custom entry.
    SpecialGFXCombo->addItem("Custom Graphics", 0);
    SpecialGFXCombo->setCurrentIndex(0);
    SpecialGFXAddress->setText(QString::fromStdString(HexPad(0, 6)));
    // 7, 8, 10: the lists as the main window has them; 5 (area-6 mode) follows each choice.
    FillTilesetLists();
    ShowMainWindowChoice();
    // 11
    if (windows_.MainWindowLoaded())
        ClipboardSelect->setChecked(windows_.MainWindow().TSEClipSelectMirror->isChecked());
}

bool TilesetEditor::WideTileset() const {
    return GraphicSetCombo1->currentIndex() == kWideSheetTilesetIndex;
}

int TilesetEditor::PaletteRow() const {
    bool ok = false;
    const int row = Tag(*PaletteDisplay[0]).toInt(&ok);
    return ok ? std::clamp(row, 0, 7) : 0;
}

void TilesetEditor::FillTilesetLists() {
    const QSignalBlocker quietSets(GraphicSetCombo1);
    const QSignalBlocker quietCre(GraphicCRESetCombo1);
    GraphicSetCombo1->clear();
    for (const std::string& item : TilesetListItems(state_.Tables.LastTileset))
        GraphicSetCombo1->addItem(QString::fromStdString(item));
    const bool creSets = CreSetListsOn(state_.Rom.RomFlagBits);
    GraphicCRESetCombo1->setEnabled(creSets);
    if (!creSets) GraphicCRESetCombo1->setCurrentIndex(-1);
    // The variant palettes are not recorded by Open ROM: the list stays off.
    AegisCombo1->setEnabled(false);
    AegisCombo1->hide();
}

void TilesetEditor::ShowMainWindowChoice() {
    if (!windows_.MainWindowLoaded()) return;
    const Vorna& main = windows_.MainWindow();
    {
        const QSignalBlocker quietSets(GraphicSetCombo1);
        const QSignalBlocker quietCre(GraphicCRESetCombo1);
        GraphicSetCombo1->setCurrentIndex(main.StateGraphicSetCombo1->currentIndex());
        GraphicCRESetCombo1->setEnabled(main.StateCRESetCombo1->isEnabled());
        GraphicCRESetCombo1->setCurrentIndex(
            main.StateCRESetCombo1->isEnabled() ? main.StateCRESetCombo1->currentIndex() : -1);
    }
    Area6Mode = ::Area6Mode(main.RegionCombo1->currentIndex(), state_.Rom.RomVariantByte);
    TileTableScroll1->setMaximum((Area6Mode ? kArea6BlockCount : kBlockCount) - 1);
    if (!PalettePreviewFrozen) UpdatePalettePreview(true);
    ShowBlockPreview();
    RefreshAfterChoice();
}

void TilesetEditor::RefreshAfterChoice() {
    if (!state_.Rom.IsOpen() || GraphicSetCombo1->currentIndex() < 0) return;
    RefreshTileTablePalette();
    for (int q = 0; q < 4; ++q)
        UpdateLarge8x8(q);
    // The block editor's buttons follow the Mode 7 state of the loaded tileset.
    const bool mode7 = state_.LevelView.Tileset.IsMode7Room;
    TileTableCopy[0]->setEnabled(!mode7);
    TileTableCopy[1]->setEnabled(Tag(*TileTableCopy[1]) == "1" && !mode7);
    TileTableSave1->setEnabled(!mode7);
}

void TilesetEditor::ShowBlockPreview() {
    preview_ = state_.TilePictures.MenuPicture2;
    PictureOf(GraphicsMenuPreview).Show(preview_);
    VScroll1->setMaximum(state_.TilePictures.TilesetEditorVScrollMax);
    VScroll1_Change();
}

void TilesetEditor::UpdatePalettePreview(bool /*updateScroll*/) {
    ++PalettePreviewRequests;
}

void TilesetEditor::ReportSheetProblem(const std::string& problem) {
    if (problem == reportedProblem_) return;
    reportedProblem_ = problem;
    if (!problem.empty()) state_.Log.AddTaskLogLine(problem);
}

void TilesetEditor::RefreshTileTablePalette() {
    if (!state_.Rom.IsOpen() || !windows_.MainWindowLoaded()) return;
    const int tileset = windows_.MainWindow().StateGraphicSetCombo1->currentIndex();
    if (tileset < 0) return;
    const GraphicsExtractResult extract =
        ExtractTilesetGraphicsToTemp(state_.Rom, tileset + 1, state_.Choice.CREGraphicsOffset);
    std::string problem;
    for (const std::string& line : extract.Problems)
        problem += (problem.empty() ? "" : "; ") + line;
    bool ureFound = false;
    bool creFound = false;
    const std::vector<uint8_t> ure = ReadWholeFile(FilesPath(kUreFile), ureFound);
    const std::vector<uint8_t> cre = ReadWholeFile(FilesPath(kCreFile), creFound);
    // A missing sheet draws as zero bytes; the problem is logged once.
    if (!ureFound || (!creFound && !WideTileset()))
        problem +=
            (problem.empty() ? "" : "; ") + std::string("Tileset Editor: a temporary tile sheet is missing");
    ReportSheetProblem(problem);
    sheetRows_ = DrawTileSheet(sheet_, state_.LevelView.Tileset.TileNotBlank, ure, cre, WideTileset(),
                               state_.LevelView.Tileset.DisplayPalette, PaletteRow());
    Menu8x8VScroll1->setMaximum(SheetScrollMax(sheetRows_));
    PictureOf(GraphicSheetPicture).Show(sheet_, 2, -kSheetRowPixels * Menu8x8VScroll1->value());
}

void TilesetEditor::Menu8x8VScroll1_Change() {
    PictureOf(GraphicSheetPicture).SetTop(-kSheetRowPixels * Menu8x8VScroll1->value());
}

void TilesetEditor::VScroll1_Change() {
    GraphicsMenuPreview->move(0, -kBlockRowPixels * VScroll1->value());
}

void TilesetEditor::UpdateLarge8x8(int index) {
    if (index < 0 || index >= 4) return;
    const auto q = static_cast<size_t>(index);
    bool ok = false;
    const int tile = TileTable8x8[q]->text().toInt(&ok, 16);
    const int row = TileTablePalette[q]->text().toInt();
    const TileSource source = QuarterTileSource(ok ? tile : 0, WideTileset());
    const std::vector<uint8_t> bytes =
        ReadBytesAt(FilesPath(source.FromCre ? kCreFile : kUreFile), source.Offset, kPlanarTileBytes);
    quarters_[q] = DrawLargeQuarter(bytes, state_.LevelView.Tileset.DisplayPalette, row,
                                    TileTableHFlip[q]->isChecked(), TileTableVFlip[q]->isChecked());
    PictureOf(TileTablePicture3[q]).Show(quarters_[q]);
}

void TilesetEditor::GraphicSetCombo1_Click() {
    if (!windows_.MainWindowLoaded()) return;
    Vorna& main = windows_.MainWindow();
    // Inside the main window's own reload its handler returns at once: this window then shows
    // the choice itself.
    const bool reloading = state_.Choice.TilesetReloading;
    SetListIndex(*main.StateGraphicSetCombo1, GraphicSetCombo1->currentIndex(),
                 [&main] { main.StateGraphicSetCombo1_Click(); });
    if (reloading) RefreshAfterChoice();
}

void TilesetEditor::GraphicCRESetCombo1_Click() {
    if (state_.LevelView.SuppressRedraw || !windows_.MainWindowLoaded()) return;
    Vorna& main = windows_.MainWindow();
    // The main window's CRE-set handler loads the tileset once and shows it here.
    SetListIndex(*main.StateCRESetCombo1, GraphicCRESetCombo1->currentIndex(),
                 [&main] { main.StateCRESetCombo1_Click(); });
}

void TilesetEditor::GraphicSheetPicture_MouseDown(int button, int /*shift*/, int /*x*/, int y) {
    PressCellY = y / kSheetRowPixels;
    if (button == kButtonLeft) DragSource = kSheetTileCode;
}

void TilesetEditor::GraphicSheetPicture_MouseMove(int button, int /*shift*/, int x, int y) {
    if (windows_.MainWindowLoaded())
        windows_.MainWindow().Services().RequestAutoFocus(objectName(), GraphicSheetPicture->objectName());
    DragSource = kSheetTileCode;
    const SheetPointer pointer =
        SheetPointerAt(x, y, Menu8x8VScroll1->value(), TileDragCheck[0]->isChecked(), WideTileset());
    state_.LevelView.HoverIndex = pointer.HoverIndex;
    Target[0]->setGeometry(pointer.FrameLeft, pointer.FrameTop, pointer.FrameSide, pointer.FrameSide);
    if (button == kButtonMiddle) {
        const int row = std::clamp(y, 0, kSheetViewHeight - 1) / kSheetRowPixels;
        Menu8x8VScroll1->setValue(SheetPanStep(row, PressCellY, Menu8x8VScroll1->value(),
                                               Menu8x8VScroll1->minimum(), Menu8x8VScroll1->maximum()));
        PressCellY = row;
    }
}

void TilesetEditor::SendEditorKey(int keyCode) {
    // Only the brightness keys reach the shared editor keys from here; the space bar does nothing.
    if (keyCode != vk::PageUp && keyCode != vk::PageDown) return;
    if (EditorKeyDispatch* dispatch = EditorKeysOf(windows_.LevelEditorWindow())) {
        int key = keyCode;
        dispatch->KeyDown(EditorKeyWindow::TileTable, key, 0);
    }
}

void TilesetEditor::GraphicSheetPicture_KeyDown(int keyCode, int /*shift*/) {
    SendEditorKey(keyCode);
}

void TilesetEditor::GraphicsMenuPreview_KeyDown(int keyCode, int /*shift*/) {
    SendEditorKey(keyCode);
}

void TilesetEditor::TileDragCheck_Click(int /*index*/) {
    const int side = TileDragCheck[0]->isChecked() ? 32 : 16;
    Target[0]->resize(side, side);
    if (windows_.MainWindowLoaded())
        windows_.MainWindow().Services().RequestAutoFocus(objectName(), GraphicsMenuPreview->objectName());
}

void TilesetEditor::TileTableFrame1_MouseMove() {
    if (windows_.MainWindowLoaded())
        windows_.MainWindow().Services().RequestAutoFocus(objectName(), GraphicsMenuPreview->objectName());
}

bool TilesetEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        for (QGroupBox* frame : TileTableFrame1)
            if (frame && watched == frame) TileTableFrame1_MouseMove();
    return ManagedWindow::eventFilter(watched, event);
}

void TilesetEditor::mouseMoveEvent(QMouseEvent* event) {
    TileTableFrame1_MouseMove();
    ManagedWindow::mouseMoveEvent(event);
}
