#include "pairing/PairingAcceptance.h"

#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "crypto/SigningKey.h"
#include "dispatch/StreamSink.h"
#include "ffi/api/types/AcceptEvent.h"
#include "ffi/codec/ValueCodec.h"
#include "pairing/PairedAccount.h"
#include "pairing/PairingError.h"
#include "pairing/PairingMeeting.h"
#include "pairing/PairingMessages.h"
#include "pairing/PairingRendezvous.h"
#include "pairing/PairingRun.h"
#include "sync/ServerUrl.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "tools/PairingLink.h"

#include <QFileInfo>

namespace tvmcore {
namespace {

const QString kTarget = QStringLiteral("core::pairing");
constexpr qint64 kAccountLimit = 1024 * 1024;

// The first sync brings the account's folders and secrets; the pairing's
// own server must answer it.
void syncDown(AccountSession &session, const QString &server) {
    const SyncResult result = SyncEngine(session).syncAll(false);
    for (const RemoteResult &remote : result.remotes) {
        const auto *err = remote.result.as<RemoteResultValue_Err>();
        if (err && withoutTrailingSlash(remote.origin.url) == withoutTrailingSlash(server))
            throw PairingError(QStringLiteral("The account could not be fetched from the "
                                              "server: ") +
                               err->field0);
    }
}

AccountInfo fetch(StreamSink &sink, const CoreApplication &application, PairingMeeting &meeting,
                  AppLog &log) {
    const AccountStore store(application.root());
    const SigningKey deviceKey = SigningKey::generate();
    const TrustedDevice device =
        DeviceRecords::describe(deviceKey.publicKey(), application.deviceDescription());
    meeting.send(PairingRendezvous::kDevice, PairingDevice{.device = device}.encode());

    const std::optional<AccountHandover> handover =
        AccountHandover::decode(meeting.receive(PairingRendezvous::kAccount, kAccountLimit));
    if (!handover)
        throw PairingError::tampered();
    const QString address = PairedAccount::addressOf(*handover);
    if (QFileInfo::exists(store.directoryOf(address)))
        throw PairingError(QStringLiteral("This account is already on this device."));
    tellPairing<AcceptEvent>(sink, AcceptEvent_Fetch{.field0 = address});

    std::unique_ptr<AccountSession> session =
        PairedAccount::store(store, *handover, deviceKey, device);
    log.write(LogLevel::Info, kTarget, QStringLiteral("paired account stored"));
    AccountInfo account;
    try {
        syncDown(*session, meeting.server());
        if (meeting.isCancelled())
            throw PairingStopped();
        account = session->account();
        meeting.send(PairingRendezvous::kDone, SecureBuffer::copyOf(address.toLatin1()));
    } catch (...) {
        PairedAccount::discard(std::move(session));
        log.write(LogLevel::Info, kTarget, QStringLiteral("paired account removed again"));
        throw;
    }
    session.reset(); // signed out: the person signs in with the password
    return account;
}

} // namespace

void PairingAcceptance::run(StreamSink &sink, const CoreApplication &application,
                            const PairUrl &url, AppLog &log) {
    runPairingSide<AcceptEvent, AcceptEvent_Error>(
        sink, log, kTarget, [&](std::unique_ptr<PairingMeeting> &meeting) {
            if (const auto *origin = url.as<PairUrl_ServerOriginUrl>()) {
                ServerUrl::check(origin->field0);
                meeting = std::make_unique<PairingMeeting>(sink, origin->field0);
                const QString link = meeting->open();
                log.write(LogLevel::Info, kTarget, QStringLiteral("pairing requested"));
                tellPairing<AcceptEvent>(sink, AcceptEvent_PairingUrl{.field0 = link});
                meeting->awaitJoin();
            } else {
                const std::optional<PairingLink> link =
                    PairingLink::parse(url.as<PairUrl_ShareUrl>()->field0);
                if (!link)
                    throw PairingError(QStringLiteral("This pairing link is not valid."));
                meeting = std::make_unique<PairingMeeting>(sink, *link);
                meeting->join();
                log.write(LogLevel::Info, kTarget, QStringLiteral("pairing joined"));
            }
            const AccountInfo account = fetch(sink, application, *meeting, log);
            log.write(LogLevel::Info, kTarget, QStringLiteral("pairing finished: account stored"));
            try {
                tellPairing<AcceptEvent>(sink, AcceptEvent_Finished{.field0 = account});
            } catch (const PairingStopped &) {
            }
        });
}

} // namespace tvmcore
