/*
 * Watches the keyboard for three typed key sequences and moves a small figure across the canvas,
 * each advanced by one call per tick. PollHiddenKeySequences is a state machine over
 * HiddenKeyState: while idle it looks for a start key, and afterwards it matches one code at a
 * time until the sequence completes, times out or is broken by another key. StartPonyWalk sets the
 * figure's position, and AnimatePonyImage then moves it until it has left the canvas.
 */
#include "document/hidden_keys.h"

#include <cmath>

namespace {

constexpr int kFirstDroppingKey = 48; // the digit keys, the letter keys and the codes between
constexpr int kLastDroppingKey = 90;
constexpr int kWaitForRelease = 0;
constexpr double kPonyStep = 1.5;
constexpr int kPonyStartRight = 20;
constexpr int kPonyEndLeft = -50;
constexpr int kPonyTopMargin = 80;
constexpr int kPonyTopOffset = 40;

// A position past the end gives the same 0 as a "00" pair, so callers compare the position with
// the length to detect the end.
int CodeAt(const std::string& digits, int position) {
    const size_t at = static_cast<size_t>(position) * 2;
    if (at + 2 > digits.size()) return kWaitForRelease;
    return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
}

void Drop(HiddenKeyState& state) {
    state.Timeout = 0;
    state.Position = 0;
}

} // namespace

int PollHiddenKeySequences(HiddenKeyState& state, const std::function<bool(int)>& keyDown) {
    if (state.Timeout < 1) {
        // With several start keys down, the lowest sequence number wins.
        for (int number = 1; number <= 3; ++number) {
            const std::string digits = kHiddenKeySequences[number - 1];
            const int start = CodeAt(digits, 0);
            if (!keyDown(start)) continue;
            state.Timeout = kHiddenKeySequenceTicks;
            state.Position = 1;
            state.Number = static_cast<int16_t>(number);
            state.Text = digits;
            state.Keys[1] = static_cast<int16_t>(start);
            return 0;
        }
        state.Position = 0;
        state.Text.clear();
        state.Keys[1] = 0;
        return 0;
    }

    --state.Timeout;
    const int expected = CodeAt(state.Text, state.Position);
    state.Keys[0] = static_cast<int16_t>(expected);
    for (int key = kFirstDroppingKey; key <= kLastDroppingKey; ++key) {
        // The key matched last may still be held from an earlier tick, so it does not break the
        // sequence.
        if (key == state.Keys[0] || key == state.Keys[1]) continue;
        if (keyDown(key)) {
            Drop(state);
            return 0;
        }
    }
    if (expected != kWaitForRelease) {
        if (keyDown(expected)) {
            ++state.Position;
            state.Timeout = kHiddenKeySequenceTicks;
            state.Keys[1] = static_cast<int16_t>(expected);
        }
    } else if (!keyDown(state.Keys[1])) {
        ++state.Position;
        state.Timeout = kHiddenKeySequenceTicks;
    }
    if (state.Position >= static_cast<int>(state.Text.size() / 2)) {
        Drop(state);
        // Drop leaves Number alone, so it can still be returned here.
        return state.Number;
    }
    return 0;
}

void StartPonyWalk(PonyWalkState& walk, int canvasWidth, int canvasHeight, double r) {
    walk.Left = canvasWidth + kPonyStartRight;
    // With r 0.5 and a canvas 400 high: floor(200 - 80) + 40 = 160.
    walk.Top = static_cast<int>(std::floor(r * canvasHeight - kPonyTopMargin)) + kPonyTopOffset;
    walk.Running = true;
}

PonyStep AnimatePonyImage(PonyWalkState& walk) {
    PonyStep step;
    if (!walk.Running) return step;
    walk.Left -= kPonyStep;
    if (walk.Left < kPonyEndLeft) walk.Running = false;
    step.Placed = true;
    step.Left = walk.Left;
    step.Top = walk.Top;
    // Counts 0-2 show frame 0 and counts 45-47 show frame 15, after which the count wraps to 0.
    step.VisibleFrame = walk.FrameCount / kPonyTicksPerFrame;
    walk.FrameCount = (walk.FrameCount + 1) % (kPonyWalkFrames * kPonyTicksPerFrame);
    return step;
}
