#pragma once

#include <QString>

namespace tvmcore {

class AccountSession;

// The two exports that are plaintext by intent: every folder of the account
// (but its own keys' folder) with every stored file decrypted, and the
// authenticator folder as otpauth URIs. Each is built owner-only in the
// private scratch folder and placed at the chosen path in one step; a
// failure leaves that path as it was. Throws ExchangeError, FileError or
// AccountError.
class PlainExports {
public:
    PlainExports(AccountSession &session, QString scratchDirectory)
        : _session(session), _scratch(std::move(scratchDirectory)) {}

    // A ZIP with "manifest.json", "folders/<folder id>.json" for each folder
    // and every stored file at "files/<folder id>/<secret id>/<file name>".
    void unsafeArchive(const QString &path);
    // A ZIP with "otpauth.txt" (one URI per line, in label order) and
    // "authenticator.json".
    void authenticatorFolder(const QString &path);

private:
    AccountSession &_session;
    QString _scratch;
};

} // namespace tvmcore
