/*
 * Answers resent changes from what a key has already settled, and gathers new results to be
 * written back with the old. Earlier entries stay parsed for look-up, while new ones are kept only
 * as text, which is why answerFor cannot see what note added.
 */
#include "push_record.h"

#include "api_error.h"
#include "spliced_json.h"

namespace norva::server {

PushRecord PushRecord::fromJson(const Json& stored) {
    PushRecord record;
    if (const auto settled = stored.find("settled");
        settled != stored.end() && settled->is_array()) {
        record.m_earlier = *settled;
    }
    return record;
}

std::string PushRecord::toText() const {
    std::string text;
    appendJson(text, m_earlier);
    if (!m_noted.empty()) {
        // Splices the new entries in before the closing bracket, without parsing them. With
        // earlier entries "[a]" and noted "b" the text becomes "[a,b]"; an empty "[]" takes no
        // comma and becomes "[b]".
        text.insert(text.size() - 1, m_earlier.empty() ? m_noted : "," + m_noted);
    }
    return "{\"settled\":" + text + "}";
}

std::optional<std::string> PushRecord::answerFor(const std::string& entityType,
                                                 const std::string& clientId,
                                                 const std::string& fingerprint) const {
    bool settledOtherwise = false;
    for (const Json& entry : m_earlier) {
        Json answer = entry.value("result", Json::object());
        if (answer.value("entity_type", "") != entityType ||
            answer.value("client_id", "") != clientId) {
            continue;
        }
        if (entry.value("fingerprint", "") != fingerprint) {
            // Another fingerprint does not end the search, since a later entry for the same entity
            // may still match. The conflict is raised only once none did.
            settledOtherwise = true;
            continue;
        }
        if (answer["status"] == "applied") {
            answer["status"] = "applied_idempotent";
        }
        return answer.dump();
    }
    if (settledOtherwise) {
        throw ApiError(409, "idempotency_conflict",
                       "This Idempotency-Key was used for another change of " + entityType + " " +
                           clientId);
    }
    return std::nullopt;
}

bool PushRecord::note(const std::string& fingerprint, std::string_view status,
                      std::string_view resultText) {
    if (status == "rejected_validation") {
        return false;
    }
    if (!m_noted.empty()) {
        m_noted += ',';
    }
    m_noted += "{\"fingerprint\":";
    appendJsonString(m_noted, fingerprint);
    m_noted += ",\"result\":";
    // Goes in unescaped, so it must already be valid JSON.
    m_noted += resultText;
    m_noted += '}';
    return true;
}

} // namespace norva::server
