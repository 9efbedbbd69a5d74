#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

namespace norva::server {

// How many connections are open, in all and per client address, and whether
// one more may be: a few addresses cannot take every socket the server has.
// Used from one thread (the one that accepts and ends connections).
class ConnectionAdmission {
public:
    // Zero leaves that count without a cap.
    ConnectionAdmission(std::size_t maxInAll, std::size_t maxPerAddress)
        : m_maxInAll(maxInAll)
        , m_maxPerAddress(maxPerAddress) {}

    // Held for as long as an admitted connection is open.
    class Ticket {
    public:
        Ticket(ConnectionAdmission& admission, std::string address)
            : m_admission(admission)
            , m_address(std::move(address)) {}
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { m_admission.release(m_address); }

    private:
        ConnectionAdmission& m_admission;
        std::string m_address;
    };

    // A ticket when one more connection from `address` stays within the
    // caps, else none: the connection is to be closed at once.
    std::unique_ptr<Ticket> admit(const std::string& address);

    std::size_t open() const { return m_open; }

private:
    void release(const std::string& address);

    std::size_t m_maxInAll;
    std::size_t m_maxPerAddress;
    std::size_t m_open = 0;
    std::unordered_map<std::string, std::size_t> m_perAddress;
};

} // namespace norva::server
