/*
 * Admits or refuses connections by count; a ticket's destructor gives its place back through
 * release.
 */
#include "connection_admission.h"

namespace norva::server {

std::unique_ptr<ConnectionAdmission::Ticket>
ConnectionAdmission::admit(const std::string& address) {
    std::size_t& fromAddress = m_perAddress[address];
    if ((m_maxInAll != 0 && m_open >= m_maxInAll) ||
        (m_maxPerAddress != 0 && fromAddress >= m_maxPerAddress)) {
        // The lookup above inserts a zero for an unseen address; left there, refused addresses
        // would grow the map.
        if (fromAddress == 0) {
            m_perAddress.erase(address);
        }
        return nullptr;
    }
    ++fromAddress;
    ++m_open;
    return std::make_unique<Ticket>(*this, address);
}

void ConnectionAdmission::release(const std::string& address) {
    --m_open;
    const auto found = m_perAddress.find(address);
    if (found != m_perAddress.end() && --found->second == 0) {
        m_perAddress.erase(found);
    }
}

} // namespace norva::server
