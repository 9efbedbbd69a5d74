#include "day_link.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace norva {

std::string dayLink(const std::string& dayId) {
    const QByteArray id = QUrl::toPercentEncoding(QString::fromStdString(dayId));
    return "norva://events/" + id.toStdString();
}

} // namespace norva
