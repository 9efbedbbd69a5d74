#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/instant.h"
#include "days/json.h"
#include "wire/models.h"

namespace norva {

// The change payloads that the outbox stores and a push sends unchanged. They
// carry neither client nor server id of the record: the client id travels
// beside them.

// A day's "upsert" payload.
Json eventPushPayload(const Event& day);

// A category's "upsert" payload.
Json categoryPushPayload(const Category& category);

// The same payloads' members, in the same order, appended as JSON text to an
// object being written, each after a comma.
void appendEventPushMembers(std::string& text, const Event& day);
void appendCategoryPushMembers(std::string& text, const Category& category);

// The "delete" payload of a day or a category: its last change, the deletion.
Json deletePayload(Instant updatedAt);

// {"changes": [...]} of the mutations, in their order.
Json pushRequestJson(std::vector<PendingMutation> mutations);

// Decoders of the server's answers. Each throws on the first member that is
// missing or of the wrong kind (FormatError), or on a record that breaks the
// rules of days (InvalidArgument): nothing of a malformed body is used.

PushResult pushResultFromJson(const Json& value);
DeltaPage deltaFromJson(const Json& value);
SnapshotPage snapshotFromJson(const Json& value);

// A day from the server, not dirty. Whether "category_client_id" is present
// at all becomes categoryClientIdSpecified.
Event eventFromJson(const Json& value);
Category categoryFromJson(const Json& value);

// The answer to a token refresh: the tokens object itself or one holding it
// under "tokens".
AuthTokens refreshAnswerFromJson(const Json& value);

} // namespace norva
