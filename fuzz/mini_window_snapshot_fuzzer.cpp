// The mini window's snapshot reader: any shared file, read on a few days
// that stress its date arithmetic (the first and last supported years, a
// leap day), must give a card without faults, and the card a layout and a
// window look.
#include "card_layout.h"
#include "card_model.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva::mini;
    const std::string content(reinterpret_cast<const char*>(data), size);
    for (const auto& facts : {SystemFacts{false, true, LocalDate{1, 1, 1}},
                              SystemFacts{false, true, LocalDate{2024, 2, 29}},
                              SystemFacts{false, true, LocalDate{9999, 12, 31}},
                              SystemFacts{true, false, std::nullopt}}) {
        const CardModel card = reload(content, facts);
        layoutFor(card, 336);
        lookFor(card);
    }
    return 0;
}
