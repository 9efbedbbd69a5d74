#pragma once

#include "days/json.h"

#include <optional>
#include <string>
#include <string_view>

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
    // The record as JSON text, with the results noted since it was read.
    std::string toText() const;

    // The answer to a change sent again under the key, as JSON text: its
    // result recorded by an earlier push (never by this one: a batch may hold
    // the same entity twice), "applied" turned into "applied_idempotent".
    // None when the key never settled this entity. A 409
    // "idempotency_conflict" ApiError when it settled it for a different
    // body: that is no replay, and answering it as one would tell the device
    // a change was applied that never was.
    std::optional<std::string> answerFor(const std::string& entityType, const std::string& clientId,
                                         const std::string& fingerprint) const;

    // Keeps a change's result (its status, and the result as JSON text) when
    // it is one a replay must repeat; tells whether it did.
    bool note(const std::string& fingerprint, std::string_view status, std::string_view resultText);

private:
    Json m_earlier = Json::array();
    // The entries noted since, as JSON texts joined by commas.
    std::string m_noted;
};

} // namespace norva::server
