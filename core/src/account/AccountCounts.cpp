/*
 * Computes the document and message counts from the account's database. Document counts need the
 * keyring, since type, tags and favourite mark are inside sealed metadata; message counts come
 * from plain columns in one query. Nothing is cached, so each call reads the rows anew.
 */
#include "account/AccountCounts.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/SysMessageLevel.h"
#include "ffi/codec/ValueCodec.h"

#include <map>

namespace tvmcore {
namespace {

// Turns the three expected failures, a key or account error, failed decryption and a malformed
// value, into an empty result, so one damaged secret does not stop the count. Other exceptions
// still pass through.
std::optional<SecretMeta> openMeta(const AccountKeyring &keys, const QString &folderId,
                                   const QString &secretId, const QByteArray &sealed) {
    try {
        const SecureBuffer plain = keys.open(SealedFields::kSecretMeta, folderId, secretId, sealed);
        WireReader reader(plain.data(), qsizetype(plain.size()));
        return tvm::wire::read<SecretMeta>(reader);
    } catch (const AccountError &) {
    } catch (const CryptoError &) {
    } catch (const WireError &) {
    }
    return std::nullopt;
}

} // namespace

DocumentCount AccountCounts::documents(const AccountDatabase &db, const AccountKeyring &keys,
                                       const std::vector<Summary> &folders) {
    DocumentCount counts;
    // Ordered maps, so the kinds come out by ascending id and the tags by name.
    std::map<uint8_t, uint64_t> kinds;
    std::map<QString, uint64_t> tags;
    SqlStatement query(db.handle(), "SELECT id, meta FROM secrets WHERE folder_id = ?1");
    for (const Summary &folder : folders) {
        const QString folderId = AccountKeyring::idText(folder.id);
        uint64_t inFolder = 0;
        query.bind(1, folderId);
        while (query.step()) {
            // Counted before the metadata is opened, so the folder's total includes secrets that
            // cannot be read.
            ++inFolder;
            const std::optional<SecretMeta> meta =
                openMeta(keys, folderId, query.text(0), query.blob(1));
            if (!meta)
                continue;
            // Type ids start at 1 while enum indexes start at 0: the first kind is counted under
            // 1.
            ++kinds[uint8_t(tvm::enumIndex(meta->kind) + 1)];
            for (const QString &tag : meta->tags)
                ++tags[tag];
            if (meta->favorite)
                ++counts.favorites;
        }
        // SQLite refuses new bindings on a statement that has been stepped but not reset, so the
        // next folder's id could not be bound without this.
        query.reset();
        counts.vaults.push_back(VaultCount{.folderId = folder.id, .count = inFolder});
    }
    for (const auto &[kind, count] : kinds)
        counts.kinds.push_back(KindCount{.kind = kind, .count = count});
    for (const auto &[name, count] : tags)
        counts.tags.push_back(TagCount{.name = name, .count = count});
    return counts;
}

SysMessageCount AccountCounts::messages(const AccountDatabase &db) {
    // Each comparison yields 1 or 0, so SUM counts matching rows; over an empty table it is NULL,
    // which COALESCE turns into 0. Five messages with two unread infos and one unread warning give
    // 5, 3, 2, 1, 0.
    SqlStatement query(db.handle(), "SELECT COUNT(*), "
                                    "COALESCE(SUM(is_read = 0), 0), "
                                    "COALESCE(SUM(is_read = 0 AND level = ?1), 0), "
                                    "COALESCE(SUM(is_read = 0 AND level = ?2), 0), "
                                    "COALESCE(SUM(is_read = 0 AND level = ?3), 0) FROM messages");
    // Levels are compared by enum index, so reordering SysMessageLevel would miscount rows already
    // stored.
    query.bind(1, int64_t(tvm::enumIndex(SysMessageLevel::info)))
        .bind(2, int64_t(tvm::enumIndex(SysMessageLevel::warn)))
        .bind(3, int64_t(tvm::enumIndex(SysMessageLevel::error)));
    SysMessageCount counts;
    if (query.step()) {
        counts.total = uint64_t(query.integer(0));
        counts.unread = uint64_t(query.integer(1));
        counts.unreadInfo = uint64_t(query.integer(2));
        counts.unreadWarn = uint64_t(query.integer(3));
        counts.unreadError = uint64_t(query.integer(4));
    }
    return counts;
}

} // namespace tvmcore
