#pragma once

class QWidget;
class TickSource;

// Timers tick for a user who sees their window: `ticks` rests while `window` is hidden (closed) or
// minimised and goes on when it is shown again.
void RestWhileHidden(TickSource& ticks, QWidget& window);
// The program's own tick serves every window: it rests while none of them is shown.
void RestWhileNoWindowShown(TickSource& ticks);
