#pragma once

#include "engine/binary_messenger.h"

#include <string>
#include <vector>

namespace norva::testing::stand_in {

// The app's side of the widget channel in the stand-in: it answers the
// host's "openRoute" by noting the pending route it would pull, and on start
// makes the calls its entry-point arguments name ("call=METHOD"), noting
// each answer.
class StandInApp {
public:
    explicit StandInApp(engine::BinaryMessenger& messenger);
    ~StandInApp();
    StandInApp(const StandInApp&) = delete;
    StandInApp& operator=(const StandInApp&) = delete;

    void start(const std::vector<std::string>& arguments);

private:
    engine::BinaryMessenger& m_messenger;
};

} // namespace norva::testing::stand_in
