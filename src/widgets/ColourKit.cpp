#include "widgets/ColourKit.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

class SystemDragRunner : public DragRunner {
  public:
    void StartDrag(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& icon) override {
        auto* drag = new QDrag(&source);
        drag->setMimeData(data.release());
        if (!icon.isNull()) {
            drag->setPixmap(icon);
            drag->setHotSpot(QPoint(icon.width() / 2, icon.height() / 2));
        }
        drag->exec(Qt::CopyAction);
    }
};

DragRunner*& CurrentRunner() {
    static DragRunner* runner = nullptr;
    return runner;
}

} // namespace

std::unique_ptr<QMimeData> ColourDragMime(ColourDragPayload payload) {
    auto data = std::make_unique<QMimeData>();
    // Three bytes: the code, then the index low byte first.
    QByteArray bytes;
    bytes.append(static_cast<char>(payload.Code));
    bytes.append(static_cast<char>(payload.Index & 0xFF));
    bytes.append(static_cast<char>(payload.Index >> 8));
    data->setData(kColourDragMimeType, bytes);
    return data;
}

std::optional<ColourDragPayload> ColourDragPayloadOf(const QMimeData* data) {
    if (!data || !data->hasFormat(kColourDragMimeType)) return std::nullopt;
    const QByteArray bytes = data->data(kColourDragMimeType);
    if (bytes.size() != 3) return std::nullopt;
    const auto byte = [&](int i) { return static_cast<uint8_t>(bytes.at(i)); };
    return ColourDragPayload{byte(0), static_cast<uint16_t>(byte(1) | (byte(2) << 8))};
}

DragRunner& ProgramDragRunner() {
    static SystemDragRunner system;
    return CurrentRunner() ? *CurrentRunner() : system;
}

void SetProgramDragRunner(DragRunner* runner) {
    CurrentRunner() = runner;
}

void HeldDrag::StartDrag(QWidget& /*source*/, std::unique_ptr<QMimeData> data, const QPixmap& /*icon*/) {
    data_ = std::move(data);
}

bool HeldDrag::DropOn(QWidget& target, QPoint pos) {
    if (!data_) return false;
    const std::unique_ptr<QMimeData> data = std::move(data_);
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

ColourSwatch::ColourSwatch(QWidget* parent) : QLabel(parent) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    Repaint();
}

void ColourSwatch::SetColour(const QColor& colour) {
    colour_ = colour;
    Repaint();
}

void ColourSwatch::SetSelected(bool selected) {
    selected_ = selected;
    Repaint();
}

void ColourSwatch::Repaint() {
    setStyleSheet(
        QStringLiteral("background-color: %1; border: %2;")
            .arg(colour_.name(), selected_ ? QStringLiteral("1px solid black") : QStringLiteral("none")));
}

void ColourSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Clicked) Clicked();
    QLabel::mousePressEvent(event);
}

void ColourSwatch::dragEnterEvent(QDragEnterEvent* event) {
    if (ColourDragPayloadOf(event->mimeData())) event->acceptProposedAction();
}

void ColourSwatch::dropEvent(QDropEvent* event) {
    const std::optional<ColourDragPayload> payload = ColourDragPayloadOf(event->mimeData());
    if (!payload) return;
    event->acceptProposedAction();
    if (Dropped) Dropped(*payload);
}

DragSourceLabel::DragSourceLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
}

void DragSourceLabel::mouseMoveEvent(QMouseEvent* event) {
    if (Hovered) Hovered();
    QLabel::mouseMoveEvent(event);
}

void DragSourceLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Payload) return QLabel::mousePressEvent(event);
    if (Hovered) Hovered();
    ProgramDragRunner().StartDrag(*this, ColourDragMime(Payload()), DragIcon);
}
