// The mini window's snapshot reader: any shared file, read on a few days
// that stress its date arithmetic (the first and last supported years, a
// leap day), must give a card without faults.
#include "card_model.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva::mini;
    const std::string content(reinterpret_cast<const char*>(data), size);
    for (const auto today : {LocalDate{1, 1, 1}, LocalDate{2024, 2, 29}, LocalDate{9999, 12, 31}}) {
        reload(content, SystemFacts{false, true, today});
    }
    reload(content, SystemFacts{true, false, std::nullopt});
    return 0;
}
