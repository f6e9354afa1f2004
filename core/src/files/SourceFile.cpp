#include "files/SourceFile.h"

#include "corelib_abi.h"
#include "files/FileError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvmcore {
namespace {

// What a path that is not a regular file is, for the sentence that refuses it.
[[noreturn]] void refuseKind(mode_t mode) {
    if (S_ISDIR(mode))
        throw FileError(QStringLiteral(CORELIB_FILE_IS_FOLDER));
    if (S_ISFIFO(mode) || S_ISSOCK(mode))
        throw FileError(QStringLiteral(CORELIB_FILE_IS_PIPE));
    if (S_ISCHR(mode) || S_ISBLK(mode))
        throw FileError(QStringLiteral(CORELIB_FILE_IS_DEVICE));
    throw FileError(QStringLiteral(CORELIB_FILE_NOT_ORDINARY));
}

[[noreturn]] void refuseOpen(int error) {
    if (error == ENOENT || error == ENOTDIR)
        throw FileError(QStringLiteral(CORELIB_FILE_MISSING));
    if (error == EACCES || error == EPERM)
        throw FileError(QStringLiteral(CORELIB_FILE_NOT_READABLE));
    throw FileError(QStringLiteral(CORELIB_FILE_NOT_OPENED));
}

} // namespace

SourceFile::SourceFile(const QString &path) {
    if (path.isEmpty())
        throw FileError(QStringLiteral("No file was chosen."));
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device may already act.
    struct stat before {};
    if (::stat(name.constData(), &before) != 0)
        refuseOpen(errno);
    if (!S_ISREG(before.st_mode))
        refuseKind(before.st_mode);
    // Non-blocking, so that a pipe put in its place meanwhile cannot hang
    // the open; checked again on what was really opened.
    _fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (_fd < 0)
        refuseOpen(errno);
    struct stat opened {};
    if (::fstat(_fd, &opened) != 0) {
        ::close(_fd);
        throw FileError(QStringLiteral(CORELIB_FILE_NOT_OPENED));
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(_fd);
        refuseKind(opened.st_mode);
    }
    _size = uint64_t(opened.st_size);
}

SourceFile::~SourceFile() {
    if (_fd >= 0)
        ::close(_fd);
}

size_t SourceFile::read(uint8_t *buffer, size_t capacity) {
    size_t filled = 0;
    while (filled < capacity) {
        const ssize_t n = ::read(_fd, buffer + filled, capacity - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(QStringLiteral(CORELIB_FILE_READ_CUT));
        }
        if (n == 0)
            break;
        filled += size_t(n);
    }
    return filled;
}

} // namespace tvmcore
