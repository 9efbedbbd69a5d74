#include "local_request.h"

#include <QLocalSocket>

namespace norva::mini::desktop {

namespace {

// A listener that does not take the connection in this time is taken for
// gone; a live one on the same machine answers at once.
constexpr int answerTimeoutMs = 1000;

} // namespace

bool sendLocalRequest(const QString& name, const char* request) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(answerTimeoutMs)) {
        return false;
    }
    socket.write(request);
    const bool sent = socket.waitForBytesWritten(answerTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace norva::mini::desktop
