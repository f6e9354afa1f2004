#include "pairing/PairingAcceptance.h"

#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "backup/ArchiveCarryOver.h"
#include "backup/BackupImport.h"
#include "corelib_abi.h"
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
#include <QUrl>

namespace tvmcore {
namespace {

const QString kPairingTarget = QStringLiteral("core::pairing");
constexpr qint64 kAccountLimit = 1024 * 1024;

// The first sync brings the account's folders and secrets; the pairing's
// own server must answer it.
void syncDown(AccountSession &session, const QString &server) {
    SyncEngine engine(session);
    engine.pushOnlyAfterCleanReads();
    const SyncResult result = engine.syncAll(false);
    for (const RemoteResult &remote : result.remotes) {
        const auto *err = remote.result.as<RemoteResultValue_Err>();
        if (err && ServerUrl::sameServer(remote.origin.url, server))
            throw PairingError(QStringLiteral("The account could not be fetched from the "
                                              "server: ") +
                               err->field0);
    }
}

struct Fetched {
    AccountInfo account;
    QStringList otherServers;
    // Secrets of the archive-made copy left in `keptFolder`, not carried:
    // its own device's, and apart, other devices' the account refused.
    size_t keptAside = 0;
    std::vector<KeptAsideWriter> refused;
    QString keptFolder;
};

Fetched fetch(StreamSink &sink, const CoreApplication &application, PairingMeeting &meeting,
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
    // The account made here from an archive, which no other device trusts,
    // or held here by this device once the account revoked it, makes way
    // for the paired one: kept whole aside, and put back should the pairing
    // fail.
    QString setAside;
    if (QFileInfo::exists(store.directoryOf(address))) {
        setAside = BackupImport::makeWay(application.root(), address);
        if (setAside.isEmpty())
            throw PairingError(QStringLiteral(CORELIB_ACCOUNT_ALREADY_HERE));
    }
    tellPairing<AcceptEvent>(sink, AcceptEvent_Fetch{.field0 = address});

    std::unique_ptr<AccountSession> session;
    const QStringList others = PairedAccount::otherServers(*handover, meeting.server());
    AccountInfo account;
    ArchiveCarryOver::Outcome carried;
    try {
        session = PairedAccount::store(store, *handover, deviceKey, device, meeting.server());
        log.write(LogLevel::Info, kPairingTarget, QStringLiteral("paired account stored"));
        try {
            syncDown(*session, meeting.server());
            // What the person wrote on the copy goes on in the account, as
            // this device's own changes; the copy itself stays aside.
            if (!setAside.isEmpty()) {
                carried = ArchiveCarryOver::run(*session, setAside);
                log.write(
                    LogLevel::Info, kPairingTarget,
                    QStringLiteral("archive-made copy: %1 secrets carried over, %2 kept aside, "
                                   "writes of %3 other devices refused")
                        .arg(carried.carried)
                        .arg(carried.keptAside)
                        .arg(carried.refused.size()));
                // Sent now when the server answers; else by the next sync,
                // as any change of this device's.
                if (carried.carried > 0) {
                    try {
                        syncDown(*session, meeting.server());
                    } catch (const PairingError &error) {
                        log.write(LogLevel::Warn, kPairingTarget,
                                  QStringLiteral("carried-over secrets not sent yet: ") +
                                      error.message());
                    }
                }
            }
            if (meeting.isCancelled())
                throw PairingStopped();
            account = session->account();
            meeting.send(PairingRendezvous::kDone, SecureBuffer::copyOf(address.toLatin1()));
        } catch (...) {
            PairedAccount::discard(std::move(session));
            PairedAccount::withdraw(meeting.server(), address, device.publicId);
            log.write(LogLevel::Info, kPairingTarget, QStringLiteral("paired account removed again"));
            throw;
        }
    } catch (...) {
        BackupImport::putBack(setAside, store.directoryOf(address));
        throw;
    }
    session.reset(); // signed out: the person signs in with the password
    const bool kept = carried.keptAside > 0 || !carried.refused.empty();
    return Fetched{.account = account,
                   .otherServers = others,
                   .keptAside = carried.keptAside,
                   .refused = std::move(carried.refused),
                   .keptFolder = kept ? setAside : QString()};
}

} // namespace

namespace {

// What the person gave: a pairing link, or a server address to open the
// pairing on, each with the server's login when the server asked for one.
struct AcceptFrom {
    std::optional<PairingLink> link;
    QString server; // as reached: with the login, if any
};

// `address` with the person's login put in; the address must carry none.
QString withLogin(const QString &address, const QString &userName, const QString &password) {
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !ServerUrl::isWebDav(address) || !url.userInfo().isEmpty())
        throw PairingError(QStringLiteral("A user name and password are only for an https: "
                                          "server address without one."));
    url.setUserName(userName, QUrl::DecodedMode);
    url.setPassword(password, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

AcceptFrom acceptFrom(const PairUrl &url) {
    QString text;
    const PairUrl_WithLogin *login = url.as<PairUrl_WithLogin>();
    if (const auto *share = url.as<PairUrl_ShareUrl>())
        text = share->field0;
    else if (const auto *origin = url.as<PairUrl_ServerOriginUrl>())
        text = origin->field0;
    else
        text = login->url;
    AcceptFrom from;
    if (url.is<PairUrl_ShareUrl>() || (login && PairingLink::parse(text))) {
        from.link = PairingLink::parse(text);
        if (!from.link)
            throw PairingError(QStringLiteral(CORELIB_PAIRING_LINK_INVALID));
        from.server = from.link->server;
    } else {
        ServerUrl::check(text);
        from.server = text;
    }
    if (login)
        from.server = withLogin(from.server, login->userName, login->password);
    ServerUrl::check(from.server);
    return from;
}

} // namespace

void PairingAcceptance::run(StreamSink &sink, const CoreApplication &application,
                            const PairUrl &url, AppLog &log) {
    runPairingSide<AcceptEvent, AcceptEvent_Error>(
        sink, log, kPairingTarget, [&](std::unique_ptr<PairingMeeting> &meeting) {
            const AcceptFrom from = acceptFrom(url);
            try {
                if (!from.link) {
                    meeting = std::make_unique<PairingMeeting>(sink, from.server);
                    const QString link = meeting->open();
                    log.write(LogLevel::Info, kPairingTarget, QStringLiteral("pairing requested"));
                    tellPairing<AcceptEvent>(sink, AcceptEvent_PairingUrl{.field0 = link});
                    meeting->awaitJoin();
                } else {
                    meeting = std::make_unique<PairingMeeting>(sink, *from.link, from.server);
                    meeting->join();
                    log.write(LogLevel::Info, kPairingTarget, QStringLiteral("pairing joined"));
                }
            } catch (const SyncError &e) {
                if (!e.isLoginNeeded())
                    throw;
                // Nothing was written on the server: the person gives the
                // login and starts again (a fresh accept handle).
                meeting.reset();
                log.write(LogLevel::Info, kPairingTarget, QStringLiteral("pairing server wants a login"));
                tellPairing<AcceptEvent>(sink,
                                         AcceptEvent_CredentialsNeeded{
                                             .field0 = ServerUrl::withoutCredentials(from.server)});
                return;
            }
            // The person at the offering device confirms this code.
            tellPairing<AcceptEvent>(sink, AcceptEvent_Code{.field0 = meeting->code()});
            std::optional<Fetched> taken;
            try {
                taken = fetch(sink, application, *meeting, log);
            } catch (const MessageError &e) {
                // The offering device says why too, not merely that this
                // one went away.
                meeting->tellFailed(e.message());
                throw;
            }
            const Fetched &fetched = *taken;
            log.write(LogLevel::Info, kPairingTarget, QStringLiteral("pairing finished: account stored"));
            try {
                // Offered to the person, never added here.
                if (!fetched.otherServers.isEmpty())
                    tellPairing<AcceptEvent>(
                        sink, AcceptEvent_OtherServers{.field0 = {fetched.otherServers.begin(),
                                                                  fetched.otherServers.end()}});
                if (!fetched.keptFolder.isEmpty())
                    tellPairing<AcceptEvent>(sink,
                                             AcceptEvent_KeptAside{.count = fetched.keptAside,
                                                                   .folder = fetched.keptFolder,
                                                                   .refused = fetched.refused});
                tellPairing<AcceptEvent>(sink, AcceptEvent_Finished{.field0 = fetched.account});
            } catch (const PairingStopped &) {
            }
        });
}

} // namespace tvmcore
