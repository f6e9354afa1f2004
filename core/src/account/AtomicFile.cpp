/*
 * Replaces a file in one call with write(), or piece by piece with a Stream, which is opened,
 * written and then committed. Both put the content under another name first and move it onto the
 * target once it is complete. A Stream that is destroyed uncommitted removes what it built. On
 * Windows write() relies on QSaveFile, while a Stream's open(), write() and commit() just return
 * false.
 */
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

#include <atomic>

namespace tvmcore {
namespace {

#ifndef Q_OS_WIN
// A single ::write may take fewer bytes than asked, so it loops over the rest: of 10 bytes with 4
// taken, `data` moves on by 4 and 6 remain. A call interrupted by a signal is repeated. A size of
// zero succeeds without any call.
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

// A rename changes the folder, which the file's own fsync does not cover. Failure goes unreported,
// since by then the new file is already in place.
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
    // Permissions are narrowed before any content is written. On an early return QSaveFile's
    // destructor drops the temporary file and the target keeps its content.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(PrivateFiles::kFile) ||
        file.write(content) != content.size() || !file.flush())
        return false;
    return file.commit();
#else
    // Eight random bytes become 16 hex digits, so writers of the same path get different temporary
    // names. Should a name exist after all, O_EXCL makes the open fail instead of reusing that
    // file.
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
    // The content must reach the disk before the rename; otherwise a crash could leave the
    // target's name on a file whose data was never stored.
    const bool written = writeAll(fd, content.constData(), content.size()) && ::fsync(fd) == 0;
    // Closed even when writing failed, so that the descriptor does not leak; an error that only
    // shows at close also counts as a failed write.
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

namespace tvmcore {
namespace {

// Negative means no fault. The value is shared by every stream in the process and stays until it
// is set again.
std::atomic<int64_t> copyFault{-1};

QString randomSuffix() {
    unsigned char random[8];
    randombytes_buf(random, sizeof random);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex());
}

} // namespace

// The target is made absolute now, so a later change of the working directory cannot redirect it.
// Nothing is created until open().
AtomicFile::Stream::Stream(const QString &target, const QString &scratchDirectory)
    : _target(QFileInfo(target).absoluteFilePath()),
      _build(scratchDirectory + QStringLiteral("/") + randomSuffix() + QStringLiteral(".part")) {}

AtomicFile::Stream::~Stream() {
    if (!_committed)
        discard();
}

void AtomicFile::Stream::failCopyAfterForTesting(std::optional<int64_t> bytes) {
    copyFault = bytes.value_or(-1);
}

#ifndef Q_OS_WIN
bool AtomicFile::Stream::open() {
    if (_fd >= 0 || _committed)
        return false;
    _fd = ::open(QFile::encodeName(_build).constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    return _fd >= 0;
}

bool AtomicFile::Stream::write(QByteArrayView bytes) {
    return _fd >= 0 && writeAll(_fd, bytes.data(), bytes.size());
}

// Can run twice, from a failed commit() and then from the destructor. Resetting _fd keeps the
// second run from closing a descriptor number that has since been given to something else.
void AtomicFile::Stream::discard() {
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
    ::unlink(QFile::encodeName(_build).constData());
}

bool AtomicFile::Stream::commit() {
    if (_committed)
        return false;
    // There is no descriptor when the file was written by path without open(). An existing one is
    // closed and the path opened anew, because the file there may no longer be the one open()
    // created.
    if (_fd >= 0) {
        const bool closed = ::close(_fd) == 0;
        _fd = -1;
        if (!closed) {
            discard();
            return false;
        }
    }
    const QByteArray build = QFile::encodeName(_build);
    const QByteArray target = QFile::encodeName(_target);
    // Whatever wrote the file by path, it leaves here owner-only and on disk.
    const int fd = ::open(build.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat built {};
    // The checks and the chmod act on the open descriptor, so they concern the same file. A
    // symbolic link already failed to open through O_NOFOLLOW; a folder or device fails S_ISREG.
    if (fd < 0 || ::fstat(fd, &built) != 0 || !S_ISREG(built.st_mode) || ::fchmod(fd, 0600) != 0 ||
        ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        discard();
        return false;
    }
    // A set test fault skips the rename and forces the copy. Otherwise errno still holds the
    // rename's error, and only EXDEV, a target on another file system, leads to copying. After a
    // copy the built file still exists, hence the unlink further down.
    bool placed = false;
    if (copyFault < 0 && ::rename(build.constData(), target.constData()) == 0)
        placed = true;
    else if (copyFault >= 0 || errno == EXDEV)
        placed = copyOver(fd);
    ::close(fd);
    if (!placed) {
        discard();
        return false;
    }
    ::unlink(build.constData());
    syncDirectory(QFileInfo(_target).absolutePath());
    _committed = true;
    return true;
}

// The temporary file goes into the target's own folder because a rename cannot cross file systems.
// `from` stays open for the caller to close.
bool AtomicFile::Stream::copyOver(int from) {
    const QFileInfo info(_target);
    const QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                          QStringLiteral(".") + randomSuffix() + QStringLiteral(".tmp"));
    const int to =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (to < 0)
        return false;
    bool copied = ::lseek(from, 0, SEEK_SET) == 0;
    const int64_t fault = copyFault;
    int64_t total = 0;
    char buffer[64 * 1024];
    while (copied) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file and ends the copy well; a negative count is a read error.
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        total += n;
        // With a fault of 100000 and full 65536-byte reads, the first block is written; the second
        // brings the total to 131072, and the copy stops before writing it.
        if (fault >= 0 && total > fault) {
            copied = false;
            break;
        }
        copied = writeAll(to, buffer, n);
    }
    copied = copied && ::fsync(to) == 0;
    // ::close stands first in the condition so that it runs even when the copy has already failed.
    copied = ::close(to) == 0 && copied;
    if (!copied || ::rename(temporary.constData(), QFile::encodeName(_target).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
#else
bool AtomicFile::Stream::open() {
    return false;
}
bool AtomicFile::Stream::write(QByteArrayView) {
    return false;
}
void AtomicFile::Stream::discard() {
    QFile::remove(_build);
}
bool AtomicFile::Stream::commit() {
    return false;
}
bool AtomicFile::Stream::copyOver(int) {
    return false;
}
#endif

} // namespace tvmcore
