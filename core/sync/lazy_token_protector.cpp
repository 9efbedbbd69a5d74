/*
 * Both calls go through protector(), which runs the factory when no protector is held yet and
 * keeps the result for later calls.
 */
#include "sync/lazy_token_protector.h"

namespace norva {

std::string LazyTokenProtector::protect(const std::string& token) {
    return protector().protect(token);
}

std::string LazyTokenProtector::unprotect(const std::string& stored) {
    return protector().unprotect(stored);
}

TokenProtector& LazyTokenProtector::protector() {
    if (!m_protector) {
        m_protector = m_make();
    }
    return *m_protector;
}

} // namespace norva
