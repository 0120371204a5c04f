// The three pages of the main window, chosen with the option buttons at its top. Each page is a
// column of sections placed from the twip layout in Pages, not by a layout: a section collapses
// to its header band and the sections below move by the difference.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/twips.h"
#include "document/AppState.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

const char* const kSectionNames[kPageCount] = {"TileFrame", "RoomMDBFrame", "ROMFrame"};
const char* const kToggleNames[kPageCount] = {"ShowHideTiles", "ShowHideRoom", "ShowHideROM"};

// The toggle's frame at the right end of the header band, and the caption's place in the band.
constexpr int kToggleFrameLeftTwips = 3210;
constexpr int kToggleFrameWidthTwips = 330;
constexpr int kToggleFrameHeightTwips = 180;
constexpr int kCaptionLeftPixels = 4;
constexpr int kCaptionHeightPixels = 18;
constexpr QRect kBandCaptionPlace(kCaptionLeftPixels, 0,
                                  TwipsToPixels(kToggleFrameLeftTwips) - kCaptionLeftPixels,
                                  kCaptionHeightPixels);
// The window's one width, with the available height it was found for.
constexpr const char* kPagesWidthProperty = "PagesWidth";
// The content of a section built without its own caption starts under the band's caption.
constexpr int kContentTopPixels = 20;
// The tileset and CRE-set lists sit in the "Tiles" band, between its caption and its toggle.
const QRect kTilesetListRect(36, 1, 104, 21);
const QRect kCreListRect(144, 1, 66, 21);
// The "ROM Stuff" mask covers the band under the toggle.
constexpr int kMaskTopTwips = 180;
constexpr int kSectionFontPoints = 8;

// Passes a pointer move over the pages to the auto focus, as the pages' MouseMove does.
class PagesMouseMove : public QObject {
  public:
    PagesMouseMove(QObject* parent, std::function<void()> moved)
        : QObject(parent), moved_(std::move(moved)) {}

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) moved_();
        return false;
    }

  private:
    std::function<void()> moved_;
};

// A press on the option buttons gives the focus to the control that only takes it.
class PressTakesFocus : public QObject {
  public:
    PressTakesFocus(QObject* parent, std::function<void()> pressed)
        : QObject(parent), pressed_(std::move(pressed)) {}

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) pressed_();
        return false;
    }

  private:
    std::function<void()> pressed_;
};

// Puts a content widget built elsewhere into its section, at the section's top, as wide as the
// section and as high as the section's open height: collapsing clips it rather than squeezing it.
void TakeContent(QWidget* content, QFrame* section, int top, const char* newName) {
    if (!content || !section) return;
    if (QWidget* parent = content->parentWidget())
        if (QLayout* layout = parent->layout()) layout->removeWidget(content);
    content->setParent(section);
    if (newName) content->setObjectName(newName);
    content->setGeometry(0, top, section->width(),
                         std::max(section->height() - top, content->minimumHeight()));
    content->show();
    content->lower();
}

} // namespace

