// The enemy and PLM markers' mouse, their linked parts and the liquid line: the marker events
// that go on to the canvas, hover, drag with snap and auto-scroll, the release that writes the
// entry, the object editors on a right click.
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <filesystem>

#include "core/key_state.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/level_editor_host.h"
#include "room/markers.h"
#include "room/plm_offsets.h"
#include "room/possessors.h"
#include "room/scroll_plm.h"
#include "widgets/control_habits.h"

namespace {

constexpr const char* kMarkerMouseFilterName = "MarkerMouseFilter";

int MarkerIndexFromTag(const QObject& firstMarker) {
    bool ok = false;
    const int index = Tag(firstMarker).toInt(&ok);
    return ok ? index : -1;
}

// Hands the mouse of the markers and their index labels to the window's handlers: every
// element of the four arrays is watched by one filter owned by the window.
class MarkerMouseFilter : public QObject {
  public:
    explicit MarkerMouseFilter(LevelEditor& editor) : QObject(&editor), editor_(editor) {
        setObjectName(kMarkerMouseFilterName);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    LevelEditor& editor_;
};

} // namespace

// The handlers' shared steps; a member type so that they reach the window's state.
struct LevelEditor::MarkerMouse {
    using Kind = MarkerKind;

    static QLabel* MarkerAt(LevelEditor& e, Kind kind, int index) {
        std::vector<QLabel*>& markers = kind == Kind::Enemy ? e.EnemyBox : e.PLMBox;
        if (index < 0 || index >= static_cast<int>(markers.size())) return nullptr;
        return markers[static_cast<size_t>(index)];
    }

    static bool LiquidLineShown(const LevelEditor& e) {
        return e.Layer3Picture1 && !e.Layer3Picture1->isHidden();
    }

    static MarkerMouseEvent Describe(const LevelEditor& e, Kind kind, MarkerEventKind what, int button,
                                     int shift) {
        const KeyStateTracker& keys = e.state_.Keys;
        return {
            kind, what, button, shift, keys.IsDown(vk::Space), keys.IsDown(vk::Equals), LiquidLineShown(e)};
    }

    // The point of the canvas under the pointer, from a point inside one of its children.
    static QPointF CanvasPoint(const QWidget& control, float x, float y) {
        return {x + control.x(), y + control.y()};
    }

    static void PassToCanvas(LevelEditor& e, MarkerEventKind what, int button, int shift, QPointF at) {
        const int x = RoundHalfEven(at.x());
        const int y = RoundHalfEven(at.y());
        switch (what) {
        case MarkerEventKind::Press:
            e.RoomLevel_MouseDown(button, shift, x, y);
            break;
        case MarkerEventKind::Move:
            e.RoomLevel_MouseMove(button, shift, x, y);
            break;
        case MarkerEventKind::Release:
            e.RoomLevel_MouseUp(button, shift, x, y);
            break;
        }
    }

    static int TileSize(const LevelEditor& e) { return e.state_.Geometry.TileSize; }

    // The lines of plm_offset.txt in the PLM folder; none before a ROM names the folder.
    static std::vector<std::string> PLMOffsetLines(const LevelEditor& e) {
        const std::string& folder = e.state_.Tables.Paths.PLMFolder;
        if (folder.empty()) return {};
        return ReadPLMOffsetLines(std::filesystem::path(folder) / kPLMOffsetFileName);
    }

    static LevelEditorHost& Host(const LevelEditor& e) { return *e.host_; }

    static void Press(LevelEditor& e, Kind kind, int index, int button, int shift, float x, float y) {
        QLabel* marker = MarkerAt(e, kind, index);
        if (!marker) return;
        if (button == kLeftButton) e.MarkerDrag.PressPlace = MarkerPoint{marker->x(), marker->y()};
        if (RouteMarkerEvent(Describe(e, kind, MarkerEventKind::Press, button, shift)) !=
            MarkerRoute::Marker) {
            PassToCanvas(e, MarkerEventKind::Press, button, shift, CanvasPoint(*marker, x, y));
            return;
        }
        if (button == kLeftButton) {
            if (kind == Kind::Enemy)
                e.MarkerDrag.EnemyGrabOffset = EnemyGrabOffset(x, y);
            else
                e.MarkerDrag.PLMGrabOffset = PLMGrabOffset(x, y, TileSize(e));
            e.MarkerDragging = -1;
        } else if (button == kRightButton && e.MarkerDragging == 0) {
            OpenObjectEditor(e, kind, index);
        }
    }

