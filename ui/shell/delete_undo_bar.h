#pragma once

#include "days/subscription.h"
#include "screens/common/screen_controller.h"

#include <QObject>
#include <QQmlEngine>

namespace norva {

// The app's "Deleted — Undo" bar: shown while the last delete can be
// undone, whichever screen it was made on.
class DeleteUndoBarController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool offered READ offered NOTIFY offeredChanged)

public:
    explicit DeleteUndoBarController(const ScreenContext* context = nullptr,
                                     QObject* parent = nullptr);

    bool offered() const { return m_offered; }

    // Puts back what the delete took away.
    Q_INVOKABLE void undo();

signals:
    void offeredChanged();

private:
    void start() override;
    void follow();

    bool m_offered = false;
    Subscription m_offerSubscription;
};

} // namespace norva
