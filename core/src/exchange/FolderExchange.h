#pragma once

#include "ffi/api/types/Summary.h"

#include <QString>
#include <QUuid>

namespace tvmcore {

class AccountSession;

// Folders in and out of an account as password-protected folder files
// (see FolderFile). Throws ExchangeError, FileError, AccountError or
// CryptoError with a sentence to show; a failure changes nothing.
class FolderExchange {
public:
    explicit FolderExchange(AccountSession &session) : _session(session) {}

    // Writes the folder to `path`; with `savePassword` the password is kept
    // in the account, sealed with the account key.
    void exportFolder(const QString &path, const QString &scratchDirectory, const QUuid &folderId,
                      const QString &password, bool savePassword);
    // The folder a file holds, without its password.
    static Summary readSummary(const QString &path);
    // A new folder with the file's id, or, with `overwrite`, the account's
    // folder of that id replaced by the file's.
    Summary importFolder(const QString &path, const QString &password, bool overwrite);

private:
    AccountSession &_session;
};

} // namespace tvmcore