    static void Move(LevelEditor& e, Kind kind, int index, int button, int shift, float x, float y) {
        QLabel* marker = MarkerAt(e, kind, index);
        if (!marker) return;
        const QPointF at = CanvasPoint(*marker, x, y);
        if (RouteMarkerEvent(Describe(e, kind, MarkerEventKind::Move, button, shift)) !=
            MarkerRoute::Marker) {
            e.MarkerDragging = 0;
            PassToCanvas(e, MarkerEventKind::Move, button, shift, at);
            return;
        }
        if (button == 0)
            Hover(e, kind, index, at);
        else if (button == kLeftButton && e.MarkerDragging != 0)
            // Only a drag this marker began: after a modifier handed the moves to the canvas,
            // the marker stays where it is.
            Drag(e, kind, index, *marker, at);
    }

    static void Hover(LevelEditor& e, Kind kind, int index, QPointF at) {
        const ClipboardSlot& clip = e.state_.Clipboard.Active;
        const CursorBox box = HoverCursorBox(at.x(), at.y(), TileSize(e), ClipColumns(clip), ClipRows(clip));
        // The cursor is on the marker's tile: the box shows there, and the keys act there.
        if (TileSize(e) > 0)
            e.state_.Document.SetCursorTile((box.Top / TileSize(e)) * e.state_.Geometry.RoomWidthTiles +
                                            box.Left / TileSize(e));
        e.SetCursorBox(PixelRect{box.Left, box.Top, box.Width, box.Height});
        // The corner from which the canvas's right drag grows its box.
        e.TargetPositions[4] = box.Left;
        e.TargetPositions[5] = box.Top;
        if (kind == Kind::Enemy) {
            SetTag(*e.EnemyBox[0], QString::number(index));
            return;
        }
        const std::vector<PLMEntry>& plms = e.state_.Document.Room().PLMs.Entries;
        if (index < static_cast<int>(plms.size())) {
            ScrollPLMState& scroll = e.state_.RoomSaving.ScrollPLM;
            const bool scrollPlm = IsScrollPLM(plms[static_cast<size_t>(index)].Id, e.state_.Rom, scroll);
            if (RestartsScrollHoverDelay(scrollPlm, MarkerIndexFromTag(*e.PLMBox[0]), index))
                scroll.ScrollPLMHoverTicks = 0;
        }
        SetTag(*e.PLMBox[0], QString::number(index));
    }

    static void Drag(LevelEditor& e, Kind kind, int index, QLabel& marker, QPointF at) {
        const int tileSize = TileSize(e);
        if (kind == Kind::Enemy) {
            const MarkerPoint place = DragEnemyMarker(at.x(), at.y(), e.MarkerDrag.EnemyGrabOffset, tileSize,
                                                      Host(e).SnapToGridChecked());
            marker.move(place.Left, place.Top);
            e.MovePossessors(index);
        } else {
            const MarkerPoint place = DragPLMMarker(at.x(), at.y(), e.MarkerDrag.PLMGrabOffset, tileSize);
            marker.move(place.Left, place.Top);
        }
        AutoScroll(e, marker);
        if (kind == Kind::Enemy)
            e.MoveEnemyIndexInfo(index);
        else
            e.MovePLMIndexInfo(index);
    }

