#pragma once

#include "account/AccountHeader.h"
#include "backup/BackupManifest.h"
#include "exchange/ZipReader.h"
#include "ffi/api/types/Inventory.h"
#include "ffi/api/types/RestoreOptions.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>

namespace tvmcore {

class AccountSession;
class AccountStore;

// Account backup archives: a ZIP of manifest.json (in clear), the account's
// header as stored, a snapshot of its database (every value still sealed
// with the account's keys) and the stored files the records name, unchanged.
// Everything read from an archive is checked before anything changes;
// failures throw ExchangeError with a sentence for the person.
class BackupArchive {
public:
    static constexpr int64_t kMaxDatabaseBytes = int64_t(4) << 30;
    static constexpr int64_t kFreeSpaceMargin = int64_t(64) << 20;

    // The bytes free for an unprivileged writer on the disk holding a
    // folder; tests put a smaller disk in its place (none: the real one).
    using FreeSpace = std::function<int64_t(const QString &directory)>;
    static void setFreeSpaceForTesting(FreeSpace probe);

    // Written on the account's strand: the snapshot is consistent.
    static void exportTo(AccountSession &session, const QString &path,
                         const QString &scratchDirectory);

    // From the archive's bytes, reading only the manifest and the header.
    static Inventory inventory(const QByteArray &bytes, const AccountStore &store);

    // An archive whose manifest, header and database snapshot have passed
    // every check; the snapshot lies at `databasePath`.
    struct Checked {
        ZipReader zip;
        BackupManifest manifest;
        AccountHeader header;
        QByteArray headerBytes;
        QString databasePath;
        QByteArray keyId;
        QSet<QUuid> selected; // folder ids
    };
    // Every entry's size and SHA-256 against the manifest, the header, the
    // snapshot (written to `databasePath`) and the selection. The snapshot
    // is at most kMaxDatabaseBytes and leaves kFreeSpaceMargin of the disk
    // free; unpacking stops at the first byte past either.
    static Checked open(const QString &path, const QString &databasePath,
                        const RestoreOptions &options);

    // The stored files of the selected folders, in manifest order; `feed`
    // hands an entry's bytes over piece by piece. Before the first is
    // visited, every one must belong to a secret of the snapshot and, when
    // `referenced` is given (the records can be opened), be named by it:
    // otherwise the archive is damaged and nothing is visited, so that no
    // file that nothing names is ever written.
    using Feed = std::function<void(const std::function<void(QByteArrayView)> &piece)>;
    using Referenced =
        std::function<bool(const QUuid &folderId, const QUuid &secretId, const QString &name)>;
    static void forEachFile(
        Checked &archive,
        const std::function<void(const QUuid &folderId, const QUuid &secretId,
                                 const BackupManifest::Entry &entry, const Feed &feed)> &visit,
        const Referenced &referenced = {});
};

} // namespace tvmcore
