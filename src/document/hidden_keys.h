#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The three hidden key sequences that can be typed anywhere while the program runs, and the
// walk of the small animated figure over the level editor that the second one starts. Both are
// steps of the housekeeping tick over a small state; the keyboard comes in as a function.

// Each sequence: two decimal digits per virtual-key code, the first its start key, the last
// Enter; "00" waits for the key matched last to be released. Sequence 1 starts with 64, and
// sequence 3 holds 59 and 60: codes that no key produces.
inline constexpr const char* kHiddenKeySequences[3] = {"6481755267845013", "668949005381725413",
                                                       "5788665180539056748860815979865413"};
inline constexpr int kHiddenKeySequenceTicks = 100;

struct HiddenKeyState {
    int16_t Timeout = 0;           // ticks left for the next key; below 1: idle
    int16_t Number = 0;            // the sequence being typed, 1-3
    int16_t Position = 0;          // codes matched so far
    std::string Text;              // that sequence's digits
    std::array<int16_t, 2> Keys{}; // [0] the code expected next, [1] the key matched last
};

// One tick. Returns the number of the sequence completed in this tick, or 0.
int PollHiddenKeySequences(HiddenKeyState& state, const std::function<bool(int)>& keyDown);

inline constexpr int kPonyWalkFrames = 16;
inline constexpr int kPonyTicksPerFrame = 3;

struct PonyWalkState {
    bool Running = false;
    int FrameCount = 0; // 0-47; not reset when a walk starts
    double Left = 0;    // frame 0's left, in the canvas's pixels
    int Top = 0;
};

// The walk begins 20 right of the canvas, at a height drawn from r in [0, 1).
void StartPonyWalk(PonyWalkState& walk, int canvasWidth, int canvasHeight, double r);

struct PonyStep {
    bool Placed = false; // false: no walk, nothing to place
    double Left = 0;
    int Top = 0;
    int VisibleFrame = 0; // the one frame shown, 0-15
};

// One tick: 1.5 to the left; the walk ends once past 50 left of the canvas (that tick still
// places the frames).
PonyStep AnimatePonyImage(PonyWalkState& walk);
