/*
 * Edits the intro's story text, its tilemap and its start options, all held in one document and
 * saved together. Form_Load reloads the document, whose Changed signal runs ShowDocument to fill
 * the text box, draw the font menu and the canvas, and set the option boxes. Typing, painting and
 * clicking an option each change their own part of the document and refresh only what they
 * touched. The canvas is copied from the menu's picture, so the menu must be drawn first. The
 * highlighter recolours the whole text after every change, and showing_ and highlighting_ keep
 * such work from being taken for the user's edits.
 */
#include "special/TextEditor1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>

#include "document/AppState.h"
#include "platform/draw.h"
#include "widgets/KitPicture.h"
#include "widgets/TileSheetKit.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

constexpr int kTextWidth = 314;
constexpr int kTextHeight = 164;
constexpr int kTopArea = 8;
constexpr int kCanvasSize = 256;
constexpr int kCanvasShift = 24; // rows 3 to 23 show
constexpr int kMenuRows = kIntroFontTiles / kMenuTilesPerRow;

const QColor kOrdinary(32, 255, 32);
const QColor kUnknown(255, 32, 32);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 128);
const QColor kGrey(128, 128, 128);

struct TokenLabel {
    const char* Caption;
    const char* Help;
};
// In the order of the ScriptText labels, whose index finds the help here. The first
// kIntroChangingLabels entries also match LabelGrey of the highlighter, so the order may not
// change on its own.
constexpr TokenLabel kTokenLabels[] = {
    {"<MOVIE1>", "Movie Scene (Tavra destroys Mind Core)"},
    {"<MOVIE2>", "Movie Scene (Tavra collects Kestrix Hatchling)"},
    {"<MOVIE3>", "Movie Scene (Tavra delivers Hatchling to Ceyla)"},
    {"<MOVIE4>", "Movie Scene (Hatchling in containment tube on Ceyla)"},
    {"<WAIT>", "Trigger distress signal. Stop music."},
    {"<END>", "End of Intro Scenes. Tavra travels to Ceyla / Orvane."},
    {"<CRLF>", "Moves the flashing text icon to the bottom left."},
    {"<DELAY>[]", "Delay text. [Brackets] Delay length (frames)"},
};
// In the order of Options.Checked, since one index serves the box, its help and its value.
constexpr TokenLabel kOptionBoxes[] = {
    {"Load Ceyla", "Start the game at Ceyla"},
    {"Load Orvane", "Start the game on Orvane"},
    {"Intro Text (White)", "Show the white text intro"},
    {"Intro Text (Green)", "Show the green text intro"},
};

CanvasProfile IntroProfile() {
    CanvasProfile profile;
    profile.MenuCount = 1;
    profile.SheetTileCount = kIntroFontTiles;
    profile.CellSize = 8;
    profile.CanvasWidth = kCanvasSize;
    profile.CanvasHeight = kCanvasSize;
    profile.Clamp = {0, kCanvasShift, kCanvasSize - 1, 184};
    profile.AttrOfRow = [](int) { return kIntroMenuAttr; };
    profile.PickPreviewFromCanvas = false;
    profile.MagnifierSize = 64;
    profile.MagnifierClamp = ClampRect{12, 36, 244, 174};
    profile.MenuMagnifierClamp = ClampRect{12, 12, 116, 60};
    return profile;
}

void SetTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// One character per character of the text box, so positions agree.
std::string BoxText(const QString& text) {
    // The highlighter's spans are used as positions in the text box. An é becomes a single '?'; as
    // UTF-8 it would take two bytes and push each later span one place too far.
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        out.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
    return out;
}

// The 8 x 8 square of `menu` at (sx, sy) into the cell at (x, y), mirrored by the flips;
// what the menu lacks is black.
void DrawIntroCell(Bitmap32& canvas, int x, int y, const Bitmap32& menu, int sx, int sy, int flips) {
    // Blackened first because the copy may bring nothing: a tile number can point below the menu's
    // last row, and the cell's former tile would stay.
    for (int row = 0; row < kKitTileSize; ++row)
        for (int column = 0; column < kKitTileSize; ++column)
            canvas.SetPixel(x + column, y + row, 0);
    // The flips are turned into the origin and extent of the target, so the one StretchBlt call
    // serves mirrored and plain cells alike.
    const MirrorPlacement at = MirrorOf(flips, x, y, kKitTileSize);
    StretchBlt(canvas, at.X, at.Y, at.Width, at.Height, menu, sx, sy, kKitTileSize, kKitTileSize);
}

} // namespace

