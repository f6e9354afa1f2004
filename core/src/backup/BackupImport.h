#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/RestoreOptions.h"

#include <QString>

#include <functional>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// An account backup archive brought onto this device as an account. It is
// built in "<application root>/staging" (outside the accounts folder, so
// nothing lists it) and swapped in by renames: a crash leaves either the
// account as it was or the whole new one, and recover() tidies up after it.
// An account it replaces is never deleted by the import: its folder is kept
// whole under "<application root>/replaced/<yyyyMMdd-HHmmss>-<address>"
// (owner-only) until the imported account is first signed in to with its
// password; that sign-in removes only the folder this import kept, never one
// that an earlier import kept. Failures throw ExchangeError or AccountError
// with a sentence to show.
class BackupImport {
public:
    static constexpr auto kStagingFolder = "staging";
    static constexpr auto kKeptFolder = "replaced";
    // Set in the imported database: its first sign-in gives this device a
    // device key of its own and adds it to the trusted devices.
    static constexpr auto kNewDeviceMeta = "device_pending";
    // Set in the imported database: the name, under kKeptFolder, of the
    // account folder this import replaced. Never taken from an archive.
    static constexpr auto kReplacedMeta = "replaced_folder";

    explicit BackupImport(QString applicationRoot);

    AccountInfo run(const QString &archivePath, const RestoreOptions &options);

    // Removes what an interrupted import or export left in staging and
    // scratch; an account folder moved aside without its replacement in
    // place is put back.
    void recover() const;

    // On sign-in of an imported account: a device key of this device's own
    // in place of the exporting device's, and this device among the trusted
    // devices (the exporting device stays listed), with a log of its own
    // that starts with its introduction. Nothing for any other; true when it
    // was the imported account's first sign-in.
    static bool adoptDevice(AccountDatabase &db, AccountKeyring &keys, const QString &address,
                            const QString &deviceInfo);
    // Removes the kept folder that the import of the account of `address`
    // recorded (after the imported account's first sign-in); folders that
    // earlier imports kept stay.
    static void dropKept(const QString &applicationRoot, const QString &address);

    // A test seam: called after each durable step; a throw of anything but
    // the core's own errors leaves the files as a crash at that point would.
    enum class Step { Staged, MovedAside, MovedIn };
    static void setCheckpointForTesting(std::function<void(Step)> checkpoint);

private:
    QString _root;
};

} // namespace tvmcore
