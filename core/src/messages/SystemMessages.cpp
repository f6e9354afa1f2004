#include "messages/SystemMessages.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "ffi/codec/ValueCodec.h"
#include "sync/ServerUrl.h"

#include <sqlite3.h>

#include <algorithm>

namespace tvmcore {
namespace {

bool changedRows(const AccountDatabase &db) {
    return sqlite3_changes(db.handle()) > 0;
}

// A key without the login of the server address it may hold (a failed
// sync's message is keyed by the address).
QString plainKey(const QString &key) {
    return ServerUrl::withoutCredentials(key);
}

} // namespace

void SystemMessages::insert(const QString &key, const SysMessage &message) {
    if (key.isEmpty())
        throw AccountError(QStringLiteral("A system message needs a key."));
    AccountDatabase::Transaction transaction(_db);
    remove(key);
    SqlStatement insert(_db.handle(), "INSERT INTO messages (key, level, is_read, record) "
                                      "VALUES (?1, ?2, ?3, X'')");
    insert.bind(1, key)
        .bind(2, int64_t(tvm::enumIndex(message.level)))
        .bind(3, int64_t(message.isRead ? 1 : 0))
        .run();
    // The row's id is part of what the record is bound to.
    const int64_t id = sqlite3_last_insert_rowid(_db.handle());
    SysMessage stored = message;
    stored.id = uint64_t(id);
    WireWriter record;
    tvm::wire::write(record, stored);
    SqlStatement seal(_db.handle(), "UPDATE messages SET record = ?1 WHERE id = ?2");
    seal.bind(1, _keys.seal(SealedFields::kMessageRecord, QString::number(id), {}, record.bytes()))
        .bind(2, id)
        .run();
    transaction.commit();
}

bool SystemMessages::remove(const QString &key) {
    SqlStatement remove(_db.handle(), "DELETE FROM messages WHERE key = ?1");
    remove.bind(1, key);
    remove.step();
    return changedRows(_db);
}

bool SystemMessages::markRead(const QString &key) {
    SqlStatement exists(_db.handle(), "SELECT is_read FROM messages WHERE key = ?1");
    exists.bind(1, key);
    if (!exists.step())
        throw AccountError(QStringLiteral("There is no system message under this key."));
    SqlStatement update(_db.handle(), "UPDATE messages SET is_read = 1 "
                                      "WHERE key = ?1 AND is_read = 0");
    update.bind(1, key);
    update.step();
    return changedRows(_db);
}

bool SystemMessages::dropLogins() {
    std::vector<std::pair<int64_t, QString>> held;
    {
        SqlStatement query(_db.handle(), "SELECT id, key FROM messages WHERE key LIKE '%://%@%'");
        while (query.step())
            if (QString key = query.text(1); plainKey(key) != key)
                held.emplace_back(query.integer(0), std::move(key));
    }
    if (held.empty())
        return false;
    {
        AccountDatabase::Transaction transaction(_db);
        for (const auto &[id, key] : held) {
            // One message per key: one already kept without the login stays.
            SqlStatement taken(_db.handle(), "SELECT 1 FROM messages WHERE key = ?1");
            taken.bind(1, plainKey(key));
            if (taken.step()) {
                SqlStatement drop(_db.handle(), "DELETE FROM messages WHERE id = ?1");
                drop.bind(1, id).run();
            } else {
                SqlStatement rekey(_db.handle(), "UPDATE messages SET key = ?1 WHERE id = ?2");
                rekey.bind(1, plainKey(key)).bind(2, id).run();
            }
        }
        transaction.commit();
    }
    // The rows' old bytes stay in free space and in the log until both are
    // rewritten.
    _db.compact();
    return true;
}

bool SystemMessages::clear() {
    _db.exec("DELETE FROM messages");
    return changedRows(_db);
}

std::vector<std::pair<QString, SysMessage>> SystemMessages::load() const {
    struct Row {
        int64_t id;
        QString key;
        SysMessage message;
    };
    std::vector<Row> rows;
    SqlStatement query(_db.handle(), "SELECT id, key, is_read, record FROM messages");
    while (query.step()) {
        const int64_t id = query.integer(0);
        const SecureBuffer plain =
            _keys.open(SealedFields::kMessageRecord, QString::number(id), {}, query.blob(3));
        WireReader reader(plain.data(), qsizetype(plain.size()));
        SysMessage message;
        try {
            message = tvm::wire::read<SysMessage>(reader);
        } catch (const WireError &) {
            throw AccountError(QStringLiteral("A stored value of the account is damaged."));
        }
        // The row is what counts: marking read changes only the row.
        message.id = uint64_t(id);
        message.isRead = query.integer(2) != 0;
        rows.push_back(Row{id, query.text(1), std::move(message)});
    }
    // Ordered through their places rather than by moving the rows: the rows
    // hold optional texts that the sort would otherwise move to and fro.
    std::vector<std::size_t> order(rows.size());
    for (std::size_t at = 0; at < order.size(); ++at)
        order[at] = at;
    std::sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
        const Row &left = rows[a];
        const Row &right = rows[b];
        if (left.message.priority != right.message.priority)
            return left.message.priority > right.message.priority;
        return left.id > right.id;
    });
    std::vector<std::pair<QString, SysMessage>> messages;
    messages.reserve(rows.size());
    for (const std::size_t at : order)
        messages.emplace_back(std::move(rows[at].key), std::move(rows[at].message));
    return messages;
}

} // namespace tvmcore
