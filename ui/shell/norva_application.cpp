/*
 * Builds the running app on an engine and loads its root view, and with a command-line flag also
 * quits by itself after a check. The constructor fixes the order: the services give the container
 * and the router, the models are built on those two, the models are lent to the QML engine, and
 * then the QML that uses them is loaded. After that, signals carry on the work: language and
 * appearance changes reach the translations and the theme, and application state changes reach the
 * deep links and the sync scheduler. Callbacks that wait for a frame depend on a view, which the
 * engine may not have.
 */
#include "shell/norva_application.h"

#include "days/civil_date.h"
#include "engine/view_controller.h"
#include "kit/icon_font.h"
#include "services/providers.h"
#include "sync/sync_status.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace norva {

namespace {

// Compares whole arguments, so "--self-test=1" does not count as "--self-test".
bool hasFlag(const std::vector<std::string>& arguments, const char* flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

AppLifecycleState lifecycleOf(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    // Leaves the switch for the shared return, so a state outside the listed ones also counts as
    // hidden.
    case Qt::ApplicationHidden:
        break;
    }
    return AppLifecycleState::hidden;
}

constexpr const char* rootView = "qrc:/Norva/qml/NorvaApp.qml";

} // namespace

NorvaApplication::NorvaApplication(engine::Engine& engine,
                                   const std::vector<std::string>& arguments,
                                   engine::BinaryMessenger& messenger)
    : QObject(&engine)
    , m_engine(engine)
    , m_services(std::make_unique<AppServices>(AppStartOptions{arguments, messenger})) {
    // The models below keep plain references to this router. Members are destroyed in reverse
    // order of declaration, so the models go before this pointer does.
    m_router = m_services->container().read(routerProvider);
    m_services->syncOnColdLaunch();

    m_displayState = std::make_unique<DisplayState>(m_services->container(), deviceNorvaLocales());
    m_theme = std::make_unique<ThemeModel>(m_displayState->brightness());
    // Called once by hand, because the signal connected next reports later changes alone.
    followLanguage();
    connect(m_displayState.get(), &DisplayState::languageChanged, this,
            &NorvaApplication::followLanguage);
    connect(m_displayState.get(), &DisplayState::appearanceChanged, this,
            [this] { m_theme->setBrightness(m_displayState->brightness()); });
    m_currentDate = std::make_unique<CurrentDate>(m_services->container(), &CivilDate::today);
    m_routerModel = std::make_unique<RouterModel>(*m_router);
    m_shellModel = std::make_unique<ShellModel>(*m_router);
    // The context holds references, so the date and the language it names must exist before it and
    // stay in place while screens use it.
    m_screenContext = std::make_unique<ScreenContext>(
        ScreenContext{m_services->container(), m_displayState->shownLanguage(), *m_currentDate});
    QQmlEngine& qml = engine.qmlEngine();
    m_displayState->lendTo(qml);
    m_theme->lendTo(qml);
    m_routerModel->lendTo(qml);
    m_shellModel->lendTo(qml);
    m_screenContext->lendTo(qml);
    m_menuChannel = std::make_unique<MacosMenuChannel>(messenger, *m_router);
    m_menuChannel->listen();

    engine::ViewController* view = engine.viewController();
    // The publisher's address is captured, not a copy. It belongs to the services, which are
    // declared before m_deepLink and so are destroyed after it.
    m_deepLink = std::make_unique<WidgetDeepLink>(
        m_services->widgetHost(), *m_router,
        [publisher = &m_services->publisher()]() -> QCoro::Task<void> {
            co_await publisher->published(WidgetPublisher::Reason::foreground);
        });
    // Without a view the callback is dropped, as there is no frame to wait for.
    m_deepLink->attach([view](std::function<void()> callback) {
        if (view) {
            view->onNextFrame(std::move(callback));
        }
    });
    connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { m_deepLink->lifecycleChanged(lifecycleOf(state)); });
    // The signal connected below tells of changes and not of the present state, so the state at
    // start is handed over first.
    m_services->syncScheduler().setInFront(QGuiApplication::applicationState() ==
                                           Qt::ApplicationActive);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                m_services->syncScheduler().setInFront(state == Qt::ApplicationActive);
            });

    const bool selfTest = hasFlag(arguments, "--self-test");
    // Connected before the root view loads, so that warnings from that load are counted too.
    if (selfTest) {
        // A binding that fails while a screen loads fails the self-test.
        connect(&engine.qmlEngine(), &QQmlEngine::warnings, this,
                [this](const QList<QQmlError>& warnings) {
                    for (const QQmlError& warning : warnings) {
                        std::fprintf(stderr, "self-test: %s\n", qPrintable(warning.toString()));
                    }
                    // Counts the warnings and not the signals: one signal with three warnings adds
                    // 3.
                    m_selfTestWarnings += warnings.size();
                });
    }

    loadIconFont(engine.project().assetsFolder);
    QQuickItem* root = loadRootView();
    if (view) {
        view->setRootItem(root);
    }

    if (selfTest && !loadEveryScreen()) {
        throw StateError("A screen of the app does not load");
    }
    // With both flags given the self-test wins, since its flag is what is passed on.
    if (selfTest || hasFlag(arguments, "--quit-after-first-frame")) {
        quitAfterFirstFrame(selfTest);
    }
    if (view) {
        // The card starts once the app's own first frame is on screen: its
        // start would take the processor from that frame.
        m_services->widgetHost().holdMiniWindow();
        // The frame may come after the app is gone. The guarded pointer is null by then, and the
        // callback does nothing.
        view->onNextFrame([app = QPointer(this)] {
            if (app) {
                app->m_services->widgetHost().releaseMiniWindow();
            }
        });
    }
}