void Vorna::BuildPages() {
    Pages = NewPageSections(state_.OsExtraHeight);
    KoContainer = new QWidget(this);
    KoContainer->setObjectName("KoContainer");
    auto* column = new QVBoxLayout(KoContainer);
    column->setContentsMargins(4, 4, 4, 4);
    auto* options = new QHBoxLayout;
    column->addLayout(options);

    PagesScroll = new QScrollArea(KoContainer);
    PagesScroll->setObjectName("PagesScroll");
    PagesScroll->setFrameShape(QFrame::NoFrame);
    PagesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PagesScroll->setWidgetResizable(true);
    column->addWidget(PagesScroll, 1);
    RFContainer = new QStackedWidget;
    RFContainer->setObjectName("RFContainer");
    PagesScroll->setWidget(RFContainer);

    auto* moves = new PagesMouseMove(this, [this] { services_->RequestAutoFocus(objectName(), " "); });
    KoContainer->installEventFilter(moves);
    KoContainer->setMouseTracking(true);
    auto* press = new PressTakesFocus(this, [this] {
        if (FocusTaker) FocusTaker->setFocus();
    });
    ShowHideFrame.assign(kSectionFlagCount, nullptr);
    for (int i = 0; i < kPageCount; ++i) {
        auto* option = NewOptionButton(KoContainer, "PageOption", i, PageCaption(i));
        options->addWidget(option);
        PageOption.push_back(option);
        option->installEventFilter(press);
        // A click leaves the focus where the press put it.
        option->setFocusPolicy(Qt::TabFocus);
        // The window's one width is set from the pages; the option row takes what it is given
        // (its captions need less), so it never widens the window on one page.
        option->setSizePolicy(QSizePolicy::Ignored, option->sizePolicy().verticalPolicy());
        connect(option, &QRadioButton::clicked, this, [this, i] { PageOption_Click(i); });

        auto* page = new QFrame(RFContainer);
        NameControl(*page, "PageFrame", i);
        page->installEventFilter(moves);
        page->setMouseTracking(true);
        RFContainer->addWidget(page);
        PageFrame.push_back(page);

        const QFont small = SmallerFormFont(page->font(), kSectionFontPoints);
        std::vector<QFrame*>& sections = i == 0 ? TileFrame : i == 1 ? RoomMDBFrame : ROMFrame;
        std::vector<QToolButton*>& toggles = i == 0 ? ShowHideTiles : i == 1 ? ShowHideRoom : ShowHideROM;
        const std::vector<PageSection>& designs = Pages.Pages[static_cast<size_t>(i)];
        for (int k = 0; k < static_cast<int>(designs.size()); ++k) {
            const PageSection& design = designs[static_cast<size_t>(k)];
            auto* section = new QFrame(page);
            NameControl(*section, kSectionNames[i], k);
            section->setFrameShape(QFrame::StyledPanel);
            section->setFont(small);
            SetTag(*section, QString::number(design.OpenHeight));
            section->setGeometry(
                TwipsRect(kPageSectionLeftTwips, design.Top, kPageSectionWidthTwips, design.Height));
            section->installEventFilter(moves);
            section->setMouseTracking(true);
            sections.push_back(section);

            const int flag = SectionFlagNumber(i, k);
            auto* frame = new QFrame(section);
            NameControl(*frame, "ShowHideFrame", flag);
            frame->setGeometry(
                TwipsRect(kToggleFrameLeftTwips, 0, kToggleFrameWidthTwips, kToggleFrameHeightTwips));
            ShowHideFrame[static_cast<size_t>(flag)] = frame;
            auto* toggle = new QToolButton(frame);
            NameControl(*toggle, kToggleNames[i], k);
            SetTag(*toggle, QString::number(flag));
            toggle->setCheckable(true);
            toggle->setAutoRaise(true);
            toggle->setArrowType(Qt::DownArrow);
            toggle->setGeometry(0, 0, frame->width(), frame->height());
            toggle->setFocusPolicy(Qt::NoFocus);
            toggles.push_back(toggle);
            connect(toggle, &QToolButton::toggled, this, [this, i, k] { SectionToggle_Change(i, k); });

            if (i == kRomStuffPage) {
                NewLabel(section, "SectionCaption", -1, design.Caption.c_str(), kBandCaptionPlace);
                auto* mask = new QFrame(section);
                NameControl(*mask, "FrameHiderMask", k);
                mask->setAutoFillBackground(true);
                mask->setGeometry(TwipsRect(0, kMaskTopTwips, kPageSectionWidthTwips,
                                            kPageSectionBandTwips - kMaskTopTwips));
                mask->hide();
                FrameHiderMask.push_back(mask);
            }
        }
    }
    BuildRoomControls();
    BuildRoomChoiceControls();
    BuildRoomHeaderSection();
    BuildStatePointerSection();
    BlockBrush = new BlockBrushPanel(state_, *services_, PageFrame[0]);
    PatternGridFrame = BlockBrush->PatternGridFrame;
    BlockBrush->SetWholeRoomRedraw([this] { RedrawLevelView(); });
    setCentralWidget(KoContainer);
    PageOption[0]->setChecked(true);
    setFixedWidth(PagesWindowWidth());
}

