#pragma once

#include "days/subscription.h"
#include "shell/adaptive_shell.h"
#include "shell/app_singleton.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace norva {

// The adaptive shell as the root view and the list screens see it: the
// window's width goes in; which navigation shows, whether lists sit beside
// a detail, the selected day and the shown pages (each as the router model
// maps it) come out, with a signal for each step of the page stack.
class ShellModel : public QObject, public AppSingleton<ShellModel> {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppShell)
    QML_SINGLETON
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(bool rail READ rail NOTIFY changed)
    Q_PROPERTY(bool split READ split NOTIFY changed)
    Q_PROPERTY(QString selectedDayId READ selectedDayId NOTIFY changed)
    Q_PROPERTY(QString selectionLocation READ selectionLocation NOTIFY changed)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)

public:
    explicit ShellModel(Router& router);
    ~ShellModel() override;

    double width() const { return m_shell.width(); }
    void setWidth(double width) { m_shell.setWidth(width); }
    bool rail() const { return m_shell.navigation() == Navigation::rail; }
    bool split() const { return m_shell.split(); }
    QString selectedDayId() const;
    QString selectionLocation() const;
    QVariantList pages() const;
    static int minimumWidth() { return minimumWindowWidth; }
    static int minimumHeight() { return minimumWindowHeight; }

    Q_INVOKABLE void openDay(const QString& clientId) { m_shell.openDay(clientId.toStdString()); }

    AdaptiveShell& shell() { return m_shell; }

signals:
    void replaced(const QVariantList& pages);
    // At once, without a transition, when the window's width made the step.
    void pushed(const QVariantMap& page, bool immediate);
    void popped(bool immediate);
    void changed();

private:
    AdaptiveShell m_shell;
    Subscription m_steps;
};

} // namespace norva
