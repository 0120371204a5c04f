// The "Clipboard" section of the "Tiles && BTS" page: the four clip slots with their previews,
// the flip boxes, the paste options and the .CLP commands. The clip itself lives in
// AppState::Clipboard; these handlers keep the boxes and pictures equal to it.
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "core/task_log.h"
#include "core/twips.h"
#include "document/AppState.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/bitmap_image.h"
#include "room/clp_file.h"
#include "room/tile_clipboard.h"
#include "widgets/HexBox.h"
#include "widgets/OpenSave.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"

namespace {

// The section's place on its page and its open height, in twips; the controls inside are laid
// out in pixels at the small font of the page's other sections.
constexpr int kSectionLeftTwips = 60;
constexpr int kSectionGapTwips = 45;
// At 96 dpi, where a pixel is 15 twips, this height comes to 326 pixels, and the left edge and gap
// above to 4 and 3 pixels.
constexpr int kClipboardHeightTwips = 4890;
constexpr qreal kSectionFontPoints = 8;
constexpr int kSectionWidth = 240;
constexpr int kCaptionHeight = 18;
constexpr int kRowHeight = 20;
constexpr int kSlotRowTop = kCaptionHeight;
constexpr int kContainerTop = kSlotRowTop + kRowHeight;
// Half of the width left over goes on each side, so the square preview area stands centred in the
// section.
constexpr int kContainerLeft = (kSectionWidth - kClipMaxPreviewPixels) / 2;
// The option rows start two pixels below the preview square and follow each other at kRowHeight.
constexpr int kFirstOptionRow = kContainerTop + kClipMaxPreviewPixels + 2;
const char* const kSlotCaptions[] = {"Clip 1", "Clip 2", "Clip 3", "Clip 4"};
const char* const kCopyCaptions[] = {"Graphic Only", "BTS Only"};
const char* const kMaskCaptions[] = {"Masked Tile Data", "Inverted"};
const char* const kCommandCaptions[] = {"Save Clip", "Load Clip"};
const char* const kMode7MaskText = "\n\nClipboard Preview\nDisabled In Mode 7\n\n\nEdit With Tile Table";
const char* const kClipDialogTitles[] = {"Save Clip", "Load Clip"};
const char* const kClipFileExtension = "CLP"; // the extension of the filter's *.CLP
const char* const kClipMessageCaption = " Clipboard";
constexpr uint32_t kPreviewBackground = 0xFF000000;

// Copies a Qt picture pixel by pixel into the bitmap type the clip drawing functions work on. A
// null picture has width and height 0, so the loops do not run and the result is an empty bitmap.
Bitmap32 BitmapOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Bitmap32 bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bitmap.SetPixel(x, y, image.pixel(x, y));
    return bitmap;
}

// Forwards the section's mouse events to the main window's handlers.
class ClipboardMouse : public QObject {
  public:
    // The main window is the QObject parent, so Qt deletes the filter with it and main_ cannot
    // outlive its target.
    ClipboardMouse(Vorna& main, WindowServices& services)
        : QObject(&main), main_(main), services_(services) {}

  protected:
    // One filter serves the frame, panes, previews, Mode 7 mask and hex field, and tells them
    // apart by object name. Returning true ends the event here; returning false lets the watched
    // widget handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            services_.RequestAutoFocus(QStringLiteral("Vorna"), QStringLiteral(" "));
        } else if (event->type() == QEvent::MouseButtonPress && watched->objectName() == "PreviewClip") {
            // The position is relative to the label. ShowActiveClipPreview sizes the label to its
            // picture, so these coordinates are also pixel positions in the picture.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            main_.PreviewClip_MouseDown(ControlIndex(*watched), at.x(), at.y());
            return true;
        } else if (event->type() == QEvent::KeyPress && watched->objectName() == "MaskWriteValue") {
            // The object name is what makes the cast valid: the widget built under this name is a
            // line edit. The result decides whether the field still sees the key.
            return FilterHexKeyInto(*static_cast<QLineEdit*>(watched), *static_cast<QKeyEvent*>(event));
        }
        return false;
    }

  private:
    Vorna& main_;
    WindowServices& services_;
};

} // namespace

