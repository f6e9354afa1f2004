#include "runtime/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tvmcore {

bool PrivateFiles::ensureDirectory(const QString &path) {
    const QFileInfo info(path);
    if (info.isDir())
        return QFile::setPermissions(path, kDirectory) || info.permissions() == kDirectory;
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    return QDir().mkdir(path, kDirectory) || QFileInfo(path).isDir();
}

bool PrivateFiles::open(QFile &file, QIODevice::OpenMode mode) {
    const bool existed = file.exists();
    if (!file.open(mode, kFile))
        return false;
    if (existed)
        file.setPermissions(kFile);
    return true;
}

bool PrivateFiles::ensureFile(const QString &path) {
    QFile file(path);
    return open(file, QIODevice::ReadWrite);
}

} // namespace tvmcore