void Vorna::ArrangePageSections() {
    // "Tiles" and "BTS": the brush panel's two parts, the tileset lists in the "Tiles" band. The
    // panel itself keeps their handlers and stays out of sight.
    NewLabel(TileFrame[0], "SectionCaption", -1, tr("Tiles"), kBandCaptionPlace);
    NewLabel(TileFrame[1], "SectionCaption", -1, tr("BTS"), kBandCaptionPlace);
    TakeContent(BlockBrush->TilesPart, TileFrame[0], kContentTopPixels, nullptr);
    TakeContent(BlockBrush->BtsPart, TileFrame[1], kContentTopPixels, nullptr);
    const std::pair<QComboBox*, QRect> lists[] = {{StateGraphicSetCombo1, kTilesetListRect},
                                                  {StateCRESetCombo1, kCreListRect}};
    for (const auto& [list, place] : lists) {
        if (QLayout* layout = list->parentWidget()->layout()) layout->removeWidget(list);
        list->setParent(TileFrame[0]);
        list->setGeometry(place);
        list->show();
    }
    StateGraphicSetCombo1->setToolTip(tr("Tileset"));
    StateCRESetCombo1->setToolTip(tr("CRE"));
    BlockBrush->setFixedSize(0, 0);
    BlockBrush->hide();

    // The sections built with their own captions take the whole frame.
    const auto body = [this](int page, const char* name, int index) -> QWidget* {
        const std::vector<QFrame*>& outer = page == 0 ? TileFrame : RoomMDBFrame;
        for (QFrame* frame : PageFrame[static_cast<size_t>(page)]->findChildren<QFrame*>(name))
            if (ControlIndex(*frame) == index && std::find(outer.begin(), outer.end(), frame) == outer.end())
                return frame;
        return nullptr;
    };
    TakeContent(body(0, "TileFrame", 2), TileFrame[2], 0, "BackgroundBody");
    TakeContent(ClipboardFrame, TileFrame[3], 0, "ClipboardBody");
    for (int k = 0; k < 3; ++k) {
        static const char* const names[] = {"RoomHeaderBody", "StatePointerBody", "EnemyPLMBody"};
        TakeContent(body(1, "RoomMDBFrame", k), RoomMDBFrame[static_cast<size_t>(k)], 0, names[k]);
    }

    // "Music / SFX": the two music lists.
    NewLabel(RoomMDBFrame[3], "SectionCaption", -1, tr("Music / SFX"), kBandCaptionPlace);
    auto* music = new QWidget(RoomMDBFrame[3]);
    music->setObjectName("MusicBody");
    auto* grid = new QGridLayout(music);
    grid->setContentsMargins(2, 0, 2, 2);
    grid->addWidget(NewLabel(music, tr("Music Track")), 0, 0);
    grid->addWidget(NewLabel(music, tr("Music Control")), 0, 1);
    for (QComboBox* list : {MusicTrack1, MusicControl1})
        if (QLayout* layout = list->parentWidget()->layout()) layout->removeWidget(list);
    MusicTrack1->setParent(music);
    MusicControl1->setParent(music);
    grid->addWidget(MusicTrack1, 1, 0);
    grid->addWidget(MusicControl1, 1, 1);
    TakeContent(music, RoomMDBFrame[3], kContentTopPixels, nullptr);

    // The room page no longer lays anything out itself.
    delete PageFrame[1]->layout();
    for (int page = 0; page < kPageCount; ++page) {
        for (QFrame* section : page == 0 ? TileFrame : page == 1 ? RoomMDBFrame : ROMFrame) {
            for (QObject* child : section->children())
                if (auto* frame = qobject_cast<QFrame*>(child);
                    frame && frame->objectName() == "ShowHideFrame")
                    frame->raise();
        }
        PlacePageSections(page);
    }
    for (QFrame* mask : FrameHiderMask)
        mask->raise();
    for (QFrame* frame : ShowHideFrame)
        if (frame) frame->raise();
}

