/*
 * Keeps the account's files in a plain folder, using POSIX calls on open directory handles.
 * Reading a file, writing and deleting walk from the root to the parent folder with openFolder and
 * then act on the last name relative to that handle, so swapping a folder on the way cannot
 * redirect them. read keeps its last parent folder open in _readFolder, and the methods that write
 * or delete drop it before they start. Failures come out as SyncError; a file or folder that is
 * missing below the root is an empty result when reading and no error when deleting.
 */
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
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvmcore {
namespace {

SyncError unreadable() {
    return SyncError(QStringLiteral("A file on the server could not be read."));
}

// Takes the error as a value because a later close or unlink may overwrite errno.
SyncError unwritable(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return SyncError(QStringLiteral(CORELIB_SERVER_NO_SPACE));
    return SyncError(QStringLiteral("A file could not be written to the server."));
}

// write may take only part of the bytes, so the loop goes on from `done`: if 4 of 10 bytes were
// taken, the next call offers the last 6. On failure errno is left for the caller.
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

SyncError linkRefused() {
    return SyncError(QStringLiteral("The server folder holds a link where a folder or file of "
                                    "the account belongs; links are not followed."));
}

// "a/b/c" gives "a/b" here and "c" from nameOf. Without a slash the parent is the empty string,
// which openFolder takes as the root itself.
QString parentOf(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString nameOf(const QString &path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Calls `each` with the name of every entry of the folder open at `fd`,
// whose handle it takes over; false, leaving the handle with the caller,
// when the folder cannot be read.
template <typename Each> bool eachEntry(int fd, Each &&each) {
    // From here on the handle belongs to `dir`, and closedir closes it too. After true the caller
    // must set its own copy to -1, or it would be closed twice. The callback may still use `fd`,
    // since it runs before closedir.
    DIR *dir = ::fdopendir(fd);
    if (!dir)
        return false;
    while (const dirent *entry = ::readdir(dir))
        each(entry->d_name);
    ::closedir(dir);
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

// Makes a vanished root an error, so that it is not taken for an empty server.
void DirectoryTransport::requireRoot() const {
    if (!QFileInfo(_root).isDir())
        throw SyncError(QStringLiteral(CORELIB_SERVER_FOLDER_MISSING));
}

// Below the root every step is taken from the folder before it and never
// through a link: on a shared folder anyone with write access could plant
// one that leads our writes, chmods and deletions elsewhere.
DirectoryTransport::Folder DirectoryTransport::openFolder(const QString &path, bool create) const {
    Folder folder;
    folder.fd = ::open(QFile::encodeName(_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0)
        throw SyncError(QStringLiteral(CORELIB_SERVER_FOLDER_MISSING));
    // For "a/b" the handle held is the root, then a, then b. Empty parts are skipped, so an empty
    // path returns the root.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray name = QFile::encodeName(part);
        // O_NOFOLLOW does not stop "..", which is a real folder and no link, so it is refused by
        // name; it could climb above the root.
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            throw linkRefused();
        int next =
            ::openat(folder.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means another device made the folder first, which serves as well. The second
            // open keeps O_NOFOLLOW, so a link put there meanwhile is not entered.
            if (::mkdirat(folder.fd, name.constData(), 0700) != 0 && errno != EEXIST)
                throw SyncError(QStringLiteral("A folder could not be made on the server."));
            next = ::openat(folder.fd, name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // Also reached with `create` when the new folder is removed again before it could be
            // opened; writeNew makes its second try on this result.
            if (errno == ENOENT)
                return Folder{};
            struct stat info {};
            // Systems differ in the errno a link gives when O_DIRECTORY and O_NOFOLLOW are
            // combined, so the entry itself is examined to tell a link from a file.
            if ((errno == ELOOP || errno == ENOTDIR) &&
                ::fstatat(folder.fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISLNK(info.st_mode))
                    throw linkRefused();
                return Folder{}; // a file where a folder belongs: nothing there
            }
            throw unreadable();
        }
        folder.reset(next);
    }
    return folder;
}

void DirectoryTransport::check() {
    if (!QFileInfo(_root).isDir() && !PrivateFiles::ensureDirectory(_root))
        throw SyncError(QStringLiteral(CORELIB_SERVER_FOLDER_NOT_CREATED));
    // The leading dot hides the probe from list, and the random id keeps two devices that check at
    // once off each other's file.
    const QString probe =
        absolute(QStringLiteral(".probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QFile file(probe);
    if (!PrivateFiles::open(file, QIODevice::WriteOnly))
        throw SyncError(QStringLiteral(CORELIB_SERVER_FOLDER_NOT_WRITABLE));
    file.close();
    QFile::remove(probe);
}

QStringList DirectoryTransport::list(const QString &path) {
    requireRoot();
    Folder folder = openFolder(path, false);
    if (folder.fd < 0)
        return {};
    QStringList names;
    const bool read = eachEntry(folder.fd, [&names](const char *entry) {
        const QString name = QFile::decodeName(entry);
        // Drops "." and ".." as well as the temporary files of writes still in progress.
        if (!name.startsWith(QLatin1Char('.')))
            names.append(name);
    });
    if (!read)
        throw unreadable();
    folder.fd = -1; // closed with the listing
    names.sort();
    return names;
}

std::optional<QByteArray> DirectoryTransport::read(const QString &path, qint64 limit) {
    const QString parentPath = parentOf(path);
    // _readPath keeps its old value when the handle is dropped, so the path alone does not show
    // that the folder is open.
    if (_readFolder.fd < 0 || parentPath != _readPath) {
        _readFolder.reset(-1);
        requireRoot();
        Folder parent = openFolder(parentPath, false);
        if (parent.fd < 0)
            return std::nullopt;
        // `parent` is left with -1, so its destructor does not close the handle that _readFolder
        // now keeps.
        _readFolder.reset(std::exchange(parent.fd, -1));
        _readPath = parentPath;
    }
    const QByteArray name = QFile::encodeName(nameOf(path));
    // No links followed, and a FIFO planted on the server cannot block us.
    const int fd =
        ::openat(_readFolder.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw unreadable();
    }
    struct stat info {};
    // The open handle is examined, not the name, which could stand for another file by now.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw unreadable();
    }
    // A file of exactly `limit` bytes passes. The test comes before the resize, so an oversized
    // file costs no memory.
    if (info.st_size > limit) {
        ::close(fd);
        throw SyncError::tooLarge();
    }
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the size fstat gave. The length check below turns that
        // into an error instead of handing back part of a record.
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
    _readFolder.reset(-1);
    requireRoot();
    // A second try: another device tidying a folder it found empty may
    // remove it between our making it and our making the one inside it.
    Folder first = openFolder(parentOf(path), true);
    const Folder parent = first.fd >= 0 ? std::move(first) : openFolder(parentOf(path), true);
    if (parent.fd < 0)
        throw SyncError(QStringLiteral("A folder could not be made on the server."));
    const QByteArray tempName = QFile::encodeName(
        QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The temporary file is made in the target's own folder because links and renames work only
    // within one file system.
    const int fd = ::openat(parent.fd, tempName.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw unwritable(errno);
    // The bytes are flushed before the file gets its final name, and errno is saved before close
    // can change it.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlinkat(parent.fd, tempName.constData(), 0);
        throw unwritable(writeError);
    }
    const QByteArray targetName = QFile::encodeName(nameOf(path));
    // linkat fails with EEXIST when the target name is taken, where a rename would replace the
    // file.
    int rc = ::linkat(parent.fd, tempName.constData(), parent.fd, targetName.constData(), 0);
    int linkError = errno;
    if (rc != 0 && linkError != EEXIST) {
        // Some shares cannot link; rename when nothing is there yet.
        struct stat info {};
        if (::fstatat(parent.fd, targetName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT) {
            rc = ::renameat(parent.fd, tempName.constData(), parent.fd, targetName.constData());
            linkError = errno;
        } else {
            // Counts as taken, which leads to the comparison of the bytes below.
            linkError = EEXIST;
        }
    }
    ::unlinkat(parent.fd, tempName.constData(), 0);
    // After a link the file lives on under its target name, so removing the temporary name loses
    // nothing; after a rename that name is already gone.
    if (rc == 0)
        return;
    if (linkError != EEXIST)
        throw unwritable(linkError);
    // Written before by a run whose answer was lost: the same bytes are fine.
    const std::optional<QByteArray> existing = read(path, bytes.size());
    // Our own length is the limit for this read, so a longer file ends in read's error for size
    // and any other difference in this one.
    if (!existing || *existing != bytes)
        throw SyncError(QStringLiteral("The server already holds a different file at a place "
                                       "only this device writes to."));
}

namespace {

// Everything inside the folder `fd`, never through a link: a link is
// removed itself, whatever it points at.
bool emptyFolder(int fd) {
    // closedir closes the handle it was given, so the listing runs on a duplicate and `fd` stays
    // open for openat, unlinkat and the caller.
    const int own = ::dup(fd);
    DIR *dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return false;
    }
    bool ok = true;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            // The call stands left of `&&` so that it runs even after an earlier entry failed: the
            // rest is still deleted and the failure still reported.
            ok = emptyFolder(child) && ok;
            ::close(child);
            ok = ::unlinkat(fd, name, AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = (::unlinkat(fd, name, 0) == 0 || errno == ENOENT) && ok;
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

void DirectoryTransport::remove(const QString &path) {
    // A kept handle would go on naming the deleted folder, and reads through it would miss the
    // files of a new folder made at the same path.
    _readFolder.reset(-1);
    requireRoot();
    const Folder parent = openFolder(parentOf(path), false);
    if (parent.fd < 0)
        return;
    const QByteArray name = QFile::encodeName(nameOf(path));
    struct stat info {};
    if (::fstatat(parent.fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        throw SyncError(QStringLiteral("Data could not be deleted from the server."));
    }
    bool removed = false;
    if (S_ISDIR(info.st_mode)) {
        const int fd =
            ::openat(parent.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Emptied first, since AT_REMOVEDIR refuses a folder that holds anything.
        removed = fd >= 0 && emptyFolder(fd);
        if (fd >= 0)
            ::close(fd);
        removed = removed && ::unlinkat(parent.fd, name.constData(), AT_REMOVEDIR) == 0;
    } else {
        removed = ::unlinkat(parent.fd, name.constData(), 0) == 0;
    }
    if (!removed)
        throw SyncError(QStringLiteral("Data could not be deleted from the server."));
}

QStringList DirectoryTransport::staleTemporaries(const QString &path, const QDateTime &before) {
    requireRoot();
    Folder folder = openFolder(path, false);
    if (folder.fd < 0)
        return {};
    const int fd = folder.fd;
    QStringList names;
    // Whole seconds, compared strictly below: with a limit of 100, a file changed at 99 is stale
    // and one changed at 100 is not.
    const qint64 limit = before.toSecsSinceEpoch();
    const bool read = eachEntry(fd, [&names, fd, limit](const char *entry) {
        if (::strncmp(entry, ".tmp-", 5) != 0)
            return;
        struct stat info {};
        if (::fstatat(fd, entry, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            qint64(info.st_mtime) < limit)
            names.append(QFile::decodeName(entry));
    });
    if (!read)
        throw unreadable();
    folder.fd = -1; // closed with the listing
    return names;
}

void DirectoryTransport::removeIfEmpty(const QString &path) {
    _readFolder.reset(-1);
    requireRoot();
    const Folder parent = openFolder(parentOf(path), false);
    if (parent.fd < 0)
        return;
    // rmdir refuses a folder that holds anything, so a file another device
    // puts there at the same moment is never lost.
    const QByteArray name = QFile::encodeName(nameOf(path));
    // Systems report a folder that is not empty as either ENOTEMPTY or EEXIST.
    if (::unlinkat(parent.fd, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY &&
        errno != EEXIST && errno != ENOENT)
        throw SyncError(QStringLiteral("Data could not be deleted from the server."));
}

} // namespace tvmcore

namespace tvmcore {

// Closes the handle held so far, then takes over `next`; -1 only closes. `next` must not be the
// handle already held, which would be kept after closing.
void DirectoryTransport::Folder::reset(int next) {
    if (fd >= 0)
        ::close(fd);
    fd = next;
}

} // namespace tvmcore