    // One scroll step while the main window's pacing timer rests; the step starts it again.
    static void AutoScroll(LevelEditor& e, const QLabel& marker) {
        if (!Host(e).ScrollPauseResting()) return;
        const ScrollValues next = AutoScrollForMarker({
            .MarkerLeft = marker.x(),
            .MarkerTop = marker.y(),
            .TileSize = TileSize(e),
            .ViewWidth = e.MapHScroll1->width(),
            .ViewHeight = e.MapVScroll1->height(),
            .HValue = e.MapHScroll1->value(),
            .HMaximum = e.MapHScroll1->maximum(),
            .VValue = e.MapVScroll1->value(),
            .VMaximum = e.MapVScroll1->maximum(),
        });
        e.MapVScroll1->setValue(next.VValue);
        e.MapHScroll1->setValue(next.HValue);
        Host(e).StartScrollPause();
    }

    static void Release(LevelEditor& e, Kind kind, int index, int button, int shift, float x, float y) {
        QLabel* marker = MarkerAt(e, kind, index);
        if (!marker) return;
        const std::optional<MarkerPoint> pressPlace = e.MarkerDrag.PressPlace;
        if (button == kLeftButton) e.MarkerDrag.PressPlace.reset();
        if (RouteMarkerEvent(Describe(e, kind, MarkerEventKind::Release, button, shift)) ==
            MarkerRoute::CanvasThenMarker)
            PassToCanvas(e, MarkerEventKind::Release, button, shift, CanvasPoint(*marker, x, y));
        if (button != kLeftButton) return;
        e.MarkerDragging = 0;
        // Without a room view (no tile size) a marker's place says nothing about its entry; a
        // press in the room before (no press place since the load) names no entry of this one.
        if (LiquidLineShown(e) || TileSize(e) <= 0 || !pressPlace) return;
        const bool moved = *pressPlace != MarkerPoint{marker->x(), marker->y()};
        // The drag placed the markers of the entries it moves; the document's change leaves them.
        const QScopedValueRollback placedByDrag(e.markersPlacedByDrag_, true);
        RoomDocument& document = e.state_.Document;
        if (kind == Kind::Enemy) {
            if (moved) {
                const EnemyPosition position = EnemyReleasePosition(marker->x(), marker->y(), marker->width(),
                                                                    marker->height(), TileSize(e));
                document.MoveEnemy(index, position.X, position.Y);
            }
            if ((shift & kAltHeld) == 0) e.MovePossessors(index);
            return;
        }
        const std::vector<PLMEntry>& plms = document.Room().PLMs.Entries;
        if (!moved || index < 0 || index >= static_cast<int>(plms.size())) return;
        const PLMPosition position = PLMReleasePosition(
            marker->x(), marker->y(), TileSize(e), plms[static_cast<size_t>(index)].Id, PLMOffsetLines(e));
        document.MovePLM(index, position.X, position.Y);
    }

    static void OpenObjectEditor(LevelEditor& e, Kind kind, int index) {
        if (kind == Kind::Enemy) {
            // The editor opens for the marker clicked, not the one a hover named last.
            SetTag(*e.EnemyBox[0], QString::number(index));
            if (!e.ShowSpeciesForm) return;
            e.ShowSpeciesForm();
            RefreshMarker(e, kind, MarkerIndexFromTag(*e.EnemyBox[0]));
            return;
        }
        SetTag(*e.PLMBox[0], QString::number(index));
        if (!e.ShowPLMForm) return;
        e.ShowPLMForm();
        RefreshMarker(e, kind, MarkerIndexFromTag(*e.PLMBox[0]));
    }

