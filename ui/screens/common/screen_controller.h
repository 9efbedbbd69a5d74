#pragma once

#include "shell/screen_context.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace norva {

class AppLocalizations;
class CivilDate;

// A screen's controller. Made in C++, it is given the screen context and
// starts at once; made by QML, it is given none and starts with the context
// lent to its engine, before QML sets any of its properties.
class ScreenController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS

public:
    void classBegin() override;
    void componentComplete() override {}

protected:
    ScreenController(const ScreenContext* context, QObject* parent);

    // The constructor of a controller ends with it: a context given there
    // starts the controller.
    void startWhenGiven();
    // Subscribes and shows the first state; runs once.
    virtual void start() = 0;

    const ScreenContext& context() const { return *m_context; }
    state::ProviderContainer& container() const { return m_context->container; }
    const AppLocalizations& texts() const;
    CivilDate today() const;

private:
    const ScreenContext* m_context;
};

} // namespace norva
