#pragma once

#include "eventlog/EventKind.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tvmcore {

// One event of a folder's log as its commit covers it. The commit is a
// BLAKE2b hash over the previous commit and this record's encoding, so that
// every commit vouches for the whole log before it. The snapshot enters
// through the digest of its plaintext, which begins with a random salt: the
// commit stays the same when a cipher change seals the snapshot again, and
// a commit, which is stored and shown in the clear, says nothing about what
// the snapshot holds.
struct EventRecord {
    static constexpr qsizetype kHashBytes = 32;

    QString folderId{};
    uint64_t position = 0;
    QString time{};
    EventKind kind = EventKind::CreateFolder;
    QString secretId{};         // empty for folder events
    QByteArray payloadDigest{}; // empty for events without a snapshot

    // The previous commit of a log's first event.
    static QByteArray rootParent() { return QByteArray(kHashBytes, '\0'); }
    static QByteArray digest(QByteArrayView data);

    QByteArray encode() const;
    QByteArray commitAfter(const QByteArray &previous) const;
};

} // namespace tvmcore
