#pragma once

#include <QFile>
#include <QString>

namespace tvmcore {

// Everything the core library stores is for the account owner's eyes only:
// folders 0700, files 0600, set when they are created rather than after.
class PrivateFiles {
public:
    static constexpr QFileDevice::Permissions kDirectory =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    static constexpr QFileDevice::Permissions kFile =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
        QFileDevice::WriteUser;

    // Creates the folder (and missing parents) and restricts the folder
    // itself to its owner. False when it cannot be created.
    static bool ensureDirectory(const QString &path);
    // Opens the file, creating it owner-only; an existing file is restricted too.
    static bool open(QFile &file, QIODevice::OpenMode mode);
    // Creates an empty owner-only file when there is none (for files that
    // another library opens, such as databases).
    static bool ensureFile(const QString &path);
};

} // namespace tvmcore
