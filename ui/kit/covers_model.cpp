/*
 * Turns the C++ cover presets into the maps QML reads. The constructor converts the whole list
 * once, while each lookup by id or by theme first lets the cover functions choose a preset and
 * then builds a fresh map from it. Both ways go through presetMap, so a listed preset and a
 * looked-up one have the same keys.
 */
#include "kit/covers_model.h"

#include "covers/norva_cover.h"

#include <QColor>

namespace norva {

namespace {

QString text(std::string_view value) {
    // The length is passed on because a string_view need not end in a null character.
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QString kindName(NorvaCoverKind kind) {
    switch (kind) {
    case NorvaCoverKind::solid:
        return QStringLiteral("solid");
    case NorvaCoverKind::gradient:
        return QStringLiteral("gradient");
    case NorvaCoverKind::localPhoto:
        break;
    }
    // Outside the switch, so that every path returns a string.
    return QStringLiteral("localPhoto");
}

QVariantMap presetMap(const NorvaCoverPreset& preset) {
    QVariantList colours;
    for (const Argb colour : preset.colours) {
        // fromRgba keeps the alpha byte, which QColor's constructor from a QRgb ignores.
        colours << QColor::fromRgba(colour);
    }
    return {
        {QStringLiteral("id"), text(preset.id)},
        {QStringLiteral("kind"), kindName(preset.kind)},
        {QStringLiteral("colours"), colours},
        {QStringLiteral("foreground"), QColor::fromRgba(preset.foreground)},
        {QStringLiteral("englishName"), text(preset.englishName)},
        {QStringLiteral("chineseName"), text(preset.chineseName)},
    };
}

} // namespace

CoversModel::CoversModel(QObject* parent)
    : QObject(parent) {
    for (const NorvaCoverPreset& preset : norvaCoverPresets()) {
        m_presets << presetMap(preset);
    }
}

QVariantMap CoversModel::preset(const QString& id) const {
    return presetMap(norvaCoverById(id.toStdString()));
}

QVariantMap CoversModel::fromTheme(const QString& themeJson) const {
    // Text that does not parse is no map, which gives the first preset.
    return presetMap(norvaCoverFromTheme(
        Json::parse(themeJson.toStdString(), nullptr, /*allow_exceptions=*/false)));
}

QString CoversModel::label(const QString& id, bool chinese) const {
    return QString::fromStdString(norvaCoverLabel(id.toStdString(), chinese));
}

} // namespace norva
