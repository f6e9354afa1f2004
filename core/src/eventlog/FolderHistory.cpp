/*
 * Reads a folder's event log back, as a list, as a check or as the folder's state at a commit.
 * walk() is the core: it recomputes the chain from the root, opens each snapshot, compares the end
 * with the sealed head and shows each event that passes to a visitor. verify() runs it without a
 * visitor, and stateAt() replays the events through one. events() and rootCommit() read the stored
 * rows without checking the chain, so their answers prove nothing about the log being intact.
 */
#include "eventlog/FolderHistory.h"

#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "crypto/CryptoError.h"
#include "eventlog/EventLogTable.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/codec/ValueCodec.h"

#include <QtEndian>

#include <algorithm>
#include <map>

namespace tvmcore {
namespace {

// Has to equal kSaltBytes in FolderEventLog.cpp, or contents would be cut at the wrong byte.
constexpr qsizetype kPayloadSaltBytes = 32;

AccountError historyDamaged() {
    return AccountError(QStringLiteral("The folder's history is damaged."));
}

LogCheck changedAt(uint64_t position) {
    return {.intact = false,
            .position = position,
            .problem = QStringLiteral("An event of the folder's history was changed.")};
}

LogCheck missingAt(uint64_t position) {
    return {.intact = false,
            .position = position,
            .problem = QStringLiteral("An event of the folder's history is missing.")};
}

std::optional<SecureBuffer> openSnapshot(const AccountKeyring &keys, const QString &folderId,
                                         const QString &commit, const QByteArray &sealed) {
    try {
        // Both kinds of failure become an empty result, so that walk() can report the event's
        // position and labelOf() can go on without a name.
        return keys.open(SealedFields::kEventSnapshot, folderId, commit, sealed);
    } catch (const AccountError &) {
    } catch (const CryptoError &) {
    }
    return std::nullopt;
}

// The snapshot after its salt.
QByteArrayView contentOf(const SecureBuffer &payload) {
    if (qsizetype(payload.size()) < kPayloadSaltBytes)
        throw historyDamaged();
    return payload.view().sliced(kPayloadSaltBytes);
}

Summary payloadFolder(const SecureBuffer &payload) {
    const QByteArrayView content = contentOf(payload);
    WireReader reader(reinterpret_cast<const uint8_t *>(content.data()), content.size());
    try {
        Summary folder = tvm::wire::read<Summary>(reader);
        // Bytes left over after the folder mean the payload is not what appendFolder() wrote, so
        // it is refused rather than read in part.
        if (!reader.atEnd())
            throw historyDamaged();
        return folder;
    } catch (const WireError &) {
        throw historyDamaged();
    }
}

SecretAtCommit secretOf(const QUuid &id, const SecureBuffer &payload) {
    const QByteArrayView content = contentOf(payload);
    if (content.size() < 4)
        throw historyDamaged();
    const uint32_t metaSize = qFromLittleEndian<uint32_t>(content.data());
    // The stored size is checked before anything is sliced, as sliced() needs a range inside the
    // view. With 12 bytes of content and a size of 5, 5 is within the 8 that follow the prefix:
    // meta is bytes 4 to 8 and body the 3 from byte 9.
    if (qsizetype(metaSize) > content.size() - 4)
        throw historyDamaged();
    return SecretAtCommit{.id = id,
                          .meta = SecureBuffer::copyOf(content.sliced(4, metaSize),
                                                       SecureBuffer::Memory::Ordinary),
                          .body = SecureBuffer::copyOf(content.sliced(4 + metaSize),
                                                       SecureBuffer::Memory::Ordinary)};
}

// The secret's name in a snapshot; nothing when it does not open, which
// verify() reports on its own.
std::optional<QString> labelOf(const AccountKeyring &keys, const QString &folderId,
                               const StoredEvent &stored) {
    if (!stored.snapshot)
        return std::nullopt;
    const std::optional<SecureBuffer> payload =
        openSnapshot(keys, folderId, stored.commit, *stored.snapshot);
    if (!payload)
        return std::nullopt;
    try {
        const SecretAtCommit secret = secretOf(QUuid(stored.record.secretId), *payload);
        WireReader reader(secret.meta.data(), qsizetype(secret.meta.size()));
        return tvm::wire::read<SecretMeta>(reader).label;
    } catch (const AccountError &) {
    } catch (const WireError &) {
    }
    return std::nullopt;
}

} // namespace

QString FolderHistory::rootCommit(const QUuid &folderId) const {
    const std::vector<StoredEvent> events =
        EventLogTable::events(_db, AccountKeyring::idText(folderId));
    return events.empty() ? QString() : events.front().commit;
}

std::vector<EventLogData> FolderHistory::events(const QUuid &folderId, bool newestFirst) const {
    std::vector<EventLogData> events;
    QString previous;
    const QString id = AccountKeyring::idText(folderId);
    // Without the folder's key the events are still listed, only with empty labels.
    const bool keyed = _keys.hasFolder(folderId);
    // A deletion names its secret as the snapshot before it did.
    std::map<QString, QString> labels;
    for (const StoredEvent &stored : EventLogTable::events(_db, id)) {
        const std::optional<EventKind> kind = eventKindFromNumber(stored.kindNumber);
        if (!kind)
            throw historyDamaged();
        QString label;
        if (keyed && carriesSecret(*kind)) {
            // A snapshot that does not open leaves the label from an earlier event in place.
            if (const std::optional<QString> named = labelOf(_keys, id, stored))
                labels[stored.record.secretId] = *named;
        }
        if (!isFolderEvent(*kind)) {
            // The walk runs oldest first, so each event shows the name as of that moment. Created
            // as "Mail", updated to "Post" and then deleted, a secret is listed as "Mail", "Post"
            // and "Post".
            const auto known = labels.find(stored.record.secretId);
            if (known != labels.end())
                label = known->second;
        }
        events.push_back(EventLogData{.time = stored.record.time,
                                      .commit = stored.commit,
                                      .thirdText = previous,
                                      .fourthNumber = stored.record.position,
                                      .eventType = wireType(*kind, QUuid(stored.record.secretId)),
                                      .secretLabel = label});
        previous = stored.commit;
    }
    // Reversed only at the end, because labels and the previous commit are carried from older
    // events to newer ones. The oldest event has an empty previous commit.
    if (newestFirst)
        std::reverse(events.begin(), events.end());
    return events;
}

LogCheck FolderHistory::verify(const QUuid &folderId) const {
    // An empty Visit tests false in walk(), which then only checks.
    return walk(folderId, {});
}

LogCheck FolderHistory::walk(const QUuid &folderId, const Visit &visit) const {
    const QString id = AccountKeyring::idText(folderId);
    if (!_keys.hasFolder(folderId))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
    const EventLogTable::HeadRow row = EventLogTable::headRow(_db, id);
    std::vector<StoredEvent> events = EventLogTable::events(_db, id);
    // A log that has not started may hold no events; if rows are there all the same, the first one
    // is reported.
    if (row.state == EventLogTable::HeadState::NotStarted)
        return events.empty() ? LogCheck{} : changedAt(0);
    if (row.state == EventLogTable::HeadState::Missing)
        return missingAt(0);
    const std::optional<LogHead> head = EventLogTable::openHead(_keys, id, row.sealed);
    // An unreadable head points at no single event, so the position given is one past the last.
    if (!head)
        return changedAt(events.size());

    QByteArray previous = EventRecord::rootParent();
    for (uint64_t index = 0; index < events.size(); ++index) {
        StoredEvent &event = events[index];
        // Positions must run 0, 1, 2 without a gap. For stored positions 0, 1, 3 the third event
        // fails at index 2, and 2 is reported as missing.
        if (event.record.position != index)
            return missingAt(index);
        const std::optional<EventKind> kind = eventKindFromNumber(event.kindNumber);
        if (!kind)
            return changedAt(index);
        // Set before commitAfter(), since the commit covers the kind.
        event.record.kind = *kind;
        const bool wantsSnapshot = isFolderEvent(*kind) || carriesSecret(*kind);
        // A snapshot must be there exactly when the kind calls for one. Visitors rely on this when
        // they dereference the payload of folder events and of events that carry a secret.
        if (wantsSnapshot != event.snapshot.has_value())
            return changedAt(index);
        std::optional<SecureBuffer> payload;
        if (event.snapshot) {
            payload = openSnapshot(_keys, id, event.commit, *event.snapshot);
            if (!payload)
                return changedAt(index);
            // Taken from the opened plaintext, so that the commit check below also covers the
            // snapshot's contents.
            event.record.payloadDigest = EventRecord::digest(payload->view());
        }
        const QByteArray commit = event.record.commitAfter(previous);
        if (QString::fromLatin1(commit.toHex()) != event.commit)
            return changedAt(index);
        // The visitor runs before later events and the head have been checked, so what it collects
        // may be used only once walk() has returned an intact result.
        if (visit)
            visit(event.record, event.commit, payload ? &*payload : nullptr);
        previous = commit;
    }
    // The chain can be sound and still too short: a head of length 5 over 4 events reports
    // position 4 as missing.
    if (head->length > events.size())
        return missingAt(events.size());
    // More events than the head counts are reported from the first surplus one: length 3 over 5
    // events gives position 3. With equal lengths but another last commit, the position is one
    // past the end.
    if (head->length < events.size() || head->commit != previous)
        return changedAt(std::min<uint64_t>(head->length, events.size()));
    return {};
}

FolderAtCommit FolderHistory::stateAt(const QUuid &folderId, const QString &commit) const {
    FolderAtCommit state;
    bool reached = false;
    const LogCheck check = walk(
        folderId, [&](const EventRecord &record, const QString &at, const SecureBuffer *payload) {
            // Events after the wanted commit no longer alter the state, but walk() goes on through
            // them, so damage further on is still found.
            if (reached)
                return;
            const QUuid secretId(record.secretId);
            if (isFolderEvent(record.kind)) {
                state.folder = payloadFolder(*payload);
                state.changed.reset();
            } else if (carriesSecret(record.kind)) {
                SecretAtCommit secret = secretOf(secretId, *payload);
                const auto found = std::find_if(state.secrets.begin(), state.secrets.end(),
                                                [&](const auto &s) { return s.id == secretId; });
                // An update replaces the secret where it stands, which keeps the order of entry. A
                // secret that left and came back goes to the end.
                if (found != state.secrets.end())
                    *found = std::move(secret);
                else
                    state.secrets.push_back(std::move(secret));
                state.changed = secretId;
            } else if (removesSecret(record.kind)) {
                std::erase_if(state.secrets, [&](const auto &s) { return s.id == secretId; });
                state.changed.reset();
            }
            // Set after the event has been applied, so the state includes the change made by the
            // wanted commit itself.
            reached = at == commit;
        });
    // Damage is reported ahead of an unknown commit, since a damaged log cannot tell whether the
    // commit was ever in it.
    if (!check.intact)
        throw historyDamaged();
    if (!reached)
        throw AccountError(QStringLiteral("The folder's history has no such commit."));
    return state;
}

} // namespace tvmcore
