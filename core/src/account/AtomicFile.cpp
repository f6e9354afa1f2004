#include "account/AtomicFile.h"

#include "runtime/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <sodium.h>

namespace tvmcore {
namespace {

#ifndef Q_OS_WIN
bool writeAll(int fd, const char *data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncDirectory(const QString &directory) {
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &content) {
#ifdef Q_OS_WIN
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(PrivateFiles::kFile) ||
        file.write(content) != content.size() || !file.flush())
        return false;
    return file.commit();
#else
    unsigned char random[8];
    randombytes_buf(random, sizeof random);
    const QString temporary =
        path + QStringLiteral(".") +
        QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex()) +
        QStringLiteral(".tmp");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, content.constData(), content.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed ||
        ::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporaryName.constData());
        return false;
    }
    syncDirectory(QFileInfo(path).absolutePath());
    return true;
#endif
}

} // namespace tvmcore
