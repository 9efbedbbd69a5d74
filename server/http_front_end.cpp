#include "http_front_end.h"

#include "connection_admission.h"

#include <algorithm>
#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <csignal>
#include <cstdint>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>
#include <type_traits>

namespace norva::server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using TlsStream = asio::ssl::stream<beast::tcp_stream>;

// Failures come back as values: a connection that fails just ends.
constexpr auto asValues = asio::as_tuple(asio::use_awaitable);

// A client that leaves Nagle's algorithm on holds back the rest of a request
// until its first part is acknowledged, and a delayed ACK makes that wait
// about 40 ms on every request of a kept-alive connection. The kernel drops
// out of quick-ACK mode by itself, hence before each read.
void acknowledgeAtOnce(beast::tcp_stream& transport) {
#ifdef TCP_QUICKACK
    const int on = 1;
    ::setsockopt(transport.socket().native_handle(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
}

HttpRequest headOf(const http::request_parser<http::string_body>& parser,
                   const std::string& remoteAddress) {
    const auto& message = parser.get();
    HttpRequest head;
    head.method = std::string(message.method_string());
    head.remoteAddress = remoteAddress;
    for (const auto& field : message) {
        head.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    if (!head.setTarget(message.target())) {
        head.target = std::string(message.target());
    }
    return head;
}

std::string_view textOf(const beast::flat_buffer& buffer) {
    return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

// The head as sent, line by line, for one whose Content-Length Beast would
// not read: a length past any number is to be answered as a body too large,
// as lengths over the cap are.
HttpRequest headOfText(std::string_view text, const std::string& remoteAddress) {
    HttpRequest head;
    head.remoteAddress = remoteAddress;
    text = text.substr(0, text.find("\r\n\r\n"));
    const std::size_t lineEnd = text.find("\r\n");
    const std::string_view line = text.substr(0, lineEnd);
    const std::size_t space = line.find(' ');
    head.method = std::string(line.substr(0, space));
    if (space != std::string_view::npos) {
        const std::string_view target = line.substr(space + 1);
        head.setTarget(target.substr(0, target.find(' ')));
    }
    std::string_view rest = lineEnd == std::string_view::npos ? "" : text.substr(lineEnd + 2);
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view field = rest.substr(0, end);
        const std::size_t colon = field.find(':');
        if (colon != std::string_view::npos) {
            std::string_view value = field.substr(colon + 1);
            value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
            value = value.substr(0, value.find_last_not_of(" \t") + 1);
            head.headers.emplace_back(std::string(field.substr(0, colon)), std::string(value));
        }
        rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    }
    return head;
}

// The answer as it goes on the wire, with the connection headers the server
// has always sent: `keepAlive` is the Keep-Alive header of a connection that
// stays open.
http::response<http::string_body> messageOf(HttpResponse response, bool head, bool last,
                                            const std::string& keepAlive) {
    http::response<http::string_body> message;
    message.version(11);
    message.result(static_cast<unsigned>(response.status));
    for (const auto& [name, value] : response.headers) {
        message.insert(name, value);
    }
    if (!response.contentType.empty()) {
        message.set(http::field::content_type, response.contentType);
    }
    message.keep_alive(!last);
    if (!last) {
        message.set(http::field::keep_alive, keepAlive);
    }
    message.content_length(response.body.size());
    if (head) {
        message.set(http::field::accept_ranges, "bytes");
    } else {
        message.body() = std::move(response.body);
    }
    return message;
}

} // namespace

class HttpFrontEnd::Serving {
public:
    Serving(HttpApi& api, int workers, FrontEndLimits limits)
        : m_api(api)
        , m_limits(limits)
        , m_io(1)
        , m_workers(static_cast<std::size_t>(workers))
        , m_acceptor(m_io)
        , m_signals(m_io, SIGINT, SIGTERM)
        , m_admission(limits.maxConnections, limits.maxConnectionsPerAddress)
        , m_keepAlive(
              "timeout=" +
              std::to_string(std::chrono::ceil<std::chrono::seconds>(limits.idleTime).count()) +
              ", max=" + std::to_string(limits.requestsPerConnection)) {}

    void listen(const std::string& host, int port) {
        boost::system::error_code error;
        const auto found =
            tcp::resolver(m_io).resolve(host, std::to_string(port), tcp::resolver::passive, error);
        if (error || found.empty()) {
            throw std::runtime_error("Cannot listen on " + host + ":" + std::to_string(port));
        }
        const tcp::endpoint endpoint = *found.begin();
        m_acceptor.open(endpoint.protocol(), error);
        if (!error) {
            m_acceptor.set_option(tcp::acceptor::reuse_address(true), error);
            m_acceptor.bind(endpoint, error);
        }
        if (!error) {
            m_acceptor.listen(asio::socket_base::max_listen_connections, error);
        }
        if (error) {
            throw std::runtime_error("Cannot listen on " + host + ":" + std::to_string(port));
        }
    }

    void useTls(const TlsFiles& files) {
        m_tls.emplace(asio::ssl::context::tls_server);
        m_tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1 | asio::ssl::context::no_compression);
        boost::system::error_code error;
        m_tls->use_certificate_chain_file(files.certificate.string(), error);
        if (!error) {
            m_tls->use_private_key_file(files.key.string(), asio::ssl::context::pem, error);
        }
        if (error || SSL_CTX_check_private_key(m_tls->native_handle()) != 1) {
            throw std::runtime_error("The TLS certificate or key cannot be loaded");
        }
    }

    int port() const { return m_acceptor.local_endpoint().port(); }

    void run() {
        m_signals.async_wait([this](const boost::system::error_code& error, int) {
            if (!error) {
                stop();
            }
        });
        asio::co_spawn(m_io, accept(), asio::detached);
        m_io.run();
        m_workers.join();
    }

private:
    // An open connection as stopping sees it: one that waits for a request
    // is ended, one with a request under way is let finish.
    struct OpenConnection {
        beast::tcp_stream* transport;
        bool waiting = true;
    };

    // Removes a connection from m_open when it ends, however it ends.
    class Presence {
    public:
        Presence(std::list<OpenConnection>& open, beast::tcp_stream& transport)
            : m_open(open)
            , m_at(open.insert(open.end(), OpenConnection{&transport})) {}
        Presence(const Presence&) = delete;
        Presence& operator=(const Presence&) = delete;
        ~Presence() { m_open.erase(m_at); }
        void setWaiting(bool waiting) { m_at->waiting = waiting; }

    private:
        std::list<OpenConnection>& m_open;
        std::list<OpenConnection>::iterator m_at;
    };

    void stop() {
        m_stopping = true;
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
        for (const OpenConnection& open : m_open) {
            if (open.waiting) {
                open.transport->cancel();
            }
        }
    }

    asio::awaitable<void> accept() {
        asio::steady_timer pause(m_io);
        while (!m_stopping) {
            auto [error, socket] = co_await m_acceptor.async_accept(asValues);
            if (m_stopping) {
                break;
            }
            if (error) {
                // Out of file descriptors, most likely: the connections that
                // end meanwhile make room.
                pause.expires_after(std::chrono::milliseconds(50));
                co_await pause.async_wait(asValues);
                continue;
            }
            boost::system::error_code unknown;
            const std::string address = socket.remote_endpoint(unknown).address().to_string();
            auto ticket = m_admission.admit(address);
            if (unknown || !ticket) {
                socket.close(unknown);
                continue;
            }
            socket.set_option(tcp::no_delay(true), unknown);
            asio::co_spawn(m_io, connection(std::move(socket), std::move(ticket), address),
                           asio::detached);
        }
    }

    asio::awaitable<void>
    connection(tcp::socket socket,
               // Held until the connection ends.
               [[maybe_unused]] std::unique_ptr<ConnectionAdmission::Ticket> ticket,
               std::string address) {
        if (m_tls) {
            TlsStream stream(beast::tcp_stream(std::move(socket)), *m_tls);
            co_await serve(stream, address);
        } else {
            beast::tcp_stream stream(std::move(socket));
            co_await serve(stream, address);
        }
    }

    template <typename Stream>
    asio::awaitable<void> serve(Stream& stream, const std::string& address) {
        constexpr bool secure = std::is_same_v<Stream, TlsStream>;
        beast::tcp_stream& transport = beast::get_lowest_layer(stream);
        Presence presence(m_open, transport);
        const Clock::time_point accepted = Clock::now();
        transport.expires_at(accepted + m_limits.requestTime);
        if constexpr (secure) {
            auto [error] =
                co_await stream.async_handshake(asio::ssl::stream_base::server, asValues);
            if (error) {
                co_return;
            }
        }
        // Big enough for a head at its cap; allocated once a request's first
        // byte is there, and given back between requests.
        beast::flat_buffer buffer(m_limits.headBytes + 16 * 1024);
        for (int served = 0; served < m_limits.requestsPerConnection && !m_stopping; ++served) {
            presence.setWaiting(true);
            Clock::time_point started = accepted;
            if (buffer.size() == 0) {
                if (served > 0) {
                    transport.expires_after(m_limits.idleTime);
                }
                char first = 0;
                acknowledgeAtOnce(transport);
                auto [error, read] =
                    co_await stream.async_read_some(asio::buffer(&first, 1), asValues);
                if (error) {
                    break;
                }
                buffer.commit(asio::buffer_copy(buffer.prepare(1), asio::buffer(&first, read)));
            }
            presence.setWaiting(false);
            if (served > 0) {
                started = Clock::now();
            }
            transport.expires_at(started + m_limits.requestTime);
            const std::optional<bool> keptAlive =
                co_await exchange(stream, buffer, address, served);
            if (!keptAlive || !*keptAlive) {
                break;
            }
            if (buffer.size() == 0) {
                buffer.shrink_to_fit();
            }
        }
        co_await close(stream);
    }

    // Reads one request and answers it. None when the connection is to end
    // at once (its client went, or the request was cut off unanswered), else
    // whether it stays open for another request.
    template <typename Stream>
    asio::awaitable<std::optional<bool>> exchange(Stream& stream, beast::flat_buffer& buffer,
                                                  const std::string& address, int served) {
        beast::tcp_stream& transport = beast::get_lowest_layer(stream);
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(m_limits.headBytes));
        // The body's cap is the routes' to answer, after the head: a length
        // over it is refused like any other head.
        parser.body_limit(boost::none);
        // The head is read whole before Beast parses it, so that one it
        // refuses is still there to answer.
        std::size_t headEnd = std::string_view::npos;
        // Where the search for the head's end goes on: a client that sends a
        // byte at a time does not make each read search the head again.
        std::size_t searched = 0;
        while ((headEnd = textOf(buffer).find("\r\n\r\n", searched)) == std::string_view::npos) {
            searched = buffer.size() < 3 ? 0 : buffer.size() - 3;
            if (buffer.size() >= m_limits.headBytes) {
                HttpResponse tooLarge = HttpApi::unreadable(headOfText(textOf(buffer), address));
                co_return co_await answer(stream, std::move(tooLarge), false, true);
            }
            acknowledgeAtOnce(transport);
            auto [error, read] =
                co_await stream.async_read_some(buffer.prepare(std::min<std::size_t>(
                                                    16 * 1024, m_limits.headBytes - buffer.size())),
                                                asValues);
            if (error) {
                co_return std::nullopt;
            }
            buffer.commit(read);
        }
        const std::size_t headBytes = headEnd + 4;
        boost::system::error_code headError;
        parser.put(asio::buffer(buffer.data().data(), headBytes), headError);
        if (headError || !parser.is_header_done()) {
            HttpRequest partial = headOfText(textOf(buffer).substr(0, headBytes), address);
            if (headError == http::error::bad_content_length) {
                if (auto refusal = m_api.refusalOfHead(partial)) {
                    co_return co_await answer(stream, std::move(*refusal), false, true);
                }
            }
            HttpResponse unreadable = HttpApi::unreadable(partial);
            co_return co_await answer(stream, std::move(unreadable), false, true);
        }
        buffer.consume(headBytes);
        HttpRequest request = headOf(parser, address);
        const bool headOnly = request.method == "HEAD";
        if (request.path.empty()) {
            HttpResponse unreadable = HttpApi::unreadable(request);
            co_return co_await answer(stream, std::move(unreadable), headOnly, true);
        }
        if (auto refusal = m_api.refusalOfHead(request)) {
            co_return co_await answer(stream, std::move(*refusal), headOnly, true);
        }
        if (beast::iequals(parser.get()[http::field::expect], "100-continue")) {
            http::response<http::empty_body> goOn(http::status::continue_, 11);
            auto [error, written] = co_await http::async_write(stream, goOn, asValues);
            if (error) {
                co_return std::nullopt;
            }
        }
        parser.body_limit(HttpApi::maxBodyBytes);
        std::size_t requestBytes = headBytes;
        while (!parser.is_done()) {
            acknowledgeAtOnce(transport);
            auto [error, read] = co_await http::async_read_some(stream, buffer, parser, asValues);
            requestBytes += read;
            if (error || requestBytes > m_limits.totalBytes) {
                HttpResponse refusal =
                    HttpApi::refusalOfBody(request, error == http::error::body_limit);
                co_return co_await answer(stream, std::move(refusal), headOnly, true);
            }
        }
        const bool keepAlive = parser.get().keep_alive();
        request.body = std::move(parser.get().body());
        HttpResponse response = co_await asio::co_spawn(
            m_workers,
            [this, &request]() -> asio::awaitable<HttpResponse> {
                co_return m_api.answer(request);
            },
            asio::use_awaitable);
        const bool last = !keepAlive || m_stopping || response.endsConnection ||
                          served + 1 == m_limits.requestsPerConnection;
        co_return co_await answer(stream, std::move(response), headOnly, last);
    }

    // Writes `response`, each write within its time. None when the
    // connection is to end at once, else whether it stays open.
    template <typename Stream>
    asio::awaitable<std::optional<bool>> answer(Stream& stream, HttpResponse response,
                                                bool headOnly, bool last) {
        beast::tcp_stream& transport = beast::get_lowest_layer(stream);
        const bool lingers = response.endsConnection;
        last = last || lingers;
        auto message = messageOf(std::move(response), headOnly, last, m_keepAlive);
        http::serializer<false, http::string_body> serializer(message);
        while (!serializer.is_done()) {
            transport.expires_after(m_limits.writeTime);
            auto [error, written] = co_await http::async_write_some(stream, serializer, asValues);
            if (error) {
                co_return std::nullopt;
            }
        }
        if (lingers) {
            co_await linger(transport);
            co_return std::nullopt;
        }
        co_return !last;
    }

    // A connection refused with part of its request unread: while the client
    // still sends the rest, closing at once would reset the connection and
    // lose the answer on its way. So the sending side is closed first and
    // what arrives is read and dropped, for a short time only.
    asio::awaitable<void> linger(beast::tcp_stream& transport) {
        boost::system::error_code ignored;
        transport.socket().shutdown(tcp::socket::shutdown_send, ignored);
        transport.expires_after(std::chrono::seconds(2));
        for (;;) {
            auto [error, read] =
                co_await transport.async_read_some(asio::buffer(m_dropped), asValues);
            if (error) {
                co_return;
            }
        }
    }

    template <typename Stream>
    asio::awaitable<void> close(Stream& stream) {
        beast::tcp_stream& transport = beast::get_lowest_layer(stream);
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The client's close_notify in answer to ours is waited for a
            // short time only; it fails or not, the connection ends.
            if (transport.socket().is_open()) {
                transport.expires_after(std::chrono::seconds(1));
                co_await stream.async_shutdown(asValues);
            }
        }
        boost::system::error_code ignored;
        transport.socket().shutdown(tcp::socket::shutdown_both, ignored);
        transport.socket().close(ignored);
    }

    HttpApi& m_api;
    FrontEndLimits m_limits;
    asio::io_context m_io;
    asio::thread_pool m_workers;
    tcp::acceptor m_acceptor;
    asio::signal_set m_signals;
    std::optional<asio::ssl::context> m_tls;
    ConnectionAdmission m_admission;
    std::list<OpenConnection> m_open;
    std::string m_keepAlive;
    bool m_stopping = false;
    // Where lingering connections read what they drop; only the one thread
    // reads into it.
    std::array<char, 16 * 1024> m_dropped{};
};

HttpFrontEnd::HttpFrontEnd(HttpApi& api, const std::string& host, int port, int workers,
                           const std::optional<TlsFiles>& tls, FrontEndLimits limits)
    : m_serving(std::make_unique<Serving>(api, workers, limits)) {
    if (tls) {
        m_serving->useTls(*tls);
    }
    m_serving->listen(host, port);
}

HttpFrontEnd::~HttpFrontEnd() = default;

int HttpFrontEnd::port() const {
    return m_serving->port();
}

void HttpFrontEnd::run() {
    m_serving->run();
}

} // namespace norva::server
