#include "support/app_qml_window.h"

#include "days/civil_date.h"
#include "days/errors.h"
#include "kit/icon_font.h"
#include "services/providers.h"
#include "support/app_start_options.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <QQmlComponent>
#include <QSet>
#include <QtMath>

namespace norva::testing {

namespace {

// Delegates and popup items hang in the visual tree, not always among the
// object children: both are searched. With `shownOnly`, hidden items and
// all below them are passed over.
QQuickItem* findIn(QObject* object, const QString& name, QSet<QObject*>& seen, bool shownOnly) {
    if (!object || seen.contains(object)) {
        return nullptr;
    }
    seen.insert(object);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (shownOnly && item && !item->isVisible()) {
        return nullptr;
    }
    if (item && item->objectName() == name) {
        return item;
    }
    for (QObject* child : object->children()) {
        if (QQuickItem* found = findIn(child, name, seen, shownOnly)) {
            return found;
        }
    }
    if (item) {
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findIn(child, name, seen, shownOnly)) {
                return found;
            }
        }
    }
    return nullptr;
}

std::unique_ptr<AppServices> servicesIn(const TempFolder& folder,
                                        engine::BinaryMessenger& messenger,
                                        const std::string& syncServer) {
    return std::make_unique<AppServices>(appStartOptionsIn(folder, messenger, syncServer));
}

} // namespace

AppQmlWindow::AppQmlWindow(bool chinese, Brightness brightness, const std::string& syncServer)
    : m_services(servicesIn(m_folder, m_messenger.appSide(), syncServer))
    , m_router(m_services->container().read(routerProvider))
    , m_displayState(
          m_services->container(),
          {NorvaLocale::parse(chinese ? QStringLiteral("zh_CN") : QStringLiteral("en_US"))})
    , m_theme(brightness)
    , m_routerModel(*m_router)
    , m_shellModel(*m_router)
    , m_currentDate(m_services->container(), &CivilDate::today)
    , m_screenContext{m_services->container(), m_displayState.shownLanguage(), m_currentDate} {
    loadIconFont(NORVA_ASSETS_DIR);
    m_qml.addImportPath(QStringLiteral("qrc:/"));
    m_displayState.lendTo(m_qml);
    m_theme.lendTo(m_qml);
    m_routerModel.lendTo(m_qml);
    m_shellModel.lendTo(m_qml);
    m_screenContext.lendTo(m_qml);
    m_window.setColor(m_theme.background());
    // The shell follows the window's width, as the app's root view has it.
    QObject::connect(&m_window, &QWindow::widthChanged, &m_shellModel,
                     [this](int width) { m_shellModel.setWidth(width); });
}

AppQmlWindow::~AppQmlWindow() {
    m_content.reset();
}

QQuickItem* AppQmlWindow::show(const QUrl& url, QSize size) {
    QQmlComponent component(&m_qml, url);
    return place(component.create(), component.errorString(), size);
}

QQuickItem* AppQmlWindow::showText(const QByteArray& qml, QSize size) {
    QQmlComponent component(&m_qml);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/Inline.qml")));
    return place(component.create(), component.errorString(), size);
}

QQuickItem* AppQmlWindow::place(QObject* made, const QString& errors, QSize size) {
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        delete made;
        throw StateError("The QML does not load: " + errors.toStdString());
    }
    m_content.reset(item);
    item->setParentItem(m_window.contentItem());
    if (size.isEmpty()) {
        size = QSize(qCeil(item->implicitWidth()), qCeil(item->implicitHeight()));
    }
    item->setSize(size);
    m_shellModel.setWidth(size.width());
    m_window.resize(size);
    m_window.show();
    m_window.requestActivate();
    // Keys go to the active window only.
    if (!waitUntil([this] { return m_window.isExposed() && m_window.isActive(); })) {
        throw StateError("The window was never shown");
    }
    waitForFrame();
    return item;
}

QQuickItem* AppQmlWindow::find(const char* objectName) const {
    QSet<QObject*> seen;
    return findIn(m_content.get(), QString::fromLatin1(objectName), seen, false);
}

QQuickItem* AppQmlWindow::findShown(const char* objectName) const {
    QSet<QObject*> seen;
    return findIn(m_content.get(), QString::fromLatin1(objectName), seen, true);
}

QPoint AppQmlWindow::centreOf(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void AppQmlWindow::waitForFrame() {
    bool drawn = false;
    // The render thread's frameSwapped arrives queued, and a disconnect
    // leaves calls already queued in place: one of them would set `drawn`
    // once this call has returned, in stack memory that is another call's
    // by then. Calls queued for this receiver go when it does.
    QObject waiting;
    QObject::connect(&m_window, &QQuickWindow::frameSwapped, &waiting, [&drawn] { drawn = true; });
    m_window.update();
    waitUntil([&drawn] { return drawn; });
}

} // namespace norva::testing
