#pragma once

#include "engine/binary_messenger.h"

#include <string>
#include <vector>

namespace norva::engine {

class Engine;

// The one function the app library exports. It runs on the event loop, once,
// after the host has set up its window, plug-ins and channels; it returns 0
// when the app started and anything else when it could not (the host then
// ends). It must not let an exception out.
using AppEntryPoint = int (*)(Engine* engine, const std::vector<std::string>* arguments,
                              BinaryMessenger* messenger);

inline constexpr const char* appEntryPointName = "norvaAppMain";

} // namespace norva::engine
