// The client's decoders of server answers: any body, parsed as the transport
// parses it, is either decoded or refused with the decoders' own errors (a
// FormatError or a rule of days broken), under every decoder in turn; an
// error body always gives a SyncException.
#include "fuzz_checks.h"
#include "wire/errors.h"
#include "wire/wire.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    using fuzz::parseOrRefuse;
    const std::string text(reinterpret_cast<const char*>(data), size);
    errorFromResponse(text, std::nullopt, 400);
    Json body;
    try {
        body = parseJsonText(text, "The response body");
    } catch (const FormatError&) {
        return 0;
    }
    parseOrRefuse([&] { pushResultFromJson(body); });
    parseOrRefuse([&] { deltaFromJson(body); });
    parseOrRefuse([&] { snapshotFromJson(body); });
    parseOrRefuse([&] { eventFromJson(body); });
    parseOrRefuse([&] { categoryFromJson(body); });
    parseOrRefuse([&] { refreshAnswerFromJson(body); });
    parseOrRefuse([&] { AuthSession::fromJson(body); });
    return 0;
}
