#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norva {

// Cleans a company or product name for use as a folder name: each of
// < > : " / \ | ? * becomes "_", trailing white space and dots go, and the
// rest is cut to 255 characters. An empty result counts as no name.
template <typename Char>
std::optional<std::basic_string<Char>> cleanedFolderName(std::basic_string_view<Char> name) {
    std::basic_string<Char> cleaned(name);
    for (Char& c : cleaned) {
        switch (c) {
        case Char('<'):
        case Char('>'):
        case Char(':'):
        case Char('"'):
        case Char('/'):
        case Char('\\'):
        case Char('|'):
        case Char('?'):
        case Char('*'):
            c = Char('_');
            break;
        default:
            break;
        }
    }
    const auto trailing = [](Char c) {
        return c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\v') ||
               c == Char('\f') || c == Char('\r') || c == Char('.');
    };
    while (!cleaned.empty() && trailing(cleaned.back())) {
        cleaned.pop_back();
    }
    if (cleaned.size() > 255) {
        cleaned.resize(255);
    }
    if (cleaned.empty()) {
        return std::nullopt;
    }
    return cleaned;
}

// The folder of the database: on Windows the roaming application-data folder,
// then the executable's company and product names; elsewhere the platform's
// application data folder for "dev.norva"/"Norva". Made when missing; throws
// IoError "Unable to get application support directory" when there is none.
std::filesystem::path applicationSupportFolder();

} // namespace norva
