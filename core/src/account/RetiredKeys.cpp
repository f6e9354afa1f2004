/*
 * Keeps the key sets an account has used before, both as sealed rows and as keyrings attached to
 * the current one. Both run newest first, the rows by descending id and the keyrings by their
 * place in the list, and keyIdOf relies on that match to get from a keyring to its row. load
 * rebuilds the keyrings from the rows, while restore, retire and keepAside write rows first and
 * then attach keyrings. A separate meta entry records which key id each renewed one came from, and
 * lineOf follows it back.
 */
#include "account/RetiredKeys.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace tvmcore {
namespace {

// The keyrings of retired sets, in their order; a set that does not import
// is a damaged database.
std::vector<std::shared_ptr<AccountKeyring>> keyringsOf(const std::vector<RetiredKeys::Set> &sets) {
    std::vector<std::shared_ptr<AccountKeyring>> retired;
    for (const RetiredKeys::Set &set : sets) {
        std::shared_ptr<AccountKeyring> old = AccountKeyring::importKeys(set.keys);
        // One set that does not import fails them all; leaving it out would shift the later
        // keyrings against their rows.
        if (!old)
            throw AccountError::damagedDatabase();
        retired.push_back(std::move(old));
    }
    return retired;
}

// One retired set stored, sealed with today's keys.
void storeRetired(AccountDatabase &db, const AccountKeyring &keys, const QString &keyId,
                  const SecureBuffer &exported) {
    SqlStatement(db.handle(), "INSERT INTO retired_keys (key_id, sealed) VALUES (?1, ?2)")
        .bind(1, keyId)
        .bind(2, keys.seal(SealedFields::kRetiredKeys, keyId, {}, exported.view()))
        .run();
}

// Kept as key id -> the id it was renewed from, both hexadecimal, one pair
// a line.
const QString kRenewedFromMeta = QStringLiteral("keys_renewed_from");

} // namespace

// A line without exactly two parts is passed over, so an empty entry, which splits into one empty
// line, gives an empty map.
std::map<QByteArray, QByteArray> RetiredKeys::renewedFrom(const AccountDatabase &db) {
    std::map<QByteArray, QByteArray> from;
    for (const QByteArray &line : db.meta(kRenewedFromMeta).split('\n')) {
        const QList<QByteArray> pair = line.split(' ');
        if (pair.size() == 2)
            from[QByteArray::fromHex(pair[0])] = QByteArray::fromHex(pair[1]);
    }
    return from;
}

std::vector<RetiredKeys::Set> RetiredKeys::list(const AccountDatabase &db,
                                                const AccountKeyring &keys) {
    std::vector<Set> sets;
    SqlStatement query(db.handle(), "SELECT key_id, sealed FROM retired_keys ORDER BY id DESC");
    while (query.step()) {
        const QString keyId = query.text(0);
        sets.push_back(
            Set{.keyId = keyId,
                .keys = keys.open(SealedFields::kRetiredKeys, keyId, {}, query.blob(1))});
    }
    return sets;
}

// Every set is imported before the first row is written, so one that fails leaves the table and
// the keyring as they were. `sets` comes newest first: C, B, A is stored as A, B, C, and list then
// returns C, B, A again.
void RetiredKeys::restore(AccountDatabase &db, AccountKeyring &keys,
                          const std::vector<Set> &sets) {
    std::vector<std::shared_ptr<AccountKeyring>> retired = keyringsOf(sets);
    // Oldest first, so that the newest has the highest row.
    for (auto set = sets.rbegin(); set != sets.rend(); ++set)
        storeRetired(db, keys, set->keyId, set->keys);
    keys.setRetired(std::move(retired));
}

void RetiredKeys::load(const AccountDatabase &db, AccountKeyring &keys) {
    keys.setRetired(keyringsOf(list(db, keys)));
}