    // The marker made anew from its entry after an editor closed: picture, size, place, shown by
    // its layer item; hidden when the entry is gone.
    static void RefreshMarker(LevelEditor& e, Kind kind, int index) {
        QLabel* marker = MarkerAt(e, kind, index);
        if (!marker) return;
        const OpenRoom& open = e.state_.Document.Room();
        const bool enemy = kind == Kind::Enemy;
        const int count = static_cast<int>(enemy ? open.Enemies.Entries.size() : open.PLMs.Entries.size());
        if (index >= count) {
            marker->setEnabled(false);
            marker->hide();
            return;
        }
        if (!marker->isEnabled()) {
            marker->hide();
            return;
        }
        const DataTablePaths& paths = e.state_.Tables.Paths;
        const auto at = static_cast<size_t>(index);
        const MarkerPlacement placement =
            enemy
                ? EnemyMarkerPlacement(open.Enemies.Entries[at], TileSize(e), paths.EnemiesFolder)
                : PLMMarkerPlacement(open.PLMs.Entries[at], TileSize(e), paths.PLMFolder, PLMOffsetLines(e));
        const QPixmap picture(QString::fromStdString(placement.Picture.File.string()));
        if (!picture.isNull()) marker->setPixmap(picture.scaled(placement.Width, placement.Height));
        marker->setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
        const bool layerShown = Host(e).LayerChecked(enemy ? kEnemiesItem : kPlmsItem).value_or(true);
        marker->setVisible(layerShown && placement.Shown);
    }
};

void LevelEditor::RefreshMarkers(bool enemies, int first, int end) {
    for (int index = first; index < end; ++index)
        MarkerMouse::RefreshMarker(*this, enemies ? MarkerKind::Enemy : MarkerKind::PLM, index);
}

namespace {

bool MarkerMouseFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* control = qobject_cast<QLabel*>(watched);
    // A marker not in use takes no mouse: it goes to the canvas below as Qt passes it on.
    if (!control || !control->isEnabled()) return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int button = ButtonMask(type == QEvent::MouseMove ? mouse->buttons() : mouse->button());
    const int shift = ShiftMask(mouse->modifiers());
    const auto x = static_cast<float>(mouse->position().x());
    const auto y = static_cast<float>(mouse->position().y());
    const int index = ControlIndex(*control);
    const QString name = control->objectName();

    if (name == "EnemyIndexInfo" || name == "PLMIndexInfo") {
        // Labels lie on the canvas only to be read: their mouse is the canvas's.
        const int cx = RoundHalfEven(x + control->x());
        const int cy = RoundHalfEven(y + control->y());
        if (type == QEvent::MouseMove)
            editor_.RoomLevel_MouseMove(button, shift, cx, cy);
        else if (type == QEvent::MouseButtonRelease)
            editor_.RoomLevel_MouseUp(button, shift, cx, cy);
        else
            editor_.RoomLevel_MouseDown(button, shift, cx, cy);
        return true;
    }
    const bool enemy = name == "EnemyBox";
    if (!enemy && name != "PLMBox") return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseMove) {
        enemy ? editor_.EnemyBox_MouseMove(index, button, shift, x, y)
              : editor_.PLMBox_MouseMove(index, button, shift, x, y);
    } else if (type == QEvent::MouseButtonRelease) {
        enemy ? editor_.EnemyBox_MouseUp(index, button, shift, x, y)
              : editor_.PLMBox_MouseUp(index, button, shift, x, y);
    } else {
        // The second press of a double click is an ordinary press.
        enemy ? editor_.EnemyBox_MouseDown(index, button, shift, x, y)
              : editor_.PLMBox_MouseDown(index, button, shift, x, y);
    }
    return true;
}

} // namespace

void LevelEditor::WatchMarkerMouse(QLabel& control) {
    QObject* filter = findChild<QObject*>(kMarkerMouseFilterName, Qt::FindDirectChildrenOnly);
    if (!filter) filter = new MarkerMouseFilter(*this);
    control.installEventFilter(filter);
    control.setMouseTracking(true);
}

void LevelEditor::EnemyBox_MouseDown(int index, int button, int shift, float x, float y) {
    MarkerMouse::Press(*this, MarkerKind::Enemy, index, button, shift, x, y);
}

void LevelEditor::EnemyBox_MouseMove(int index, int button, int shift, float x, float y) {
    MarkerMouse::Move(*this, MarkerKind::Enemy, index, button, shift, x, y);
}

void LevelEditor::EnemyBox_MouseUp(int index, int button, int shift, float x, float y) {
    MarkerMouse::Release(*this, MarkerKind::Enemy, index, button, shift, x, y);
}

