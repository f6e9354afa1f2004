/*
 * Holds an account's folder for a single user at a time, in two layers: a set of canonical paths
 * held by this process, and an operating-system lock on a file inside the folder. Acquiring and
 * releasing change both layers under one mutex, so the set and the file locks stay in step.
 */
#include "account/AccountLock.h"

#include "account/AccountError.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <mutex>
#include <set>

namespace tvmcore {
namespace {

std::mutex g_mutex;
std::set<QString> g_held;

#ifdef Q_OS_WIN
// A negative result means the file did not open; 0 with `locked` false means the lock was not
// obtained. Neither leaves a handle to close.
intptr_t lockFile(const QString &path, bool &locked) {
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()),
                              GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED whole{};
    locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole);
    if (!locked) {
        CloseHandle(file);
        return 0;
    }
    return reinterpret_cast<intptr_t>(file);
}

void unlockFile(intptr_t file) {
    OVERLAPPED whole{};
    UnlockFileEx(reinterpret_cast<HANDLE>(file), 0, 1, 0, &whole);
    CloseHandle(reinterpret_cast<HANDLE>(file));
}
#else
intptr_t lockFile(const QString &path, bool &locked) {
    // O_CLOEXEC matters for the lock itself: a flock belongs to the open file, so a program
    // started from here would otherwise inherit it and keep it held.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked) {
        ::close(fd);
        return 0;
    }
    return fd;
}

void unlockFile(intptr_t file) {
    ::flock(int(file), LOCK_UN);
    ::close(int(file));
}
#endif

} // namespace

std::unique_ptr<AccountLock> AccountLock::tryAcquire(const QString &accountDirectory) {
    // Different spellings of one folder give the same key. A folder that does not exist gives an
    // empty string.
    const QString key = QDir(accountDirectory).canonicalPath();
    if (key.isEmpty())
        throw AccountError(QStringLiteral("The account's folder cannot be found."));
    std::lock_guard guard(g_mutex);
    if (g_held.contains(key))
        return nullptr;
    bool locked = false;
    const intptr_t file = lockFile(key + QLatin1Char('/') + QLatin1String(kFileName), locked);
    if (file < 0)
        throw AccountError(QStringLiteral("The account's lock file cannot be opened."));
    if (!locked)
        return nullptr;
    g_held.insert(key);
    return std::unique_ptr<AccountLock>(new AccountLock(key, file));
}

AccountLock::~AccountLock() {
    std::lock_guard guard(g_mutex);
    unlockFile(_file);
    g_held.erase(_key);
}

} // namespace tvmcore