IntroTextBox::IntroTextBox(QWidget* parent) : PasteGuarded<QTextEdit>(parent) {}

// A single typed letter from a to z is entered as its capital. Other keys, and input that brings
// more than one character, go on unchanged.
void IntroTextBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0] >= QChar('a') && typed[0] <= QChar('z')) {
        // A copy that differs in its text only, so key, modifiers and repeat behave as typed. It
        // may live on the stack because the base class handles it before this returns.
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), typed.toUpper(),
                        event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QTextEdit::keyPressEvent(&upper);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

TextEditor1::TextEditor1(AppState& state, IntroTextDocument& document, QWidget* parent)
    : SpecialEditorWindow("TextEditor1", " Intro Text Editor", state.Log, parent), state_(state),
      doc_(document), kit_(std::make_unique<TileSheetKit>(IntroProfile(), this)) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    BuildControls();
    // The three parts that the edits of this window name: the painted cells, the text and the
    // options.
    WatchAgainstRead(kIntroTilemapPart | kIntroTextPart | kIntroOptionsPart,
                     [this] { return doc_.Modified(); });
    // A read or a save of the document: the window shows what it now holds.
    connect(&doc_, &RomDocument::Changed, this, [this](unsigned parts) {
        // Edits of a single part are skipped, as their handlers have already shown them; a full
        // refresh would also reset the brush at every painted cell.
        if (parts == RomDocument::kWhole) ShowDocument();
    });
    CentreWindowOn(*this, nullptr);
    // Last, because the load shows its values through the connection above and into controls that
    // must exist by then.
    Form_Load();
}

// Defined here, where TileSheetKit is a complete type, as deleting kit_ requires.
TextEditor1::~TextEditor1() = default;

const TileBrush& TextEditor1::Brush() const {
    return kit_->Brush;
}

