#pragma once

#include <QString>
#include <QUuid>

namespace tvmcore {

// Where the stored files of a folder's secrets live: one directory per
// folder under the account's "files" directory, so that a deleted folder
// takes its files with it.
class FolderFiles {
public:
    static QString directoryOf(const QString &accountDirectory, const QUuid &folderId) {
        return accountDirectory + QStringLiteral("/files/") +
               folderId.toString(QUuid::WithoutBraces);
    }
};

} // namespace tvmcore
