#pragma once

#include <QByteArray>
#include <QString>
#include <unistd.h>

namespace norva {

// Linux desktop only: on Windows the programs meet through window messages.
//
// The desktop mini window asks the running app to open what it shows by
// connecting here and sending the request; the route itself travels in the
// pending-route file.
inline constexpr const char* openRequestSocketName = "NorvaOpenRequest";
inline constexpr const char* openRequestMessage = "open\n";

// Where a local socket of this user's desktop programs lives: in the
// session's runtime folder, which only the user can enter; without one, in
// the temporary folder under a name that carries the user id, so that two
// users never meet on one socket.
inline QString userSocketName(const char* name) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return QString::fromLocal8Bit(runtime) + '/' + QString::fromLatin1(name);
    }
    return QString::fromLatin1(name) + '-' + QString::number(getuid());
}

} // namespace norva