// Builds the controls and ties them to the clip state. The page frame, services_ and the sections
// above must exist already, because their geometry is read here. It must run only once, since the
// control lists are appended to and a second run would break the match between list position and
// slot number.
void Vorna::BuildClipboardSection() {
    auto* mouse = new ClipboardMouse(*this, *services_);
    ClipboardFrame = new QFrame(PageFrame[0]);
    NameControl(*ClipboardFrame, "TileFrame", 3);
    ClipboardFrame->setFont(SmallerFormFont(ClipboardFrame->font(), kSectionFontPoints));
    // Under the section above it, the page's gap between.
    int top = 0;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a section at y 0 with
    // height 100 has bottom 99, and the next may start at 100. The new frame was given the same
    // name a few lines up, so it has to be left out of its own measurement.
    for (QFrame* above : PageFrame[0]->findChildren<QFrame*>("TileFrame", Qt::FindDirectChildrenOnly))
        if (above != ClipboardFrame) top = std::max(top, above->geometry().bottom() + 1);
    // The brush panel is measured separately and may be absent. Its geometry is relative to its
    // own parent, so the comparison holds only while that parent is this page.
    if (BlockBrush) top = std::max(top, BlockBrush->geometry().bottom() + 1);
    ClipboardFrame->setGeometry(TwipsToPixels(kSectionLeftTwips), top + TwipsToPixels(kSectionGapTwips),
                                kSectionWidth, TwipsToPixels(kClipboardHeightTwips));
    ClipboardFrame->installEventFilter(mouse);
    // The page is as high as its column of sections.
    PageFrame[0]->setMinimumHeight(ClipboardFrame->geometry().bottom() + 1 + TwipsToPixels(kSectionGapTwips));
    NewLabel(ClipboardFrame, tr("Clipboard"), QRect(4, 0, kSectionWidth - 8, kCaptionHeight));

    // With four slots each gets 60 pixels, which puts the boxes at x 2, 62, 122 and 182, each 58
    // wide.
    const int slotWidth = kSectionWidth / kClipSlotCount;
    ClipboardContainerFrame = new QFrame(ClipboardFrame);
    ClipboardContainerFrame->setObjectName("ClipboardContainerFrame");
    ClipboardContainerFrame->setGeometry(kContainerLeft, kContainerTop, kClipMaxPreviewPixels,
                                         kClipMaxPreviewPixels);
    // Box, pane and preview are appended in step, so slot n is element n in each list. The
    // handlers below index all of them, and clipPictures_, with the same slot number.
    for (int i = 0; i < kClipSlotCount; ++i) {
        QCheckBox* box = NewCheckBox(ClipboardFrame, "ClipboardCopy", i, kSlotCaptions[i],
                                     QRect(i * slotWidth + 2, kSlotRowTop, slotWidth - 2, kRowHeight));
        box->setChecked(state_.Clipboard.SlotChecked[static_cast<size_t>(i)]);
        // Qt emits clicked for a user's click or click(), but not for setChecked(). That lets
        // ShowClipboardBoxes set the boxes without coming back into this handler.
        connect(box, &QCheckBox::clicked, this, [this, i] { ClipboardCopy_Click(i); });
        ClipboardCopy.push_back(box);

        auto* pane = new QFrame(ClipboardContainerFrame);
        NameControl(*pane, "ClipboardContainer", i);
        // The panes lie on top of each other in the same rectangle; visibility alone decides which
        // slot's picture is seen.
        pane->setGeometry(0, 0, kClipMaxPreviewPixels, kClipMaxPreviewPixels);
        pane->setAutoFillBackground(true);
        pane->setVisible(box->isChecked());
        pane->installEventFilter(mouse);
        ClipboardContainer.push_back(pane);

        // The label starts with no size and gets one when ShowActiveClipPreview first gives it a
        // picture.
        auto* preview = NewLabel(pane, "PreviewClip", i, {}, QRect(0, 0, 0, 0));
        // Without tracking, Qt reports mouse moves only while a button is held, and hovering would
        // not reach the filter's move branch.
        preview->setMouseTracking(true);
        preview->installEventFilter(mouse);
        PreviewClip.push_back(preview);
    }
    clipPictures_.resize(kClipSlotCount);

    // The mask is a child of the first pane, so it covers that pane's preview and is hidden along
    // with the pane.
    Mode7ClipMask = new QFrame(ClipboardContainer[0]);
    Mode7ClipMask->setObjectName("Mode7ClipMask");
    Mode7ClipMask->setGeometry(0, 0, kClipMaxPreviewPixels, kClipMaxPreviewPixels);
    Mode7ClipMask->installEventFilter(mouse);
    Mode7ClipText = NewLabel(Mode7ClipMask, "Mode7ClipText", -1, QString::fromLatin1(kMode7MaskText));
    Mode7ClipText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Mode7ClipText->setGeometry(0, 0, kClipMaxPreviewPixels, kClipMaxPreviewPixels);
    Mode7ClipText->installEventFilter(mouse);
    Mode7ClipMask->hide();

    // Row 1: the flips and the file commands; row 2: the copy options; row 3: the masked write.
    const int row1 = kFirstOptionRow;
    const int row2 = row1 + kRowHeight;
    const int row3 = row2 + kRowHeight;
    HFlip = NewCheckBox(ClipboardFrame, "HFlip", -1, "X Flip", QRect(2, row1, 58, kRowHeight));
    VFlip = NewCheckBox(ClipboardFrame, "VFlip", -1, "Y Flip", QRect(62, row1, 58, kRowHeight));
    // No click handler is connected to the flip boxes here; they are handed to the brush panel,
    // whose ClipChanged signal, connected at the end, brings the result back to ClipMirrored.
    if (BlockBrush) BlockBrush->AttachClipFlipBoxes(HFlip, VFlip);
    for (int i = 0; i < 2; ++i) {
        // The two buttons start at x 122 and 181; the second ends at 239, just inside the 240
        // pixel section.
        auto* button = NewButton(ClipboardFrame, "ClipCommand1", i, QString::fromLatin1(kCommandCaptions[i]),
                                 QRect(122 + i * 59, row1, 58, kRowHeight));
        connect(button, &QPushButton::clicked, this, [this, i] { ClipCommand1_Click(i); });
        ClipCommand1.push_back(button);

        QCheckBox* copy = NewCheckBox(ClipboardFrame, "CopyOptions", i, kCopyCaptions[i],
                                      QRect(2 + i * 120, row2, 118, kRowHeight));
        connect(copy, &QCheckBox::clicked, this, [this, i] { CopyOptions_Click(i); });
        CopyOptions.push_back(copy);
    }
    // This has to follow the loop above, which creates both copy boxes; the previews exist since
    // the slot loop.
    if (BlockBrush)
        BlockBrush->AttachClipboardBoxes(CopyOptions[0], CopyOptions[1],
                                         {PreviewClip.begin(), PreviewClip.end()});
    MaskWriteTiles.push_back(
        NewCheckBox(ClipboardFrame, "MaskWriteTiles", 0, kMaskCaptions[0], QRect(2, row3, 122, kRowHeight)));
    MaskWriteTiles.push_back(
        NewCheckBox(ClipboardFrame, "MaskWriteTiles", 1, kMaskCaptions[1], QRect(124, row3, 74, kRowHeight)));
    for (int i = 0; i < 2; ++i)
        connect(MaskWriteTiles[static_cast<size_t>(i)], &QCheckBox::clicked, this,
                [this, i] { MaskWriteTiles_Click(i); });
    NewLabel(ClipboardFrame, "$", QRect(199, row3, 7, kRowHeight));
    MaskWriteValue = NewTextBox(ClipboardFrame, "MaskWriteValue", -1,
                                QString::fromStdString(state_.Clipboard.Options.MaskWriteValue),
                                QRect(206, row3, kSectionWidth - 206, kRowHeight), 4);
    MaskWriteValue->installEventFilter(mouse);
    // textChanged also fires when the program sets the text, so a word put in by
    // ShowMaskWriteValue reaches the options in the same way as a typed one.
    connect(MaskWriteValue, &QLineEdit::textChanged, this,
            [this](const QString& text) { state_.Clipboard.Options.MaskWriteValue = text.toStdString(); });

    if (BlockBrush) connect(BlockBrush, &BlockBrushPanel::ClipChanged, this, [this] { ClipMirrored(); });
}

