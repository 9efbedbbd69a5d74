#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace norva::mini::desktop {

// The one running mini window of the user listens on a local socket; a later
// start hands over to it by asking it to reload, and ends.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QString name, QObject* parent = nullptr);

    enum class Claim {
        first,      // this process is the one instance and listens
        handedOver, // another instance runs and was asked to reload
        unshared,   // no socket could be made: run alone, unreachable
    };
    Claim claim();

    // The socket name of this user's mini window.
    static QString defaultName();

signals:
    void reloadRequested();

private:
    void readRequests();

    QString m_name;
    QLocalServer m_server;
};

} // namespace norva::mini::desktop
