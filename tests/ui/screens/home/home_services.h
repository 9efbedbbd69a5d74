/*
 * Gives UI tests a set of app services on a temporary folder, and builders that turn a small
 * number into a fixed client id, so a test can find a stored day or category again by its number.
 */
#pragma once

#include "days/category.h"
#include "services/app_services.h"
#include "support/app_start_options.h"
#include "support/event_builder.h"
#include "support/temp_folder.h"

#include <string>

namespace norva::testing {

// Real services on a temporary database, with no sync server that answers.
class HomeServices {
public:
    HomeServices()
        : app(appStartOptionsIn(folder, messenger.appSide())) {}

    // Order matters: app's options are made from the folder and the messenger, so both come first
    // and outlive it.
    TempFolder folder;
    engine::InProcessMessenger messenger;
    AppServices app;
};

// The number is padded to twelve digits, so 10 ends in 000000000010; the 36 characters and the
// terminator fit the buffer.
inline std::string clientIdOf(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    return id;
}

inline Event countdown(int n, const char* title, const char* isoDate,
                       std::optional<std::string> categoryClientId = std::nullopt) {
    EventFields fields = dayFields(EventType::countdown, isoDate, title, clientIdOf(n));
    fields.categoryClientId = std::move(categoryClientId);
    return Event(fields);
}

inline Category category(int n, const char* name, std::int64_t sortOrder = 0) {
    return Category(CategoryFields{.clientId = clientIdOf(n),
                                   .name = name,
                                   .sortOrder = sortOrder,
                                   .updatedAt = CivilDate(2024, 1, 1).toUtc()});
}

} // namespace norva::testing
