#include "kit/icon_font.h"

#include "days/errors.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace norva {

std::filesystem::path iconFontFile(const std::filesystem::path& assetsFolder) {
    return assetsFolder / "fonts" / "MaterialIcons-Regular.ttf";
}

void loadIconFont(const std::filesystem::path& assetsFolder) {
    const std::filesystem::path file = iconFontFile(assetsFolder);
    // Of fonts with the same family and style, the one registered last is
    // drawn with. Asking for the families reads the system's fonts first, so
    // the app's own file is registered after the system's copies (one a
    // WOFF2, decompressed whole when drawn with) and replaces them.
    QFontDatabase::families();
    if (QFontDatabase::addApplicationFont(QString::fromStdU16String(file.u16string())) < 0) {
        throw StateError("The icon font does not load: " + file.string());
    }
}

} // namespace norva
