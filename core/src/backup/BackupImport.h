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
    // device key of its own and adds it to its own trusted devices.
    static constexpr auto kNewDeviceMeta = "device_pending";
    // Set in an archive's snapshot: the public id of the device that made
    // it, whose log the snapshot's sync state is. Public: an archive holds
    // no device's key.
    static constexpr auto kExporterMeta = "exported_by";
    // Set by the first sign-in of an imported account: this device came
    // from an archive, and a pairing may bring the account here in its
    // place (BackupImport::makeWay).
    static constexpr auto kArchiveDeviceMeta = "device_from_archive";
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
    // (a key an older archive held is dropped unused), and this device among
    // its own trusted devices (the exporting device stays listed), with a log
    // of its own that nothing introduces: the other devices take none of it
    // until a trusted device pairs this one. Nothing for any other account;
    // true when it was the imported account's first sign-in.
    static bool adoptDevice(AccountDatabase &db, AccountKeyring &keys, const QString &address,
                            const QString &deviceInfo);
    // Before a pairing stores the account of `address` here: when this
    // device holds it from an archive (imported, and signed in to at most
    // from here), or holds it as a device the account revoked (it counts
    // itself revoked: SyncState::kRevokedHereMeta), and nobody is signed in
    // to it, its folder is moved under kKeptFolder, kept whole, and that
    // path returned; empty when the account here is any other and must
    // stay.
    static QString makeWay(const QString &applicationRoot, const QString &address);
    // Puts an account folder makeWay() moved aside back, when the pairing
    // that wanted its place failed and nothing took it.
    static void putBack(const QString &kept, const QString &accountDirectory);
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
