#pragma once

#include "audit/AuditEvent.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/Summary.h"
#include "files/FileStore.h"
#include "secrets/SecretStore.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class AccountSession;
class FileIntake;

// The changes of a secret, each one transaction: the rows, the folder's
// event log and, only once that has committed, the stored files (new ones
// placed, moved ones moved, dropped ones deleted). A failure before the
// commit leaves everything as it was. Runs on the account's strand.
// Failures throw AccountError or FileError.
class SecretEditor {
public:
    explicit SecretEditor(AccountSession &session);
    // With the account's folders as the caller already has them.
    SecretEditor(AccountSession &session, std::vector<Summary> folders);

    // Where the secret is after the change, and the file steps taken after
    // the commit (moves and deletions), in order.
    struct Outcome {
        QUuid folderId;
        QUuid secretId;
        std::vector<FileProgressEvent> events;
    };

    Outcome create(const QUuid &folderId, const SecretMeta &meta, Secret secret, FileIntake &files);
    // Replaces the metadata, and the content when one is given; with a
    // destination other than its folder the secret moves there too.
    Outcome update(const QUuid &folderId, const QUuid &secretId, const SecretMeta &meta,
                   std::optional<Secret> secret, std::optional<QUuid> destination,
                   FileIntake &files);
    Outcome move(const QUuid &from, const QUuid &to, const QUuid &secretId);
    // Into the archive folder, remembering the folder it came from.
    Outcome archive(const QUuid &folderId, const QUuid &secretId);
    // Out of the archive folder: back where it came from while that folder
    // exists, else into the default folder.
    Outcome unarchive(const QUuid &folderId, const QUuid &secretId);
    Outcome remove(const QUuid &folderId, const QUuid &secretId);

    // A new folder named `name` holding `secrets` (which carry no stored
    // files), in one transaction: the folder's first event, one creation
    // event per secret and one audit record of `audit`. The change hooks
    // hear of every secret once it has committed. A failure leaves no
    // folder, no secret and no folder key behind.
    struct NewSecret {
        SecretMeta meta;
        Secret secret;
    };
    Summary createFolder(const QString &name, std::vector<NewSecret> secrets, AuditType audit);

    // The same for secrets that come with their ids and records (file keys
    // included), into a folder that keeps a given id, or into the account's
    // folder of that id, whose secrets they then replace (it takes `name`,
    // its flags stay). The stored files the records name arrive in
    // `files`, placed once the transaction has committed; files of replaced
    // secrets that no new secret keeps are removed after it.
    struct BatchSecret {
        QUuid id;
        SecretMeta meta;
        SecretRecord record;
    };
    struct BatchFolder {
        std::optional<QUuid> id{};
        QString name{};
        uint64_t flags = 0;
        bool replace = false;
    };
    Summary storeFolder(const BatchFolder &target, std::vector<BatchSecret> secrets,
                        std::vector<FileStore::Incoming> files, AuditType audit);
    // Tests only: createFolder() fails inside its transaction after storing
    // this many secrets.
    static void failBatchAfterForTesting(std::optional<size_t> secrets);

    // A change another device made: the secret as it is there, or its
    // deletion (no `after`), wherever it is here (`from`, if anywhere).
    // `alongside` runs inside the change's transaction.
    // `encoded`: `after` as SecretStore::encodeMeta and SecretRecord::encode
    // give it, when the caller has those bytes already.
    using Encoded = std::pair<QByteArrayView, QByteArrayView>;
    Outcome replicate(const std::optional<QUuid> &from, const QUuid &to, const QUuid &secretId,
                      const std::optional<SecretStore::Entry> &after,
                      const std::function<void()> &alongside, const Encoded *encoded = nullptr);

private:
    const Summary &userFolder(const QUuid &folderId) const;
    const Summary *folderFlagged(uint64_t flag) const;
    bool isArchive(const QUuid &folderId) const;
    SecretStore::Entry existing(const QUuid &folderId, const QUuid &secretId) const;
    // The record that stores `secret`: a key for every file it names, taken
    // from the intake or kept from the record it replaces.
    SecretRecord recordFor(Secret secret, const SecretRecord *before, FileIntake *files) const;
    // The archived-from folder once the secret moved from `from` to `to`.
    std::optional<QUuid> archivedFrom(const SecretRecord &before, const QUuid &from,
                                      const QUuid &to) const;
    Outcome moved(const QUuid &from, const QUuid &to, const QUuid &secretId);
    Outcome apply(const QUuid &from, const QUuid &to, const QUuid &secretId,
                  const std::optional<SecretStore::Entry> &before,
                  const std::optional<SecretStore::Entry> &after, FileIntake *files,
                  const std::function<void()> &alongside = {});

    AccountSession &_session;
    std::shared_ptr<AccountDatabase> _db;
    std::shared_ptr<AccountKeyring> _keys;
    FileStore _files;
    std::vector<Summary> _folders;
    const Encoded *_encoded = nullptr;
};

} // namespace tvmcore
