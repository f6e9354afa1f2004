/*
 * Builds one event per change and appends it to the folder's hash chain. The calls that record a
 * change end in append(), some through appendSecret() or appendFolder(), which pack the plaintext
 * first. append() takes the current head from _held or headFor(), salts and digests the content,
 * derives the commit, seals the snapshot under it, inserts the row and moves the head on by one.
 * While heads are held, the moved head lives only in _held, so a batch that ends without
 * writeHeads() leaves events the stored head does not cover.
 */
#include "eventlog/FolderEventLog.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/FolderTable.h"
#include "account/SealedFields.h"
#include "crypto/RandomPool.h"
#include "crypto/SecureBuffer.h"
#include "eventlog/EventLogTable.h"
#include "ffi/codec/ValueCodec.h"

#include <QDateTime>
#include <QtEndian>

#include <sodium.h>

#include <cstring>

namespace tvmcore {
namespace {

// Has to equal kPayloadSaltBytes in FolderHistory.cpp, which cuts this many bytes off an opened
// snapshot.
constexpr size_t kSaltBytes = 32;

AccountError damagedHistory() {
    return AccountError(QStringLiteral("The folder's history is damaged."));
}

AccountError unknownFolder() {
    return AccountError(QStringLiteral("The folder is not part of the account."));
}

// The secret's two parts in one buffer: the length of the first, then both.
SecureBuffer secretContent(QByteArrayView meta, QByteArrayView body) {
    SecureBuffer content(4 + size_t(meta.size()) + size_t(body.size()),
                         SecureBuffer::Memory::Ordinary);
    // The body's length is not written, as it is whatever remains. A meta of 5 bytes and a body of
    // 3 give 12 bytes: 5 as a little-endian number in the first four, meta at 4 to 8, body at 9 to
    // 11.
    qToLittleEndian(uint32_t(meta.size()), content.data());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!meta.isEmpty())
        std::memcpy(content.data() + 4, meta.data(), size_t(meta.size()));
    if (!body.isEmpty())
        std::memcpy(content.data() + 4 + meta.size(), body.data(), size_t(body.size()));
    return content;
}

SecureBuffer saltedPayload(const SecureBuffer &content) {
    SecureBuffer payload(kSaltBytes + content.size(), SecureBuffer::Memory::Ordinary);
    // Drawn anew for each event, so that equal contents still give different digests.
    RandomPool::fill(payload.data(), kSaltBytes);
    if (!content.isEmpty())
        std::memcpy(payload.data() + kSaltBytes, content.data(), content.size());
    return payload;
}

} // namespace

QString FolderEventLog::secretCreated(const QUuid &folderId, const QUuid &secretId,
                                      QByteArrayView meta, QByteArrayView body) {
    return appendSecret(EventKind::CreateSecret, folderId, secretId, meta, body);
}

QString FolderEventLog::secretUpdated(const QUuid &folderId, const QUuid &secretId,
                                      QByteArrayView meta, QByteArrayView body) {
    return appendSecret(EventKind::UpdateSecret, folderId, secretId, meta, body);
}

QString FolderEventLog::secretDeleted(const QUuid &folderId, const QUuid &secretId) {
    return append(EventKind::DeleteSecret, folderId, secretId, nullptr);
}

void FolderEventLog::secretMoved(const QUuid &fromFolderId, const QUuid &toFolderId,
                                 const QUuid &secretId, QByteArrayView meta, QByteArrayView body) {
    append(EventKind::MoveSecretOut, fromFolderId, secretId, nullptr);
    appendSecret(EventKind::MoveSecretIn, toFolderId, secretId, meta, body);
}

QString FolderEventLog::folderCreated(const Summary &folder) {
    return appendFolder(EventKind::CreateFolder, folder);
}

QString FolderEventLog::folderRenamed(const Summary &folder) {
    return appendFolder(EventKind::RenameFolder, folder);
}

QString FolderEventLog::folderFlagsChanged(const Summary &folder) {
    return appendFolder(EventKind::SetFolderFlags, folder);
}

