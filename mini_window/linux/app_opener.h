#pragma once

#include <QString>
#include <optional>

namespace norva::mini::desktop {

// Opens the app on the day the card shows: the snapshot's link goes to the
// pending-route file, then the running app is asked to take it, or the app
// is started when none runs.
class AppOpener {
public:
    // `programFolder` holds the app's program "norva"; `appSocket` is where
    // a running app listens.
    AppOpener(std::optional<QString> sharedFolder, QString programFolder, QString appSocket);

    // The app's program beside the running mini window, at its usual socket.
    static AppOpener nextToThisProgram(std::optional<QString> sharedFolder);

    void open() const;

private:
    std::optional<QString> m_sharedFolder;
    QString m_programFolder;
    QString m_appSocket;
};

} // namespace norva::mini::desktop
