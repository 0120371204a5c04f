/*
 * Walks the widget tree of a window and collects one line of text for each layout problem it
 * finds. LayoutProblems starts a Checker at the window; CheckChildren picks the widgets worth
 * checking and Check tests each one, then goes down into its children. A control's caption is
 * measured as the style would draw it, and the control is compared with its containers and with
 * the siblings stacked above it. The content of a scroll area gets a Checker of its own, whose
 * problems are appended to the outer list. The window must be visible first, since widgets that
 * are not visible are skipped.
 */
#include "layout_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <optional>

#include "widgets/control_habits.h"

namespace {

// Plain container widgets and menu bars do not count: they are not checked themselves, though a
// container's children still are. Scroll areas count, being QAbstractScrollArea.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

// Controls whose own children are their parts (a list's scroll bars, a combo box's text box).
bool HasOwnParts(const QWidget* w) {
    // Group boxes and labels are left out, so the walk goes on into their children.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// A label without caption: a picture, or a picture box's stand-in.
bool IsPicture(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && label->text().isEmpty();
}

// A blank label that takes clicks for what lies under it.
bool IsSeeThrough(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    // IsPicture has to come first: it is false for anything but a label, which keeps the null
    // pointer from being used.
    return IsPicture(w) && label->pixmap().isNull() && label->frameShape() == QFrame::NoFrame &&
           !label->autoFillBackground();
}

// A drawing surface larger than the frame it scrolls in, or a picture cut by its frame.
bool IsScrolledSurface(const QWidget* w) {
    // CheckChildren skips such a widget with all it contains. A label with text that runs past its
    // parent is not exempt and gets reported by CheckInside.
    const QWidget* parent = w->parentWidget();
    return (!IsControl(w) || IsPicture(w)) && parent && !parent->rect().contains(w->geometry());
}

// A control kept wholly outside its container on purpose (to hold the keyboard focus, or a value
// that other controls set): nothing of it shows.
bool IsParked(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    // One pixel inside the parent is enough to make the control count as shown and be checked.
    return parent && !parent->rect().intersects(w->geometry());
}

// isVisible() is also false when an ancestor is hidden, so nothing on a hidden page is checked.
// Child widgets that are windows of their own, such as dialogs, are left out as well.
bool Shown(const QWidget* w) {
    return !w->isWindow() && w->isVisible() && w->width() > 0 && w->height() > 0 && !IsParked(w);
}

// Builds the label used in the problem lines: the object name, or the class name when there is
// none, then the index if it is not negative, then the caption. A button PageOption with index 1
// and text Room gives PageOption(1) "Room".
std::string Name(const QWidget* w) {
    QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const int index = ControlIndex(*w); index >= 0) name += QString("(%1)").arg(index);
    QString caption;
    if (auto* label = qobject_cast<const QLabel*>(w))
        caption = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        caption = button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        caption = box->title();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        caption = edit->text();
    if (!caption.isEmpty()) name += " \"" + caption + "\"";
    return name.toStdString();
}

std::string Size(const QSize& size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// Spaces at the end paint nothing and must not make a caption seem too wide. Leading ones stay,
// because they push the glyphs along.
QString RightTrimmed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// A caption as a widget draws it: the lines of text placed in the room the style gives them.
struct Caption {
    QRect Room;   // where the widget draws its text
    QRect Placed; // the text's line boxes, aligned in the room (may run past it)
    QRect Ink;    // where its glyphs put paint
};

// Room and the result share the widget's own coordinates. The flags must be those the widget draws
// with, since they decide alignment, wrapping and whether an ampersand marks a shortcut or takes
// up width.
Caption PlaceText(const QFontMetrics& fm, const QRect& room, int flags, const QString& text) {
    Caption caption;
    caption.Room = room;
    const QString trimmed = RightTrimmed(text);
    caption.Placed = fm.boundingRect(room, flags, trimmed);
    const QStringList lines = trimmed.split('\n');
    // The tight rectangle below is worked out for a single line, so wrapped or multi-line text
    // uses its full line boxes as ink, which is the stricter measure.
    if (flags & Qt::TextWordWrap || lines.size() != 1) {
        caption.Ink = caption.Placed;
        return caption;
    }
    const QRect tight = fm.tightBoundingRect(trimmed);
    // tightBoundingRect measures from the baseline, with negative values above it. With the line
    // box at 4 and an ascent of 12 the baseline is 16; a tight top of -9 and height of 9 put the
    // ink on rows 7 to 15.
    const int baseline = caption.Placed.top() + fm.ascent();
    caption.Ink =
        QRect(caption.Placed.left(), baseline + tight.top(), caption.Placed.width(), tight.height());
    return caption;
}

// The static methods only measure; the others compare and add to problems. The window member is
// the root of the walk, where CheckInside stops climbing.
struct Checker {
    QWidget& window;
    std::vector<std::string> problems;

    void Add(const QWidget* w, const std::string& what) { problems.push_back(Name(w) + ": " + what); }

    // The text is as wide as its room at most, and its glyphs stay inside the room's height.
    void Fit(const QWidget* w, const Caption& caption) {
        // Height is judged by the ink, so a line box 15 high passes in a room 13 high if its
        // glyphs stay within. The message gives the line box's size, which can therefore be larger
        // than what was judged.
        if (caption.Placed.width() > caption.Room.width() || caption.Ink.top() < caption.Room.top() ||
            caption.Ink.bottom() > caption.Room.bottom())
            Add(w, "caption needs " + Size(caption.Placed.size()) + ", has " + Size(caption.Room.size()));
    }

    // Works out the text room the way QLabel does: the contents less the margin, then less the
    // indent. Blank labels and labels with a pixmap have no caption to fit.
    static std::optional<Caption> LabelCaption(const QLabel* label) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return std::nullopt;
        const QFontMetrics fm = label->fontMetrics();
        const int margin = label->margin();
        QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        int indent = label->indent();
        // QLabel's own rule for an unset (negative) indent: half the width of an x when the label
        // has a frame, otherwise none.
        if (indent < 0 && label->frameWidth() > 0) indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
        const Qt::Alignment align = label->alignment();
        // The indent counts only at the edges the text is aligned to; centred text loses no room.
        if (indent > 0) {
            if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
            if (align & Qt::AlignRight) room.setRight(room.right() - indent);
            if (align & Qt::AlignTop) room.setTop(room.top() + indent);
            if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
        }
        QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich) {
            // Takes the markup out so that tags are not measured as text. What remains is measured
            // in the label's own font, without any bold or larger type the markup asks for.
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        int flags = Qt::TextExpandTabs | static_cast<int>(align);
        if (label->wordWrap()) flags |= Qt::TextWordWrap;
        // Only a label with a buddy turns an ampersand into a shortcut mark; otherwise it is drawn
        // and takes up width.
        if (label->buddy()) flags |= Qt::TextShowMnemonic;
        return PlaceText(fm, room, flags, text);
    }

    // Fills in by hand what the button would tell its style, because Qt keeps initStyleOption
    // protected. The flags matter: a style may reserve space around default buttons, which narrows
    // the room for text.
    static QStyleOptionButton ButtonOption(const QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (auto* push = qobject_cast<const QPushButton*>(button)) {
            if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
            if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        }
        return option;
    }

    static bool IsCheck(const QAbstractButton* b) { return qobject_cast<const QCheckBox*>(b); }
    static bool IsOption(const QAbstractButton* b) { return qobject_cast<const QRadioButton*>(b); }

    static QRect ButtonRoom(const QAbstractButton* button) {
        const QStyleOptionButton option = ButtonOption(button);
        // A button that is neither a check box nor an option button is measured as a push button.
        const QStyle::SubElement contents = IsCheck(button)    ? QStyle::SE_CheckBoxContents
                                            : IsOption(button) ? QStyle::SE_RadioButtonContents
                                                               : QStyle::SE_PushButtonContents;
        return button->style()->subElementRect(contents, &option, button);
    }

    static std::optional<Caption> ButtonCaption(const QAbstractButton* button) {
        if (button->text().isEmpty()) return std::nullopt;
        QRect room = ButtonRoom(button);
        // The icon stands left of the text, with 4 pixels between: a 16 pixel icon takes 20 off
        // the room.
        if (!button->icon().isNull()) room.setLeft(room.left() + button->iconSize().width() + 4);
        const bool box = IsCheck(button) || IsOption(button);
        const int flags = Qt::TextShowMnemonic | Qt::AlignVCenter | (box ? Qt::AlignLeft : Qt::AlignHCenter);
        return PlaceText(button->fontMetrics(), room, flags, button->text());
    }

    static QRect LineEditRoom(const QLineEdit* edit) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        // The box keeps two pixels on each side of its text.
        return edit->style()
            ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
            .marginsRemoved(edit->textMargins())
            .adjusted(2, 0, -2, 0);
    }

