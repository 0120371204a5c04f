// The About window and the hidden key sequences of the main window.
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "core/program_version.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/AboutKo.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"

namespace {

// Runs the hidden extras from the housekeeping tick. EasterEggTick polls the key sequences, acts
// on a completed one, and then moves the walking figure one step on, whether or not a key was
// pressed. The figure is a row of labels in the level editor, one per frame, of which one is shown
// at a time. Its state stays in ponyWalk_ between ticks.
constexpr int kSequenceShowsDebugSection = 1;
constexpr int kSequenceStartsWalk = 2;
constexpr int kWalkFrameSide = 32;

// Frame i of the small walking figure: a round body on four legs that swing through one step
// over the sixteen frames.
QPixmap DrawWalkFrame(int frame) {
    QPixmap picture(kWalkFrameSide, kWalkFrameSide);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Frame 4 of 16 gives a quarter turn: even legs swing 4 to the right, odd ones 4 to the left,
    // and the body is lifted by 1.5.
    const double phase = 2 * M_PI * frame / kPonyWalkFrames;
    painter.setPen(QPen(QColor(90, 60, 120), 2));
    const double hips[] = {11, 13, 21, 23};
    for (int leg = 0; leg < 4; ++leg) {
        const double swing = 4 * std::sin(phase + (leg % 2 ? M_PI : 0));
        painter.drawLine(QPointF(hips[leg], 20), QPointF(hips[leg] + swing, 29));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 170, 230));
    const double bob = std::abs(std::sin(phase)) * 1.5;
    painter.drawEllipse(QRectF(7, 12 - bob, 20, 10));
    painter.drawEllipse(QRectF(3, 5 - bob, 10, 10));
    painter.setBrush(QColor(120, 70, 160));
    painter.drawRect(QRectF(12, 8 - bob, 10, 3));
    return picture;
}

} // namespace

void Vorna::mnuAbout_Click() {
    AboutKo about(this, RunningVersion(),
                  [this](const std::string& line) { state_.Log.AddTaskLogLine(line); });
    about.exec();
}

void Vorna::EasterEggTick() {
    const KeyStateTracker& keys = state_.Keys;
    const int completed = PollHiddenKeySequences(hiddenKeys_, [&keys](int key) { return keys.IsDown(key); });
    if (completed == kSequenceShowsDebugSection) {
        ShowDebugSection();
    } else if (completed == kSequenceStartsWalk) {
        LevelEditor& editor = windows_.LevelEditorWindow();
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double r = unit(hiddenRandom_);
        StartPonyWalk(ponyWalk_, editor.RoomLevel->width(), editor.RoomLevel->height(), r);
    }
    const PonyStep step = AnimatePonyImage(ponyWalk_);
    if (!step.Placed) return;
    LevelEditor& editor = windows_.LevelEditorWindow();
    // The loop visits every label so that the one shown last is hidden again.
    for (int i = 0; i < static_cast<int>(editor.PonyImage.size()); ++i) {
        QLabel* frame = editor.PonyImage[static_cast<size_t>(i)];
        // Pictures are drawn at first use and then kept.
        if (frame->pixmap().isNull()) frame->setPixmap(DrawWalkFrame(i));
        // Rounding down keeps the steps even left of zero, where a plain cast would round -0.5 up
        // to 0.
        frame->move(static_cast<int>(std::floor(step.Left)), step.Top);
        frame->setVisible(i == step.VisibleFrame);
        if (i == step.VisibleFrame) frame->raise();
    }
}

void Vorna::StopHiddenAnimation() {
    // Only the flag is cleared; the labels are not touched here.
    ponyWalk_.Running = false;
}

void Vorna::SeedHiddenRandom(unsigned seed) {
    // A fixed seed makes the random start value of each walk repeatable.
    hiddenRandom_.seed(seed);
}
