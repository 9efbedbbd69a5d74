#pragma once

namespace norva::host {

// Shares the console of the program that started this one; under a
// debugger without one, opens a console of its own so that the engine's and
// the app's output can be read. Failures are silent.
void attachConsole();

} // namespace norva::host