    static std::optional<Caption> LineEditCaption(const QLineEdit* edit) {
        if (edit->text().isEmpty()) return std::nullopt;
        // Measures displayText(), what the box really paints, so a password box is measured by its
        // mask characters.
        return PlaceText(edit->fontMetrics(), LineEditRoom(edit),
                         static_cast<int>(edit->alignment()) | Qt::TextSingleLine, edit->displayText());
    }

    static QRect GroupBoxLabel(const QGroupBox* box) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box takes part in the style's layout of the title, so it must be named here
        // for the label's place to come out right.
        if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat()) option.features |= QStyleOptionFrame::Flat;
        return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    }

    // Where a control shows what it shows, in its own coordinates: the glyphs of its text, its
    // picture, its check mark; empty when it shows nothing that a sibling could hide (a blank
    // label, an empty disabled box, a frame without caption).
    static QRect Content(const QWidget* w) {
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->pixmap().isNull()) return label->rect();
            const auto caption = LabelCaption(label);
            return caption ? caption->Ink.intersected(label->rect()) : QRect();
        }
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            const auto caption = ButtonCaption(button);
            // A button without text counts its whole contents room, so an icon button is still
            // guarded against being covered.
            QRect content = caption ? caption->Ink.intersected(button->rect()) : ButtonRoom(button);
            if (IsCheck(button) || IsOption(button)) {
                const QStyleOptionButton option = ButtonOption(button);
                // The mark is joined to the text, so a sibling that hides only the mark is
                // reported too.
                content |= button->style()->subElementRect(IsCheck(button) ? QStyle::SE_CheckBoxIndicator
                                                                           : QStyle::SE_RadioButtonIndicator,
                                                           &option, button);
            }
            return content;
        }
        if (auto* box = qobject_cast<const QGroupBox*>(w))
            return box->title().isEmpty() ? QRect() : GroupBoxLabel(box).intersected(box->rect());
        if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            if (const auto caption = LineEditCaption(edit)) return caption->Ink.intersected(edit->rect());
            // An empty box that is enabled still needs its text room clear, since the user types
            // there.
            return edit->isEnabled() ? LineEditRoom(edit) : QRect();
        }
        // Other widgets count whole but for a 2 pixel border, so siblings that merely overlap at
        // the edges are not reported.
        return w->rect().adjusted(2, 2, -2, -2);
    }

    // The frame's caption fits between its ends, and no child lies over it.
    void CheckGroupBox(const QGroupBox* box) {
        if (box->title().isEmpty()) return;
        const QRect label = GroupBoxLabel(box);
        if (!box->rect().contains(label))
            Add(box, "caption needs " + Size(label.size()) + " from x " + std::to_string(label.x()) +
                         ", has " + Size(box->size()));
        for (QObject* object : box->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || !Shown(child) || IsSeeThrough(child)) continue;
            // Moving the content by the child's position brings it into the box's coordinates, the
            // ones the label is given in.
            const QRect content = Content(child).translated(child->pos());
            if (content.intersects(label)) Add(child, "covers the caption of " + Name(box));
        }
    }

    // The control lies inside each of its containers up to the window.
    void CheckInside(const QWidget* w) {
        // Every level is compared, because a control can fit its parent while the parent itself
        // runs past the window. At x 90 with width 20 it leaves a container 100 wide. The first
        // container that fails ends the climb, so a control gives one such problem at most.
        for (const QWidget* container = w->parentWidget(); container; container = container->parentWidget()) {
            const QRect place(w->mapTo(container, QPoint(0, 0)), w->size());
            if (!container->rect().contains(place)) {
                Add(w, "reaches outside " + Name(container) + " (" + std::to_string(place.x()) + "," +
                           std::to_string(place.y()) + " " + Size(place.size()) + " in " +
                           Size(container->size()) + ")");
                return;
            }
            if (container == &window) return;
        }
    }

    // No shown sibling above it in the stacking order lies over what it shows.
    void CheckUncovered(const QWidget* w) {
        const QRect content = Content(w).translated(w->pos());
        if (content.isEmpty()) return;
        // Qt keeps children() in stacking order, the topmost last, so only siblings found after w
        // itself can cover it.
        bool above = false;
        for (QObject* object : w->parentWidget()->children()) {
            if (object == w) {
                above = true;
                continue;
            }
            auto* sibling = qobject_cast<QWidget*>(object);
            if (!above || !sibling || !Shown(sibling) || IsSeeThrough(sibling)) continue;
            if (const QRect overlap = sibling->geometry().intersected(content); !overlap.isEmpty())
                Add(w, "covered by " + Name(sibling) + " over " + Size(overlap.size()));
        }
    }

    void Check(QWidget* w) {
        // What a scroll area scrolls is a page of its own, larger than the frame it is seen
        // through: its controls are checked against it, wherever the frame shows it now.
        if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget())
            CheckScrolled(*scroll->widget());
        if (IsControl(w)) {
            std::optional<Caption> caption;
            if (auto* label = qobject_cast<QLabel*>(w)) caption = LabelCaption(label);
            if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = ButtonCaption(button);
            if (auto* edit = qobject_cast<QLineEdit*>(w)) caption = LineEditCaption(edit);
            if (caption) Fit(w, *caption);
            if (auto* box = qobject_cast<QGroupBox*>(w)) CheckGroupBox(box);
            CheckInside(w);
            CheckUncovered(w);
        }
        // Ends the walk at controls made of inner widgets. A scroll area stops here too, its page
        // having been handled above.
        if (HasOwnParts(w)) return;
        CheckChildren(w);
    }

    void CheckScrolled(QWidget& root) {
        if (root.isHidden()) return;
        // With the page as root, CheckInside stops at the page and does not compare its controls
        // with the smaller viewport around it.
        Checker inner{root, {}};
        inner.CheckChildren(&root);
        problems.insert(problems.end(), inner.problems.begin(), inner.problems.end());
    }

    // A child that fails a test here is skipped together with everything inside it.
    void CheckChildren(QWidget* w) {
        for (QObject* object : w->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || !Shown(child) || IsScrolledSurface(child)) continue;
            Check(child);
        }
    }
};

} // namespace

// The window itself is not checked, only what it contains. An empty result means no problem was
// found, which is also what a window not yet shown gives.
std::vector<std::string> LayoutProblems(QWidget& window) {
    Checker checker{window, {}};
    checker.CheckChildren(&window);
    return checker.problems;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    return joined;
}
