#pragma once
#include <string>
#include <vector>

class QWidget;

// What a user cannot read or reach in a shown window: a caption of a label, button, check box,
// option button or frame wider or taller than the room the widget's style gives it; a control
// that reaches outside its container (and so outside the window); a control that a sibling
// above it covers, wholly or in part; a control that covers a frame's caption. Only what is
// visible counts. The widget a scroll area scrolls is checked as a window of its own, whatever
// part of it the frame shows. Canvases that scroll inside a smaller frame, and what lies on them,
// are left out: their parts are meant to run past the frame.
std::vector<std::string> LayoutProblems(QWidget& window);

// The problems, one a line, for a failure message.
std::string JoinLines(const std::vector<std::string>& lines);