void LevelEditor::PLMBox_MouseDown(int index, int button, int shift, float x, float y) {
    MarkerMouse::Press(*this, MarkerKind::PLM, index, button, shift, x, y);
}

void LevelEditor::PLMBox_MouseMove(int index, int button, int shift, float x, float y) {
    MarkerMouse::Move(*this, MarkerKind::PLM, index, button, shift, x, y);
}

void LevelEditor::PLMBox_MouseUp(int index, int button, int shift, float x, float y) {
    MarkerMouse::Release(*this, MarkerKind::PLM, index, button, shift, x, y);
}

// --- Linked parts

void LevelEditor::MovePossessors(int index) {
    if (!host_->MovePossessorsChecked()) return;
    const std::vector<EnemyPopulationEntry>& enemies = state_.Document.Room().Enemies.Entries;
    const std::vector<int> followers = PossessorFollowers(enemies, index);
    if (!followers.empty()) {
        // Every follower takes the dragged entry's place.
        const EnemyPopulationEntry dragged = enemies[static_cast<size_t>(index)];
        const QScopedValueRollback placedByDrag(markersPlacedByDrag_, true);
        for (int i : followers)
            state_.Document.MoveEnemy(i, dragged.X, dragged.Y);
    }
    const QLabel* dragged = MarkerMouse::MarkerAt(*this, MarkerKind::Enemy, index);
    if (!dragged) return;
    const auto labelAt = [this](int i) -> QLabel* {
        return i >= 0 && i < static_cast<int>(EnemyIndexInfo.size()) ? EnemyIndexInfo[static_cast<size_t>(i)]
                                                                     : nullptr;
    };
    const QLabel* draggedLabel = labelAt(index);
    for (int i : followers) {
        if (QLabel* marker = MarkerMouse::MarkerAt(*this, MarkerKind::Enemy, i)) marker->move(dragged->pos());
        QLabel* label = labelAt(i);
        if (label && draggedLabel) label->move(draggedLabel->pos());
    }
}

// --- The liquid line

void LevelEditor::MoveFX3Level(float& y) {
    const LiquidLineView view{
        .TileSize = state_.Geometry.TileSize,
        .HScrollValue = MapHScroll1->value(),
        .HScrollWidth = MapHScroll1->width(),
        .RoomCanvasWidth = RoomLevel->width(),
        .RoomCanvasHeight = RoomLevel->height(),
        .WindowWidth = width(),
    };
    const std::optional<LiquidLinePlacement> line = PlaceLiquidLine(FXLiquid.HasFXData, y, view);
    if (!line) return;
    y = line->Y;
    Layer3Picture1->setGeometry(line->LeftBarLeft, line->BarTop, Layer3Picture1->width(), line->BarHeight);
    Layer3Picture2->setGeometry(line->RightBarLeft, line->BarTop, kRightLiquidBarWidth, line->BarHeight);
    const WindowServicesState& services = state_.WindowServices;
    setWindowTitle(QString::fromStdString(services.LevelEditorTitle + services.RoomSizeText + line->Status));
    if (FXSurfaceDragged) FXSurfaceDragged(line->SurfaceText);
}

void LevelEditor::ConnectLiquidLine(bool hasFXData, std::function<void(const std::string&)> surfaceDragged) {
    FXLiquid.HasFXData = hasFXData;
    FXSurfaceDragged = std::move(surfaceDragged);
}

void LevelEditor::PlaceLiquidBars(int top) {
    // From the canvas's left edge, and the right bar from 8 pixels inside the view's (or the
    // canvas's) right edge; a drag places them by the scroll instead.
    constexpr int kLeftBarWidth = 8;
    const int height = 2 * RoomLevel->height();
    const int visibleRight = RoomLevel->width() > width() ? MapHScroll1->width() : RoomLevel->width();
    Layer3Picture1->setGeometry(0, top, kLeftBarWidth, height);
    Layer3Picture2->setGeometry(visibleRight - kLeftBarWidth, top, kRightLiquidBarWidth, height);
}