NorvaApplication::~NorvaApplication() = default;

void NorvaApplication::followLanguage() {
    // The translators must change first: retranslate evaluates the bindings again, and they would
    // otherwise pick up the old language.
    m_toolkitTranslations.follow(m_displayState->texts());
    // The built-in controls' own texts are bound to the translators.
    m_engine.qmlEngine().retranslate();
}

QQuickItem* NorvaApplication::loadRootView() {
    QQmlEngine& qml = m_engine.qmlEngine();
    qml.addImportPath(QStringLiteral("qrc:/"));
    // A qrc address loads synchronously, so the component can create its object on the next line
    // without waiting for a status change.
    QQmlComponent component(&qml, QUrl(QString::fromLatin1(rootView)));
    QObject* made = component.create();
    auto* root = qobject_cast<QQuickItem*>(made);
    // Covers both a failed creation, where made is null and the delete does nothing, and a root
    // object that is not a visual item.
    if (!root) {
        delete made;
        throw StateError("The root view does not load: " + component.errorString().toStdString());
    }
    // Keeps the QML engine's garbage collector from deleting the item.
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    return root;
}

bool NorvaApplication::loadEveryScreen() {
    QQmlEngine& qml = m_engine.qmlEngine();
    bool loaded = true;
    for (const ScreenPage& screen : screenPages) {
        const QString page = QString::fromUtf8(screen.url.data(), qsizetype(screen.url.size()));
        QQmlComponent component(&qml, QUrl(page));
        // Every screen gets the same route, the first page of "/", whatever its own location would
        // be.
        const QVariantMap route = RouterModel::pageMap(Router::pagesFor("/").front());
        // The object lives for one turn of the loop. A failure is noted and the loop goes on, so
        // one run names every screen that does not load.
        std::unique_ptr<QObject> made(component.createWithInitialProperties({{"route", route}}));
        if (!made) {
            std::fprintf(stderr, "self-test: %s does not load: %s\n", qPrintable(page),
                         qPrintable(component.errorString()));
            loaded = false;
        }
    }
    return loaded;
}

void NorvaApplication::quitAfterFirstFrame(bool selfTest) {
    engine::ViewController* view = m_engine.viewController();
    // No frame will ever come without a view. The self-test can still pass, as its screens were
    // loaded before this call, while a wait for the first frame has failed.
    if (!view) {
        QCoreApplication::exit(selfTest ? 0 : 1);
        return;
    }
    view->onNextFrame([this, selfTest] {
        std::printf(selfTest ? "self-test: every screen loaded\n" : "first frame\n");
        // Pushes the line out now, so that a reader on a pipe sees it before the process ends.
        std::fflush(stdout);
        if (!selfTest) {
            QCoreApplication::exit(0);
            return;
        }
        // The self-test ends once the start-up work has ended too, so that
        // nothing is left half done.
        auto* settling = new QTimer(this);
        // Looks every 10 ms, reading the sync state afresh each time. Both conditions must hold in
        // the same look: no sync running and the services idle.
        connect(settling, &QTimer::timeout, this, [this, settling] {
            const SyncViewKind kind =
                m_services->container().read(syncControllerProvider)->view().kind;
            if (kind != SyncViewKind::syncing && m_services->idle()) {
                settling->stop();
                // Warnings that came in while the app settled count as well; a single one makes
                // the exit code 1.
                QCoreApplication::exit(m_selfTestWarnings == 0 ? 0 : 1);
            }
        });
        settling->start(10);
    });
}

} // namespace norva
