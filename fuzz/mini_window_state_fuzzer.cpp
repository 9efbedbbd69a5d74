// The mini window's state file: any content gives a state, and a position it
// reads is written back and read again unchanged.
#include "window_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva::mini;
    const WindowState state =
        readWindowState(std::string(reinterpret_cast<const char*>(data), size));
    if (state.hasPosition()) {
        const WindowState again =
            readWindowState(windowStateText(*state.x, *state.y, state.alwaysOnTop));
        if (again.x != state.x || again.y != state.y || again.alwaysOnTop != state.alwaysOnTop) {
            std::abort();
        }
    }
    return 0;
}