// Sets the slot boxes, panes, flip boxes and copy options from the state, never the other way
// round. SettingCheckBoxes is true for exactly as long as this takes, so an early return added in
// between would leave it raised.
void Vorna::ShowClipboardBoxes() {
    const TileClipboard& clip = state_.Clipboard;
    TileClipboard& guarded = state_.Clipboard;
    guarded.SettingCheckBoxes = true;
    for (int n = 0; n < kClipSlotCount; ++n) {
        const bool checked = clip.SlotChecked[static_cast<size_t>(n)];
        ClipboardCopy[static_cast<size_t>(n)]->setChecked(checked);
        ClipboardContainer[static_cast<size_t>(n)]->setVisible(checked);
    }
    HFlip->setChecked(clip.HFlip);
    VFlip->setChecked(clip.VFlip);
    CopyOptions[0]->setChecked(clip.Options.GraphicOnly);
    CopyOptions[1]->setChecked(clip.Options.BtsOnly);
    guarded.SettingCheckBoxes = false;
}

// Qt has already toggled the clicked box by the time this runs. When the slot does switch,
// ShowClipboardBoxes sets all the boxes again from SlotChecked, which has the final say.
void Vorna::ClipboardCopy_Click(int index) {
    if (!SwitchClipSlot(state_.Clipboard, index)) return;
    // The pane that becomes visible shows the slot as it was left: no preview is drawn.
    ShowClipboardBoxes();
}

