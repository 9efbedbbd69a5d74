/*
 * Carries snapshots out to the platform's widget and mini window, and routes back in. A
 * publication writes the shared file, starts the mini window or marks it as due, and only then
 * tells the host over the channel. Routes arrive in two ways: takePendingRoute collects one that
 * was left waiting, in a file or with the host, while bindRouteChannel passes on those that come
 * in while the app runs.
 */
#include "widgets/host.h"

#include "days/errors.h"
#include "days/text.h"
#include "engine/widgets_channel.h"
#include "widgets/shared_files.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <fstream>
#include <sstream>
#include <utility>

namespace norva {

namespace {

using engine::EncodableMap;
using engine::MethodResult;

#ifdef _WIN32
constexpr const char* miniWindowProgram = "norva_mini_window.exe";
#else
constexpr const char* miniWindowProgram = "norva_mini_window";
#endif

// No value means the file could not be opened; an empty string means it was read but held only
// blanks. takePendingRoute relies on the difference to decide whether to remove the file.
std::optional<std::string> readTrimmed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return trimmedText(text.str());
}

} // namespace

std::optional<std::filesystem::path> MiniWindowLauncher::miniWindowNextToExecutable() {
    const std::filesystem::path program =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
        miniWindowProgram;
    // With an error code the check does not throw: a path that cannot be examined counts as no
    // program, and launchOrRefresh then does nothing.
    std::error_code error;
    return std::filesystem::is_regular_file(program, error) ? std::optional(program) : std::nullopt;
}

bool MiniWindowLauncher::startDetached(const std::filesystem::path& program,
                                       const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    return QProcess::startDetached(QString::fromStdString(program.string()), list);
}

void MiniWindowLauncher::launchOrRefresh() const {
    const auto program = m_find();
    if (!program) {
        return;
    }
    try {
        m_start(*program, {});
    } catch (const std::exception&) {
        // The mini window is a convenience; the app goes on without it.
    }
}

PlatformWidgetHost::PlatformWidgetHost(engine::BinaryMessenger& messenger,
                                       std::optional<std::filesystem::path> sharedFolder,
                                       std::optional<std::filesystem::path> pendingRouteFile,
                                       MiniWindowLauncher miniWindow)
    : m_channel(messenger, channels::widgets::name)
    , m_sharedFolder(std::move(sharedFolder))
    , m_pendingRouteFile(std::move(pendingRouteFile))
    , m_miniWindow(std::move(miniWindow)) {}

QCoro::Task<void> PlatformWidgetHost::publish(WidgetSnapshot snapshot) {
    const std::string text = snapshot.encode();
    if (m_sharedFolder) {
        // Written before the mini window is started and the host is called, so both find the new
        // snapshot, and the file stays updated even if the host then refuses.
        replaceFileAtomically(*m_sharedFolder / widgetSnapshotFileName, text);
    }
    // Publications during a hold leave a single mark: three of them lead to one launch when the
    // hold is released.
    if (m_miniWindowHeld) {
        m_miniWindowDue = true;
    } else {
        m_miniWindow.launchOrRefresh();
    }
    // Built before the co_await: GCC 12 mishandles such initialisers inside
    // one.
    EncodableMap names;
    names.emplace_back(std::string("snapshot"), text);
    names.emplace_back(std::string("app_group"), std::string("group.dev.norva.norva"));
    names.emplace_back(std::string("storage_key"), std::string("norva.widget.snapshot"));
    names.emplace_back(std::string("prefs_name"), std::string("norva_widget"));
    auto publishing = m_channel.invoke(channels::widgets::publish, std::move(names));
    const MethodResult published = co_await std::move(publishing);
    // Only an error answer fails the publication; other kinds of result pass. By now the file is
    // written and the mini window handled, so the exception undoes neither.
    if (published.kind == MethodResult::Kind::error) {
        throw IoError("The host could not take the snapshot: " + published.error.code);
    }
    // The host's title and title bar follow the file; a host that cannot do
    // that is no failure of the publication.
    auto theming = m_channel.invoke(channels::widgets::updateWindowTheme);
    co_await std::move(theming);
}

// A route file given explicitly wins over the one in the shared folder. With neither,
// takePendingRoute goes straight to the host.
std::optional<std::filesystem::path> PlatformWidgetHost::pendingRoutePath() const {
    if (m_pendingRouteFile) {
        return m_pendingRouteFile;
    }
    return m_sharedFolder ? std::optional(*m_sharedFolder / pendingRouteFileName) : std::nullopt;
}

QCoro::Task<std::optional<std::string>> PlatformWidgetHost::takePendingRoute() {
    if (const auto file = pendingRoutePath()) {
        std::error_code error;
        if (std::filesystem::exists(*file, error)) {
            // An unreadable file stays; one that was read goes, even when blank.
            if (const auto text = readTrimmed(*file)) {
                // Removed as soon as it is read, so that the same route is not opened again on the
                // next call. A blank file goes too, and the host is asked instead.
                std::filesystem::remove(*file, error);
                if (!text->empty()) {
                    co_return text;
                }
            }
        }
    }
    auto asking = m_channel.invoke(channels::widgets::takePendingRoute);
    const MethodResult answer = co_await std::move(asking);
    // An error, an answer without text and an empty text all mean that no route is waiting.
    if (answer.kind == MethodResult::Kind::success && answer.value.text() &&
        !answer.value.text()->empty()) {
        co_return *answer.value.text();
    }
    co_return std::nullopt;
}

void PlatformWidgetHost::setRouteHandler(RouteHandler handler) {
    m_routeHandler = std::move(handler);
    bindRouteChannel();
}

void PlatformWidgetHost::setRouteRequestListener(RouteRequestListener listener) {
    m_routeRequestListener = std::move(listener);
    bindRouteChannel();
}

void PlatformWidgetHost::holdMiniWindow() {
    m_miniWindowHeld = true;
}

void PlatformWidgetHost::releaseMiniWindow() {
    m_miniWindowHeld = false;
    // The mark is cleared as it is read, so a second release without a new publication starts
    // nothing.
    if (std::exchange(m_miniWindowDue, false)) {
        m_miniWindow.launchOrRefresh();
    }
}

void PlatformWidgetHost::bindRouteChannel() {
    // Both setters come through here, so they can be called in either order, and clearing one
    // keeps the channel bound for the other. Only when both are empty is the handler taken off.
    if (!m_routeHandler && !m_routeRequestListener) {
        m_channel.setMethodCallHandler({});
        return;
    }
    m_channel.setMethodCallHandler([this](engine::MethodCall call) -> QCoro::Task<MethodResult> {
        if (call.method == channels::widgets::openRoute) {
            // The listener hears of every openRoute call, before the route is handled and even
            // when the call carries no text; the handler runs only with a text.
            if (m_routeRequestListener) {
                m_routeRequestListener();
            }
            if (m_routeHandler && call.arguments.text()) {
                const std::string route = *call.arguments.text();
                co_await m_routeHandler(route);
            }
        }
        // Sent after the route handler has finished; methods other than openRoute get the same
        // answer.
        co_return MethodResult::success();
    });
}

} // namespace norva
