/*
 * Turns a path into its link-free target and checks the type of that target. Filesystem errors
 * come back as error codes and are sorted into two exceptions: missing targets and wrong types in
 * one, everything else in the other.
 */
#include "helpers/RegularFile.h"

#include "helpers/FileStorageError.h"
#include "helpers/NotRegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

QString fromPath(const fs::path &path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

bool isMissing(const std::error_code &error) {
    // not_a_directory covers a path such as "a.txt/b", where a.txt is a file.
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

FileStorageError unreadable(const std::error_code &error) {
    return FileStorageError(FileStorageError::Kind::NotRead,
                            QString::fromLocal8Bit(error.message()));
}

} // namespace

RegularFile resolveRegularFile(const QString &path) {
    if (path.isEmpty())
        throw NotRegularFile();
    std::error_code error;
    const fs::path resolved = fs::canonical(QFile(path).filesystemFileName(), error);
    // Must come before the general error check, which would report a missing file as unreadable.
    if (isMissing(error))
        throw NotRegularFile();
    if (error)
        throw unreadable(error);
    const fs::file_status status = fs::status(resolved, error);
    if (error)
        throw unreadable(error);
    if (status.type() != fs::file_type::regular)
        throw NotRegularFile();
    const QString target = fromPath(resolved);
    // The name comes from the target, so a link "x" to "y.txt" gives "y.txt".
    return {path, target, QFileInfo(target).fileName()};
}
