#pragma once
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QMimeData>

class QEvent;

// The colour kit of the palette pages (enemy editor, tileset editor, palette editor): swatches,
// and drags between colour and tile controls. What is being dragged is the program-wide
// DragSource code (8 bits, set by a source's mouse moves; 1 = a colour-bar label) and index
// (16 bits); one QDrag carries the code and index taken at the press.

inline constexpr char kColourDragMimeType[] = "application/x-vorna-colour-drag";
inline constexpr uint8_t kDragSourceNone = 0;
inline constexpr uint8_t kDragSourceColourBar = 1;

struct ColourDragPayload {
    uint8_t Code = kDragSourceNone;
    uint16_t Index = 0;
    bool operator==(const ColourDragPayload&) const = default;
};

std::unique_ptr<QMimeData> ColourDragMime(ColourDragPayload payload);
// nullopt for data that is no colour-kit drag.
std::optional<ColourDragPayload> ColourDragPayloadOf(const QMimeData* data);

// A drop target's part of an event filter: a colour-kit drag is accepted as it enters, and its
// drop accepted and handed to `dropped` with the drop's point. True for a drag's entry or drop,
// which the filter then keeps from the target.
bool FilterColourDrop(QEvent& event, const std::function<void(const ColourDragPayload&, QPoint)>& dropped);

// Runs a drag. The program's runner starts a real QDrag; a runner put in its place may keep the
// drag and drop it elsewhere.
class DragRunner {
  public:
    virtual ~DragRunner() = default;
    virtual void StartDrag(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& icon) = 0;
};

// The runner the colour kit uses (the system's by default); another is put in place and taken
// back with nullptr.
DragRunner& ProgramDragRunner();
void SetProgramDragRunner(DragRunner* runner);

// A colour swatch: a label filled with its colour; the selected swatch has a single border.
// Clicked on a left press; Dropped when a colour-kit drag is dropped on it.
class ColourSwatch : public QLabel {
  public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    QColor Colour() const { return colour_; }
    void SetColour(const QColor& colour);
    bool Selected() const { return selected_; }
    void SetSelected(bool selected);

    std::function<void()> Clicked;
    std::function<void(ColourDragPayload)> Dropped;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void Repaint();
    QColor colour_{Qt::black};
    bool selected_ = false;
};

// A drag source label: a mouse move over it runs Hovered (the window sets DragSource there), a
// left press starts one drag carrying Payload() as it is at the press.
class DragSourceLabel : public QLabel {
  public:
    explicit DragSourceLabel(QWidget* parent = nullptr);
    std::function<void()> Hovered;
    std::function<ColourDragPayload()> Payload;
    QPixmap DragIcon;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class QScrollBar;

// The red, green and blue bars of a palette page (0-31, "ColorScroll" 0-2, the first tagged "0")
// with their value labels ("ColorLabel2" 0-2). Bar and label i lie `rowStep` pixels below the
// first ones; a label drags `dragSource` (read at the press) with its index.
struct ColourBarsPlace {
    QRect FirstBar;
    QRect FirstLabel;
    int RowStep = 0;
};
void AddColourBars(QWidget* parent, const ColourBarsPlace& place, const uint8_t& dragSource,
                   const std::function<void(int)>& changed, const std::function<void(int)>& hovered,
                   std::vector<QScrollBar*>& bars, std::vector<DragSourceLabel*>& labels);
