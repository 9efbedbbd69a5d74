/*
 * Asks portalPrefersDark for the colour scheme of a fake settings portal on a private D-Bus
 * daemon, so the answers don't depend on the desktop the tests run on. The fixture starts the
 * daemon, connects a client from the test thread and keeps a second thread to answer for the fake.
 * A test publishes a fake through serve, asks through the client and compares the optional answer.
 * The order in serve matters: the fake changes threads before it is put on the bus.
 */
#include "system_facts.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QProcess>
#include <QThread>

namespace norva::mini::desktop {
namespace {

// The settings part of a desktop portal, answering a fixed colour scheme;
// an older one knows only Read, which wraps the value twice.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    FakePortal(QVariant scheme, bool hasReadOne)
        : m_scheme(std::move(scheme))
        , m_hasReadOne(hasReadOne) {}

public slots:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        // sendErrorReply marks the call as answered, so the empty value returned after it is not
        // sent as a second reply.
        if (!m_hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No ReadOne here"));
            return {};
        }
        return QDBusVariant(valueOf(nameSpace, key));
    }
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        // With a scheme of 1 the reply is a variant holding a variant holding 1, so a reader has
        // to unwrap one level more than for ReadOne.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(valueOf(nameSpace, key))));
    }

private:
    QVariant valueOf(const QString& nameSpace, const QString& key) {
        if (nameSpace != QStringLiteral("org.freedesktop.appearance") ||
            key != QStringLiteral("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), key);
        }
        return m_scheme;
    }

    QVariant m_scheme;
    bool m_hasReadOne;
};

// A private message bus, with the portal served from a thread of its own so
// that the blocking read in this thread gets its answer.
class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted());
        // The address comes on standard output; reading the line before there is output would give
        // an empty address.
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine().trimmed());
        // Held by pointer because QDBusConnection has no default constructor and the address is
        // known only now.
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("portal-test-client")));
        ASSERT_TRUE(client->isConnected());
        serverThread.start();
    }

    void TearDown() override {
        if (portal) {
            QMetaObject::invokeMethod(
                portal.get(), [] {}, Qt::BlockingQueuedConnection);
            portal->moveToThread(QThread::currentThread());
        }
        serverThread.quit();
        serverThread.wait();
        // Qt keeps connections by name for the whole process. Without this the next test would get
        // the old connection, to a daemon that is gone, instead of one to its own.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-test-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-test-server"));
        daemon.kill();
        daemon.waitForFinished();
    }

    void serve(QVariant scheme, bool hasReadOne) {
        portal = std::make_unique<FakePortal>(std::move(scheme), hasReadOne);
        // Slots run in the thread their object lives in. Left in the test thread, the fake could
        // not answer while that thread is blocked in the read.
        portal->moveToThread(&serverThread);
        QDBusConnection server =
            QDBusConnection::connectToBus(address, QStringLiteral("portal-test-server"));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                          portal.get(), QDBusConnection::ExportAllSlots));
    }

    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> client;
    QThread serverThread;
    std::unique_ptr<FakePortal> portal;
};

TEST_F(PortalTest, ReadsTheColourScheme) {
    struct Case {
        QVariant scheme;
        bool hasReadOne;
        // No value means that no usable answer came, which is kept apart from a plain "not dark".
        std::optional<bool> dark;
    };
    // Only 1 counts as dark; 0 and 2 give false. The rows without ReadOne must get the same
    // answers through Read, and a scheme that is text instead of a number gives none.
    const Case cases[] = {
        {QVariant::fromValue(1u), true, true},
        {QVariant::fromValue(0u), true, false},
        {QVariant::fromValue(2u), true, false},
        {QVariant::fromValue(1u), false, true},
        {QVariant::fromValue(2u), false, false},
        {QVariant(QStringLiteral("dark")), true, std::nullopt},
    };
    for (const Case& c : cases) {
        serve(c.scheme, c.hasReadOne);
        EXPECT_EQ(portalPrefersDark(*client), c.dark) << c.scheme.toString().toStdString();
        // The name is in use, so this returns the connection serve made. The path has to be freed,
        // because registerObject refuses one that already has an object and the next row would
        // fail.
        QDBusConnection::connectToBus(address, QStringLiteral("portal-test-server"))
            .unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
}

TEST_F(PortalTest, HasNoAnswerWithoutAPortal) {
    // Here the bus is up but nobody owns the portal's name; in the line below the connection
    // itself was never made.
    EXPECT_EQ(portalPrefersDark(*client), std::nullopt);
    EXPECT_EQ(portalPrefersDark(QDBusConnection(QStringLiteral("never-connected"))), std::nullopt);
}

} // namespace
} // namespace norva::mini::desktop

#include "system_facts_test.moc"
