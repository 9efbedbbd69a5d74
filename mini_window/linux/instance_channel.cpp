#include "instance_channel.h"

#include "local_request.h"
#include "widgets/local_sockets.h"

#include <QLocalSocket>

namespace norva::mini::desktop {

namespace {

constexpr const char* reloadRequest = "reload\n";
// Requests are one short line; a peer that sends more is cut off.
constexpr qint64 longestRequest = 64;

} // namespace

InstanceChannel::InstanceChannel(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name)) {
    // Only the user's own programs may ask for a reload.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] { readRequests(); });
}

QString InstanceChannel::defaultName() {
    return userSocketName("NorvaMiniWnd");
}

InstanceChannel::Claim InstanceChannel::claim() {
    if (sendLocalRequest(m_name, reloadRequest)) {
        return Claim::handedOver;
    }
    if (m_server.listen(m_name)) {
        return Claim::first;
    }
    if (m_server.serverError() != QAbstractSocket::AddressInUseError) {
        return Claim::unshared;
    }
    // Two starts at once: the other one may have begun to listen in between.
    if (sendLocalRequest(m_name, reloadRequest)) {
        return Claim::handedOver;
    }
    // Nobody answers on the name: a socket file left by an instance that
    // died without cleaning up.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name) ? Claim::first : Claim::unshared;
}

void InstanceChannel::readRequests() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine(longestRequest).trimmed() == "reload") {
                    emit reloadRequested();
                }
            }
            if (socket->bytesAvailable() > longestRequest) {
                socket->abort();
            }
        });
    }
}

} // namespace norva::mini::desktop
