#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// Standard base64 with padding, as the stored tokens are written.
std::string toBase64(const std::vector<unsigned char>& bytes);
// None unless `text` is exactly such a text: no blanks, no missing or
// misplaced padding, no bits left over.
std::optional<std::vector<unsigned char>> fromBase64(std::string_view text);

} // namespace norva
