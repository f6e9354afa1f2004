/*
 * Creates or opens folders and files and narrows their access to the owner, reporting failure as
 * false.
 */
#include "runtime/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvmcore {

namespace {

// Restricts the folder itself, never what a link in its place points at.
bool restrictFolder(const QString &path) {
    // Check and change share one descriptor, so both act on the same folder even if the path is
    // replaced meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // The mask includes the setuid, setgid and sticky bits, so 02700 is reset just as 0755 is.
    const bool ok =
        ::fstat(fd, &info) == 0 && ((info.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ok;
}

} // namespace

bool PrivateFiles::ensureDirectory(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (info.isDir())
        return restrictFolder(path);
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    // EEXIST is accepted because someone else may have created it since the check; restrictFolder
    // still fails if it is not a folder.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return restrictFolder(path);
}

bool PrivateFiles::open(QFile &file, QIODevice::OpenMode mode) {
    // Asked before opening, which may itself create the file.
    const bool existed = file.exists();
    if (!file.open(mode, kFile))
        return false;
    if (existed)
        file.setPermissions(kFile);
    return true;
}

bool PrivateFiles::ensureFile(const QString &path) {
    QFile file(path);
    // ReadWrite does not truncate, so existing content stays.
    return open(file, QIODevice::ReadWrite);
}

} // namespace tvmcore
