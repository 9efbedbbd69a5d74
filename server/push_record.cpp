#include "push_record.h"

#include "api_error.h"

namespace norva::server {

PushRecord PushRecord::fromJson(const Json& stored) {
    PushRecord record;
    if (const auto settled = stored.find("settled");
        settled != stored.end() && settled->is_array()) {
        record.m_settled = *settled;
    }
    return record;
}

Json PushRecord::toJson() const {
    return Json{{"settled", m_settled}};
}

std::optional<Json> PushRecord::answerFor(const std::string& entityType,
                                          const std::string& clientId,
                                          const std::string& fingerprint) const {
    bool settledOtherwise = false;
    for (const Json& entry : m_settled) {
        Json answer = entry.value("result", Json::object());
        if (answer.value("entity_type", "") != entityType ||
            answer.value("client_id", "") != clientId) {
            continue;
        }
        if (entry.value("fingerprint", "") != fingerprint) {
            settledOtherwise = true;
            continue;
        }
        if (answer["status"] == "applied") {
            answer["status"] = "applied_idempotent";
        }
        return answer;
    }
    if (settledOtherwise) {
        throw ApiError(409, "idempotency_conflict",
                       "This Idempotency-Key was used for another change of " + entityType + " " +
                           clientId);
    }
    return std::nullopt;
}

bool PushRecord::note(const std::string& fingerprint, const Json& result) {
    if (result.value("status", "") == "rejected_validation") {
        return false;
    }
    m_settled.push_back(Json{{"fingerprint", fingerprint}, {"result", result}});
    return true;
}

} // namespace norva::server
