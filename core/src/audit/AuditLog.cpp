/*
 * Writes audit events as sealed JSON rows of audit_log and reads them back as text. The row id
 * ties both directions together: it goes into the sealing and gives the order, so a record has to
 * be opened with the id it was sealed under.
 */
#include "audit/AuditLog.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <algorithm>

namespace tvmcore {
namespace {

QByteArray recordText(const AuditEvent &event) {
    QJsonObject record{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("type"), auditTypeName(event.type)},
    };
    // A secret is named by the pair of ids; a secret id without its folder matches neither branch
    // and leaves the record without "data".
    if (event.folderId && event.secretId)
        record.insert(QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("secret"),
                                   QJsonArray{AccountKeyring::idText(*event.folderId),
                                              AccountKeyring::idText(*event.secretId)}}});
    else if (event.folderId)
        record.insert(
            QStringLiteral("data"),
            QJsonObject{{QStringLiteral("vault"), AccountKeyring::idText(*event.folderId)}});
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

} // namespace

void AuditLog::record(AccountDatabase &db, const AccountKeyring &keys, const AuditEvent &event) {
    // The row's id is part of what the record is bound to, so the row comes
    // first and the sealed record after.
    SqlStatement insert(db.handle(), "INSERT INTO audit_log (record) VALUES (X'')");
    insert.run();
    // Taken before anything else inserts on this connection, since SQLite keeps only the latest
    // rowid.
    const int64_t id = sqlite3_last_insert_rowid(db.handle());
    SqlStatement update(db.handle(), "UPDATE audit_log SET record = ?1 WHERE id = ?2");
    update
        .bind(1, keys.seal(SealedFields::kAuditRecord, QString::number(id), {}, recordText(event)))
        .bind(2, id)
        .run();
}

bool AuditLog::note(const AccountSession &session, const AuditEvent &event) noexcept {
    try {
        const auto db = session.database();
        // record() needs two statements; the transaction keeps the empty placeholder row and its
        // sealed text together.
        AccountDatabase::Transaction transaction(*db);
        record(*db, *session.keyring(), event);
        transaction.commit();
        return true;
    } catch (...) {
        return false;
    }
}

std::vector<QString> AuditLog::read(const AccountDatabase &db, const AccountKeyring &keys,
                                    std::optional<uint16_t> limit, bool newestFirst) {
    SqlStatement query(db.handle(), "SELECT id, record FROM audit_log ORDER BY id DESC LIMIT ?1");
    // SQLite reads a negative LIMIT as no limit, while a limit of 0 returns no records.
    query.bind(1, limit ? int64_t(*limit) : int64_t(-1));
    std::vector<QString> records;
    while (query.step()) {
        const SecureBuffer plain = keys.open(SealedFields::kAuditRecord,
                                             QString::number(query.integer(0)), {}, query.blob(1));
        records.push_back(QString::fromUtf8(plain.view()));
    }
    // The query always runs newest first so that the limit keeps the newest: with ids 1 to 5 and a
    // limit of 2 it yields 5, 4, turned here into 4, 5.
    if (!newestFirst)
        std::reverse(records.begin(), records.end());
    return records;
}

} // namespace tvmcore