void Vorna::FitSectionsToContent() {
    // "ROM Stuff" fits its tool bodies into the design heights itself.
    for (int page = 0; page < kRomStuffPage; ++page) {
        const std::vector<QFrame*>& frames = page == 0 ? TileFrame : RoomMDBFrame;
        for (size_t k = 0; k < frames.size(); ++k) {
            QFrame& section = *frames[k];
            int needed = 0;
            for (const QWidget* content : section.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (const QLayout* layout = content->layout())
                    needed = std::max(needed, content->y() + layout->minimumSize().height());
            RaiseOpenHeight(Pages, page, static_cast<int>(k), PixelsToTwips(needed));
            const int open = Pages.Pages[static_cast<size_t>(page)][k].OpenHeight;
            SetTag(section, QString::number(open));
            for (QWidget* content : section.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (content->layout())
                    content->resize(content->width(),
                                    std::max(content->height(), TwipsToPixels(open) - content->y()));
        }
        PlacePageSections(page);
    }
}

void Vorna::PageOption_Click(int index) {
    if (index < 0 || index >= kPageCount) return;
    PageOption[static_cast<size_t>(index)]->setChecked(true);
    RFContainer->setCurrentIndex(index);
    SwitchPage(Pages, index);
    PlacePageSections(index);
    FitWindowToPage();
}

void Vorna::SectionToggle_Change(int page, int place) {
    if (isVisible() && FocusTaker) FocusTaker->setFocus();
    const std::vector<QToolButton*>& toggles = page == 0   ? ShowHideTiles
                                               : page == 1 ? ShowHideRoom
                                                           : ShowHideROM;
    if (place < 0 || place >= static_cast<int>(toggles.size())) return;
    QToolButton* toggle = toggles[static_cast<size_t>(place)];
    const int value = toggle->isChecked() ? 1 : 0;
    toggle->setArrowType(value == 1 ? Qt::UpArrow : Qt::DownArrow);
    const SectionToggleResult result = ChangeSectionToggle(Pages, page, place, value, state_.IsLoading);
    if (!result.HasSection) return;
    const int flag = SectionFlagNumber(page, place);
    if (QFrame* frame = ShowHideFrame[static_cast<size_t>(flag)])
        SetTag(*frame, QString::fromStdString(Pages.Flags[static_cast<size_t>(flag)]));
    if (page == kRomStuffPage) FrameHiderMask[static_cast<size_t>(place)]->setVisible(value == 1);
    PlacePageSections(page);
    if (page == Pages.ShownPage && !(state_.IsLoading && page != 0)) FitWindowToPage();
}

void Vorna::PlacePageSections(int page) {
    const std::vector<QFrame*>& frames = page == 0 ? TileFrame : page == 1 ? RoomMDBFrame : ROMFrame;
    const std::vector<PageSection>& sections = Pages.Pages[static_cast<size_t>(page)];
    for (size_t k = 0; k < frames.size() && k < sections.size(); ++k)
        frames[k]->setGeometry(
            TwipsRect(kPageSectionLeftTwips, sections[k].Top, kPageSectionWidthTwips, sections[k].Height));
    PageFrame[static_cast<size_t>(page)]->setMinimumHeight(
        TwipsToPixels(Pages.PageHeight[static_cast<size_t>(page)]));
}

void Vorna::FitWindowToPage() {
    // The window is as high as the part above the pages and the shown page's column, or, on a
    // screen too short for that, as high as the screen leaves to it (frame included); the page
    // then scrolls.
    const int page = TwipsToPixels(Pages.PageHeight[static_cast<size_t>(Pages.ShownPage)]);
    RFContainer->setFixedHeight(page);
    PagesScroll->setFixedHeight(page);
    if (QLayout* column = KoContainer->layout()) column->activate();
    if (QLayout* window = layout()) window->activate();
    const int whole = sizeHint().height();
    const int cut = std::clamp(whole - AvailableClientHeight(), 0, page);
    PagesScroll->setFixedHeight(page - cut);
    setFixedHeight(whole - cut);
    setFixedWidth(PagesWindowWidth());
    if (cut > 0 && WindowHasPlace(*this)) KeepWindowOnScreen(*this);
}

int Vorna::AvailableClientHeight() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) return QWIDGETSIZE_MAX;
    const QMargins frame = FrameMarginsOf(*this);
    return shown->availableGeometry().height() - frame.top() - frame.bottom();
}

int Vorna::PagesWindowWidth() const {
    // As wide as the layouts ask, and wider where the menu bar needs it at the system's font;
    // the same for every page. Where the tallest page, its sections open, does not fit the
    // screen, the pages' scroll bar gets its room beside them on every page. The menu bar's
    // wish follows the width it was last given, and the room the frame leaves is known only
    // once the window is shown, so the first wish is kept for the screen it was found for:
    // the window keeps one width from its first showing on.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize area = shown ? shown->availableGeometry().size() : QSize();
    const QVariant kept = property(kPagesWidthProperty);
    int width = kept.isValid() && kept.toRect().size() == area ? kept.toRect().x() : 0;
    if (width <= 0) {
        width = std::max(TwipsToPixels(kMainWindowWidthTwips), menuBar()->sizeHint().width());
        const_cast<Vorna*>(this)->setProperty(kPagesWidthProperty, QRect(QPoint(width, 0), area));
    }
    int tallest = 0;
    for (int page = 0; page < kPageCount; ++page) {
        int open = 0;
        for (const PageSection& section : Pages.Pages[static_cast<size_t>(page)])
            open += section.OpenHeight + kPageSectionGapTwips;
        tallest = std::max(tallest, open);
    }
    // Until the first page is fitted the part above the pages is not known.
    if (!PagesScroll || PagesScroll->maximumHeight() == QWIDGETSIZE_MAX) return width;
    const int above = sizeHint().height() - PagesScroll->maximumHeight();
    if (above + TwipsToPixels(tallest) > AvailableClientHeight())
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return width;
}

void Vorna::HideDebugSection() {
    HideLastSection(Pages);
    PlacePageSections(kRomStuffPage);
}

bool Vorna::ShowDebugSection() {
    if (!ShowHiddenSection(Pages)) return false;
    PlacePageSections(kRomStuffPage);
    if (Pages.ShownPage == kRomStuffPage) FitWindowToPage();
    return true;
}
