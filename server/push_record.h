#pragma once

#include "days/json.h"

#include <optional>
#include <string>

namespace norva::server {

// What the pushes under one idempotency key have decided so far: each change
// that was settled on the stored data (applied, or rejected by last-writer-wins
// or as not found), by its fingerprint, with the result given for it. Changes
// refused by validation are left out, so a batch sent again judges them anew:
// a device keeps resending such a change under its batch's key until it is
// mended, and that must not lock the key.
class PushRecord {
public:
    static PushRecord fromJson(const Json& stored);
    Json toJson() const;

    // The answer to a change sent again under the key: its recorded result,
    // "applied" turned into "applied_idempotent". None when the key never
    // settled this entity. A 409 "idempotency_conflict" ApiError when it
    // settled it for a different body: that is no replay, and answering it as
    // one would tell the device a change was applied that never was.
    std::optional<Json> answerFor(const std::string& entityType, const std::string& clientId,
                                  const std::string& fingerprint) const;

    // Keeps a change's result when it is one a replay must repeat; tells
    // whether it did.
    bool note(const std::string& fingerprint, const Json& result);

private:
    Json m_settled = Json::array();
};

} // namespace norva::server