// Writes one row, for the previous set, sealed with the next keys. The sets that `previous` had
// already retired are carried over into the list of `next` behind it, so the newest stays in
// front; their rows are not touched here.
void RetiredKeys::retire(AccountDatabase &db, AccountKeyring &next, const AccountKeyring &previous,
                         const QByteArray &previousKeyId) {
    const QString keyId = QString::fromLatin1(previousKeyId.toHex());
    const SecureBuffer exported = previous.exportKeys();
    // Copies: the previous keyring, and what it retired, are wiped when it
    // goes. Keys that do not import are a damaged database, as on loading,
    // and are refused before anything is stored.
    std::vector<std::shared_ptr<AccountKeyring>> retired{AccountKeyring::importKeys(exported)};
    for (const std::shared_ptr<AccountKeyring> &older : previous.retired())
        retired.push_back(AccountKeyring::importKeys(older->exportKeys()));
    // A failed import leaves a null entry in the list, so one search after the loop covers the
    // previous set and all the older ones.
    if (std::ranges::find(retired, nullptr) != retired.end())
        throw AccountError::damagedDatabase();
    storeRetired(db, next, keyId, exported);
    next.setRetired(std::move(retired));
}

// Adds a set to the retired ones of a keyring that stays in use. Its row is the last one added and
// its copy goes to the front of the list, which keeps rows and keyrings in the same order.
void RetiredKeys::keepAside(AccountDatabase &db, AccountKeyring &keys, const QByteArray &keyId,
                             const AccountKeyring &set) {
    const SecureBuffer exported = set.exportKeys();
    std::shared_ptr<AccountKeyring> copy = AccountKeyring::importKeys(exported);
    if (!copy)
        throw AccountError::damagedDatabase();
    storeRetired(db, keys, QString::fromLatin1(keyId.toHex()), exported);
    // Newest first, as the rows are listed.
    std::vector<std::shared_ptr<AccountKeyring>> retired = keys.retired();
    retired.insert(retired.begin(), std::move(copy));
    keys.setRetired(std::move(retired));
}

QByteArray RetiredKeys::keyIdOf(const AccountDatabase &db, const AccountKeyring &keys,
                                const AccountKeyring &retired) {
    const std::vector<std::shared_ptr<AccountKeyring>> rings = keys.retired();
    // Compares addresses, not contents: `retired` has to be one of the objects `keys` holds, and
    // an equal copy of it gives an empty id.
    const auto at = std::ranges::find_if(
        rings, [&](const std::shared_ptr<AccountKeyring> &ring) { return ring.get() == &retired; });
    if (at == rings.end())
        return {};
    SqlStatement query(db.handle(), "SELECT key_id FROM retired_keys ORDER BY id DESC");
    // Counts down while stepping through the rows: for the third keyring the index is 2, 1, 0, so
    // the third row gives the id. If the rows run out first, the result is empty.
    for (auto index = at - rings.begin(); query.step(); --index)
        if (index == 0)
            return QByteArray::fromHex(query.text(0).toLatin1());
    return {};
}

void RetiredKeys::setRenewedFrom(AccountDatabase &db, const QByteArray &keyId,
                                 const QByteArray &from) {
    // An empty id names no key, and an id renewed from itself would be a line that leads nowhere,
    // so neither is recorded.
    if (keyId.isEmpty() || from.isEmpty() || keyId == from)
        return;
    QByteArray stored = db.meta(kRenewedFromMeta);
    // The first origin recorded for an id stands; a later call with another one changes nothing.
    if (renewedFrom(db).contains(keyId))
        return;
    if (!stored.isEmpty())
        stored += '\n';
    // Hexadecimal keeps the separators unambiguous, since a raw id could itself contain a space or
    // a line break.
    db.setMeta(kRenewedFromMeta, stored + keyId.toHex() + ' ' + from.toHex());
}

// Gives the ids from the oldest known ancestor down to `keyId`: with C renewed from B and B from
// A, asking for C collects C, B, A and returns A, B, C. An id without a recorded origin comes back
// alone.
std::vector<QByteArray> RetiredKeys::lineOf(const AccountDatabase &db, const QByteArray &keyId) {
    const std::map<QByteArray, QByteArray> from = renewedFrom(db);
    std::vector<QByteArray> line{keyId};
    std::set<QByteArray> seen{keyId};
    // `seen` ends the walk at the first repeated id, so pairs that form a ring, such as A from B
    // and B from A, cannot keep it running.
    for (auto at = from.find(keyId); at != from.end() && seen.insert(at->second).second;
         at = from.find(at->second))
        line.push_back(at->second);
    std::ranges::reverse(line);
    return line;
}

} // namespace tvmcore
