#pragma once

#include <QHash>
#include <QPixmap>
#include <QRadioButton>

// An option button that paints its whole rectangle from pictures it keeps: the drawing of the
// parent beneath it, and the button drawn over that in each look it has shown (checked or not,
// pressed, hovered, focused). A toggle then repaints the button alone, with one picture, and not
// the group box and siblings under it. It looks as a plain option button does; the pictures are
// taken anew after a move, a resize, or a change of style, palette, font or caption.
class BackdropOptionButton : public QRadioButton {
  public:
    explicit BackdropOptionButton(QWidget* parent);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap BlankPicture() const;

    QPixmap backdrop_;
    QHash<int, QPixmap> looks_; // by the style option's state flags
    QString shownText_;         // the caption the pictures show
};
