#pragma once

#include <string>

namespace norva::testing::stand_in {

// Adds one line to "stand_in_record.txt" in the data folder beside the
// program, where the tests read what the host asked of the engine and the
// app. Each line is written through at once, so a test can read it while
// the program runs.
void record(const std::string& line);

} // namespace norva::testing::stand_in
