#pragma once

#include "days/subscription.h"
#include "navigation/router.h"
#include "shell/app_singleton.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

namespace norva {

// The router as the page stack in QML sees it: each page a map of "page"
// (the URL of the QML that shows it), "location" and "eventId"; signals for
// each change.
class RouterModel : public QObject, public AppSingleton<RouterModel> {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppRouter)
    QML_SINGLETON
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)

public:
    explicit RouterModel(Router& router);
    ~RouterModel() override;

    QVariantList pages() const;
    bool canPop() const { return m_router.canPop(); }
    bool canGoBack() const { return m_router.canGoBack(); }
    QString location() const { return QString::fromStdString(m_router.current().location); }

    Q_INVOKABLE void go(const QString& location) { m_router.go(location.toStdString()); }
    Q_INVOKABLE void push(const QString& location) { m_router.push(location.toStdString()); }
    Q_INVOKABLE bool pop() { return m_router.pop(); }
    Q_INVOKABLE bool back() { return m_router.back(); }

    static QVariantMap pageMap(const RoutePage& page);

signals:
    void replaced(const QVariantList& pages);
    void pushed(const QVariantMap& page);
    void popped();
    void changed();

private:
    Router& m_router;
    Subscription m_changes;
};

} // namespace norva
