#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/GeneratedPassword.h"
#include "ffi/api/types/Inventory.h"
#include "ffi/api/types/PasswordGenerator.h"
#include "ffi/api/types/RestoreOptions.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SyncStatus.h"
#include "ffi/api/types/TotpState.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <memory>
#include <vector>

class PairingAccept;
class User;

// The core library's calls that belong to no signed-in account (pairing
// links, passwords, QR images, backup archives, folder files), and the few
// account calls that screens make on the signed-in user's handle. Screens go
// through this class, never to the bridge themselves; tests put a fake in
// place of the process-wide instance.
class CoreCalls {
public:
    // Words in every passphrase the application asks for.
    static constexpr uint8_t passphraseWords = 6;

    virtual ~CoreCalls();

    // The instance in use: the one a test installed, else the real one.
    static CoreCalls &instance();
    // Puts `calls` in place of the real instance until called again with
    // nullptr; the caller keeps ownership.
    static void setInstance(CoreCalls *calls);

    // Whether the core library accepts `url` as a pairing link; answers at once.
    virtual bool validatePairUrl(const QString &url);
    // A new accepting side of a device pairing; answers at once.
    virtual std::shared_ptr<PairingAccept> newPairingAccept();
    // Whether the core library accepts `url`, as typed, as a web address;
    // answers at once.
    virtual bool validateWebUrl(const QString &url);
    // A memorable passphrase of six words with its strength.
    virtual QFuture<GeneratedPassword> generatePassword();
    virtual QFuture<std::vector<GeneratedPassword>>
    generatePasswordList(const PasswordGenerator &generator);
    // The strength of `password`; the application names no further words.
    virtual QFuture<GeneratedPassword> measureEntropy(const QString &password);
    // The same, where the password must not lean on the given words (a
    // login's own account name).
    virtual QFuture<GeneratedPassword> measureEntropyWith(const QString &password,
                                                          const std::vector<QString> &userInputs);
    // Whether the breach service at `server` lists the SHA-1 digest (40
    // hexadecimal digits); only the digest leaves the application.
    virtual QFuture<bool> passwordHashExists(const QString &sha1Hex, const QString &server);
    // The encoded picture of the QR code of `text`.
    virtual QFuture<QByteArray> qrImage(const QString &text);
    virtual QFuture<AccountInfo> importBackupArchive(const QString &filePath,
                                                     const RestoreOptions &options);
    // The folder summary stored in a folder file.
    virtual QFuture<Summary> readVaultSummary(const QString &filePath);
    virtual QFuture<Inventory> restoreArchiveInventory(const QByteArray &archiveBytes);

    // The sync status of one of the user's servers, asked with the user's
    // account handle.
    virtual QFuture<SyncStatus> serverStatus(User &user, const QString &url);
    // The one-time code of an otpauth address and the seconds it has left.
    virtual QFuture<TotpState> totpState(const QString &url);
    // The authenticator that an otpauth address describes, as the core
    // library parses it.
    virtual QFuture<Secret> totpSecretByUri(const QString &url);
    // Whether `password` is the signed-in account's password.
    virtual QFuture<bool> verifyPassword(User &user, const QString &password);
    // Puts the new password in place of the one the core library's keyring
    // holds for the account, only where it holds one; blocks until the core
    // library answers and throws its failure.
    virtual void updateKeyringPasswordIfExists(const QString &address, const QString &password);
};
