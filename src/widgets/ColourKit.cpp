/*
 * Carries a colour's code and index between widgets by drag and drop, and builds the red, green
 * and blue scroll bars with labels to drag from. A left press on a DragSourceLabel asks its
 * Payload callback for the values, packs them into mime data and hands them to the current
 * DragRunner. On the receiving side, ColourSwatch and FilterColourDrop unpack them and pass the
 * payload to a callback. ColourDragMime and ColourDragPayloadOf share one byte layout, so they
 * must change together.
 */
#include "widgets/ColourKit.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "widgets/control_habits.h"

namespace {

class SystemDragRunner : public DragRunner {
  public:
    void StartDrag(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& icon) override {
        auto* drag = new QDrag(&source);
        // The QDrag takes ownership of the data, hence release(). The QDrag itself is not deleted
        // here, since Qt disposes of it after the drag.
        drag->setMimeData(data.release());
        if (!icon.isNull()) {
            drag->setPixmap(icon);
            drag->setHotSpot(QPoint(icon.width() / 2, icon.height() / 2));
        }
        drag->exec(Qt::CopyAction);
    }
};

// Returns a reference to the stored pointer, so that reading and setting share one place. The
// runner is not owned: it must stay alive while set, and setting null brings the system runner
// back.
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
    // The cast keeps a byte of $80 or more from being sign-extended where char is signed, which
    // would spoil the high byte. Bytes 05 02 01 give code 5, index $0102.
    const auto byte = [&](int i) { return static_cast<uint8_t>(bytes.at(i)); };
    return ColourDragPayload{byte(0), static_cast<uint16_t>(byte(1) | (byte(2) << 8))};
}

// Drag enter and drop return true even when the data hold no payload: the event counts as handled
// but is not accepted. Other events return false.
bool FilterColourDrop(QEvent& event, const std::function<void(const ColourDragPayload&, QPoint)>& dropped) {
    if (event.type() == QEvent::DragEnter) {
        auto& enter = static_cast<QDragEnterEvent&>(event);
        if (ColourDragPayloadOf(enter.mimeData())) enter.acceptProposedAction();
        return true;
    }
    if (event.type() == QEvent::Drop) {
        auto& drop = static_cast<QDropEvent&>(event);
        if (const auto payload = ColourDragPayloadOf(drop.mimeData())) {
            drop.acceptProposedAction();
            dropped(*payload, drop.position().toPoint());
        }
        return true;
    }
    return false;
}

DragRunner& ProgramDragRunner() {
    static SystemDragRunner system;
    return CurrentRunner() ? *CurrentRunner() : system;
}

void SetProgramDragRunner(DragRunner* runner) {
    CurrentRunner() = runner;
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

// Sets colour and border together, because setStyleSheet replaces the whole sheet.
void ColourSwatch::Repaint() {
    setStyleSheet(
        QStringLiteral("background-color: %1; border: %2;")
            .arg(colour_.name(), selected_ ? QStringLiteral("1px solid black") : QStringLiteral("none")));
}

void ColourSwatch::mousePressEvent(QMouseEvent* event) {
    // The base handler still runs on this swatch afterwards, so Clicked must not delete it.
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
    // Without tracking, move events arrive only while a button is held, and Hovered would miss
    // plain pointer movement.
    setMouseTracking(true);
}

void DragSourceLabel::mouseMoveEvent(QMouseEvent* event) {
    if (Hovered) Hovered();
    QLabel::mouseMoveEvent(event);
}

void DragSourceLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Payload) return QLabel::mousePressEvent(event);
    if (Hovered) Hovered();
    // The drag starts on the press itself, and Payload is called only now, so it gives the values
    // of this moment.
    ProgramDragRunner().StartDrag(*this, ColourDragMime(Payload()), DragIcon);
}

void AddColourBars(QWidget* parent, const ColourBarsPlace& place, const uint8_t& dragSource,
                   const std::function<void(int)>& changed, const std::function<void(int)>& hovered,
                   std::vector<QScrollBar*>& bars, std::vector<DragSourceLabel*>& labels) {
    const char* colours[] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        NameControl(*bar, "ColorScroll", i);
        bar->setRange(0, 31);
        bar->setGeometry(place.FirstBar.translated(0, place.RowStep * i));
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [changed, i] { changed(i); });
        bars.push_back(bar);
        auto* label = new DragSourceLabel(parent);
        NameControl(*label, "ColorLabel2", i);
        label->setText("00");
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background-color: %1; color: white;").arg(colours[i]));
        label->setGeometry(place.FirstLabel.translated(0, place.RowStep * i));
        label->Hovered = [hovered, i] { hovered(i); };
        // dragSource is held by reference and read at each press, so the variable must outlive the
        // labels.
        label->Payload = [&dragSource, i] { return ColourDragPayload{dragSource, static_cast<uint16_t>(i)}; };
        labels.push_back(label);
    }
    // Counts back from the end to reach this call's red bar, since the vector may already hold
    // others: with three there before, the index is 6 - 3 = 3.
    SetTag(*bars[bars.size() - 3], "0");
}
