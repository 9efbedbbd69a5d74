/*
 * Finds the folder the app and the mini window share and writes files into it, converting between
 * Qt strings and native byte paths through QFile's file name encoding.
 */
#include "shared_file.h"

#include "shared_data_folder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace norva::mini::desktop {

std::optional<QString> sharedFolder() {
    const auto folder = norva::sharedDataFolder();
    if (!folder) {
        return std::nullopt;
    }
    return QFile::decodeName(QByteArray::fromStdString(folder->native()));
}

std::string localPath(const QString& folder, const char* fileName) {
    return QFile::encodeName(QDir(folder).filePath(QString::fromUtf8(fileName))).toStdString();
}

bool replaceSharedFile(const QString& folder, const char* fileName, const std::string& bytes) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QSaveFile file(QDir(folder).filePath(QString::fromUtf8(fileName)));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The result is not checked here: QSaveFile remembers a failed write, and commit then returns
    // false and leaves the old file in place.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit();
}

} // namespace norva::mini::desktop
