#include "widgets/backdrop_option_button.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

BackdropOptionButton::BackdropOptionButton(QWidget* parent) : QRadioButton(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool BackdropOptionButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish: {
        // The style's polish clears the attribute on buttons: set it again after it.
        const bool done = QRadioButton::event(event);
        setAttribute(Qt::WA_OpaquePaintEvent);
        return done;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::ParentChange:
    case QEvent::LayoutDirectionChange:
        backdrop_ = {};
        looks_.clear();
        break;
    default:
        break;
    }
    return QRadioButton::event(event);
}

QPixmap BackdropOptionButton::BlankPicture() const {
    QPixmap picture(size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::transparent);
    return picture;
}

void BackdropOptionButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!looks_.isEmpty() && looks_.begin()->devicePixelRatio() != devicePixelRatio()) {
        backdrop_ = {};
        looks_.clear();
    }
    if (backdrop_.isNull()) {
        backdrop_ = BlankPicture();
        // The parent's own drawing (its background and frame) under this button, without its
        // children: what a see-through button would show.
        if (QWidget* under = parentWidget())
            under->render(&backdrop_, {}, QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    // The caption is not in the state flags: a caption change clears the pictures it was drawn in.
    if (option.text != shownText_) {
        shownText_ = option.text;
        looks_.clear();
    }
    const int key = static_cast<int>(option.state);
    auto look = looks_.find(key);
    if (look == looks_.end()) {
        QPixmap picture = backdrop_;
        QPainter painter(&picture);
        style()->drawControl(QStyle::CE_RadioButton, &option, &painter, this);
        painter.end();
        look = looks_.insert(key, picture);
    }
    QPainter(this).drawPixmap(0, 0, *look);
}