void TextEditor1::BuildControls() {
    setFixedSize(418, 300);
    // Without tracking, moves arrive only while a button is held. With the filter on the window
    // itself, moving onto its bare area clears the help line.
    setMouseTracking(true);
    installEventFilter(this);

    TextDisplay = new IntroTextBox(this);
    TextDisplay->setObjectName("TextDisplay");
    TextDisplay->move(kTopArea, kTopArea);
    TextDisplay->resize(kTextWidth, kTextHeight);
    TextDisplay->setFont(FixedFont());
    TextDisplay->setAcceptRichText(false);
    TextDisplay->setLineWrapMode(QTextEdit::NoWrap);
    TextDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextDisplay->setStyleSheet("QTextEdit { background: black; }");
    connect(TextDisplay, &QTextEdit::textChanged, this, [this] {
        // Typed (or pasted) by the user: the load fills the box while it has no focus.
        HighlightTokens();
        if (!showing_)
            doc_.Change(kIntroTextPart, [this](IntroValues& values) {
                values.Text = TextDisplay->toPlainText().toStdString();
            });
    });

    ScriptFrame = new QFrame(this);
    ScriptFrame->setObjectName("ScriptFrame");
    ScriptFrame->move(kTopArea + kTextWidth + 4, kTopArea);
    ScriptFrame->resize(80, kTextHeight);
    ScriptFrame->setAutoFillBackground(true);
    QPalette black = ScriptFrame->palette();
    black.setColor(QPalette::Window, Qt::black);
    ScriptFrame->setPalette(black);
    ScriptFrame->setMouseTracking(true);
    ScriptFrame->installEventFilter(this);
    auto* title = NewLabel(ScriptFrame, "ScriptTitle", -1, "-SCRIPTS-");
    title->setFont(FixedFont(true));
    SetTextColour(*title, kWhite);
    title->move(4, 2);
    for (int i = 0; i < 8; ++i) {
        auto* label = NewLabel(ScriptFrame, "ScriptText", i, kTokenLabels[i].Caption);
        label->setFont(FixedFont(true));
        SetTextColour(*label, i < kIntroChangingLabels ? kWhite : kYellow);
        // Steps of 17 pixels, with 8 more before the last two: label 5 is at 105, label 6 at 130
        // instead of 122, and label 7 ends at 163, just inside the frame's 164.
        label->move(4, 20 + 17 * i + (i >= 6 ? 8 : 0));
        label->resize(76, 16);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        ScriptText.push_back(label);
    }

    // Made after the text box and the script frame, so it lies on top of them. Its width covers
    // both: 314 + 4 + 80 = 398. Showing or hiding this one frame therefore switches between the
    // two views.
    WhiteTextFrame = new QFrame(this);
    WhiteTextFrame->setObjectName("WhiteTextFrame");
    WhiteTextFrame->move(kTopArea, kTopArea);
    WhiteTextFrame->resize(398, 168);
    WhiteTextFrame->setAutoFillBackground(true);
    IntroPicture = new KitPicture(kCanvasSize, kCanvasSize, WhiteTextFrame);
    IntroPicture->setObjectName("IntroPicture");
    IntroPicture->move(0, -kCanvasShift);
    IntroPicture->MouseDown = [this](int buttons, int x, int y) { IntroPicture_MouseDown(buttons, x, y); };
    IntroPicture->MouseMove = [this](int buttons, int x, int y) { IntroPicture_MouseMove(buttons, x, y); };
    kit_->CreateMenus(WhiteTextFrame, {262, 0}, kMenuRows * kKitTileSize);
    TextMenu1 = kit_->Menus[0];
    TextMenu1->setObjectName("TextMenu1");
    kit_->MenuPressed = [this](int, int, int x, int y) { TextMenu1_MouseDown(x, y); };
    kit_->MenuMoved = [this](int menu, int, int x, int y) { kit_->MagnifyMenu(menu, x, y); };
    kit_->CreatePreview(WhiteTextFrame, {262, 76});
    TextPicture3 = kit_->BrushPreview;
    TextPicture3->setObjectName("TextPicture3");
    kit_->CreateMagnifier(WhiteTextFrame, {330, 76});
    TextMagnify2 = kit_->Magnifier;
    TextMagnify2->setObjectName("TextMagnify2");
    // The boxes are shown, but here they do not change the brush: a menu pick only clears them.
    for (int i = 0; i < 2; ++i) {
        auto* box = NewCheckBox(WhiteTextFrame, "TextTileFlip", i, i == 0 ? "X Flip" : "Y Flip");
        box->move(262 + 68 * i, 146);
        TextTileFlip.push_back(box);
    }
    kit_->XFlip = TextTileFlip[0];
    kit_->YFlip = TextTileFlip[1];
    WhiteTextFailure = NewLabel(WhiteTextFrame, "WhiteTextFailure", -1, {});
    WhiteTextFailure->setWordWrap(true);
    WhiteTextFailure->move(0, 0);
    WhiteTextFailure->resize(256, 164);
    WhiteTextFailure->hide();

    TextTypeCombo = new QComboBox(this);
    TextTypeCombo->setObjectName("TextTypeCombo");
    TextTypeCombo->addItems({"Intro Story Text (White)", "Intro Story Text (Green)"});
    TextTypeCombo->move(kTopArea, 184);
    TextTypeCombo->resize(200, 24);
    connect(TextTypeCombo, &QComboBox::activated, this, [this] { TextTypeCombo_Click(); });

    SaveText = NewButton(this, "SaveText", -1, "Save Intro Data");
    SaveText->move(280, 184);
    SaveText->resize(130, 24);
    connect(SaveText, &QPushButton::clicked, this, [this] { SaveText_Click(); });
    // From here on a failed load disables this button and a good one enables it.
    SetSaveControl(SaveText);

    for (int i = 0; i < 4; ++i) {
        auto* box = NewCheckBox(this, "IntroOptions", i, kOptionBoxes[i].Caption);
        // Two columns of two: boxes 0 and 1 stand at x 8, boxes 2 and 3 at x 208; box 3 is at y
        // 214 + 22 = 236.
        box->move(kTopArea + 200 * (i / 2), 214 + 22 * (i % 2));
        box->installEventFilter(this);
        box->setMouseTracking(true);
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            doc_.Change(kIntroOptionsPart, [i, checked](IntroValues& values) {
                // The clicked box's new state goes in first, then ClickIntroOption works on the
                // whole set. ShowOptions afterwards puts all four boxes to what the document then
                // holds.
                values.Options.Checked[static_cast<size_t>(i)] = checked;
                ClickIntroOption(values.Options, i);
            });
            ShowOptions();
        });
        IntroOptions.push_back(box);
    }

    for (int i = 0; i < 2; ++i) {
        auto* label = NewLabel(this, "ScriptInfoLabel", i, {});
        label->move(kTopArea + (i == 0 ? 0 : 90), 270);
        label->resize(i == 0 ? 86 : 285, 20);
        ScriptInfoLabel.push_back(label);
    }
}

