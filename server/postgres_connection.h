#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace norva::server {

// A failed statement or connection, with the SQLSTATE code when the server
// sent one ("40001" for a serialization failure). The message is libpq's,
// which never repeats a password.
class PostgresError : public std::runtime_error {
public:
    PostgresError(const std::string& message, std::string sqlState)
        : std::runtime_error(message)
        , m_sqlState(std::move(sqlState)) {}

    const std::string& sqlState() const { return m_sqlState; }
    // The transaction lost against a concurrent one and may simply run again:
    // a serialization failure, a deadlock, or a unique key that a concurrent
    // transaction inserted after this one looked for it.
    bool isRetryable() const {
        return m_sqlState == "40001" || m_sqlState == "40P01" || m_sqlState == "23505";
    }

private:
    std::string m_sqlState;
};

// The rows of one statement, read as text.
class PostgresResult {
public:
    explicit PostgresResult(pg_result* result);

    int rows() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::optional<std::string> optionalText(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    bool boolean(int row, int column) const;

private:
    std::unique_ptr<pg_result, void (*)(pg_result*)> m_result;
};

// A statement's parameters in text form; nullopt is NULL.
using PostgresParameters = std::vector<std::optional<std::string>>;

// One libpq connection. Statements run through `run` are prepared on the
// connection the first time and kept for as long as it lives, so a request
// pays for parsing and planning only once per connection. A parameter that
// holds a NUL character is refused (PostgresError) before anything is sent.
class PostgresConnection {
public:
    explicit PostgresConnection(const std::string& conninfo);
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    ~PostgresConnection();

    PostgresResult run(const std::string& sql, const PostgresParameters& parameters = {});
    // Several statements without parameters, as one simple query.
    void runScript(const std::string& sql);

    // False once the server has gone away; such a connection is dropped.
    bool usable() const;

private:
    PostgresResult checked(pg_result* result);

    pg_conn* m_connection;
    std::unordered_map<std::string, std::string> m_preparedNames;
};

} // namespace norva::server
