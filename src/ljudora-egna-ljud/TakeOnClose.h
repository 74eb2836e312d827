#pragma once

class QWidget;

namespace ljudora {

class Recorder;

// Before a window with a recorder closes: a take waiting for review is not thrown away
// unasked. Asks Behåll, Släng or Avbryt over `parent`; true when nothing waits any more (kept,
// thrown away, or there was none), false when the window is to stay open (Avbryt, or keeping
// failed).
bool settleTakeBeforeClosing(QWidget* parent, Recorder& recorder);

} // namespace ljudora