void TextEditor1::Form_Load() {
    // Setting the index does not raise activated, so the handler is called by hand. Item 1 is the
    // green text, which opens with the canvas frame hidden.
    TextTypeCombo->setCurrentIndex(1);
    TextTypeCombo_Click();
    std::string error;
    // Shown through the document's change.
    if (!doc_.Reload(state_.Rom, &error))
        ShowLoadFailure(error.empty() ? "the ROM could not be read" : error);
}

void TextEditor1::ShowDocument() {
    if (!doc_.Loaded()) return;
    const IntroValues& values = doc_.Shown();
    // The same text is not set again, since setPlainText would move the caret to the start and
    // drop the undo history, for instance after a save.
    if (const QString text = QString::fromStdString(values.Text); TextDisplay->toPlainText() != text) {
        const QScopedValueRollback quiet(showing_, true);
        TextDisplay->setPlainText(text);
    }
    // An unchanged text raises no textChanged, so the colours are brought up to date here.
    HighlightTokens();

    // Every full read puts the brush back to the start tile, whatever was picked before.
    kit_->Brush = TileBrush{kIntroStartTile, 0};
    // If the ROM cannot be opened, font_ keeps the font it had and the menu is drawn with that.
    if (const std::optional<RomReader> rom = RomReader::Open(state_.Rom)) {
        const CompressionSession session(*rom);
        font_ = LoadIntroFont(session, *rom);
    }
    // Before DrawCanvas, which copies its cells out of this picture.
    DrawMenu();
    WhiteTextFailure->setVisible(!values.TilemapFailure.empty());
    if (!values.TilemapFailure.empty()) {
        WhiteTextFailure->setText(QString::fromStdString(values.TilemapFailure));
        SetTextColour(*WhiteTextFailure, kWhite);
        WhiteTextFailure->raise();
    }
    DrawCanvas();
    ShowOptions();

    // One caption holds one reason: the text's failure goes before the tilemap's. Either of them
    // disables saving for the whole document.
    if (!values.TextFailure.empty())
        ShowLoadFailure(values.TextFailure);
    else if (!values.TilemapFailure.empty())
        ShowLoadFailure(values.TilemapFailure);
    else
        ShowGoodLoad();
}

void TextEditor1::DrawMenu() {
    Bitmap32& menu = TextMenu1->Image();
    menu.Fill(0);
    for (int tile = 0; tile < kIntroFontTiles; ++tile) {
        // With 16 tiles a row, tile 35 lands at x 24, y 16. DrawCanvas and PaintCell find their
        // squares by the same 16, so the layout must stay the same in all three.
        const int left = kKitTileSize * (tile % kMenuTilesPerRow);
        const int top = kKitTileSize * (tile / kMenuTilesPerRow);
        for (int y = 0; y < kKitTileSize; ++y)
            for (int x = 0; x < kKitTileSize; ++x)
                menu.SetPixel(left + x, top + y, font_.Colours[font_.Tiles.Pixel(tile, x, y) & 3]);
    }
    TextMenu1->Refresh();
}

