#include "pairing/PairedAccount.h"

#include "account/AccountAddress.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountHeader.h"
#include "account/AccountKeyring.h"
#include "account/AccountLock.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/RetiredKeys.h"
#include "corelib_abi.h"
#include "crypto/Aead.h"
#include "crypto/SigningKey.h"
#include "pairing/PairingError.h"
#include "pairing/PairingMessages.h"
#include "runtime/PrivateFiles.h"
#include "sync/RemoteLayout.h"
#include "sync/ServerUrl.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"
#include "sync/SyncTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tvmcore {
namespace {

PairingError damaged() {
    return PairingError(QStringLiteral("The account sent by the other device is damaged; nothing "
                                       "was stored."));
}

AccountHeader headerOf(const AccountHandover &handover) {
    try {
        AccountHeader header = AccountHeader::parse(handover.header);
        if (header.generations.size() != 1)
            throw damaged();
        return header;
    } catch (const AccountError &e) {
        throw PairingError(e.message());
    }
}

} // namespace

QString PairedAccount::addressOf(const AccountHandover &handover) {
    const AccountHeader header = headerOf(handover);
    const SigningKey accountKey = SigningKey::fromSecretKey(handover.signingKey.clone());
    if (!accountKey.isValid() ||
        AccountAddress::fromPublicKey(accountKey.publicKey()) != header.address)
        throw damaged();
    return header.address;
}

