#include "pairing/PairingOffer.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "account/DeviceRecords.h"
#include "account/SqlStatement.h"
#include "app/AppLog.h"
#include "backup/BackupImport.h"
#include "corelib_abi.h"
#include "crypto/CryptoError.h"
#include "dispatch/CallFailure.h"
#include "dispatch/StreamSink.h"
#include "exec/Strand.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/codec/ValueCodec.h"
#include "pairing/PairingConfirmations.h"
#include "pairing/PairingError.h"
#include "pairing/PairingMeeting.h"
#include "pairing/PairingMessages.h"
#include "pairing/PairingRendezvous.h"
#include "pairing/PairingRun.h"
#include "sync/ServerUrl.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncState.h"
#include "tools/PairingLink.h"

#include <future>

namespace tvmcore {
namespace {

const QString kOfferLogTarget = QStringLiteral("core::pairing");
constexpr qint64 kDeviceLimit = 64 * 1024;
constexpr qint64 kReceiptLimit = 1024;

// Work on the account's strand, serialised with its calls; this stream
// thread waits for it.
template <typename T> T onStrand(CoreAccount &account, std::function<T(AccountSession &)> work) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> result = promise->get_future();
    const bool queued = account.strand()->post([&account, work = std::move(work), promise] {
        try {
            promise->set_value(work(*account.session()));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    if (!queued)
        throw PairingStopped();
    const CoreAccount::StrandWait waiting(account);
    try {
        return result.get();
    } catch (const std::future_error &) {
        throw PairingStopped();
    }
}

// The account's own address for the server, which must be one of its.
QString serverOfAccount(AccountSession &session, const QString &url) {
    const auto db = session.database();
    // Links carry no login: the address is compared without one, and the
    // stored address (with the account's login for it) is what is used.
    for (const SyncState::Server &server : SyncState(*db, *session.keyring()).servers())
        if (ServerUrl::sameServer(server.origin.url, url))
            return server.reach;
    throw PairingError(QStringLiteral("The account does not sync with the server of this "
                                      "pairing; add that server to the account first."));
}

// The account on the server as this device knows it, so the new device
// finds all of it there.
void bringUpToDate(AccountSession &session, const QString &server) {
    const SyncResult result = SyncEngine(session).syncServer(server, false);
    for (const RemoteResult &remote : result.remotes)
        if (const auto *err = remote.result.as<RemoteResultValue_Err>())
            throw PairingError(QStringLiteral("The account could not be brought up to date on "
                                              "the server: ") +
                               err->field0);
}

// A device that another one revoked offers no one the account. It learns
// of that from the server, so the server is looked at before anything is
// shown; a server that fails now is left to the sync before the hand-over.
void requireTrusted(AccountSession &session, const QString &server) {
    SyncEngine engine(session);
    if (!engine.isRevoked()) {
        try {
            engine.syncServer(server, false);
        } catch (const SyncError &) {
        } catch (const AccountError &) {
        }
    }
    if (engine.isRevoked())
        throw PairingError(SyncEngine::revokedMessage());
}

// Trusts the new device here and tells the server of it.
bool trust(AccountSession &session, const TrustedDevice &device, const QString &server) {
    const auto db = session.database();
    const auto keys = session.keyring();
    bool known = false;
    for (const TrustedDevice &existing : DeviceRecords::list(*db, *keys))
        known = known || existing.publicId == device.publicId;
    const QString fromArchive = QLatin1String(BackupImport::kArchiveDeviceMeta);
    if (!known || !db->meta(fromArchive).isEmpty()) {
        AccountDatabase::Transaction transaction(*db);
        if (!known) {
            DeviceRecords::insert(*db, *keys, device);
            SyncJournal(session, *db, *keys).deviceTrusted(device);
        }
        // A device made from an archive that brings in another is one the
        // account's devices take from now on: the one it brought in.
        SqlStatement(db->handle(), "DELETE FROM meta WHERE key = ?1").bind(1, fromArchive).run();
        transaction.commit();
    }
    try {
        SyncEngine(session).syncServer(server, false);
    } catch (const SyncError &) {
    } catch (const AccountError &) {
    }
    return true;
}

void converse(StreamSink &sink, CoreAccount &account, PairingMeeting &meeting,
              const QString &server) {
    const std::optional<PairingDevice> newDevice =
        PairingDevice::decode(meeting.receive(PairingRendezvous::kDevice, kDeviceLimit));
    if (!newDevice)
        throw PairingError::tampered();

    // Nothing is handed over until the person has seen the same code on both
    // devices and says so: a device that took the link in between shows
    // another code, or none.
    {
        const PairingConfirmations::Waiting waiting(account, meeting.code());
        tellPairing<OfferEvent>(
            sink, OfferEvent_Confirm{.code = meeting.code(), .device = newDevice->device});
        meeting.awaitWhileOpen([&] { return waiting.confirmed(); });
    }

    onStrand<bool>(account, [&](AccountSession &session) {
        bringUpToDate(session, server);
        return true;
    });
    const AccountHandover handover =
        onStrand<AccountHandover>(account, [&](AccountSession &session) {
            return AccountHandover::collect(session, newDevice->device);
        });
    const QString address = onStrand<QString>(
        account, [](AccountSession &session) { return session.account().address; });
    meeting.send(PairingRendezvous::kAccount, handover.encode());

    // The new device says it stored the account before it is trusted here,
    // or what kept it from doing so.
    const SecureBuffer receipt =
        meeting.receiveUnlessFailed(PairingRendezvous::kDone, kReceiptLimit);
    if (receipt.view() != QByteArrayView(address.toLatin1()))
        throw PairingError::tampered();
    onStrand<bool>(account, [&](AccountSession &session) {
        return trust(session, newDevice->device, server);
    });
    meeting.close();
    // Named to the person at once: a link seen by someone else lets a device
    // of theirs in first, and this is where it shows and can be revoked.
    tellPairing<OfferEvent>(sink, OfferEvent_Finished{.field0 = newDevice->device});
}

} // namespace

void PairingOffer::run(StreamSink &sink, CoreAccount &account, const PairUrl &url, AppLog &log) {
    runPairingSide<OfferEvent, OfferEvent_Error>(
        sink, log, kOfferLogTarget, [&](std::unique_ptr<PairingMeeting> &meeting) {
            if (const auto *origin = url.as<PairUrl_ServerOriginUrl>()) {
                const QString server = onStrand<QString>(account, [&](AccountSession &session) {
                    const QString own = serverOfAccount(session, origin->field0);
                    requireTrusted(session, own);
                    return own;
                });
                meeting = std::make_unique<PairingMeeting>(sink, server);
                const QString link = meeting->open();
                log.write(LogLevel::Info, kOfferLogTarget, QStringLiteral("pairing offered"));
                tellPairing<OfferEvent>(sink, OfferEvent_PairingUrl{.field0 = link});
                meeting->awaitJoin();
                converse(sink, account, *meeting, server);
            } else if (const auto *share = url.as<PairUrl_ShareUrl>()) {
                const std::optional<PairingLink> link = PairingLink::parse(share->field0);
                if (!link)
                    throw PairingError(QStringLiteral(CORELIB_PAIRING_LINK_INVALID));
                const QString server = onStrand<QString>(account, [&](AccountSession &session) {
                    const QString own = serverOfAccount(session, link->server);
                    requireTrusted(session, own);
                    return own;
                });
                meeting = std::make_unique<PairingMeeting>(sink, *link, server);
                meeting->join();
                log.write(LogLevel::Info, kOfferLogTarget, QStringLiteral("pairing joined"));
                converse(sink, account, *meeting, server);
            } else {
                // The offering device reaches the server with the account's
                // own login for it; a login is only for the joining device.
                throw PairingError(QStringLiteral("A pairing is offered through one of the "
                                                  "account's servers, without a user name and "
                                                  "password."));
            }
            log.write(LogLevel::Info, kOfferLogTarget,
                      QStringLiteral("pairing finished: device trusted"));
        });
}

} // namespace tvmcore
