#include "local_request_channel.h"

#include "local_request.h"
#include "local_sockets.h"

#include <QLocalSocket>

namespace norva::mini::desktop {

namespace {

// Requests are one short line; a peer that sends more is cut off.
constexpr qint64 longestRequest = 64;

} // namespace

LocalRequestChannel::LocalRequestChannel(QString name, QByteArray request, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_request(std::move(request)) {
    // Only the user's own programs may ask.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] { readRequests(); });
}

QString LocalRequestChannel::miniWindowName() {
    return userSocketName("NorvaMiniWnd");
}

bool LocalRequestChannel::handOver() const {
    return sendLocalRequest(m_name, (m_request + '\n').constData());
}

LocalRequestChannel::Claim LocalRequestChannel::claim() {
    if (handOver()) {
        return Claim::handedOver;
    }
    if (m_server.listen(m_name)) {
        return Claim::first;
    }
    if (m_server.serverError() != QAbstractSocket::AddressInUseError) {
        return Claim::unshared;
    }
    // Two starts at once: the other one may have begun to listen in between.
    if (handOver()) {
        return Claim::handedOver;
    }
    // Nobody answers on the name: a socket file left by an instance that
    // died without cleaning up.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name) ? Claim::first : Claim::unshared;
}

void LocalRequestChannel::readRequests() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine(longestRequest).trimmed() == m_request) {
                    emit requested();
                }
            }
            if (socket->bytesAvailable() > longestRequest) {
                socket->abort();
            }
        });
    }
}

} // namespace norva::mini::desktop
