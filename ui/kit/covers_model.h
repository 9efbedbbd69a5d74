#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace norva {

// The cover presets as QML reads them, each a map of "id", "kind" ("solid",
// "gradient" or "localPhoto"), "colours" (a list of colours), "foreground",
// "englishName" and "chineseName". The colours come from the C++ presets
// only.
class CoversModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Covers)
    QML_SINGLETON
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)

public:
    explicit CoversModel(QObject* parent = nullptr);

    QVariantList presets() const { return m_presets; }

    // The preset with this id; an unknown id gives "dawn".
    Q_INVOKABLE QVariantMap preset(const QString& id) const;
    // The cover of a day's theme map given as JSON text; text that is not a
    // JSON map gives "dawn", like a map without a cover.
    Q_INVOKABLE QVariantMap fromTheme(const QString& themeJson) const;
    // The preset's name in the shown language; any other id as itself.
    Q_INVOKABLE QString label(const QString& id, bool chinese) const;

private:
    QVariantList m_presets;
};

} // namespace norva
