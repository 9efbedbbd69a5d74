#pragma once

#include "days/event.h"
#include "days/instant.h"

#include <optional>

namespace norva {

// Last writer wins: the incoming version wins unless it is strictly older
// than the local one (ties go to the incoming side), and always when there is
// no local row. Dirty flags and the outbox play no part.
bool lwwPrefersIncoming(Instant incoming, std::optional<Instant> local);

// The category a received day ends with, given the local copy: a day sent
// without the "category_client_id" key keeps the local category; one sent
// with null loses it; otherwise the incoming day stands.
Event mergeIncomingCategory(const Event& local, const Event& incoming);

} // namespace norva
