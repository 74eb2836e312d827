#pragma once

namespace ljudora {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, kill) end the application's event loop as
// quitting does, so that what the program holds is cleaned up on the way out. Call once, with
// the application made.
void endEventLoopOnTerminationSignals();

} // namespace ljudora
