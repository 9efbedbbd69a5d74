#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace norva::mini::desktop {

// One request word on a per-user local socket: the first process to claim
// the socket listens for the word; a later one that claims it hands the
// word over to the first instead, and is expected to end.
class LocalRequestChannel : public QObject {
    Q_OBJECT
public:
    // `request` is the word, `name` the socket.
    LocalRequestChannel(QString name, QByteArray request, QObject* parent = nullptr);

    enum class Claim {
        first,      // this process is the one instance and listens
        handedOver, // another instance runs and was sent the request
        unshared,   // no socket could be made: run alone, unreachable
    };
    Claim claim();

    // The socket name of this user's mini window, which takes "reload".
    static QString miniWindowName();

signals:
    void requested();

private:
    void readRequests();
    bool handOver() const;

    QString m_name;
    QByteArray m_request;
    QLocalServer m_server;
};

} // namespace norva::mini::desktop
