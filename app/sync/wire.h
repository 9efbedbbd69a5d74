#pragma once

#include "domain/category.h"
#include "domain/event.h"
#include "domain/instant.h"
#include "domain/json.h"

namespace norva {

// The change payloads that the outbox stores and a push sends unchanged. They
// carry neither client nor server id of the record: the client id travels
// beside them.

// A day's "upsert" payload.
Json eventPushPayload(const Event& day);

// A category's "upsert" payload.
Json categoryPushPayload(const Category& category);

// The "delete" payload of a day or a category: its last change, the deletion.
Json deletePayload(Instant updatedAt);

} // namespace norva