void TextEditor1::DrawCanvas() {
    Bitmap32& canvas = IntroPicture->Image();
    const Bitmap32& menu = TextMenu1->Image();
    const IntroTilemap& map = doc_.Shown().Map;
    for (int i = 0; i < kIntroTilemapCells; ++i) {
        // The low byte is the tile, and the two lowest bits of the high byte add pages of 16 menu
        // rows. The word $0123 is tile $23 on page 1: x 8 * 3 = 24, y 8 * (16 + 2) = 144 in the
        // menu. As cell 37 it goes to column 5, row 1 of the canvas, at (40, 8).
        const uint8_t tile = static_cast<uint8_t>(map[static_cast<size_t>(i)] & 0xFF);
        const uint8_t attr = static_cast<uint8_t>(map[static_cast<size_t>(i)] >> 8);
        // The 10-bit tile number, 16 tiles a row; the palette bits are not used.
        DrawIntroCell(canvas, kKitTileSize * (i & 31), kKitTileSize * (i / 32), menu,
                      kKitTileSize * (tile & 15), kKitTileSize * (16 * (attr & 3) + tile / 16),
                      (attr & kAttrFlips) >> 6);
    }
    IntroPicture->Refresh();
}

void TextEditor1::TextTypeCombo_Click() {
    WhiteTextFrame->setVisible(TextTypeCombo->currentIndex() == 0);
}

// Colours the text anew from scratch, in passes over the whole document: everything ordinary
// first, then each span over it. Caret and scroll position are noted before and put back after, so
// the user sees only the colours change.
void TextEditor1::HighlightTokens() {
    if (highlighting_) return;
    highlighting_ = true;
    // A label greyed by an earlier pass becomes white again unless this pass greys it too.
    for (int i = 0; i < kIntroChangingLabels; ++i)
        SetTextColour(*ScriptText[static_cast<size_t>(i)], kWhite);

    const int caret = TextDisplay->textCursor().position();
    QScrollBar* bar = TextDisplay->verticalScrollBar();
    const int scroll = bar->value();
    {
        // QTextEdit reports a change of format as textChanged as well, which would run this method
        // again and store the text as an edit.
        const QSignalBlocker quiet(TextDisplay);
        TextDisplay->setUpdatesEnabled(false);
        const IntroHighlight highlight = HighlightIntroTokens(BoxText(TextDisplay->toPlainText()));
        QTextCursor cursor(TextDisplay->document());
        // Groups the recolouring into one step of the undo history instead of one for every span.
        cursor.beginEditBlock();
        // Takes the colour off text that was a token before the last edit and is none now.
        cursor.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setForeground(kOrdinary);
        cursor.mergeCharFormat(format);
        for (const IntroColourSpan& span : highlight.Spans) {
            // The first call sets the anchor, the second stretches the selection: a span with
            // start 10 and length 6 selects positions 10 to 16.
            cursor.setPosition(span.Start);
            cursor.setPosition(span.Start + span.Length, QTextCursor::KeepAnchor);
            format.setForeground(span.Colour == IntroTokenColour::Unknown ? kUnknown
                                 : span.Colour == IntroTokenColour::Scene ? kWhite
                                                                          : kYellow);
            cursor.mergeCharFormat(format);
        }
        cursor.endEditBlock();
        for (int i = 0; i < kIntroChangingLabels; ++i)
            if (highlight.LabelGrey[static_cast<size_t>(i)])
                SetTextColour(*ScriptText[static_cast<size_t>(i)], kGrey);

        QTextCursor caretCursor = TextDisplay->textCursor();
        // characterCount includes the closing paragraph mark, so the last valid position is one
        // less: for ABC the count is 4 and the caret may stand at 3 at most.
        caretCursor.setPosition(std::min(caret, TextDisplay->document()->characterCount() - 1));
        TextDisplay->setTextCursor(caretCursor);
        // Typed text after the recolouring takes the ordinary colour until the next pass.
        QTextCharFormat typing;
        typing.setForeground(kOrdinary);
        TextDisplay->setCurrentCharFormat(typing);
        TextDisplay->setUpdatesEnabled(true);
    }
    // Last, since setting the cursor may have scrolled the box to bring the caret into view.
    bar->setValue(scroll);
    highlighting_ = false;
}

void TextEditor1::TextMenu1_MouseDown(int x, int y) {
    kit_->PickFromMenu(x, y, 0, true);
}

