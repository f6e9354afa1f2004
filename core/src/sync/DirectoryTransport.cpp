#include "sync/DirectoryTransport.h"

#include "runtime/PrivateFiles.h"
#include "sync/ServerUrl.h"
#include "sync/SyncError.h"
#include "sync/WebDavTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvmcore {
namespace {

SyncError unreadable() {
    return SyncError(QStringLiteral("A file on the server could not be read."));
}

SyncError unwritable(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return SyncError(QStringLiteral("The server has no space left."));
    return SyncError(QStringLiteral("A file could not be written to the server."));
}

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

std::unique_ptr<SyncTransport> SyncTransport::open(const QString &url) {
    ServerUrl::check(url);
    if (ServerUrl::isWebDav(url))
        return std::make_unique<WebDavTransport>(url);
    return std::make_unique<DirectoryTransport>(ServerUrl::localPath(url));
}

QString DirectoryTransport::absolute(const QString &path) const {
    return path.isEmpty() ? _root : _root + QLatin1Char('/') + path;
}

void DirectoryTransport::requireRoot() const {
    if (!QFileInfo(_root).isDir())
        throw SyncError(QStringLiteral("The server folder is missing or cannot be reached."));
}

void DirectoryTransport::check() {
    if (!QFileInfo(_root).isDir() && !PrivateFiles::ensureDirectory(_root))
        throw SyncError(QStringLiteral("The server folder cannot be created."));
    const QString probe =
        absolute(QStringLiteral(".probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QFile file(probe);
    if (!PrivateFiles::open(file, QIODevice::WriteOnly))
        throw SyncError(QStringLiteral("The server folder cannot be written to."));
    file.close();
    QFile::remove(probe);
}

QStringList DirectoryTransport::list(const QString &path) {
    requireRoot();
    const QDir dir(absolute(path));
    if (!dir.exists())
        return {};
    QStringList names;
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (!name.startsWith(QLatin1Char('.')))
            names.append(name);
    return names;
}

std::optional<QByteArray> DirectoryTransport::read(const QString &path, qint64 limit) {
    requireRoot();
    const QByteArray native = QFile::encodeName(absolute(path));
    // No links followed, and a FIFO planted on the server cannot block us.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw unreadable();
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw unreadable();
    }
    if (info.st_size > limit) {
        ::close(fd);
        throw SyncError(QStringLiteral("A file on the server is larger than it may be."));
    }
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done != bytes.size())
        throw unreadable();
    return bytes;
}

void DirectoryTransport::writeNew(const QString &path, const QByteArray &bytes) {
    requireRoot();
    const QString target = absolute(path);
    const QString parent = QFileInfo(target).path();
    // A second try: another device tidying a folder it found empty may
    // remove it between our making it and our making the one inside it.
    if (!PrivateFiles::ensureDirectory(parent) && !PrivateFiles::ensureDirectory(parent))
        throw SyncError(QStringLiteral("A folder could not be made on the server."));
    const QString temporary =
        parent + QStringLiteral("/.tmp-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray tempName = QFile::encodeName(temporary);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw unwritable(errno);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tempName.constData());
        throw unwritable(writeError);
    }
    const QByteArray targetName = QFile::encodeName(target);
    int rc = ::link(tempName.constData(), targetName.constData());
    int linkError = errno;
    if (rc != 0 && linkError != EEXIST) {
        // Some shares cannot link; rename when nothing is there yet.
        struct stat info {};
        if (::lstat(targetName.constData(), &info) != 0 && errno == ENOENT) {
            rc = ::rename(tempName.constData(), targetName.constData());
            linkError = errno;
        } else {
            linkError = EEXIST;
        }
    }
    ::unlink(tempName.constData());
    if (rc == 0)
        return;
    if (linkError != EEXIST)
        throw unwritable(linkError);
    // Written before by a run whose answer was lost: the same bytes are fine.
    const std::optional<QByteArray> existing = read(path, bytes.size());
    if (!existing || *existing != bytes)
        throw SyncError(QStringLiteral("The server already holds a different file at a place "
                                       "only this device writes to."));
}

void DirectoryTransport::remove(const QString &path) {
    requireRoot();
    const QString target = absolute(path);
    const QFileInfo info(target);
    if (!info.exists() && !info.isSymLink())
        return;
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(target).removeRecursively()
                                                           : QFile::remove(target);
    if (!removed)
        throw SyncError(QStringLiteral("Data could not be deleted from the server."));
}

QStringList DirectoryTransport::staleTemporaries(const QString &path, const QDateTime &before) {
    requireRoot();
    QStringList names;
    const QDir dir(absolute(path));
    for (const QFileInfo &info :
         dir.entryInfoList({QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (info.lastModified() < before)
            names.append(info.fileName());
    return names;
}

void DirectoryTransport::removeIfEmpty(const QString &path) {
    requireRoot();
    // rmdir refuses a folder that holds anything, so a file another device
    // puts there at the same moment is never lost.
    const QByteArray native = QFile::encodeName(absolute(path));
    if (::rmdir(native.constData()) != 0 && errno != ENOTEMPTY && errno != EEXIST &&
        errno != ENOENT)
        throw SyncError(QStringLiteral("Data could not be deleted from the server."));
}

} // namespace tvmcore
