/*
 * Picks the folder the core library opens, bringing the earlier one to the current place first
 * when that is needed. prepare() without arguments feeds the two standard paths to the two-path
 * overload, which tries a plain rename and then moveByCopy(). The std::filesystem calls report
 * through error codes, so a failed step leads to the next fallback and a log line. A caller has to
 * open the path prepare() answers, since that may still be the earlier one.
 */
#include "model/DataFolder.h"

#include "model/CoreLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Hands std::filesystem the name in the platform's own form, wide on Windows and QFile's encoded
// bytes elsewhere, so that it reaches the same folder as the Qt calls do for non-ASCII names.
fs::path nativePath(const QString &path) {
#if defined(Q_OS_WIN)
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

// A dangling link counts as there: the folder's name is taken.
bool isThere(const QString &path) {
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, so the link itself is asked
    // about too.
    return info.exists() || info.isSymLink();
}

} // namespace

QString DataFolder::location() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty base stays empty; QDir would otherwise take it as the working directory.
    return data.isEmpty() ? QString() : QDir(data).filePath(folderName);
}

QString DataFolder::earlierLocation() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : QDir(documents).filePath(earlierFolderName);
}

QString DataFolder::prepare() {
    return prepare(earlierLocation(), location());
}

QString DataFolder::prepare(const QString &earlier, const QString &current) {
    const bool hasEarlier = !earlier.isEmpty() && QFileInfo(earlier).isDir();
    // Without a data location there is nowhere to move to. The answer is then empty if there is no
    // earlier folder either.
    if (current.isEmpty())
        return hasEarlier ? earlier : current;
    if (isThere(current)) {
        if (hasEarlier)
            CoreLog::info(QStringLiteral(
                "The data folder is in the data location; the earlier one in the Documents "
                "folder is left as it is and no longer used."));
        return current;
    }
    if (!hasEarlier)
        return current;

    const QString parent = QFileInfo(current).absolutePath();
    std::error_code error;
    if (QDir().mkpath(parent)) {
        fs::rename(nativePath(earlier), nativePath(current), error);
        if (!error) {
            CoreLog::info(QStringLiteral(
                "The data folder was moved from the Documents folder to the data location."));
            return current;
        }
    }
    // Another file system, or a rename the system refused: a copy may still
    // work, and fails cleanly when it does not.
    if (moveByCopy(earlier, current)) {
        CoreLog::info(QStringLiteral(
            "The data folder was copied from the Documents folder to the data location."));
        return current;
    }
    CoreLog::warn(QStringLiteral(
        "The data folder could not be moved from the Documents folder to the data location; "
        "the one in the Documents folder stays in use."));
    return earlier;
}

bool DataFolder::moveByCopy(const QString &from, const QString &to) {
    const QString parent = QFileInfo(to).absolutePath();
    // `to` must be free, because a POSIX rename can silently replace an empty directory.
    if (!QFileInfo(from).isDir() || isThere(to) || !QDir().mkpath(parent))
        return false;
    // Owner-only from the start, and removed with its contents on any failure.
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".") + QFileInfo(to).fileName() +
                                                QStringLiteral(".moving-XXXXXX")));
    if (!staging.isValid())
        return false;
    std::error_code error;
    // The staging folder already exists, so the contents of `from` land directly in it. Links are
    // copied as links, not followed.
    fs::copy(nativePath(from), nativePath(staging.path()),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        return false;
    // The staging folder was made owner-only, so the mode of the original top folder is put back
    // explicitly.
    const fs::perms perms = fs::status(nativePath(from), error).permissions();
    if (error)
        return false;
    fs::permissions(nativePath(staging.path()), perms, error);
    if (error)
        return false;
    // Both names share a parent, so this rename needs no copying and `to` appears complete or not
    // at all.
    fs::rename(nativePath(staging.path()), nativePath(to), error);
    if (error)
        return false;
    staging.setAutoRemove(false);
#if defined(Q_OS_UNIX)
    // The copy reaches the disk before the only other copy goes.
    ::sync();
#endif
    // A failure here still counts as a finished move. Whatever is left of the earlier folder is
    // ignored next time, when prepare() finds the current one.
    fs::remove_all(nativePath(from), error);
    if (error)
        CoreLog::warn(QStringLiteral(
            "The earlier data folder in the Documents folder could not be removed after it was "
            "copied; the copy in the data location is in use."));
    return true;
}