void Vorna::ShowActiveClipPreview() {
    // The cast also turns a negative slot into a huge number, so -1 fails the single size check
    // below just as a slot past the end does.
    const size_t slot = static_cast<size_t>(state_.Clipboard.ActiveClipSlot);
    if (slot >= PreviewClip.size()) return;
    const Bitmap32& picture = clipPictures_[slot].PreviewClip;
    // The label takes the picture's exact size, which PreviewClip_MouseDown depends on to turn a
    // click into a cell.
    PreviewClip[slot]->resize(picture.Width(), picture.Height());
    PreviewClip[slot]->setPixmap(PixmapOf(picture));
}

// Brings the active slot's picture and the boxes in line after the brush panel has changed the
// clip. The flip comes before the marking, so that the marks are put on the picture in its final
// orientation.
void Vorna::ClipMirrored() {
    TileClipboard& clip = state_.Clipboard;
    const size_t slot = static_cast<size_t>(clip.ActiveClipSlot);
    if (slot >= clipPictures_.size()) return;
    ClipPreviewPictures& pictures = clipPictures_[slot];
    // A picker brush is a one-cell clip drawn from its sheet: its picture becomes the preview.
    if (BlockBrush && Tag(*BlockBrush->PatternPreview) == "1") {
        // Fast transformation picks existing pixels instead of blending them, so the cell keeps
        // its exact colours when scaled.
        const QImage cell = BlockBrush->PatternPreview->pixmap().toImage().scaled(
            kClipCellPixels, kClipCellPixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        pictures.PreviewClip = BitmapOf(cell);
        // The buffer is saved while the picture is still plain, before the flip and the masked
        // cell marks below change it.
        SaveClipPreviewBuffer(pictures);
    }
    FlipClipPreview(pictures, clip.HFlip, clip.VFlip);
    MarkClipMaskedCells(clip.Active, pictures);
    ShowClipboardBoxes();
    ShowActiveClipPreview();
}

// Takes over freshly made pictures for the active slot. They are copied, so the flip and the marks
// leave the caller's set untouched. The boxes are not refreshed here.
void Vorna::ShowClipPreview(const ClipPreviewPictures& pictures) {
    TileClipboard& clip = state_.Clipboard;
    const size_t slot = static_cast<size_t>(clip.ActiveClipSlot);
    if (slot >= clipPictures_.size()) return;
    clipPictures_[slot] = pictures;
    FlipClipPreview(clipPictures_[slot], clip.HFlip, clip.VFlip);
    MarkClipMaskedCells(clip.Active, clipPictures_[slot]);
    ShowActiveClipPreview();
}

void Vorna::PreviewClip_MouseDown(int index, int x, int y) {
    TileClipboard& clip = state_.Clipboard;
    // The test order matters: a press on a preview other than the active slot's stops at the first
    // condition and never toggles a cell in the active clip.
    if (index != clip.ActiveClipSlot || !ToggleClipCell(clip, x, y)) return;
    ClipPreviewPictures& pictures = clipPictures_[static_cast<size_t>(index)];
    FlipClipPreview(pictures, clip.HFlip, clip.VFlip);
    MarkClipMaskedCells(clip.Active, pictures);
    ShowActiveClipPreview();
}

void Vorna::CopyOptions_Click(int index) {
    if (index < 0 || index > 1) return;
    // SetCopyOption works on both flags together, so afterwards both boxes are read back from the
    // options, not just the clicked one. The blockers keep that silent and end with the function.
    SetCopyOption(state_.Clipboard.Options, index, CopyOptions[static_cast<size_t>(index)]->isChecked());
    const QSignalBlocker quiet0(CopyOptions[0]);
    const QSignalBlocker quiet1(CopyOptions[1]);
    CopyOptions[0]->setChecked(state_.Clipboard.Options.GraphicOnly);
    CopyOptions[1]->setChecked(state_.Clipboard.Options.BtsOnly);
}

void Vorna::MaskWriteTiles_Click(int index) {
    ClipboardOptions& options = state_.Clipboard.Options;
    // The two flags are independent, and an index other than 0 or 1 changes neither.
    if (index == 0) options.MaskedTileData = MaskWriteTiles[0]->isChecked();
    if (index == 1) options.MaskInverted = MaskWriteTiles[1]->isChecked();
}

void Vorna::ClipCommand1_Click(int index) {
    if (index < 0 || index > 1) return;
    // Index 0 saves and 1 loads, the same order as in kCommandCaptions and kClipDialogTitles; the
    // three must stay in step.
    const bool save = index == 0;
    OpenSave dialog(*this, windows_.FileDialogs());
    dialog.SetDialogTitle(kClipDialogTitles[index]);
    dialog.SetFilter(kClipFileFilter);
    // A name typed without an extension is saved as a .CLP file, which Load Clip's filter shows.
    dialog.SetDefaultExt(kClipFileExtension);
    dialog.SetInitDir(QString::fromStdString(ClipFileFolder().string()));
    // Cancelling the dialog leaves the clip, the boxes and the log as they were.
    if (!(save ? dialog.ShowSave() : dialog.ShowOpen())) return;
    std::string path = dialog.FileName().toStdString();
    if (path.empty()) return;

    TileClipboard& clip = state_.Clipboard;
    const WriteStatus result = save ? SaveClip(clip, path) : LoadClip(clip, path);
    if (!result.ok) {
        ShowMessage(kClipMessageCaption, result.message,
                    save ? "The clip was not saved." : "The clip was not loaded.");
        // Both failures show a message, but only a failed save also gets a line in the task log.
        if (save) state_.Log.AddTaskLogLine(NotWrittenLogLine(path, result.message));
        return;
    }
    if (save) return;
    // The loaded cells stand as the file holds them: both boxes off, without a mirror.
    ShowClipboardBoxes();
    const size_t slot = static_cast<size_t>(clip.ActiveClipSlot);
    // A tile size of zero or less falls back to 16, so the drawing always gets a positive size.
    const int tableTileSize = state_.Geometry.TableTileSize > 0 ? state_.Geometry.TableTileSize : 16;
    // Unlike in ClipMirrored, no flip follows the drawing; the picture is made straight from the
    // loaded cells and only then marked.
    DrawClipPreview(clip.Active, clipPictures_[slot], state_.TilePictures.MenuPicture1, tableTileSize);
    MarkClipMaskedCells(clip.Active, clipPictures_[slot]);
    ShowActiveClipPreview();
}

void Vorna::ShowClipboardMode7(bool mode7) {
    // The section may not be built yet, in which case there is nothing to disable or cover.
    if (!ClipboardFrame) return;
    // Disabling the frame disables the controls inside it as well, so they need no handling one by
    // one.
    ClipboardFrame->setEnabled(!mode7);
    Mode7ClipMask->setVisible(mode7);
    if (mode7) Mode7ClipMask->raise();
}

// Shows one or two lines and reduces the answer to two values: OK and Yes give kAlertOK, anything
// else gives kAlertCancel. An empty second line is hidden.
int Vorna::ShowMessage(const std::string& caption, const std::string& line1, const std::string& line2,
                       bool okCancel) {
    AlertContent content;
    content.Caption = caption;
    content.Line1 = line1;
    content.Line2 = line2;
    content.Line2Hidden = line2.empty();
    content.Buttons = okCancel ? AlertButtons::OKCancel : AlertButtons::OKOnly;
    const AlertResponse response = windows_.Alerts().Present(content, false);
    return response.Button == AlertButton::OK || response.Button == AlertButton::Yes ? kAlertOK
                                                                                     : kAlertCancel;
}

// Clears each flip axis separately. With a brush panel the change goes through its flip handlers;
// without one it is made directly on the clipboard state.
void Vorna::UncheckClipFlips() {
    for (const FlipAxis axis : {FlipAxis::X, FlipAxis::Y}) {
        // A box that was checked mirrors the clip held until then back.
        const auto click = [this, axis] {
            if (!BlockBrush)
                SetClipFlipBox(state_.Clipboard, axis, false);
            else if (axis == FlipAxis::X)
                BlockBrush->HFlip_Click(false);
            else
                BlockBrush->VFlip_Click(false);
        };
        QAbstractButton* shown = axis == FlipAxis::X ? HFlip : VFlip;
        // With a box, the action is passed to SetCheckValue along with the new value; with no box
        // it runs at once, so the clip state is still cleared.
        if (shown)
            SetCheckValue(*shown, false, click);
        else
            click();
    }
}

bool Vorna::ChooseClipSlot(int slot) {
    for (QAbstractButton* box : ClipboardCopy)
        if (box && ControlIndex(*box) == slot) {
            // click() takes the same route as a user's click, through ClipboardCopy_Click. Qt
            // ignores it on a disabled button, so true means that the slot's box was found, not
            // that the slot changed.
            box->click();
            return true;
        }
    return false;
}

void Vorna::ShowMaskWriteValue(const std::string& word) {
    // The option itself is updated through the field's textChanged connection, so before the field
    // exists this call changes nothing.
    if (MaskWriteValue) MaskWriteValue->setText(QString::fromStdString(word));
}
