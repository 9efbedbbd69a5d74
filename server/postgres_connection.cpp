/*
 * Wraps libpq so that failures surface as PostgresError and results are freed by their owner. run
 * prepares a statement on first use and then executes it by name; both steps, like runScript, pass
 * their result through checked, which hands it to a PostgresResult or clears it and throws. The
 * accessors convert text cells only when asked.
 */
#include "postgres_connection.h"

#include <charconv>
#include <libpq-fe.h>

namespace norva::server {

namespace {

// PostgreSQL's own code for a NUL in a text ("character not in repertoire").
constexpr const char* nulInTextState = "22021";

std::string sqlStateOf(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

std::string trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

} // namespace

PostgresResult::PostgresResult(pg_result* result)
    : m_result(result, PQclear) {}

int PostgresResult::rows() const {
    return PQntuples(m_result.get());
}

bool PostgresResult::isNull(int row, int column) const {
    return PQgetisnull(m_result.get(), row, column) != 0;
}

// A NULL cell comes back from libpq as an empty string, so only isNull or optionalText can tell
// the two apart.
std::string PostgresResult::text(int row, int column) const {
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

std::optional<std::string> PostgresResult::optionalText(int row, int column) const {
    return isNull(row, column) ? std::nullopt : std::optional(text(row, column));
}

// The whole cell must parse: "12" gives 12, while "12x", a NULL cell or a number beyond 64 bits
// throws. The empty SQLSTATE keeps isRetryable false.
std::int64_t PostgresResult::integer(int row, int column) const {
    const char* value = PQgetvalue(m_result.get(), row, column);
    const char* end = value + PQgetlength(m_result.get(), row, column);
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(value, end, number);
    if (error != std::errc() || stop != end) {
        throw PostgresError("The database gave a number that is not one", "");
    }
    return number;
}

bool PostgresResult::boolean(int row, int column) const {
    // The text form is "t" or "f"; a NULL cell starts with the terminating zero and so reads as
    // false.
    return PQgetvalue(m_result.get(), row, column)[0] == 't';
}

PostgresConnection::PostgresConnection(const std::string& conninfo)
    : m_connection(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(m_connection) != CONNECTION_OK) {
        // Copied before PQfinish frees the text. The destructor does not run when a constructor
        // throws, so the connection must be closed here.
        const std::string message = trimmed(PQerrorMessage(m_connection));
        PQfinish(m_connection);
        throw PostgresError("Cannot connect to the database: " + message, "");
    }
    // The server's own notices (such as "relation already exists, skipping")
    // are not the log's business.
    PQsetNoticeProcessor(
        m_connection, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(m_connection);
}

bool PostgresConnection::usable() const {
    return PQstatus(m_connection) == CONNECTION_OK;
}

// Takes ownership of the result. A null one counts as a fatal error, and its message then comes
// from the connection.
PostgresResult PostgresConnection::checked(pg_result* result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return PostgresResult(result);
    }
    // State and message are copied out before PQclear, which frees the strings they come from.
    const std::string state = sqlStateOf(result);
    const std::string message =
        trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection));
    PQclear(result);
    throw PostgresError(message.empty() ? "The database refused a statement" : message, state);
}

PostgresResult PostgresConnection::run(const std::string& sql,
                                       const PostgresParameters& parameters) {
    auto prepared = m_preparedNames.find(sql);
    if (prepared == m_preparedNames.end()) {
        // Names follow the map's size: "s0", then "s1". An entry is added only after the prepare
        // succeeds, so a failed statement is prepared again next time.
        const std::string name = "s" + std::to_string(m_preparedNames.size());
        checked(PQprepare(m_connection, name.c_str(), sql.c_str(), 0, nullptr));
        prepared = m_preparedNames.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const auto& parameter : parameters) {
        // libpq reads a text parameter up to its first NUL, whatever length
        // it is given, and PostgreSQL's texts cannot hold one: sent, such a
        // text would be cut short and could name another row.
        if (parameter && parameter->find('\0') != std::string::npos) {
            throw PostgresError("A text for the database holds a NUL character", nulInTextState);
        }
        // These pointers borrow from parameters, which outlives the call; a null pointer is sent
        // as SQL NULL.
        values.push_back(parameter ? parameter->c_str() : nullptr);
    }
    return checked(PQexecPrepared(m_connection, prepared->second.c_str(),
                                  static_cast<int>(values.size()), values.data(), nullptr, nullptr,
                                  0));
}

void PostgresConnection::runScript(const std::string& sql) {
    checked(PQexec(m_connection, sql.c_str()));
}

} // namespace norva::server