void FolderEventLog::ensureStarted(const QUuid &folderId) {
    const QString id = AccountKeyring::idText(folderId);
    switch (EventLogTable::headRow(_db, id).state) {
    case EventLogTable::HeadState::Present:
        return;
    case EventLogTable::HeadState::Missing:
        // A folder whose key is in the keyring should have a head row, so its absence counts as
        // damage; without the key the folder is simply not known.
        throw _keys.hasFolder(folderId) ? damagedHistory() : unknownFolder();
    case EventLogTable::HeadState::NotStarted:
        for (const Summary &folder : FolderTable::list(_db, _keys, FolderTable::Role::User))
            if (folder.id == folderId) {
                // This does not loop: folderCreated() reaches headFor() with CreateFolder, a kind
                // for which headFor() never calls ensureStarted().
                folderCreated(folder);
                return;
            }
        throw unknownFolder();
    }
}

QString FolderEventLog::appendSecret(EventKind kind, const QUuid &folderId, const QUuid &secretId,
                                     QByteArrayView meta, QByteArrayView body) {
    const SecureBuffer content = secretContent(meta, body);
    return append(kind, folderId, secretId, &content);
}

QString FolderEventLog::appendFolder(EventKind kind, const Summary &folder) {
    WireWriter out;
    tvm::wire::write(out, folder);
    const SecureBuffer content = SecureBuffer::copyOf(out.bytes(), SecureBuffer::Memory::Ordinary);
    return append(kind, folder.id, QUuid(), &content);
}

LogHead FolderEventLog::headFor(EventKind kind, const QString &folderId, const QUuid &folder) {
    EventLogTable::HeadRow row = EventLogTable::headRow(_db, folderId);
    if (kind == EventKind::CreateFolder) {
        if (!_keys.hasFolder(folder))
            throw unknownFolder();
        // A log may only begin where nothing is stored yet. Events without a head are refused too,
        // since a second event at position 0 would break the chain.
        if (row.state == EventLogTable::HeadState::Present ||
            EventLogTable::hasEvents(_db, folderId))
            throw damagedHistory();
        return LogHead{.length = 0, .commit = EventRecord::rootParent()};
    }
    if (row.state != EventLogTable::HeadState::Present) {
        ensureStarted(folder);
        row = EventLogTable::headRow(_db, folderId);
    }
    std::optional<LogHead> head = EventLogTable::openHead(_keys, folderId, row.sealed);
    if (!head)
        throw damagedHistory();
    return *head;
}

QString FolderEventLog::append(EventKind kind, const QUuid &folder, const QUuid &secret,
                               const SecureBuffer *content) {
    const QString folderId = AccountKeyring::idText(folder);
    // During a batch the head row in the database lags behind, so a head held from an earlier
    // event of the same batch takes precedence.
    const auto held = _holding ? _held.find(folderId) : _held.end();
    const LogHead head = held != _held.end() ? held->second : headFor(kind, folderId, folder);

    StoredEvent event;
    event.record = EventRecord{
        .folderId = folderId,
        .position = head.length,
        .time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
        .kind = kind,
        .secretId = secret.isNull() ? QString() : AccountKeyring::idText(secret),
    };
    std::optional<SecureBuffer> payload;
    if (content) {
        // The steps from here depend on each other: the digest goes into the commit, and the
        // commit is bound into the seal. Without content the digest stays empty and no snapshot is
        // stored.
        payload = saltedPayload(*content);
        event.record.payloadDigest = EventRecord::digest(payload->view());
    }
    const QByteArray commit = event.record.commitAfter(head.commit);
    event.commit = QString::fromLatin1(commit.toHex());
    if (payload)
        event.snapshot =
            _keys.seal(SealedFields::kEventSnapshot, folderId, event.commit, payload->view());
    EventLogTable::insert(_db, event);
    // Positions count from 0, so the length is also the next free position: the first event gets
    // position 0 and leaves a length of 1.
    const LogHead next{.length = head.length + 1, .commit = commit};
    if (_holding)
        _held.insert_or_assign(folderId, next);
    else
        EventLogTable::writeHead(_db, _keys, folderId, next);
    return event.commit;
}

void FolderEventLog::writeHeads() {
    for (const auto &[folderId, head] : _held)
        EventLogTable::writeHead(_db, _keys, folderId, head);
    // Reached only when every head was written; if a write throws, the heads stay held and holding
    // stays on.
    _held.clear();
    _holding = false;
}

} // namespace tvmcore