std::unique_ptr<AccountSession> PairedAccount::store(const AccountStore &store,
                                                     const AccountHandover &handover,
                                                     const SigningKey &deviceKey,
                                                     const TrustedDevice &device,
                                                     const QString &pairingServer) {
    const QString address = addressOf(handover);
    // The server both devices just reached, as the account keeps it (its
    // name and login): the offering device pairs only through one of the
    // account's servers, so a hand-over without it is not one.
    std::optional<Origin> through;
    for (const Origin &server : handover.servers)
        if (!through && ServerUrl::sameServer(server.url, pairingServer))
            through = server;
    if (!through)
        throw damaged();
    AccountHeader header = headerOf(handover);
    // The introduction must hold for the other devices, or this device's
    // records would never be taken.
    bool introduced = false;
    for (const TrustedDevice &known : handover.devices)
        introduced = introduced ||
                     (known.publicId == handover.introducer && known.publicId != device.publicId &&
                      SyncRecord::endorses(known.rawBytes, address, device, handover.endorsement));
    if (!introduced)
        throw damaged();
    const KeyGeneration generation = header.generations.front();
    Aead::requireAvailable(generation.cipher);
    const QString directory = store.directoryOf(address);
    if (QFileInfo::exists(directory))
        throw PairingError(QStringLiteral(CORELIB_ACCOUNT_ALREADY_HERE));
    if (!PrivateFiles::ensureDirectory(store.accountsDirectory()) ||
        !PrivateFiles::ensureDirectory(directory))
        throw AccountError(QStringLiteral("The account's folder could not be created."));

    AccountSession::Parts parts{.directory = directory, .header = header};
    try {
        parts.lock = AccountLock::tryAcquire(directory);
        if (!parts.lock)
            throw AccountError(QStringLiteral("The account's folder could not be created."));
        parts.keyId = generation.keyId;
        parts.keys =
            std::make_shared<AccountKeyring>(handover.accountKey.clone(), generation.cipher);
        parts.db = AccountDatabase::create(AccountStore::databasePath(directory));
        for (const AccountHandover::FolderKey &key : handover.folderKeys)
            if (!parts.keys->addWrappedFolderKey(key.folderId, key.cipher, key.wrappedKey))
                throw damaged();
        {
            AccountDatabase &db = *parts.db;
            AccountKeyring &keys = *parts.keys;
            AccountDatabase::Transaction transaction(db);
            db.setMeta(QStringLiteral("key_id"), generation.keyId);
            db.setMeta(QStringLiteral("save_password"), "0");
            const Summary identity =
                FolderTable::insert(db, keys, FolderTable::Role::Identity,
                                    QStringLiteral("Identity"), 0, generation.kdf.algorithm);
            IdentityKeys::store(db, keys, identity.id, QLatin1String(IdentityKeys::kAccount),
                                SigningKey::fromSecretKey(handover.signingKey.clone()));
            IdentityKeys::store(db, keys, identity.id, QLatin1String(IdentityKeys::kDevice),
                                deviceKey);
            for (const AccountHandover::LocalFolder &local : handover.localFolders)
                FolderTable::insertReplica(db, keys, local.folder, local.wrappedKey);
            // The account's devices as the offering device trusts them, so
            // that their logs verify here; the revoked ones up to where they
            // were revoked.
            for (const TrustedDevice &known : handover.devices)
                if (known.publicId != device.publicId)
                    DeviceRecords::insert(db, keys, known);
            DeviceRecords::insert(db, keys, device);
            SyncState state(db, keys);
            // A revoked device's record is kept as it was when revoked.
            for (const TrustedDevice &revoked : handover.revokedDevices)
                if (revoked.publicId != device.publicId)
                    DeviceRecords::insert(db, keys, revoked);
            for (const AccountHandover::Revoked &revoked : handover.revoked) {
                state.revoke(revoked.publicId, revoked.lastSequence);
                state.keepRevokedKey(revoked.publicId, revoked.publicKey);
            }
            // The history as the offering device keeps it, so that this
            // device's first settlement weighs what every other device's
            // does: the revocations with their writers (weighed again, not
            // taken as fixed cuts), the introductions with their places, and
            // the renewals, so that a set a revoked device holds is renewed
            // before anything is written with it.
            for (const AccountHandover::Revocation &revocation : handover.revocations)
                state.keepRevocation({.writer = revocation.writer,
                                      .sequence = revocation.sequence,
                                      .target = revocation.target,
                                      .last = revocation.last});
            for (const AccountHandover::Introduction &introduction : handover.introductions) {
                if (introduction.place)
                    state.placeIntroduction(introduction.device, introduction.introducer,
                                            introduction.place);
                else
                    state.setIntroducer(introduction.device, introduction.introducer);
            }
            for (const AccountHandover::Renewal &renewal : handover.renewals) {
                RetiredKeys::setRenewedFrom(db, renewal.keyId, renewal.from);
                if (renewal.holders)
                    state.keepKeyHolders(renewal.keyId, *renewal.holders);
                if (!renewal.writer.isEmpty())
                    state.keepRenewer(renewal.keyId,
                                      {.writer = renewal.writer, .sequence = renewal.sequence});
            }
            // Where the offering device stands in each log: what this
            // device reads at those places must be what it took there.
            for (const SyncRecord::Head &head : handover.heads)
                if (head.deviceId != device.publicId)
                    state.setAnchor(head.deviceId, head.sequence, head.hash);
            std::vector<RetiredKeys::Set> retired;
            for (const AccountHandover::RetiredSet &set : handover.retired)
                retired.push_back(RetiredKeys::Set{.keyId = set.keyId, .keys = set.keys.clone()});
            RetiredKeys::restore(db, keys, retired);
            state.startLogging();
            state.addServer(*through);
            transaction.commit();
        }
        // Last: an account without its header is not listed.
        parts.header.save(AccountStore::headerPath(directory));
    } catch (...) {
        parts.keys.reset();
        parts.db.reset();
        parts.lock.reset();
        QDir(directory).removeRecursively();
        throw;
    }

    std::unique_ptr<AccountSession> session;
    try {
        session = std::make_unique<AccountSession>(std::move(parts));
        // The log begins with this device's introduction, countersigned by
        // the offering device, so every other device trusts and checks its
        // records whichever log it reads first.
        const auto db = session->database();
        AccountDatabase::Transaction transaction(*db);
        SyncJournal(*session, *db, *session->keyring())
            .deviceIntroduced(device, handover.introducer, handover.endorsement);
        transaction.commit();
    } catch (...) {
        session.reset();
        QDir(directory).removeRecursively();
        throw;
    }
    return session;
}

QStringList PairedAccount::otherServers(const AccountHandover &handover,
                                        const QString &pairingServer) {
    QStringList others;
    for (const Origin &server : handover.servers) {
        const QString address = ServerUrl::withoutCredentials(server.url);
        if (!ServerUrl::sameServer(address, pairingServer) && !others.contains(address))
            others.push_back(address);
    }
    return others;
}

void PairedAccount::withdraw(const QString &pairingServer, const QString &address,
                             const QString &deviceId) {
    try {
        SyncTransport::open(pairingServer)->remove(RemoteLayout::log(address, deviceId));
    } catch (const SyncError &) {
    }
}

void PairedAccount::discard(std::unique_ptr<AccountSession> session) {
    if (!session)
        return;
    const QString directory = session->directory();
    const QString header = AccountStore::headerPath(directory);
    session.reset();
    // The header first, so a folder that will not go is not listed.
    QFile::remove(header);
    QDir(directory).removeRecursively();
}

} // namespace tvmcore
