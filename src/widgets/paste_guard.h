#pragma once
#include <QLocale>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

// The most characters a paste fills a multi-line box up to. Laying out one endless pasted line
// (a log, a dump) takes the toolkit seconds of CPU for each hundred thousand characters, during
// which the window does not answer; the rest of such a paste is left out.
inline constexpr int kLongestPastedBoxText = 16384;

// What a cut paste says: "16,384 of 300,000 characters pasted" (digits grouped by threes
// whatever the system's language).
inline QString PasteCutMessage(qsizetype pasted, qsizetype offered) {
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(pasted) + " of " + grouped.toString(offered) + " characters pasted";
}

// A multi-line text box whose paste of a clipboard without text (nothing copied yet, or data of
// another kind only) does nothing, and whose paste fills it up to kLongestPastedBoxText
// characters at most; a paste cut short says so at the caret, where the user looks. The toolkit's own boxes
// read what such a clipboard hands them without checking it and crash; a paste from the keys, from the
// context menu and from the selection all pass through these two.
template <typename TextBox> class PasteGuarded : public TextBox {
  public:
    using TextBox::TextBox;

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source && TextBox::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!canInsertFromMimeData(source)) return;
        const QString text = source->hasText() ? source->text() : QString();
        // What stays of the box: all but the selection the paste replaces (the document counts
        // one character more than it holds).
        const int kept = std::max(0, this->document()->characterCount() - 1 -
                                         static_cast<int>(this->textCursor().selectedText().size()));
        const int room = std::max(0, kLongestPastedBoxText - kept);
        if (text.size() <= room) {
            TextBox::insertFromMimeData(source);
            return;
        }
        QMimeData cut;
        cut.setText(text.left(room));
        TextBox::insertFromMimeData(&cut);
        QToolTip::showText(this->viewport()->mapToGlobal(this->cursorRect().bottomLeft()),
                           PasteCutMessage(room, text.size()), this);
    }
};
