#pragma once

#include <QString>

namespace ljudora {

// Raises the calling thread's scheduling priority as far as the system grants, for a thread
// that must keep a sound server fed on a busy machine: real-time round-robin at a priority
// below the sound server's own (directly where allowed, else through rtkit on the system
// bus, as desktop audio clients ask), else a lower nice value, else nothing. Never fails;
// returns what was granted, for the benchmarks ("realtime 3 (rtkit)", "nice -11", "normal").
QString raiseThreadPriority();
// What the last call granted ("" before any).
QString lastGrantedPriority();

} // namespace ljudora