void TextEditor1::PaintCell(int x, int y) {
    const CanvasCell cell = CellAtPoint(kit_->Profile(), x, y);
    const TileBrush& brush = Brush();
    // Stores the whole brush word, tile and high byte. This change names one part only, so
    // ShowDocument does not run and the cell has to be drawn here.
    doc_.Change(kIntroTilemapPart,
                [&](IntroValues& values) { values.Map[static_cast<size_t>(cell.Index)] = brush.Word(); });
    // Drawn from the tile number's low byte, unmirrored, whatever the high byte holds.
    DrawIntroCell(IntroPicture->Image(), kKitTileSize * cell.Column, kKitTileSize * cell.Row,
                  TextMenu1->Image(), kKitTileSize * (brush.Tile & 15), kKitTileSize * (brush.Tile / 16), 0);
    IntroPicture->Refresh();
}

// Takes the cell's whole word into the brush, not just the tile: $0C41 gives tile $41 and high
// byte $0C, so the attributes come along for the next painting.
void TextEditor1::PickCell(int x, int y) {
    const CanvasCell cell = CellAtPoint(kit_->Profile(), x, y);
    const uint16_t word = doc_.Shown().Map[static_cast<size_t>(cell.Index)];
    kit_->Brush = TileBrush{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    // The preview shows the menu tile unmirrored; the flip boxes and the mask stay.
    DrawBrushMask(TextPicture3->Image(), TextMenu1->Image(), Brush().Tile);
    TextPicture3->Refresh();
}

void TextEditor1::IntroPicture_MouseDown(int buttons, int x, int y) {
    // The profile decides which button paints and which picks; any other state of the buttons
    // leaves the map and the brush alone.
    const CanvasAction action = kit_->Profile().ActionOf(buttons);
    if (action == CanvasAction::Paint) PaintCell(x, y);
    if (action == CanvasAction::Pick) PickCell(x, y);
}

void TextEditor1::IntroPicture_MouseMove(int buttons, int x, int y) {
    const ClampRect& clamp = kit_->Profile().Clamp;
    // Stops a drag from painting rows that the frame does not show, and also positions outside the
    // picture.
    if (x < clamp.Left || x > clamp.Right || y < clamp.Top || y > clamp.Bottom) return;
    // A drag is handled as a press at each point it reaches. The magnifier follows afterwards, so
    // that it shows the cell as just painted.
    IntroPicture_MouseDown(buttons, x, y);
    kit_->MagnifyCanvas(IntroPicture->Image(), x, y);
}

void TextEditor1::ShowOptions() {
    for (int i = 0; i < 4; ++i) {
        // The boxes are following the document here, so their signals must not report a change by
        // the user.
        const QSignalBlocker quiet(IntroOptions[static_cast<size_t>(i)]);
        IntroOptions[static_cast<size_t>(i)]->setChecked(
            doc_.Shown().Options.Checked[static_cast<size_t>(i)]);
    }
}

void TextEditor1::ShowInfo(const QString& name, const QString& help) {
    ScriptInfoLabel[0]->setText(name);
    ScriptInfoLabel[1]->setText(help);
}

// Shows the help for the label or option box under the pointer and clears it over the script frame
// or the bare window. It only looks on: the base class decides the result, so the event still
// reaches its widget.
bool TextEditor1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        for (size_t i = 0; i < ScriptText.size(); ++i)
            if (watched == ScriptText[i]) ShowInfo(kTokenLabels[i].Caption, kTokenLabels[i].Help);
        for (size_t i = 0; i < IntroOptions.size(); ++i)
            if (watched == IntroOptions[i]) ShowInfo(kOptionBoxes[i].Caption, kOptionBoxes[i].Help);
        if (watched == ScriptFrame || watched == this) ShowInfo({}, {});
    }
    return SpecialEditorWindow::eventFilter(watched, event);
}

void TextEditor1::SaveText_Click() {
    // The save button is disabled after a failed load, but this handler is also callable directly;
    // the guard keeps a half-read document from being written.
    if (LoadFailed()) return;
    SaveDocument(doc_, state_.Rom);
}
