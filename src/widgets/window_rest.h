#pragma once

class QWidget;
class TickSource;

// `ticks` rests while `window` is hidden, closed or minimised, and goes on when it is shown.
void RestWhileHidden(TickSource& ticks, QWidget& window);
// `ticks` rests while no window of the program is shown (each hidden, closed or minimised), and
// goes on when one is shown.
void RestWhileNoWindowShown(TickSource& ticks);
