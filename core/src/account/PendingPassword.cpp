/*
 * Keeps a single password offer, sealed, in one meta entry of the database. keep encodes and seals
 * the offer, load opens and decodes it, and drop empties the entry, which load takes to mean that
 * none waits. decodeOffer reads the fields in the order keep writes them, so the two have to
 * change together.
 */
#include "account/PendingPassword.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedField.h"
#include "ffi/codec/ValueCodec.h"

#include <sodium.h>

namespace tvmcore {
namespace {

const QString kOfferMeta = QStringLiteral("password_offer");
constexpr SealedField kOfferField{"meta", "value", KeyScope::Account, "key", {}};

std::optional<PendingPassword::Offer> decodeOffer(const SecureBuffer &plain) {
    try {
        WireReader r(plain.data(), qsizetype(plain.size()));
        PendingPassword::Offer offer;
        offer.deviceId = r.readText();
        offer.clock = r.readU64();
        // The time is stored as milliseconds in an unsigned field, and the casts here and in keep
        // undo each other: -1 is written as 2^64 - 1 and read back as -1.
        offer.arrived = QDateTime::fromMSecsSinceEpoch(qint64(r.readU64()), Qt::UTC);
        if (!PasswordVerifier::read(r, offer.verifier.kdf, offer.verifier.check) || !r.atEnd())
            return std::nullopt;
        return offer;
    } catch (const WireError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<PendingPassword::Offer> PendingPassword::load(AccountDatabase &db,
                                                            const AccountKeyring &keys) {
    const QByteArray sealed = db.meta(kOfferMeta);
    if (sealed.isEmpty())
        return std::nullopt;
    // A keyring that cannot open the offer gives nothing instead of an error, so that the next one
    // can still be tried.
    const auto openWith = [&](const AccountKeyring &with) -> std::optional<Offer> {
        try {
            return decodeOffer(with.open(kOfferField, kOfferMeta, {}, sealed));
        } catch (const AccountError &) {
            return std::nullopt;
        }
    };
    if (std::optional<Offer> found = openWith(keys))
        return found;
    // An offer kept before a renewal may still be sealed with the keys of that time, so the
    // retired sets are tried in turn after today's.
    for (const std::shared_ptr<AccountKeyring> &retired : keys.retired())
        if (std::optional<Offer> found = openWith(*retired))
            return found;
    return std::nullopt;
}

void PendingPassword::keep(AccountDatabase &db, const AccountKeyring &keys, const Offer &offer) {
    WireWriter w;
    w.writeText(offer.deviceId);
    w.writeU64(offer.clock);
    w.writeU64(uint64_t(offer.arrived.toMSecsSinceEpoch()));
    PasswordVerifier::write(w, offer.verifier.kdf, offer.verifier.check);
    QByteArray plain = w.bytes();
    sodium_memzero(w.data(), size_t(w.capacity()));
    const QByteArray sealed = keys.seal(kOfferField, kOfferMeta, {}, plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    db.setMeta(kOfferMeta, sealed);
}

void PendingPassword::drop(AccountDatabase &db) {
    // Writes only when there is something to clear, so dropping an absent offer leaves the
    // database untouched.
    if (!db.meta(kOfferMeta).isEmpty())
        db.setMeta(kOfferMeta, {});
}

} // namespace tvmcore
