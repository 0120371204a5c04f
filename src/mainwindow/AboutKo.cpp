/*
 * Builds the About window as one column of labels and opens a web address when a link label is
 * clicked. A link label's text is also its address: a filter object on the label reports the click
 * by index, and LinkLabel_Click reads the text back and hands it to the desktop. A failed opening
 * goes to the log callback, if there is one. The free functions at the end word the log lines for
 * addresses that could not be opened, read or found.
 */
#include "mainwindow/AboutKo.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "core/twips.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

// At 15 twips to the pixel (96 dpi), 3075 x 3105 twips are 205 x 207 pixels.
constexpr int kWidthTwips = 3075;
constexpr int kHeightTwips = 3105;
constexpr int kBelowOwnerTwips = 1275;
constexpr int kRightOfOwnerTwips = 330;
// The credit lines are set smaller than the window's other captions.
constexpr qreal kCreditFontPoints = 7;

const char* const kCreditLines[] = {
    "Room and level editor for Zivir Kestrix",
    "Rooms, states, tiles and objects",
    "Area maps, tilesets and palettes",
    "Written by the Vorna Ko developers",
    "Free to use and to share",
    "Thanks to everyone who sent reports",
};

const char* const kLinks[] = {
    "https://vorna-ko.example.org/",
    "https://vorna-ko.example.org/help/",
    "https://vorna-ko.example.org/download/",
    "https://vorna-ko.example.org/forum/",
};

// A press on a link label opens its address.
class LinkClick : public QObject {
  public:
    // The link label is the filter's parent and a child of the window, so the filter is deleted
    // with its label and needs no other owner.
    LinkClick(QObject* parent, AboutKo& about, int index) : QObject(parent), about_(about), index_(index) {}

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // The left button's release opens the link, not its press. That release is consumed here;
        // other events go on to the label.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            about_.LinkLabel_Click(index_);
            return true;
        }
        return false;
    }

  private:
    AboutKo& about_;
    int index_;
};

} // namespace

AboutKo::AboutKo(QWidget* owner, const ProgramVersion& version, std::function<void(const std::string&)> log)
    : QDialog(owner), log_(std::move(log)) {
    setObjectName("AboutKo");
    setWindowTitle(" About Vorna Ko");
    // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QRect size = TwipsRect(0, 0, kWidthTwips, kHeightTwips);
    setFixedSize(size.size());
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    IconImage = NewLabel(this, "IconImage", -1, {});
    IconImage->setAlignment(Qt::AlignHCenter);
    // Without an owner the icon label stays empty, and the placing at the end is skipped too.
    if (owner) IconImage->setPixmap(owner->windowIcon().pixmap(32, 32));
    column->addWidget(IconImage);

    QLabel* name = NewLabel(this, "DescLabel", 0, "Vorna Ko");
    name->setAlignment(Qt::AlignHCenter);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    DescLabel.push_back(name);
    column->addWidget(name);
    VersionLabel = NewLabel(this, "VersionLabel", -1, QString::fromStdString(VersionLabelText(version)));
    VersionLabel->setAlignment(Qt::AlignHCenter);
    VersionLabel->setStyleSheet("color: #800000;");
    column->addWidget(VersionLabel);

    const QFont small = SmallerFormFont(font(), kCreditFontPoints);
    for (int i = 0; i < static_cast<int>(std::size(kCreditLines)); ++i) {
        // Index 0 is the name label above, so credit line i is DescLabel i + 1, both in its
        // control index and in the vector.
        QLabel* line = NewLabel(this, "DescLabel", i + 1, kCreditLines[i]);
        line->setAlignment(Qt::AlignHCenter);
        line->setFont(small);
        DescLabel.push_back(line);
        column->addWidget(line);
    }
    // The stretch takes up the spare height and so pushes the links to the bottom edge.
    column->addStretch(1);
    for (int i = 0; i < static_cast<int>(std::size(kLinks)); ++i) {
        QLabel* link = NewLabel(this, "LinkLabel", i, kLinks[i]);
        link->setAlignment(Qt::AlignHCenter);
        link->setFont(small);
        link->setStyleSheet("color: #0000FF;");
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(new LinkClick(link, *this, i));
        LinkLabel.push_back(link);
        column->addWidget(link);
    }
    if (owner)
        PlaceFrameAt(*this, owner->frameGeometry().topLeft() +
                                QPoint(TwipsToPixels(kRightOfOwnerTwips), TwipsToPixels(kBelowOwnerTwips)));
}

void AboutKo::LinkLabel_Click(int index) {
    if (index < 0 || index >= static_cast<int>(LinkLabel.size())) return;
    const QString address = LinkLabel[static_cast<size_t>(index)]->text();
    // log_ is tested because calling an empty std::function throws.
    if (!QDesktopServices::openUrl(QUrl(address)) && log_) log_(NotOpenedAddressLine(address.toStdString()));
}

std::string NotOpenedAddressLine(const std::string& address) {
    return "Not opened: no browser could be started for " + address;
}

std::string UnreadAddressesLine(const std::string& item, const std::string& problem) {
    return "Not opened: \"" + item +
           "\" takes its address from Files/network.ini, which was not read: " + problem;
}

std::string NoHelpAddressLine(const std::string& item, const std::string& key) {
    // The part before the slash is the section and the rest the name: "Help/Manual" asks to set
    // Manual in the [Help] section. A key without a slash appears whole in both places, as npos +
    // 1 wraps round to 0.
    const size_t slash = key.find('/');
    return "Not opened: \"" + item + "\" has no address; set " + key.substr(slash + 1) + " in the [" +
           key.substr(0, slash) + "] section of Files/network.ini";
}
