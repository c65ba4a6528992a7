#pragma once

#include <signal.h>

namespace draftpen::jobControl {

// Notes SIGTSTP (a stop asked for from outside, `kill -TSTP`) and SIGCONT
// (the program goes on after a stop) instead of acting at once, so the
// terminal is handed back and taken again where it is safe: where keys are
// read.
void install();

struct Notes {
    bool stop = false;       // a SIGTSTP came
    bool continued = false;  // a SIGCONT came
};
// What was noted since the last call; the notes are taken.
Notes take();

// SIGTSTP, SIGCONT and SIGWINCH: held back while the notes are looked at
// and let through only by the wait for input that follows, so none of
// them comes unseen in between.
sigset_t watchedSignals();

// Stops the program's process group as the terminal's suspend character
// would, and returns once it is continued. A group that no shell could
// continue (an orphaned one) is not stopped.
void stopHere();

}  // namespace draftpen::jobControl
