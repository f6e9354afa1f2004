// Pairing a new device: the device holding the account offers it, a fresh
// device in a documents folder of its own accepts, through the same servers
// the sync uses; both flows, expiry, single use, tampering and stopping.

#include "SyncTest.h"
#include "TimeScale.h"

#include "account/AccountDatabase.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/IdentityKeys.h"
#include "corelib_abi.h"
#include "crypto/SigningKey.h"
#include "dispatch/Dispatcher.h"
#include "exchange/ZipReader.h"
#include "exchange/ZipWriter.h"
#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/KeptAsideIntake.h"
#include "ffi/api/types/KeyDerivation.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/RestoreOptions.h"
#include "ffi/api/types/SigninResult.h"
#include "files/FileStore.h"
#include "handles/BufferRegistry.h"
#include "handles/HandleRegistry.h"
#include "pairing/CorePairingAccept.h"
#include "pairing/PairedAccount.h"
#include "pairing/PairingChannel.h"
#include "pairing/PairingClock.h"
#include "pairing/PairingMessages.h"
#include "pairing/PairingRendezvous.h"
#include "sync/RemoteLayout.h"
#include "sync/ServerUrl.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"
#include "tools/PairingLink.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <sqlite3.h>
#include <tuple>

namespace synctest::test_pairing {
namespace {

using namespace std::chrono_literals;
using tvmcore::PairingChannel;
using tvmcore::PairingClock;
using tvmcore::PairingRendezvous;

bool isLastMessage(const Message &m) {
    return m.action == CORELIB_ACTION_ERROR || m.action == CORELIB_ACTION_STREAM_END ||
           m.action == CORELIB_ACTION_PANIC;
}

// The next event of a stream, or nothing when it ended (its end checked).
template <typename E> std::optional<E> nextEvent(HostMailbox &box, int64_t sink) {
    const std::optional<Message> message = box.next(sink);
    if (!message) {
        ADD_FAILURE() << "no event in time";
        return std::nullopt;
    }
    if (isLastMessage(*message)) {
        EXPECT_EQ(message->action, CORELIB_ACTION_STREAM_END) << message->text().toStdString();
        return std::nullopt;
    }
    WireReader reader(message->payload);
    return tvm::wire::read<E>(reader);
}

void expectEnd(HostMailbox &box, int64_t sink) {
    const std::optional<Message> message = box.next(sink);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->action, CORELIB_ACTION_STREAM_END) << message->text().toStdString();
}

// Waits until `name` is in the rendezvous, and reads it; empty when it
// never came.
QByteArray awaitOn(const PairingRendezvous &rendezvous, const char *name) {
    const QDeadlineTimer deadline(tvmtest::scaledMs(10000));
    while (!rendezvous.present().contains(QLatin1String(name)) && !deadline.hasExpired())
        QThread::msleep(10);
    return rendezvous.read(name, 1024).value_or(QByteArray());
}

QByteArray commitmentOf(const QUuid &pairingId, const QByteArray &key, const QByteArray &nonce) {
    return PairingRendezvous::kCommitment + PairingChannel::commitment(pairingId, key, nonce);
}

// The joining half of the exchange played by hand with `keys`: commits,
// waits for the opening side's random value, reveals. The code this side
// would show.
QString joinByHand(const PairingRendezvous &rendezvous, const PairingLink &link,
                   const PairingChannel::KeyPair &keys) {
    const QByteArray nonce = PairingChannel::nonce();
    rendezvous.write(PairingRendezvous::kJoin, commitmentOf(link.pairingId, keys.publicKey, nonce));
    const QByteArray theirs = awaitOn(rendezvous, PairingRendezvous::kNonce);
    EXPECT_EQ(theirs.size(), PairingChannel::kNonceBytes);
    rendezvous.write(PairingRendezvous::kReveal, keys.publicKey + nonce);
    return PairingChannel::code(link.pairingId, link.publicKey, keys.publicKey, theirs, nonce);
}

// The opening half played by hand: waits for the commitment, answers with
// `nonce`, waits for the reveal. The joining side's key and random value.
std::pair<QByteArray, QByteArray> openByHand(const PairingRendezvous &rendezvous,
                                             const QByteArray &nonce) {
    EXPECT_EQ(awaitOn(rendezvous, PairingRendezvous::kJoin).size(),
              1 + PairingChannel::kCommitmentBytes);
    rendezvous.write(PairingRendezvous::kNonce, nonce);
    const QByteArray reveal = awaitOn(rendezvous, PairingRendezvous::kReveal);
    EXPECT_EQ(reveal.size(), PairingChannel::kPublicKeyBytes + PairingChannel::kNonceBytes);
    return {reveal.first(std::min(reveal.size(), PairingChannel::kPublicKeyBytes)),
            reveal.mid(PairingChannel::kPublicKeyBytes)};
}

class Pairing : public SyncTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        transport = GetParam();
        SyncTest::SetUp();
        PairingClock::setPollInterval(20ms);
        // The account holds a secret before the new device exists.
        secretBefore = a->create(a->folderFlagged(1), QStringLiteral("Before pairing"),
                                 QStringLiteral("alpha secret text"));
        EXPECT_EQ(errorOf(a->syncAll()), QString());
    }
    void TearDown() override {
        PairingClock::set({});
        PairingClock::setPollInterval(1000ms);
        SyncTest::TearDown();
    }

    int64_t offer(const PairUrl &url) {
        return a->startStream(121, [&](WireWriter &w) { tvm::wire::write(w, url); });
    }
    int64_t offerOnServer() { return offer(PairUrl_ServerOriginUrl{.field0 = serverUrl()}); }

    // Starts accepting on a device without an account, through a new
    // PairingAccept handle of its own.
    int64_t accept(Device &device, const PairUrl &url) {
        acceptHandle =
            device.runtime.handles().adopt(std::make_shared<tvmcore::CorePairingAccept>());
        const int64_t sink = device.box.openPort();
        const auto started = device.box.next(onAcceptHandle(device, 19, [&](WireWriter &w) {
            w.writeText(QString::number(sink));
            tvm::wire::write(w, url);
        }));
        EXPECT_TRUE(started && started->action == CORELIB_ACTION_SUCCESS);
        return sink;
    }
    int64_t stopAccepting(Device &device) { return onAcceptHandle(device, 20, {}); }

    int64_t onAcceptHandle(Device &device, int32_t id, const Args &args) {
        device.runtime.handles().retain(acceptHandle, tvmcore::HandleType::PairingAccept);
        WireWriter w;
        w.writeU64(uint64_t(reinterpret_cast<uintptr_t>(acceptHandle)));
        if (args)
            args(w);
        const QByteArray bytes = w.bytes();
        const int64_t port = device.box.openPort();
        uint8_t *buffer = device.runtime.buffers().allocate(int32_t(bytes.size()));
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
        device.runtime.dispatcher().dispatchAsync(id, port, buffer, int32_t(bytes.size()));
        return port;
    }

    // The link of a fresh offer on A.
    QString offeredLink(int64_t offerSink) {
        const std::optional<OfferEvent> first = nextEvent<OfferEvent>(a->box, offerSink);
        EXPECT_TRUE(first && first->is<OfferEvent_PairingUrl>());
        return first && first->is<OfferEvent_PairingUrl>()
                   ? first->as<OfferEvent_PairingUrl>()->field0
                   : QString();
    }

    QString acceptError(Device &device, int64_t sink) {
        const std::optional<AcceptEvent> event = nextEvent<AcceptEvent>(device.box, sink);
        EXPECT_TRUE(event && event->is<AcceptEvent_Error>());
        return event && event->is<AcceptEvent_Error>() ? event->as<AcceptEvent_Error>()->field0
                                                       : QString();
    }
    QString offerError(int64_t sink) {
        const std::optional<OfferEvent> event = nextEvent<OfferEvent>(a->box, sink);
        EXPECT_TRUE(event && event->is<OfferEvent_Error>());
        return event && event->is<OfferEvent_Error>() ? event->as<OfferEvent_Error>()->field0
                                                      : QString();
    }

    // The two devices meet: the joining one shows a code, the offering one
    // shows the same with the joining device's record; the person confirms
    // it on A when `confirm`. The code, or "" when they did not meet.
    QString meet(Device &joiner, int64_t acceptSink, int64_t offerSink, bool confirm = true) {
        const std::optional<AcceptEvent> shown = nextEvent<AcceptEvent>(joiner.box, acceptSink);
        EXPECT_TRUE(shown && shown->is<AcceptEvent_Code>())
            << (shown && shown->is<AcceptEvent_Error>()
                    ? shown->as<AcceptEvent_Error>()->field0.toStdString()
                    : "");
        const std::optional<OfferEvent> asked = nextEvent<OfferEvent>(a->box, offerSink);
        EXPECT_TRUE(asked && asked->is<OfferEvent_Confirm>())
            << (asked && asked->is<OfferEvent_Error>()
                    ? asked->as<OfferEvent_Error>()->field0.toStdString()
                    : "");
        if (!shown || !shown->is<AcceptEvent_Code>() || !asked || !asked->is<OfferEvent_Confirm>())
            return {};
        const QString code = shown->as<AcceptEvent_Code>()->field0;
        EXPECT_EQ(asked->as<OfferEvent_Confirm>()->code, code);
        EXPECT_EQ(code.size(), 6);
        EXPECT_EQ(asked->as<OfferEvent_Confirm>()->device.deviceInfo,
                  joiner.application->deviceDescription());
        if (confirm) {
            const Message confirmed = confirmOnA(code);
            EXPECT_EQ(confirmed.action, CORELIB_ACTION_SUCCESS) << confirmed.text().toStdString();
        }
        return code;
    }
    Message confirmOnA(const QString &code) {
        return a->call(136, [&](WireWriter &w) { w.writeText(code); });
    }

    // B's events of a pairing that works: the code confirmed on A, fetch,
    // then finished.
    void expectFetchedOnB(int64_t sink, int64_t offerSink) {
        ASSERT_FALSE(meet(*b, sink, offerSink).isEmpty());
        const std::optional<AcceptEvent> fetch = nextEvent<AcceptEvent>(b->box, sink);
        ASSERT_TRUE(fetch && fetch->is<AcceptEvent_Fetch>())
            << (fetch && fetch->is<AcceptEvent_Error>()
                    ? fetch->as<AcceptEvent_Error>()->field0.toStdString()
                    : "");
        EXPECT_EQ(fetch->as<AcceptEvent_Fetch>()->field0, a->address);
        const std::optional<AcceptEvent> finished = nextEvent<AcceptEvent>(b->box, sink);
        ASSERT_TRUE(finished && finished->is<AcceptEvent_Finished>());
        EXPECT_EQ(finished->as<AcceptEvent_Finished>()->field0,
                  (AccountInfo{.address = a->address, .name = QStringLiteral("Ada")}));
        expectEnd(b->box, sink);
    }
    void expectFinishedOnA(int64_t sink) {
        const std::optional<OfferEvent> finished = nextEvent<OfferEvent>(a->box, sink);
        ASSERT_TRUE(finished && finished->is<OfferEvent_Finished>())
            << (finished && finished->is<OfferEvent_Error>()
                    ? finished->as<OfferEvent_Error>()->field0.toStdString()
                    : "");
        expectEnd(a->box, sink);
    }

    // The new device signs in with the account's password and sees what A
    // holds; both trust two devices; a secret made on B reaches A.
    // Another device joins as B did, the code confirmed on A, and signs in.
    // `keptAside`, when given, gets what the joiner said it kept aside.
    void joinAsThird(Device &joiner, std::optional<AcceptEvent_KeptAside> *keptAside = nullptr) {
        const int64_t offerSink = offerOnServer();
        const int64_t sink = accept(joiner, PairUrl_ShareUrl{.field0 = offeredLink(offerSink)});
        ASSERT_FALSE(meet(joiner, sink, offerSink).isEmpty());
        const std::optional<AcceptEvent> fetch = nextEvent<AcceptEvent>(joiner.box, sink);
        ASSERT_TRUE(fetch && fetch->is<AcceptEvent_Fetch>())
            << (fetch && fetch->is<AcceptEvent_Error>()
                    ? fetch->as<AcceptEvent_Error>()->field0.toStdString()
                    : "");
        std::optional<AcceptEvent> finished = nextEvent<AcceptEvent>(joiner.box, sink);
        if (finished && finished->is<AcceptEvent_KeptAside>()) {
            EXPECT_TRUE(keptAside) << "nothing was to be kept aside";
            if (keptAside)
                *keptAside = *finished->as<AcceptEvent_KeptAside>();
            finished = nextEvent<AcceptEvent>(joiner.box, sink);
        }
        ASSERT_TRUE(finished && finished->is<AcceptEvent_Finished>())
            << (finished && finished->is<AcceptEvent_Error>()
                    ? finished->as<AcceptEvent_Error>()->field0.toStdString()
                    : "");
        expectEnd(joiner.box, sink);
        expectFinishedOnA(offerSink);
        joiner.signIn(a->address);
        EXPECT_EQ(errorOf(joiner.syncAll()), QString());
    }

    // Every record of `device`'s log on the server, opened with the keys of
    // the account as `reader` holds them on its disk (signed in by hand):
    // each one's kind, or nothing where it does not open.
    std::vector<std::optional<tvmcore::SyncRecord::Kind>> openedBy(Device &reader,
                                                                   const TrustedDevice &device) {
        using namespace tvmcore;
        std::vector<std::optional<SyncRecord::Kind>> kinds;
        const std::unique_ptr<AccountSession> session =
            AccountSession::signIn(AccountStore(reader.application->root()), a->address, kPassword);
        EXPECT_TRUE(session);
        if (!session)
            return kinds;
        const QString log = server.filePath(RemoteLayout::log(a->address, device.publicId));
        for (uint64_t sequence = 1;; ++sequence) {
            QFile file(log + QLatin1Char('/') + SyncRecord::sequenceName(sequence));
            if (!file.open(QIODevice::ReadOnly))
                break;
            try {
                kinds.push_back(SyncRecord::open(file.readAll(), *session->keyring(),
                                                 device.rawBytes,
                                                 SyncRecord::Place{.address = a->address,
                                                                   .deviceId = device.publicId,
                                                                   .sequence = sequence})
                                    .kind);
            } catch (const SyncError &) {
                kinds.push_back(std::nullopt);
            }
        }
        return kinds;
    }

    // The text of the note `id` in `device`'s first folder; empty when it
    // has none such.
    QString noteOn(Device &device, const QUuid &id) {
        const std::optional<SecretData> data = device.read(device.folderFlagged(1), id);
        const Secret_Note *note = data ? data->secret.as<Secret_Note>() : nullptr;
        return note ? note->text : QString();
    }

    void expectBothInStep() {
        const auto accounts = b->answer<std::vector<AccountInfo>>(83);
        EXPECT_EQ(accounts, (std::vector<AccountInfo>{{a->address, QStringLiteral("Ada")}}));
        const SignInResponse onB = b->signIn(a->address);
        EXPECT_EQ(onB.devices.size(), 2u);
        EXPECT_EQ(onB.servers.size(), 1u);
        const std::optional<SecretData> before = b->read(b->folderFlagged(1), secretBefore);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->secret.as<Secret_Note>()->text, QStringLiteral("alpha secret text"));
        // The folder that never syncs is there, empty, with A's id.
        EXPECT_EQ(b->folderFlagged(8).id, a->folderFlagged(8).id);

        const auto onA = a->answer<std::vector<TrustedDevice>>(86);
        ASSERT_EQ(onA.size(), 2u);
        EXPECT_EQ(onA.back().publicId, onB.currentDevice.publicId);
        EXPECT_EQ(onA.back().deviceInfo, QStringLiteral(R"({"computerName":"laptop B"})"));

        const QUuid made = b->create(b->folderFlagged(1), QStringLiteral("Made on B"),
                                     QStringLiteral("beta secret text"));
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        const std::optional<SecretData> onAFromB = a->read(a->folderFlagged(1), made);
        ASSERT_TRUE(onAFromB);
        EXPECT_EQ(onAFromB->secret.as<Secret_Note>()->text, QStringLiteral("beta secret text"));
    }

    bool rendezvousLeft() const {
        return !serverFiles()
                    .filter(QRegularExpression(QStringLiteral("^pairing/[0-9a-f]+/")))
                    .isEmpty();
    }

    // A side that opens a rendezvous by hand and answers B with `plaintext`
    // sealed under `name` for the hand-over: B refuses it and stores nothing.
    void expectHandOverRefused(const char *name, QByteArrayView plaintext) {
        const PairingChannel::KeyPair keys = PairingChannel::generate();
        PairingLink link;
        link.server = serverUrl();
        link.pairingId = QUuid::createUuid();
        link.publicKey = keys.publicKey;
        PairingRendezvous rendezvous(link.server, link.pairingId);
        rendezvous.open(QDateTime::currentDateTimeUtc().addSecs(600));

        const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = link.toText()});
        const auto [joinerKey, joinerNonce] = openByHand(rendezvous, PairingChannel::nonce());
        const auto channel = PairingChannel::open(keys, joinerKey, true, link.pairingId);
        ASSERT_TRUE(channel);
        rendezvous.write(PairingRendezvous::kAccount, channel->seal(name, plaintext));

        const std::optional<AcceptEvent> code = nextEvent<AcceptEvent>(b->box, acceptSink);
        EXPECT_TRUE(code && code->is<AcceptEvent_Code>());
        EXPECT_TRUE(acceptError(*b, acceptSink).contains(QStringLiteral("could not be verified")));
        expectEnd(b->box, acceptSink);
        EXPECT_TRUE(b->answer<std::vector<AccountInfo>>(83).empty());
        EXPECT_TRUE(QDir(b->application->accountsDirectory())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                        .isEmpty());
    }

    QUuid secretBefore;
    void *acceptHandle = nullptr;
};

TEST_P(Pairing, AnOfferAcceptedWithItsLinkBringsTheAccountToANewDevice) {
    const int64_t offerSink = offerOnServer();
    const QString link = offeredLink(offerSink);
    const std::optional<PairingLink> parsed = PairingLink::parse(link);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->server, serverUrl());
    // The server's listing does not give the pairing id away.
    EXPECT_FALSE(serverFiles().join(u' ').contains(parsed->pairingId.toString(QUuid::Id128)));
    EXPECT_TRUE(rendezvousLeft());

    const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = link});
    expectFetchedOnB(acceptSink, offerSink);
    expectFinishedOnA(offerSink);
    EXPECT_FALSE(rendezvousLeft());
    expectBothInStep();
}

TEST_P(Pairing, TheInvertedFlowOpensTheRequestOnTheNewDevice) {
    const int64_t acceptSink = accept(*b, PairUrl_ServerOriginUrl{.field0 = serverUrl()});
    const std::optional<AcceptEvent> shown = nextEvent<AcceptEvent>(b->box, acceptSink);
    ASSERT_TRUE(shown && shown->is<AcceptEvent_PairingUrl>());
    const QString link = shown->as<AcceptEvent_PairingUrl>()->field0;
    EXPECT_TRUE(PairingLink::parse(link));

    const int64_t offerSink = offer(PairUrl_ShareUrl{.field0 = link});
    expectFetchedOnB(acceptSink, offerSink);
    expectFinishedOnA(offerSink);
    EXPECT_FALSE(rendezvousLeft());
    expectBothInStep();
}

TEST_P(Pairing, ALinkExpiresAfterTenMinutesAndServesOnlyOnce) {
    const int64_t offerSink = offerOnServer();
    const QString link = offeredLink(offerSink);
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(10 * 60 + 1);
    PairingClock::set([later] { return later; });
    EXPECT_TRUE(offerError(offerSink).contains(QStringLiteral("expired")));
    expectEnd(a->box, offerSink);
    EXPECT_FALSE(rendezvousLeft());
    PairingClock::set({});
    EXPECT_EQ(acceptError(*b, accept(*b, PairUrl_ShareUrl{.field0 = link})),
              QStringLiteral("The other device stopped the pairing, or the link has expired or "
                             "was already used."));

    // Used once, a link leads nowhere.
    const int64_t second = offerOnServer();
    const QString used = offeredLink(second);
    expectFetchedOnB(accept(*b, PairUrl_ShareUrl{.field0 = used}), second);
    expectFinishedOnA(second);
    Device c(QStringLiteral(R"({"computerName":"tablet C"})"));
    const int64_t again = accept(c, PairUrl_ShareUrl{.field0 = used});
    EXPECT_TRUE(acceptError(c, again).contains(QStringLiteral("already used")));
    EXPECT_TRUE(c.answer<std::vector<AccountInfo>>(83).empty());
}

TEST_P(Pairing, ARendezvousLeftBehindIsRefusedAndLaterSweptAway) {
    // A device opened it two hours ago and went away.
    PairingLink link;
    link.server = serverUrl();
    link.pairingId = QUuid::createUuid();
    link.publicKey = PairingChannel::generate().publicKey;
    const PairingRendezvous abandoned(link.server, link.pairingId);
    abandoned.open(QDateTime::currentDateTimeUtc().addSecs(-2 * 3600));
    EXPECT_TRUE(acceptError(*b, accept(*b, PairUrl_ShareUrl{.field0 = link.toText()}))
                    .contains(QStringLiteral("expired")));
    EXPECT_FALSE(abandoned.present().contains(QLatin1String(PairingRendezvous::kJoin)));

    // The next rendezvous opened on the server clears it.
    const int64_t offerSink = offerOnServer();
    offeredLink(offerSink);
    EXPECT_TRUE(abandoned.present().isEmpty());
    EXPECT_EQ(a->call(128).action, CORELIB_ACTION_SUCCESS);
    expectEnd(a->box, offerSink);
}

TEST_P(Pairing, ATamperedAnswerIsRefusedAndNothingIsTrusted) {
    const int64_t offerSink = offerOnServer();
    const std::optional<PairingLink> link = PairingLink::parse(offeredLink(offerSink));
    ASSERT_TRUE(link);

    // Someone holding the link answers, and the answer is changed on its way.
    const PairingChannel::KeyPair keys = PairingChannel::generate();
    const auto channel = PairingChannel::open(keys, link->publicKey, false, link->pairingId);
    ASSERT_TRUE(channel);
    const tvmcore::PairingDevice device{
        .device = {.rawBytes = QByteArray(32, 'k'),
                   .deviceInfo = QStringLiteral("{}"),
                   .created = QStringLiteral("2026-01-01T00:00:00Z"),
                   .publicId = tvmcore::DeviceRecords::publicIdOf(QByteArray(32, 'k'))}};
    QByteArray sealed = channel->seal(PairingRendezvous::kDevice, device.encode().view());
    sealed[sealed.size() - 3] = char(sealed[sealed.size() - 3] ^ 0x20);
    const PairingRendezvous rendezvous(link->server, link->pairingId);
    joinByHand(rendezvous, *link, keys);
    rendezvous.write(PairingRendezvous::kDevice, sealed);

    EXPECT_TRUE(offerError(offerSink).contains(QStringLiteral("could not be verified")));
    expectEnd(a->box, offerSink);
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
    EXPECT_FALSE(rendezvousLeft());
}

TEST_P(Pairing, ATamperedHandOverStoresNothing) {
    // Sealed properly, but for another message: it must not open as this one.
    expectHandOverRefused(PairingRendezvous::kDone, QByteArrayView("not an account"));
}

// Someone who replaces the link on its way and can write to the server
// stands between the two devices: B joins the attacker's rendezvous, the
// attacker joins A's. It learns B's code in full, but it had to commit to
// its key on A's side before it saw A's random value: a key ground to make
// A's code B's is refused, and the key it committed to shows A another
// code, so the person sees the codes differ and nothing is handed over.
TEST_P(Pairing, AManInTheMiddleCannotMakeTheCodesEqual) {
    const int64_t offerSink = offerOnServer();
    const std::optional<PairingLink> genuine = PairingLink::parse(offeredLink(offerSink));
    ASSERT_TRUE(genuine);

    const PairingChannel::KeyPair towardsB = PairingChannel::generate();
    PairingLink replaced;
    replaced.server = serverUrl();
    replaced.pairingId = QUuid::createUuid();
    replaced.publicKey = towardsB.publicKey;
    const PairingRendezvous onB(replaced.server, replaced.pairingId);
    onB.open(QDateTime::currentDateTimeUtc().addSecs(600));
    const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = replaced.toText()});
    const QByteArray attackerNonce = PairingChannel::nonce();
    const auto [keyOfB, nonceOfB] = openByHand(onB, attackerNonce);
    const QString codeOnB = PairingChannel::code(replaced.pairingId, towardsB.publicKey, keyOfB,
                                                 attackerNonce, nonceOfB);
    const std::optional<AcceptEvent> shown = nextEvent<AcceptEvent>(b->box, acceptSink);
    ASSERT_TRUE(shown && shown->is<AcceptEvent_Code>());
    EXPECT_EQ(shown->as<AcceptEvent_Code>()->field0, codeOnB);

    const PairingRendezvous onA(genuine->server, genuine->pairingId);
    const PairingChannel::KeyPair towardsA = PairingChannel::generate();
    const QByteArray committed = PairingChannel::nonce();
    onA.write(PairingRendezvous::kJoin,
              commitmentOf(genuine->pairingId, towardsA.publicKey, committed));
    const QByteArray nonceOfA = awaitOn(onA, PairingRendezvous::kNonce);
    ASSERT_EQ(nonceOfA.size(), PairingChannel::kNonceBytes);

    // Everything is known now: keys and random values are tried until A's
    // code would be B's (one in a million each).
    constexpr int kTries = 500'000;
    QByteArray ground;
    QByteArray key(PairingChannel::kPublicKeyBytes, Qt::Uninitialized);
    QByteArray nonce(PairingChannel::kNonceBytes, Qt::Uninitialized);
    for (int i = 0; i < kTries && ground.isEmpty(); ++i) {
        randombytes_buf(key.data(), size_t(key.size()));
        randombytes_buf(nonce.data(), size_t(nonce.size()));
        if (PairingChannel::code(genuine->pairingId, genuine->publicKey, key, nonceOfA, nonce) ==
            codeOnB)
            ground = key + nonce;
    }
    if (!ground.isEmpty()) {
        onA.write(PairingRendezvous::kReveal, ground);
        EXPECT_TRUE(offerError(offerSink).contains(QStringLiteral("could not be verified")));
    } else {
        // None found: the attacker keeps to its commitment and A shows its
        // own code.
        onA.write(PairingRendezvous::kReveal, towardsA.publicKey + committed);
        const auto channel =
            PairingChannel::open(towardsA, genuine->publicKey, false, genuine->pairingId);
        ASSERT_TRUE(channel);
        const tvmcore::PairingDevice device{
            .device = tvmcore::DeviceRecords::describe(towardsA.publicKey, QStringLiteral("{}"))};
        onA.write(PairingRendezvous::kDevice,
                  channel->seal(PairingRendezvous::kDevice, device.encode().view()));
        const std::optional<OfferEvent> asked = nextEvent<OfferEvent>(a->box, offerSink);
        ASSERT_TRUE(asked && asked->is<OfferEvent_Confirm>());
        EXPECT_NE(asked->as<OfferEvent_Confirm>()->code, codeOnB);
        EXPECT_NE(confirmOnA(codeOnB).action, CORELIB_ACTION_SUCCESS);
        EXPECT_EQ(a->call(128).action, CORELIB_ACTION_SUCCESS);
    }
    expectEnd(a->box, offerSink);
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
    const auto stopped = b->box.next(stopAccepting(*b));
    ASSERT_TRUE(stopped);
    expectEnd(b->box, acceptSink);
    EXPECT_TRUE(b->answer<std::vector<AccountInfo>>(83).empty());
}

// Devices from before the commitment are refused at once with a sentence,
// both ways; a reveal that is not what was committed to is refused as
// tampering. Nothing is trusted or stored.
TEST_P(Pairing, OlderDevicesAndBrokenCommitmentsAreRefused) {
    // An offer of an older device: its rendezvous says format 1.
    PairingLink older;
    older.server = serverUrl();
    older.pairingId = QUuid::createUuid();
    older.publicKey = PairingChannel::generate().publicKey;
    const PairingRendezvous olderOffer(older.server, older.pairingId);
    olderOffer.write(
        PairingRendezvous::kOpen,
        QJsonDocument(
            QJsonObject{{QStringLiteral("format"), 1},
                        {QStringLiteral("expires"),
                         QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODateWithMs)}})
            .toJson(QJsonDocument::Compact));
    EXPECT_TRUE(acceptError(*b, accept(*b, PairUrl_ShareUrl{.field0 = older.toText()}))
                    .contains(QStringLiteral("older version")));
    EXPECT_FALSE(olderOffer.present().contains(QLatin1String(PairingRendezvous::kJoin)));
    olderOffer.remove();

    // An older device joining writes its bare key.
    const int64_t first = offerOnServer();
    const std::optional<PairingLink> link = PairingLink::parse(offeredLink(first));
    ASSERT_TRUE(link);
    PairingRendezvous(link->server, link->pairingId)
        .write(PairingRendezvous::kJoin, PairingChannel::generate().publicKey);
    EXPECT_TRUE(offerError(first).contains(QStringLiteral("older version")));
    expectEnd(a->box, first);

    // A reveal of another random value than the one committed to.
    const int64_t second = offerOnServer();
    const std::optional<PairingLink> again = PairingLink::parse(offeredLink(second));
    ASSERT_TRUE(again);
    const PairingRendezvous rendezvous(again->server, again->pairingId);
    const PairingChannel::KeyPair keys = PairingChannel::generate();
    rendezvous.write(PairingRendezvous::kJoin,
                     commitmentOf(again->pairingId, keys.publicKey, PairingChannel::nonce()));
    ASSERT_EQ(awaitOn(rendezvous, PairingRendezvous::kNonce).size(), PairingChannel::kNonceBytes);
    rendezvous.write(PairingRendezvous::kReveal, keys.publicKey + PairingChannel::nonce());
    EXPECT_TRUE(offerError(second).contains(QStringLiteral("could not be verified")));
    expectEnd(a->box, second);

    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
    EXPECT_TRUE(b->answer<std::vector<AccountInfo>>(83).empty());
    EXPECT_FALSE(rendezvousLeft());
}

// A hand-over that names servers besides the pairing's own, one of them a
// folder on the joining computer: the new device adds only the server the
// pairing ran through and writes nothing anywhere else.
TEST_P(Pairing, AHandOverNamingOtherServersWritesOnlyToThePairingServer) {
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString planted = QUrl::fromLocalFile(elsewhere.path()).toString();

    // The offering side, played by hand with the account's own keys.
    a->signOut();
    const std::unique_ptr<tvmcore::AccountSession> session = tvmcore::AccountSession::signIn(
        tvmcore::AccountStore(a->application->root()), a->address, kPassword);
    ASSERT_TRUE(session);
    const PairingChannel::KeyPair keys = PairingChannel::generate();
    PairingLink link;
    link.server = serverUrl();
    link.pairingId = QUuid::createUuid();
    link.publicKey = keys.publicKey;
    const PairingRendezvous rendezvous(link.server, link.pairingId);
    rendezvous.open(QDateTime::currentDateTimeUtc().addSecs(600));
    const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = link.toText()});
    const auto [joinerKey, joinerNonce] = openByHand(rendezvous, PairingChannel::nonce());
    const auto channel = PairingChannel::open(keys, joinerKey, true, link.pairingId);
    ASSERT_TRUE(channel);
    const std::optional<tvmcore::SecureBuffer> sent = channel->unseal(
        PairingRendezvous::kDevice, awaitOn(rendezvous, PairingRendezvous::kDevice));
    ASSERT_TRUE(sent);
    const std::optional<tvmcore::PairingDevice> device = tvmcore::PairingDevice::decode(*sent);
    ASSERT_TRUE(device);
    tvmcore::AccountHandover handover = tvmcore::AccountHandover::collect(*session, device->device);
    handover.servers.insert(handover.servers.begin(), Origin{.name = planted, .url = planted});
    rendezvous.write(PairingRendezvous::kAccount,
                     channel->seal(PairingRendezvous::kAccount, handover.encode().view()));

    const std::optional<AcceptEvent> code = nextEvent<AcceptEvent>(b->box, acceptSink);
    EXPECT_TRUE(code && code->is<AcceptEvent_Code>());
    const std::optional<AcceptEvent> fetch = nextEvent<AcceptEvent>(b->box, acceptSink);
    EXPECT_TRUE(fetch && fetch->is<AcceptEvent_Fetch>());
    // The other server is offered to the person, not added.
    std::optional<AcceptEvent> next = nextEvent<AcceptEvent>(b->box, acceptSink);
    ASSERT_TRUE(next && next->is<AcceptEvent_OtherServers>());
    EXPECT_EQ(next->as<AcceptEvent_OtherServers>()->field0, std::vector<QString>{planted});
    next = nextEvent<AcceptEvent>(b->box, acceptSink);
    ASSERT_TRUE(next && next->is<AcceptEvent_Finished>())
        << (next && next->is<AcceptEvent_Error>()
                ? next->as<AcceptEvent_Error>()->field0.toStdString()
                : "");
    expectEnd(b->box, acceptSink);
    rendezvous.remove();

    EXPECT_TRUE(QDir(elsewhere.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    const SignInResponse onB = b->signIn(a->address);
    ASSERT_EQ(onB.servers.size(), 1u);
    EXPECT_TRUE(tvmcore::ServerUrl::sameServer(onB.servers.front().url, serverUrl()));
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_TRUE(QDir(elsewhere.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_P(Pairing, StoppingEitherSideEndsItQuietlyAndRemovesTheRendezvous) {
    // The offer, stopped by the account's call.
    const int64_t offerSink = offerOnServer();
    const QString link = offeredLink(offerSink);
    EXPECT_EQ(a->call(128).action, CORELIB_ACTION_SUCCESS);
    expectEnd(a->box, offerSink);
    EXPECT_FALSE(rendezvousLeft());
    EXPECT_TRUE(acceptError(*b, accept(*b, PairUrl_ShareUrl{.field0 = link}))
                    .contains(QStringLiteral("stopped")));

    // The acceptance of the inverted flow, stopped by its handle.
    const int64_t acceptSink = accept(*b, PairUrl_ServerOriginUrl{.field0 = serverUrl()});
    const std::optional<AcceptEvent> shown = nextEvent<AcceptEvent>(b->box, acceptSink);
    ASSERT_TRUE(shown && shown->is<AcceptEvent_PairingUrl>());
    const auto stopped = b->box.next(stopAccepting(*b));
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->action, CORELIB_ACTION_SUCCESS);
    expectEnd(b->box, acceptSink);
    EXPECT_FALSE(rendezvousLeft());
    const int64_t late =
        offer(PairUrl_ShareUrl{.field0 = shown->as<AcceptEvent_PairingUrl>()->field0});
    EXPECT_TRUE(offerError(late).contains(QStringLiteral("stopped")));
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
}

TEST_P(Pairing, BadLinksAndForeignServersAreErrorEvents) {
    EXPECT_EQ(acceptError(*b, accept(*b, PairUrl_ShareUrl{.field0 = QStringLiteral("data:x")})),
              QStringLiteral("This pairing link is not valid."));
    EXPECT_EQ(offerError(offer(PairUrl_ShareUrl{.field0 = QStringLiteral("tvm://nothing")})),
              QStringLiteral("This pairing link is not valid."));
    const QTemporaryDir elsewhere;
    const QString foreign = QUrl::fromLocalFile(elsewhere.path()).toString();
    EXPECT_TRUE(offerError(offer(PairUrl_ServerOriginUrl{.field0 = foreign}))
                    .contains(QStringLiteral("does not sync with the server")));
    EXPECT_TRUE(acceptError(*b, accept(*b, PairUrl_ServerOriginUrl{.field0 = QStringLiteral(
                                                                       "ftp://example.org")}))
                    .endsWith(QLatin1Char('.')));
    // A login is the joining device's alone: offered with one, whether for
    // the account's server or a link, the offer answers with an error.
    for (const QString &where : {serverUrl(), QStringLiteral("tvm://nothing")})
        EXPECT_EQ(offerError(offer(PairUrl_WithLogin{.url = where,
                                                     .userName = QStringLiteral("ada"),
                                                     .password = QStringLiteral("pw")})),
                  QStringLiteral("A pairing is offered through one of the account's servers, "
                                 "without a user name and password."))
            << where.toStdString();
}

// A link seen by someone else: that device joins the pairing first, but the
// offering side shows it (its own name beside its public id) and a code
// that the device the person meant never shows; without the person's
// confirmation of that code nothing is handed over, and a code the offer
// does not show confirms nothing.
TEST_P(Pairing, ATakenLinkHandsNothingOverWithoutConfirmation) {
    const int64_t offerSink = offerOnServer();
    const QString link = offeredLink(offerSink);
    const QString intruder = QStringLiteral(R"({"computerName":"laptop B","platform":"android"})");
    Device c(intruder);
    const int64_t onC = accept(c, PairUrl_ShareUrl{.field0 = link});
    const QString code = meet(c, onC, offerSink, false);
    ASSERT_FALSE(code.isEmpty());

    // The device it was meant for is refused: the link served once.
    EXPECT_TRUE(acceptError(*b, accept(*b, PairUrl_ShareUrl{.field0 = link}))
                    .contains(QStringLiteral("already used")));
    const QString other =
        code == QStringLiteral("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
    EXPECT_NE(confirmOnA(other).action, CORELIB_ACTION_SUCCESS);

    // The person cancels: C gets nothing, A trusts no one new.
    EXPECT_EQ(a->call(128).action, CORELIB_ACTION_SUCCESS);
    expectEnd(a->box, offerSink);
    EXPECT_FALSE(acceptError(c, onC).isEmpty());
    expectEnd(c.box, onC);
    EXPECT_TRUE(c.answer<std::vector<AccountInfo>>(83).empty());
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
    EXPECT_FALSE(rendezvousLeft());
}

// The joining device cancels while the offering one waits for its person:
// the offer ends with a sentence, nothing handed over.
TEST_P(Pairing, ACancelOnTheJoiningDeviceEndsTheWaitingOffer) {
    const int64_t offerSink = offerOnServer();
    const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = offeredLink(offerSink)});
    const QString code = meet(*b, acceptSink, offerSink, false);
    ASSERT_FALSE(code.isEmpty());
    const auto stopped = b->box.next(stopAccepting(*b));
    ASSERT_TRUE(stopped);
    expectEnd(b->box, acceptSink);
    EXPECT_TRUE(offerError(offerSink).contains(QStringLiteral("ended the pairing")));
    expectEnd(a->box, offerSink);
    // Too late to confirm now.
    EXPECT_NE(confirmOnA(code).action, CORELIB_ACTION_SUCCESS);
    EXPECT_TRUE(b->answer<std::vector<AccountInfo>>(83).empty());
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
}

// Devices once paired: revoked, renewed past, or moving to another cipher.
class PairedDevices : public Pairing {
protected:
    // B paired with a confirmed code, signed in, a secret each way.
    void pairBInStep() {
        const int64_t offerSink = offerOnServer();
        const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = offeredLink(offerSink)});
        expectFetchedOnB(acceptSink, offerSink);
        expectFinishedOnA(offerSink);
        expectBothInStep();
    }
};

// A's log is a chain by the time B pairs: B is handed where A stands in
// it, the place and hash of the record there as the server holds it, and
// finds every record of A's log fitting it.
TEST_P(PairedDevices, ANewDeviceIsHandedTheHeadsOfTheChainsAndFindsThemOnTheServer) {
    a->create(a->folderFlagged(1), QStringLiteral("Second"), QStringLiteral("2"));
    a->create(a->folderFlagged(1), QStringLiteral("Third"), QStringLiteral("3"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QString idA = a->answer<AccountData>(88).deviceId;
    const QByteArray keyOfA = a->answer<std::vector<TrustedDevice>>(86).front().rawBytes;
    pairBInStep();
    withSession(*b, [&](tvmcore::AccountSession &session) {
        const tvmcore::SyncState state(*session.database(), *session.keyring());
        const auto anchors = state.anchors();
        ASSERT_TRUE(anchors.contains(idA));
        const auto &[place, hash] = anchors.at(idA);
        EXPECT_GE(place, 3u);
        EXPECT_EQ(hashOnServer(idA, place, keyOfA, *session.keyring()), hash);
        EXPECT_TRUE(state.doubled().empty());
    });
}

// The road a person takes: B paired with a confirmed code, both ways in
// step, B revoked on A; B is told at its next sync and stops, A stays in
// step, and what A writes afterwards never reaches B.
TEST_P(PairedDevices, APairedDeviceRevokedIsToldAndStopped) {
    const int64_t offerSink = offerOnServer();
    const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = offeredLink(offerSink)});
    expectFetchedOnB(acceptSink, offerSink);
    expectFinishedOnA(offerSink);
    expectBothInStep(); // B signed in, a secret each way
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 2u);

    EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, devices.back()); }).action,
              CORELIB_ACTION_SUCCESS);
    const QUuid after = a->create(a->folderFlagged(1), QStringLiteral("After revoking B"),
                                  QStringLiteral("gamma secret text"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), tvmcore::SyncEngine::revokedMessage());
    EXPECT_FALSE(b->read(b->folderFlagged(1), after));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const StatusReport report = a->answer<StatusReport>(
        124, [](WireWriter &w) { tvm::wire::write(w, std::optional<std::vector<Origin>>()); });
    ASSERT_EQ(report.remotes.size(), 1u);
    EXPECT_EQ(report.local.folders, report.remotes.front().second.first.folders);
    EXPECT_EQ(report.local.device, report.remotes.front().second.first.device);
}

// A device revoked keeps its account, and what it wrote since, and is
// connected again from a device that stays, as a new device through a
// confirmed pairing: its folder makes way, kept whole aside, and what it
// wrote after its revocation goes on in the account as its own changes.
TEST_P(PairedDevices, ARevokedDeviceIsConnectedAgainAsANewDevice) {
    pairBInStep();
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 2u);
    const QString oldB = devices.back().publicId;
    EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, devices.back()); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), tvmcore::SyncEngine::revokedMessage());
    const QUuid since = b->create(b->folderFlagged(1), QStringLiteral("Written when revoked"),
                                  QStringLiteral("kept on B"));
    EXPECT_EQ(noteOn(*b, since), QStringLiteral("kept on B"));
    b->signOut();

    joinAsThird(*b);
    const auto now = a->answer<std::vector<TrustedDevice>>(86);
    EXPECT_EQ(now.size(), 2u);
    EXPECT_TRUE(
        std::ranges::none_of(now, [&](const TrustedDevice &d) { return d.publicId == oldB; }));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(noteOn(*a, since), QStringLiteral("kept on B"));
    const QUuid fromA =
        a->create(a->folderFlagged(1), QStringLiteral("After B came back"), QStringLiteral("to B"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(noteOn(*b, fromA), QStringLiteral("to B"));
    const QDir kept(b->application->root() + QStringLiteral("/replaced"));
    EXPECT_EQ(kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// A device revoked comes back with what it wrote itself, its deletions
// included, and with nothing another device wrote that the account
// refused: a note C planted, taken by B before C's revocation reached it
// but past C's cut, is kept aside apart when B is connected again, named by
// its writer, and never carried in as B's own, not even when the person
// asks to bring in what was kept aside.
TEST_P(PairedDevices, ARevokedDeviceBringsBackOnlyWhatItWroteItself) {
    pairBInStep();
    Device c(QStringLiteral(R"({"computerName":"tablet C"})"));
    joinAsThird(c);
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    const auto trusted = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(trusted.size(), 3u);
    const TrustedDevice deviceB = trusted[1];
    const TrustedDevice deviceC = trusted[2];

    const QUuid planted =
        c.create(c.folderFlagged(1), QStringLiteral("Planted"), QStringLiteral("by C"));
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(noteOn(*b, planted), QStringLiteral("by C"));
    // A revokes C before reading the note: it lies past C's cut.
    EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, deviceC); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(noteOn(*a, planted), QString());
    b->syncAll();

    EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, deviceB); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), tvmcore::SyncEngine::revokedMessage());
    const QUuid own = b->create(b->folderFlagged(1), QStringLiteral("B's own"),
                                QStringLiteral("written when revoked"));
    b->remove(b->folderFlagged(1), secretBefore);
    b->signOut();

    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(*b, &keptAside);
    ASSERT_TRUE(keptAside);
    EXPECT_EQ(keptAside->count, 0u) << "B's own note was carried";
    ASSERT_EQ(keptAside->refused.size(), 1u);
    EXPECT_EQ(keptAside->refused.front().count, 1u);
    EXPECT_EQ(keptAside->refused.front().device.publicId, deviceC.publicId);
    EXPECT_EQ(keptAside->refused.front().device.deviceInfo, deviceC.deviceInfo);
    EXPECT_TRUE(keptAside->refused.front().device.rawBytes.isEmpty());
    EXPECT_EQ(
        b->answer<KeptAsideIntake>(142, [&](WireWriter &w) { w.writeText(keptAside->folder); }),
        KeptAsideIntake{});
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    for (Device *device : {a.get(), b.get()}) {
        EXPECT_EQ(noteOn(*device, own), QStringLiteral("written when revoked"));
        EXPECT_EQ(noteOn(*device, secretBefore), QString()) << "B's deletion is carried";
        EXPECT_EQ(noteOn(*device, planted), QString());
        EXPECT_TRUE(device->search(QStringLiteral("Planted")).empty());
    }
}

// A revoked device introduces no one: offering the account, it learns of
// its revocation and hands nothing over; and an introduction it signs by
// hand for a device of its own is ignored by every device.
TEST_P(PairedDevices, ARevokedDevicesOfferIntroducesNoOne) {
    const int64_t offerSink = offerOnServer();
    const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = offeredLink(offerSink)});
    expectFetchedOnB(acceptSink, offerSink);
    expectFinishedOnA(offerSink);
    b->signIn(a->address);
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, devices.back()); }).action,
              CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    // B has not synced since. Its offer looks at the server before it shows
    // a link and is refused at once with the core's revocation sentence
    // (the application says it in the person's language); so is its joining
    // a new device's own link.
    Device c(QStringLiteral(R"({"computerName":"tablet C"})"));
    const int64_t onC = accept(c, PairUrl_ServerOriginUrl{.field0 = serverUrl()});
    const std::optional<AcceptEvent> cLink = nextEvent<AcceptEvent>(c.box, onC);
    ASSERT_TRUE(cLink && cLink->is<AcceptEvent_PairingUrl>());
    for (const PairUrl &where :
         {PairUrl(PairUrl_ServerOriginUrl{.field0 = serverUrl()}),
          PairUrl(PairUrl_ShareUrl{.field0 = cLink->as<AcceptEvent_PairingUrl>()->field0})}) {
        const int64_t fromB =
            b->startStream(121, [&](WireWriter &w) { tvm::wire::write(w, where); });
        const std::optional<OfferEvent> refused = nextEvent<OfferEvent>(b->box, fromB);
        ASSERT_TRUE(refused && refused->is<OfferEvent_Error>());
        EXPECT_EQ(refused->as<OfferEvent_Error>()->field0, tvmcore::SyncEngine::revokedMessage());
        expectEnd(b->box, fromB);
    }
    const auto stopped = c.box.next(stopAccepting(c));
    ASSERT_TRUE(stopped);
    expectEnd(c.box, onC);
    EXPECT_FALSE(rendezvousLeft());
    EXPECT_TRUE(c.answer<std::vector<AccountInfo>>(83).empty());

    // By hand: B's key signs the introduction of a device of B's making.
    using namespace tvmcore;
    b->signOut();
    const SigningKey made = SigningKey::generate();
    const TrustedDevice device =
        DeviceRecords::describe(made.publicKey(), QStringLiteral(R"({"computerName":"D"})"));
    QByteArray introduction;
    {
        const std::unique_ptr<AccountSession> session =
            AccountSession::signIn(AccountStore(b->application->root()), a->address, kPassword);
        ASSERT_TRUE(session);
        SyncRecord record;
        record.kind = SyncRecord::Kind::DeviceIntroduced;
        record.device = device;
        record.publicId = session->accountData().deviceId;
        record.endorsement =
            SyncRecord::endorse(IdentityKeys::load(*session->database(), *session->keyring(),
                                                   QLatin1String(IdentityKeys::kDevice)),
                                a->address, device);
        introduction = record.seal(
            *session->keyring(), made,
            SyncRecord::Place{.address = a->address, .deviceId = device.publicId, .sequence = 1});
    }
    const QString log = server.filePath(RemoteLayout::log(a->address, device.publicId));
    QDir().mkpath(log);
    QFile file(log + QLatin1Char('/') + SyncRecord::sequenceName(1));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(introduction);
    file.close();
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 1u);
    const StatusReport report = a->answer<StatusReport>(
        124, [](WireWriter &w) { tvm::wire::write(w, std::optional<std::vector<Origin>>()); });
    ASSERT_EQ(report.remotes.size(), 1u);
    EXPECT_EQ(report.local.folders, report.remotes.front().second.first.folders);
    EXPECT_EQ(report.local.device, report.remotes.front().second.first.device);
}

// The road with the keys renewed: B and C paired, B revoked and the keys
// renewed on A. B is told and stops; even reading the server's files with
// the keys it holds, B opens nothing A wrote after the renewal, while C,
// still trusted, takes the new keys at its next sync, reads what A wrote,
// signs in again with the same password, and writes with them for A.
TEST_P(PairedDevices, RenewedKeysLeaveTheRevokedDeviceUnableToReadWhatFollows) {
    pairBInStep();
    Device c(QStringLiteral(R"({"computerName":"tablet C"})"));
    joinAsThird(c);
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 3u);
    const TrustedDevice &onA = devices[0];
    const TrustedDevice &revoked = devices[1];
    ASSERT_EQ(revoked.deviceInfo, QStringLiteral(R"({"computerName":"laptop B"})"));

    EXPECT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, revoked); }).action,
              CORELIB_ACTION_SUCCESS);
    const Message renewed = a->call(137);
    ASSERT_EQ(renewed.action, CORELIB_ACTION_SUCCESS) << renewed.text().toStdString();
    const QUuid after = a->create(a->folderFlagged(1), QStringLiteral("After renewing"),
                                  QStringLiteral("delta secret text"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    // A's own records still open on A, the new and the old.
    ASSERT_TRUE(a->read(a->folderFlagged(1), after));
    ASSERT_TRUE(a->read(a->folderFlagged(1), secretBefore));

    EXPECT_EQ(errorOf(b->syncAll()), tvmcore::SyncEngine::revokedMessage());
    EXPECT_FALSE(b->read(b->folderFlagged(1), after));
    b->signOut();
    const std::vector<std::optional<tvmcore::SyncRecord::Kind>> onServer = openedBy(*b, onA);
    const auto renewal = std::find(onServer.begin(), onServer.end(),
                                   std::optional(tvmcore::SyncRecord::Kind::KeysRenewed));
    ASSERT_NE(renewal, onServer.end());
    EXPECT_TRUE(std::all_of(onServer.begin(), renewal, [](const auto &kind) { return kind; }));
    ASSERT_NE(renewal + 1, onServer.end());
    EXPECT_TRUE(std::none_of(renewal + 1, onServer.end(), [](const auto &kind) { return kind; }));

    EXPECT_EQ(errorOf(c.syncAll()), QString());
    const std::optional<SecretData> onC = c.read(c.folderFlagged(1), after);
    ASSERT_TRUE(onC);
    EXPECT_EQ(onC->secret.as<Secret_Note>()->text, QStringLiteral("delta secret text"));
    ASSERT_TRUE(c.read(c.folderFlagged(1), secretBefore));
    c.signOut();
    c.signIn(a->address);
    ASSERT_TRUE(c.read(c.folderFlagged(1), after));
    const QUuid fromC = c.create(c.folderFlagged(1), QStringLiteral("Written on C"),
                                 QStringLiteral("epsilon secret text"));
    EXPECT_EQ(errorOf(c.syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const std::optional<SecretData> onAFromC = a->read(a->folderFlagged(1), fromC);
    ASSERT_TRUE(onAFromC);
    EXPECT_EQ(onAFromC->secret.as<Secret_Note>()->text, QStringLiteral("epsilon secret text"));

    // A is in step with the server: the revoked device's log aside.
    const StatusReport report = a->answer<StatusReport>(
        124, [](WireWriter &w) { tvm::wire::write(w, std::optional<std::vector<Origin>>()); });
    ASSERT_EQ(report.remotes.size(), 1u);
    EXPECT_EQ(report.local.folders, report.remotes.front().second.first.folders);
    EXPECT_EQ(report.local.device, report.remotes.front().second.first.device);

    // A device paired afterwards reads what came before the renewal too.
    Device d(QStringLiteral(R"({"computerName":"phone D"})"));
    joinAsThird(d);
    const std::optional<SecretData> early = d.read(d.folderFlagged(1), secretBefore);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->secret.as<Secret_Note>()->text, QStringLiteral("alpha secret text"));
    EXPECT_TRUE(d.read(d.folderFlagged(1), after));
    EXPECT_TRUE(d.read(d.folderFlagged(1), fromC));
}

// The road every owner of a lost device is told to take: of three devices,
// C is revoked with the keys renewed, as the revoke dialog does it, by a
// device that wrote into a folder the other one made (whose log a new
// device reads after the renewal's). A new device then pairs, and so does
// C, connected again: each reads what was written before and after the
// renewal, and its own writes reach the others.
TEST_P(PairedDevices, AfterARevocationWithRenewalNewAndRevokedDevicesPair) {
    pairBInStep();
    Device c(QStringLiteral(R"({"computerName":"tablet C"})"));
    joinAsThird(c);
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    const auto idOf = [](Device &device) { return device.answer<AccountData>(88).deviceId; };
    const bool aFirst = idOf(*a) < idOf(*b);
    Device &revoker = aFirst ? *a : *b;
    Device &maker = aFirst ? *b : *a;
    const auto made = maker.answer<std::pair<Summary, SyncResult>>(
        56, [](WireWriter &w) { w.writeText(QStringLiteral("Shared")); });
    EXPECT_EQ(errorOf(made.second), QString());
    EXPECT_EQ(errorOf(revoker.syncAll()), QString());
    const QUuid shared = revoker.create(made.first, QStringLiteral("In the other's folder"),
                                        QStringLiteral("shared"));
    const QUuid fromC =
        c.create(c.folderFlagged(1), QStringLiteral("Written on C"), QStringLiteral("from C"));
    EXPECT_EQ(errorOf(c.syncAll()), QString());
    EXPECT_EQ(errorOf(revoker.syncAll()), QString());

    TrustedDevice deviceC;
    for (const TrustedDevice &device : revoker.answer<std::vector<TrustedDevice>>(86))
        if (device.publicId == idOf(c))
            deviceC = device;
    const Message revoked = revoker.call(140, [&](WireWriter &w) {
        tvm::wire::write(w, std::vector<TrustedDevice>{deviceC});
        tvm::wire::write(w, true);
    });
    ASSERT_EQ(revoked.action, CORELIB_ACTION_SUCCESS) << revoked.text().toStdString();
    const QUuid after = revoker.create(revoker.folderFlagged(1), QStringLiteral("After renewing"),
                                       QStringLiteral("written under the new keys"));
    EXPECT_EQ(errorOf(revoker.syncAll()), QString());
    EXPECT_EQ(errorOf(maker.syncAll()), QString());
    EXPECT_EQ(errorOf(c.syncAll()), tvmcore::SyncEngine::revokedMessage());
    c.signOut();

    const auto joinsAndSyncs = [&](Device &joiner) {
        joinAsThird(joiner);
        if (::testing::Test::HasFatalFailure())
            return;
        for (const QUuid &id : {secretBefore, fromC, after})
            EXPECT_FALSE(noteOn(joiner, id).isEmpty());
        const std::optional<SecretData> inShared = joiner.read(made.first, shared);
        EXPECT_TRUE(inShared &&
                    inShared->secret.as<Secret_Note>()->text == QStringLiteral("shared"));
        const QUuid mine = joiner.create(joiner.folderFlagged(1), QStringLiteral("Mine"),
                                         joiner.application->deviceDescription());
        EXPECT_EQ(errorOf(joiner.syncAll()), QString());
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(noteOn(*b, mine), joiner.application->deviceDescription());
        const QUuid toJoiner = b->create(b->folderFlagged(1), QStringLiteral("For the joiner"),
                                         QStringLiteral("from B"));
        EXPECT_EQ(errorOf(b->syncAll()), QString());
        EXPECT_EQ(errorOf(joiner.syncAll()), QString());
        EXPECT_EQ(noteOn(joiner, toJoiner), QStringLiteral("from B"));
        EXPECT_EQ(errorOf(a->syncAll()), QString());
    };
    Device d(QStringLiteral(R"({"computerName":"phone D"})"));
    {
        SCOPED_TRACE("a new device");
        joinsAndSyncs(d);
    }
    {
        SCOPED_TRACE("the revoked device connected again");
        joinsAndSyncs(c);
    }
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 4u);
}

// A pairing that fails once the codes match leaves nothing on the server:
// an old record of B's log, rewritten after A took it, stops the new
// device's first sync. Each side says what failed, the new device's log is
// not on the server, and no device trusts it.
TEST_P(PairedDevices, AFailedPairingLeavesNothingOnTheServerAndBothSidesSayWhy) {
    using tvmcore::RemoteLayout;
    pairBInStep();
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 2u);
    QFile first(server.filePath(RemoteLayout::record(a->address, devices.back().publicId, 1)));
    ASSERT_TRUE(first.open(QIODevice::ReadWrite));
    QByteArray bytes = first.readAll();
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
    ASSERT_TRUE(first.seek(0) && first.write(bytes) == bytes.size());
    first.close();

    Device d(QStringLiteral(R"({"computerName":"phone D"})"));
    const int64_t offerSink = offerOnServer();
    const int64_t sink = accept(d, PairUrl_ShareUrl{.field0 = offeredLink(offerSink)});
    ASSERT_FALSE(meet(d, sink, offerSink).isEmpty());
    const std::optional<AcceptEvent> fetch = nextEvent<AcceptEvent>(d.box, sink);
    ASSERT_TRUE(fetch && fetch->is<AcceptEvent_Fetch>());
    const QString onD = acceptError(d, sink);
    EXPECT_TRUE(
        onD.startsWith(QStringLiteral("The account could not be fetched from the server: ")))
        << onD.toStdString();
    expectEnd(d.box, sink);
    const QString onA = offerError(offerSink);
    EXPECT_TRUE(onA.startsWith(QStringLiteral("The other device could not take the account")) &&
                onA.endsWith(onD))
        << onA.toStdString();
    expectEnd(a->box, offerSink);

    const QStringList logs = QDir(server.filePath(RemoteLayout::logs(a->address)))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(std::set<QString>(logs.begin(), logs.end()),
              (std::set<QString>{devices.front().publicId, devices.back().publicId}));
    EXPECT_FALSE(rendezvousLeft());
    EXPECT_TRUE(d.answer<std::vector<AccountInfo>>(83).empty());
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 2u);
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(a->answer<std::vector<TrustedDevice>>(86).size(), 2u);
}

// A cipher update hands its new keys to the other devices: a note written
// after it reaches B, and B's answer comes back to A.
TEST_P(PairedDevices, ACipherUpdateKeepsTheOtherDevicesInSync) {
    pairBInStep();

    const Message changed = a->call(52, [](WireWriter &w) {
        w.writeText(kPassword);
        tvm::wire::write(w, Cipher::aesGcm256);
        tvm::wire::write(w, std::optional<KeyDerivation>());
    });
    ASSERT_EQ(changed.action, CORELIB_ACTION_SUCCESS) << changed.text().toStdString();
    const QUuid note = a->create(a->folderFlagged(1), QStringLiteral("After the update"),
                                 QStringLiteral("zeta secret text"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    const std::optional<SecretData> onB = b->read(b->folderFlagged(1), note);
    ASSERT_TRUE(onB);
    EXPECT_EQ(onB->secret.as<Secret_Note>()->text, QStringLiteral("zeta secret text"));
    EXPECT_EQ(b->folderFlagged(1).cipher, Cipher::aesGcm256);

    const QUuid answer = b->create(b->folderFlagged(1), QStringLiteral("Answer from B"),
                                   QStringLiteral("eta secret text"));
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const std::optional<SecretData> onA = a->read(a->folderFlagged(1), answer);
    ASSERT_TRUE(onA);
    EXPECT_EQ(onA->secret.as<Secret_Note>()->text, QStringLiteral("eta secret text"));
    // B's password still opens B's copy, under the new keys.
    b->signOut();
    b->signIn(a->address);
    EXPECT_TRUE(b->read(b->folderFlagged(1), note));
}

using ArchiveEntries = std::vector<std::pair<QString, QByteArray>>;

ArchiveEntries entriesOf(const QString &path) {
    tvmcore::ZipReader zip = tvmcore::ZipReader::open(
        path, {.maxEntries = 100000, .maxEntryBytes = INT64_MAX, .maxTotalBytes = INT64_MAX});
    ArchiveEntries entries;
    for (int64_t i = 0; i < zip.names().size(); ++i)
        entries.emplace_back(zip.names()[i], zip.read(i, INT64_MAX));
    return entries;
}

// The device key's row as `device`'s database holds it, sealed.
QByteArray sealedDeviceKey(Device &device) {
    sqlite3 *db = nullptr;
    const QByteArray path =
        QFile::encodeName(tvmcore::AccountStore::databasePath(device.accountDirectory()));
    QByteArray sealed;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *row = nullptr;
        sqlite3_prepare_v2(db, "SELECT sealed FROM identity_keys WHERE name = 'device'", -1, &row,
                           nullptr);
        if (row && sqlite3_step(row) == SQLITE_ROW)
            sealed = QByteArray(static_cast<const char *>(sqlite3_column_blob(row, 0)),
                                sqlite3_column_bytes(row, 0));
        sqlite3_finalize(row);
    }
    sqlite3_close_v2(db);
    return sealed;
}

// The archive at `path` as archives were made while they held the exporting
// device's key: that key put back into its snapshot, which then names no
// exporter; a new file.
QString withDeviceKeyOf(Device &device, const QString &path) {
    ArchiveEntries entries = entriesOf(path);
    const QString scratch = path + QStringLiteral(".db");
    for (auto &[name, content] : entries) {
        if (name != QLatin1String("account/account.db"))
            continue;
        QFile file(scratch);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(scratch).constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const QByteArray from =
            QFile::encodeName(tvmcore::AccountStore::databasePath(device.accountDirectory()));
        const QByteArray sql = "ATTACH DATABASE '" + from +
                               "' AS live; INSERT INTO identity_keys SELECT * FROM "
                               "live.identity_keys WHERE name = 'device'; DETACH DATABASE live; "
                               "DELETE FROM meta WHERE key = 'exported_by';";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll();
        file.close();
        QFile::remove(scratch);
        EXPECT_TRUE(content.contains(sealedDeviceKey(device)));
    }
    for (auto &[name, content] : entries) {
        if (name != QLatin1String("manifest.json"))
            continue;
        QJsonObject json = QJsonDocument::fromJson(content).object();
        QJsonArray list = json.value("entries").toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject item = list[i].toObject();
            for (const auto &[other, bytes] : entries)
                if (other == item.value("name").toString()) {
                    item["size"] = qint64(bytes.size());
                    item["sha256"] = QString::fromLatin1(
                        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
                }
            list[i] = item;
        }
        json["entries"] = list;
        content = QJsonDocument(json).toJson();
    }
    const QString older = path + QStringLiteral(".older.zip");
    tvmcore::ZipWriter writer(older);
    for (const auto &[name, content] : entries)
        writer.add(name, content);
    writer.finish();
    return older;
}

// Who belongs, who revoked whom and which keys are current, as one device
// keeps it: what every device must agree on.
struct MembershipView {
    std::set<QString> members;
    std::map<QString, uint64_t> cuts;
    std::set<std::tuple<QString, uint64_t, QString, uint64_t>>
        revocations;                           // writer, place, target, last
    std::map<QString, QString> revokedRecords; // id -> description
    QByteArray keyId;
    std::optional<std::set<QString>> holders;
};

MembershipView viewOf(tvmcore::AccountSession &session) {
    using namespace tvmcore;
    const auto db = session.database();
    const auto keys = session.keyring();
    const SyncState state(*db, *keys);
    MembershipView view;
    for (const TrustedDevice &device : DeviceRecords::list(*db, *keys))
        view.members.insert(device.publicId);
    view.cuts = state.revoked();
    for (const SyncState::Revocation &kept : state.revocations())
        view.revocations.emplace(kept.writer, kept.sequence, kept.target, kept.last);
    for (const auto &[publicId, last] : view.cuts)
        if (const std::optional<TrustedDevice> record = state.revokedRecord(publicId))
            view.revokedRecords[publicId] = record->deviceInfo;
    view.keyId = session.keyId();
    view.holders = state.keyHolders(view.keyId);
    return view;
}

void expectSame(const MembershipView &theirs, const MembershipView &ours) {
    EXPECT_EQ(ours.members, theirs.members);
    EXPECT_EQ(ours.cuts, theirs.cuts);
    EXPECT_EQ(ours.revocations, theirs.revocations);
    EXPECT_EQ(ours.revokedRecords, theirs.revokedRecords);
    EXPECT_EQ(ours.keyId.toHex(), theirs.keyId.toHex());
    EXPECT_EQ(ours.holders, theirs.holders);
}

// A hand-over with every part of the membership history, made by hand.
tvmcore::AccountHandover handoverWithHistory() {
    using namespace tvmcore;
    const auto idOf = [](char fill) { return DeviceRecords::publicIdOf(QByteArray(32, fill)); };
    // Described once: a description is stamped with the current second, so
    // two hand-overs built a second apart would differ. (A hand-over holds
    // keys and is never copied, so it is built anew each time.)
    static const TrustedDevice deviceA =
        DeviceRecords::describe(QByteArray(32, 'a'), QStringLiteral("{}"));
    static const TrustedDevice deviceR =
        DeviceRecords::describe(QByteArray(32, 'r'), QStringLiteral("{}"));
    AccountHandover handover;
    handover.header = QByteArrayLiteral("header");
    handover.accountKey = SecureBuffer(32);
    handover.signingKey = SecureBuffer(64);
    handover.servers = {Origin{QStringLiteral("Home"), QStringLiteral("https://dav.example.org/")}};
    handover.devices = {deviceA};
    handover.revoked = {
        {.publicId = idOf('r'), .lastSequence = 7, .publicKey = QByteArray(32, 'r')}};
    handover.introducer = idOf('a');
    handover.endorsement = QByteArray(64, 'e');
    handover.revocations = {{.writer = idOf('a'), .sequence = 9, .target = idOf('r'), .last = 7},
                            {.writer = idOf('r'), .sequence = 8, .target = idOf('a'), .last = 3}};
    handover.revokedDevices = {deviceR};
    handover.introductions = {{.device = idOf('r'), .introducer = idOf('a'), .place = 4},
                              {.device = idOf('a'), .introducer = idOf('r'), .place = 0}};
    handover.renewals = {{.keyId = QByteArray(16, '\x02'),
                          .from = QByteArray(16, '\x01'),
                          .writer = idOf('a'),
                          .sequence = 10,
                          .holders = std::set{idOf('a'), idOf('b')}},
                         {.keyId = QByteArray(16, '\x01'),
                          .from = {},
                          .writer = {},
                          .sequence = 0,
                          .holders = std::set<QString>{}}};
    handover.heads = {{.deviceId = idOf('a'), .sequence = 12, .hash = QByteArray(32, 'h')},
                      {.deviceId = idOf('r'), .sequence = 7, .hash = QByteArray(32, 'k')}};
    return handover;
}

QByteArray bytesOf(const tvmcore::SecureBuffer &buffer) {
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
}

tvmcore::SecureBuffer bufferOf(QByteArrayView bytes) {
    return tvmcore::SecureBuffer::copyOf(reinterpret_cast<const uint8_t *>(bytes.data()),
                                         size_t(bytes.size()));
}

// The history reads back exactly; cut short anywhere, with a byte more, an
// entry malformed or lists over their bounds, a hand-over reads as nothing.
TEST(HandOverFormat, TheHistoryReadsBackExactlyAndAnythingElseIsRefused) {
    using tvmcore::AccountHandover;
    ASSERT_GE(sodium_init(), 0);
    const QByteArray whole = bytesOf(handoverWithHistory().encode());
    const std::optional<AccountHandover> read = AccountHandover::decode(bufferOf(whole));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->revocations.size(), 2u);
    EXPECT_EQ(read->revokedDevices, handoverWithHistory().revokedDevices);
    EXPECT_EQ(read->introductions.size(), 2u);
    ASSERT_EQ(read->renewals.size(), 2u);
    EXPECT_EQ(read->renewals.front().holders, handoverWithHistory().renewals.front().holders);
    EXPECT_EQ(read->heads, handoverWithHistory().heads);
    EXPECT_EQ(bytesOf(read->encode()), whole);

    // Cut anywhere in the history, and at every 16th byte before it.
    AccountHandover withoutHistory = handoverWithHistory();
    withoutHistory.revocations.clear();
    withoutHistory.revokedDevices.clear();
    withoutHistory.introductions.clear();
    withoutHistory.renewals.clear();
    withoutHistory.heads.clear();
    const qsizetype history = bytesOf(withoutHistory.encode()).size() - 32;
    for (qsizetype size = 0; size < whole.size(); size += size < history ? 16 : 1)
        ASSERT_FALSE(AccountHandover::decode(bufferOf(whole.first(size)))) << size;
    EXPECT_FALSE(AccountHandover::decode(bufferOf(whole + '\0')));

    const QString notAnId = QStringLiteral("0123456789abcdef0123456789ab:def");
    const std::vector<std::pair<const char *, std::function<void(AccountHandover &)>>> malformed{
        {"a writer that is no device id", [&](auto &h) { h.revocations[0].writer = notAnId; }},
        {"a revocation at place 0", [](auto &h) { h.revocations[0].sequence = 0; }},
        {"one place revoking twice",
         [](auto &h) { h.revocations.push_back(h.revocations.front()); }},
        {"an introducer that is no device id",
         [&](auto &h) { h.introductions[0].introducer = notAnId; }},
        {"one device introduced twice",
         [](auto &h) { h.introductions.push_back(h.introductions.front()); }},
        {"the record of a device not revoked", [](auto &h) { h.revokedDevices = h.devices; }},
        {"a key id of the wrong length", [](auto &h) { h.renewals[0].keyId.chop(1); }},
        {"keys renewed from themselves", [](auto &h) { h.renewals[0].from = h.renewals[0].keyId; }},
        {"a place without its writer", [](auto &h) { h.renewals[0].writer.clear(); }},
        {"a holder that is no device id", [&](auto &h) { h.renewals[0].holders->insert(notAnId); }},
        {"too many revocations",
         [](auto &h) {
             for (uint64_t i = 100; i < 5000; ++i)
                 h.revocations.push_back({.writer = h.introducer,
                                          .sequence = i,
                                          .target = h.revoked[0].publicId,
                                          .last = 1});
         }},
        {"a head that is no device id", [&](auto &h) { h.heads[0].deviceId = notAnId; }},
        {"a head at place 0", [](auto &h) { h.heads[0].sequence = 0; }},
        {"a head past the last place a log holds",
         [](auto &h) { h.heads[0].sequence = 10000000000000000ULL; }},
        {"a head without its hash", [](auto &h) { h.heads[0].hash.chop(1); }},
        {"one log with two heads", [](auto &h) { h.heads.push_back(h.heads.front()); }},
        {"too many heads",
         [](auto &h) {
             for (int i = 0; i < 1100; ++i)
                 h.heads.push_back(
                     {.deviceId = tvmcore::DeviceRecords::publicIdOf(QByteArray::number(i)),
                      .sequence = 1,
                      .hash = QByteArray(32, 'h')});
         }},
        {"too many holders",
         [](auto &h) {
             for (int i = 0; i < 1100; ++i)
                 h.renewals[0].holders->insert(
                     tvmcore::DeviceRecords::publicIdOf(QByteArray::number(i)));
         }},
    };
    for (const auto &[name, spoil] : malformed) {
        AccountHandover handover = handoverWithHistory();
        spoil(handover);
        EXPECT_FALSE(AccountHandover::decode(handover.encode())) << name;
    }
}

// A hand-over of the new format cut short or past its bounds, sealed as a
// genuine one: the new device refuses it and keeps nothing of it.
TEST_P(Pairing, AHandOverCutShortOrOversizedStoresNothing) {
    const QByteArray whole = bytesOf(handoverWithHistory().encode());
    expectHandOverRefused(PairingRendezvous::kAccount, whole.first(whole.size() - 9));
    tvmcore::AccountHandover oversized = handoverWithHistory();
    for (uint64_t i = 100; i < 5000; ++i)
        oversized.revocations.push_back({.writer = oversized.introducer,
                                         .sequence = i,
                                         .target = oversized.revoked[0].publicId,
                                         .last = 1});
    expectHandOverRefused(PairingRendezvous::kAccount, bytesOf(oversized.encode()));
}

// A hand-over as devices of the format before the membership history
// wrote it (format 3): the same fields up to the folders' keys, no more.
tvmcore::SecureBuffer encodedAsFormat3(const tvmcore::AccountHandover &handover) {
    WireWriter w;
    w.writeU8(3);
    w.writeBytes(handover.header);
    w.writeRaw(handover.accountKey.data(), qsizetype(handover.accountKey.size()));
    w.writeRaw(handover.signingKey.data(), qsizetype(handover.signingKey.size()));
    tvm::wire::write(w, handover.servers);
    w.writeCount(qsizetype(handover.localFolders.size()));
    for (const auto &local : handover.localFolders) {
        tvm::wire::write(w, local.folder);
        w.writeBytes(local.wrappedKey);
    }
    tvm::wire::write(w, handover.devices);
    w.writeCount(qsizetype(handover.revoked.size()));
    for (const auto &entry : handover.revoked) {
        w.writeText(entry.publicId);
        w.writeU64(entry.lastSequence);
        w.writeBytes(entry.publicKey);
    }
    w.writeText(handover.introducer);
    w.writeBytes(handover.endorsement);
    w.writeCount(qsizetype(handover.retired.size()));
    for (const auto &set : handover.retired) {
        w.writeText(set.keyId);
        w.writeCount(qsizetype(set.keys.size()));
        w.writeRaw(set.keys.data(), qsizetype(set.keys.size()));
    }
    w.writeCount(qsizetype(handover.folderKeys.size()));
    for (const auto &key : handover.folderKeys) {
        w.writeUuid(key.folderId);
        w.writeU8(uint8_t(tvm::enumIndex(key.cipher)));
        w.writeBytes(key.wrappedKey);
    }
    return tvmcore::SecureBuffer::copyOf(w.data(), size_t(w.position()));
}

// A device stored straight from A's hand-over, as the accepting side of a
// pairing stores it, with A's own side of the pairing done by hand.
class PairingHistory : public Pairing {
protected:
    // A trusts `joiner`'s new key and hands the account over for it, as its
    // side of a pairing does: the hand-over's bytes, and A's view then.
    std::pair<tvmcore::SecureBuffer, MembershipView> handOver(const TrustedDevice &joiner) {
        using namespace tvmcore;
        SecureBuffer bytes;
        MembershipView onA;
        withSession(*a, [&](AccountSession &session) {
            const auto db = session.database();
            AccountDatabase::Transaction transaction(*db);
            DeviceRecords::insert(*db, *session.keyring(), joiner);
            SyncJournal(session, *db, *session.keyring()).deviceTrusted(joiner);
            transaction.commit();
            bytes = AccountHandover::collect(session, joiner).encode();
            onA = viewOf(session);
        });
        return {std::move(bytes), onA};
    }

    // Stores what `bytes` hand over on `joiner`: its view before its first
    // sync; then signed in there through the calls.
    MembershipView storeOn(Device &joiner, const tvmcore::SecureBuffer &bytes,
                           const tvmcore::SigningKey &key, const TrustedDevice &record) {
        using namespace tvmcore;
        const std::optional<AccountHandover> handover = AccountHandover::decode(bytes);
        EXPECT_TRUE(handover);
        if (!handover)
            return {};
        MembershipView view;
        {
            const std::unique_ptr<AccountSession> session = PairedAccount::store(
                AccountStore(joiner.application->root()), *handover, key, record, serverUrl());
            view = viewOf(*session);
        }
        joiner.signIn(a->address);
        return view;
    }

    MembershipView viewOn(Device &device) {
        MembershipView view;
        withSession(device, [&](tvmcore::AccountSession &session) { view = viewOf(session); });
        return view;
    }

    // B paired the usual way and in step.
    void pairB() {
        const int64_t offerSink = offerOnServer();
        const int64_t acceptSink = accept(*b, PairUrl_ShareUrl{.field0 = offeredLink(offerSink)});
        expectFetchedOnB(acceptSink, offerSink);
        expectFinishedOnA(offerSink);
        b->signIn(a->address);
        ASSERT_EQ(errorOf(b->syncAll()), QString());
    }
};

// B renews the account's keys while trusted, A takes them, then revokes B
// and hands the account over to D before its next sync renews them. D
// starts from A's history: it knows B holds the current keys and who
// revoked B, so it renews before it writes anything, and A and D agree
// before and after D's first sync.
TEST_P(PairingHistory, ADevicePairedAfterARevocationAndRenewalSettlesAsTheOthers) {
    pairB();
    const Message renewed = b->call(137);
    ASSERT_EQ(renewed.action, CORELIB_ACTION_SUCCESS) << renewed.text().toStdString();
    ASSERT_EQ(errorOf(b->syncAll()), QString());
    ASSERT_EQ(errorOf(a->syncAll()), QString());
    const auto devices = a->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(devices.size(), 2u);
    const TrustedDevice onB = devices.back();
    ASSERT_EQ(a->call(112, [&](WireWriter &w) { tvm::wire::write(w, onB); }).action,
              CORELIB_ACTION_SUCCESS);

    Device d(QStringLiteral(R"({"computerName":"phone D"})"));
    const tvmcore::SigningKey key = tvmcore::SigningKey::generate();
    const TrustedDevice onD =
        tvmcore::DeviceRecords::describe(key.publicKey(), d.application->deviceDescription());
    const auto [bytes, before] = handOver(onD);
    ASSERT_TRUE(before.holders && before.holders->contains(onB.publicId))
        << "A still has the keys B renewed";
    {
        SCOPED_TRACE("before D's first sync");
        expectSame(before, storeOn(d, bytes, key, onD));
    }
    // Its first sync brings the folders; what it writes next goes out
    // before A syncs again.
    EXPECT_EQ(errorOf(d.syncAll()), QString());
    const QUuid fromD = d.create(d.folderFlagged(1), QStringLiteral("Written on D"),
                                 QStringLiteral("zeta secret text"));
    EXPECT_EQ(errorOf(d.syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(d.syncAll()), QString());
    const MembershipView afterOnA = viewOn(*a);
    {
        SCOPED_TRACE("after D's first sync");
        expectSame(afterOnA, viewOn(d));
    }
    EXPECT_NE(afterOnA.keyId, before.keyId);
    ASSERT_TRUE(afterOnA.holders);
    EXPECT_FALSE(afterOnA.holders->contains(onB.publicId));
    ASSERT_EQ(afterOnA.revocations.size(), 1u);
    EXPECT_EQ(std::get<0>(*afterOnA.revocations.begin()), devices.front().publicId);
    EXPECT_EQ(std::get<2>(*afterOnA.revocations.begin()), onB.publicId);
    const std::optional<SecretData> onA = a->read(a->folderFlagged(1), fromD);
    ASSERT_TRUE(onA);
    EXPECT_EQ(onA->secret.as<Secret_Note>()->text, QStringLiteral("zeta secret text"));

    // With the keys B holds, only D's introduction and the renewal that
    // hands the new keys to the others open; the secret does not.
    b->signOut();
    using Kind = tvmcore::SyncRecord::Kind;
    const std::vector<std::optional<Kind>> opened = openedBy(*b, onD);
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_TRUE(std::ranges::find(opened, std::optional(Kind::KeysRenewed)) != opened.end());
    for (const std::optional<Kind> &kind : opened)
        EXPECT_TRUE(!kind || *kind == Kind::DeviceIntroduced || *kind == Kind::KeysRenewed)
            << int(*kind);
}

// A device of the older format hands over no history: the new device
// stores what it has and settles from what it reads on the server.
TEST_P(PairingHistory, AHandOverOfTheOlderFormatStillPairs) {
    Device d(QStringLiteral(R"({"computerName":"phone D"})"));
    const tvmcore::SigningKey key = tvmcore::SigningKey::generate();
    const TrustedDevice onD =
        tvmcore::DeviceRecords::describe(key.publicKey(), d.application->deviceDescription());
    const tvmcore::SecureBuffer current = handOver(onD).first;
    const std::optional<tvmcore::AccountHandover> decoded =
        tvmcore::AccountHandover::decode(current);
    ASSERT_TRUE(decoded);
    const tvmcore::SecureBuffer older = encodedAsFormat3(*decoded);
    const std::optional<tvmcore::AccountHandover> read = tvmcore::AccountHandover::decode(older);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->revocations.empty() && read->introductions.empty() && read->renewals.empty());
    EXPECT_EQ(read->devices, decoded->devices);

    storeOn(d, older, key, onD);
    EXPECT_EQ(errorOf(d.syncAll()), QString());
    const std::optional<SecretData> early = d.read(d.folderFlagged(1), secretBefore);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->secret.as<Secret_Note>()->text, QStringLiteral("alpha secret text"));
    EXPECT_EQ(d.answer<std::vector<TrustedDevice>>(86).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Transports, PairingHistory, everyTransport, TransportName());

// Account archives made on A, imported on devices of their own: none is a
// device of the account until a trusted device pairs it.
class ArchivePairing : public Pairing {
protected:
    QString exportFrom(Device &device) {
        const QString path = device.documentsPath() + QStringLiteral("/account-backup.zip");
        const Message exported = device.call(67, [&](WireWriter &w) { w.writeText(path); });
        EXPECT_EQ(exported.action, CORELIB_ACTION_SUCCESS) << exported.text().toStdString();
        return path;
    }
    // The archive's account on `device`, signed in with the password of the
    // archive's day.
    void importOn(Device &device, const QString &archive,
                  const std::optional<std::vector<Summary>> &folders = std::nullopt) {
        const Message imported = device.call(75, [&](WireWriter &w) {
            w.writeText(archive);
            tvm::wire::write(w,
                             RestoreOptions{.selectedFolders = folders ? *folders : a->folders()});
        });
        ASSERT_EQ(imported.action, CORELIB_ACTION_SUCCESS) << imported.text().toStdString();
        device.signIn(a->address);
    }
    // A folder "Travel" made on A, then an archive of A imported on `c`:
    // the folder as A holds it and as `c` does.
    std::pair<Summary, Summary> travelInAnArchiveOn(Device &c) {
        const Summary travel = a->answer<std::pair<Summary, SyncResult>>(56, [](WireWriter &w) {
                                    w.writeText(QStringLiteral("Travel"));
                                }).first;
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        importOn(c, exportFrom(*a));
        Summary onC;
        for (const Summary &folder : c.folders())
            if (folder.id == travel.id)
                onC = folder;
        return {travel, onC};
    }
    std::vector<QString> deviceIdsOn(Device &device) {
        std::vector<QString> ids;
        for (const TrustedDevice &known : device.answer<std::vector<TrustedDevice>>(86))
            ids.push_back(known.publicId);
        return ids;
    }
    // What C made with the account: a note, its own keys renewed with A
    // revoked, all pushed; none of it may reach A.
    void actAlone(Device &c, const QString &label) {
        const std::vector<TrustedDevice> known = c.answer<std::vector<TrustedDevice>>(86);
        ASSERT_EQ(known.size(), 2u);
        planted = c.create(c.folderFlagged(1), label, QStringLiteral("planted text"));
        EXPECT_EQ(c.call(112, [&](WireWriter &w) { tvm::wire::write(w, known.front()); }).action,
                  CORELIB_ACTION_SUCCESS);
        const Message renewed = c.call(137);
        EXPECT_EQ(renewed.action, CORELIB_ACTION_SUCCESS) << renewed.text().toStdString();
        c.syncAll();
    }
    // A as it was: one device, its keys, nothing of C's.
    void expectAUntouched(const std::vector<QString> &devices) {
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(deviceIdsOn(*a), devices);
        EXPECT_EQ(noteOn(*a, planted), QString());
        EXPECT_EQ(noteOn(*a, secretBefore), QStringLiteral("alpha secret text"));
        const QUuid later = a->create(a->folderFlagged(1), QStringLiteral("A goes on"),
                                      QStringLiteral("still A's own"));
        EXPECT_EQ(errorOf(a->syncAll()), QString());
        EXPECT_EQ(noteOn(*a, later), QStringLiteral("still A's own"));
    }

    // Whether `device`'s status report says no device of the account
    // paired it.
    bool unpairedOn(Device &device) {
        return device
            .answer<StatusReport>(
                124,
                [](WireWriter &w) { tvm::wire::write(w, std::optional<std::vector<Origin>>()); })
            .unpaired;
    }

    // Whether the history of `device`'s default folder holds a version of
    // a secret labelled `label`.
    bool inHistory(Device &device, const QString &label) {
        const Summary folder = device.folderFlagged(1);
        const EventLogs log = device.answer<EventLogs>(93, [&](WireWriter &w) {
            tvm::wire::write(w, folder);
            tvm::wire::write(w, std::optional<bool>(false));
        });
        bool seen = false;
        for (const EventLogData &event : log.events) {
            const auto documents = device.answer<std::vector<Document>>(100, [&](WireWriter &w) {
                tvm::wire::write(w, folder);
                w.writeText(event.commit);
            });
            for (const Document &document : documents)
                seen = seen || document.meta.label == label;
        }
        device.call(54);
        return seen;
    }

    // A secret holding a stored file of `content`, made on `device`.
    QUuid fileOn(Device &device, const QString &label, const QByteArray &content) {
        const QString source = device.documentsPath() + QLatin1Char('/') + label;
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        return device
            .changeStream(57,
                          [&](WireWriter &w) {
                              tvm::wire::write(w, device.folderFlagged(1));
                              tvm::wire::write(w, SecretMeta{.kind = SecretType::file,
                                                             .flags = 0,
                                                             .label = label,
                                                             .lastUpdated = {},
                                                             .tags = {},
                                                             .favorite = false});
                              tvm::wire::write(w, Secret(Secret_File{.name = label,
                                                                     .mime = {},
                                                                     .checksum = QByteArray(32, 0),
                                                                     .size = 0,
                                                                     .path = source,
                                                                     .userData = {}}));
                          })
            .secretId.value_or(QUuid());
    }
    Message bringIn(Device &device, const QString &folder) {
        return device.call(142, [&](WireWriter &w) { w.writeText(folder); });
    }
    KeptAsideIntake broughtIn(Device &device, const QString &folder) {
        return device.answer<KeptAsideIntake>(142, [&](WireWriter &w) { w.writeText(folder); });
    }
    // The one secret labelled `label` in `device`'s default folder, else
    // nothing.
    std::optional<SecretData> onlyOne(Device &device, const QString &label) {
        std::optional<SecretData> found;
        int seen = 0;
        for (const QUuid &id : device.search(label)) {
            std::optional<SecretData> data = device.read(device.folderFlagged(1), id);
            if (data && data->meta.label == label && ++seen == 1)
                found = std::move(data);
        }
        EXPECT_LE(seen, 1) << label.toStdString();
        return seen == 1 ? found : std::nullopt;
    }

    QUuid planted;
};

// An archive and the password of its day, after the password changed and
// the keys were renewed: the device made from it reads nothing written
// since, and nothing it writes (a note, a revocation, keys of its own)
// reaches A, which lists no more devices. Paired from A with a confirmed
// code, that device is the account's like any other.
TEST_P(ArchivePairing, AnOldArchiveMakesAnUntrustedDeviceUntilAPairing) {
    const QString archive = exportFrom(*a);
    const QByteArray deviceKey = sealedDeviceKey(*a);
    ASSERT_FALSE(deviceKey.isEmpty());
    for (const auto &[name, content] : entriesOf(archive))
        EXPECT_FALSE(content.contains(deviceKey)) << "an archive holds no device's key";
    const QString newPassword = QStringLiteral("a password of today");
    ASSERT_EQ(a->call(51, [&](WireWriter &w) { w.writeText(newPassword); }).action,
              CORELIB_ACTION_SUCCESS);
    ASSERT_EQ(a->call(137).action, CORELIB_ACTION_SUCCESS);
    const QUuid after = a->create(a->folderFlagged(1), QStringLiteral("After renewing"),
                                  QStringLiteral("written after the renewal"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const std::vector<QString> devices = deviceIdsOn(*a);
    ASSERT_EQ(devices.size(), 1u);

    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    importOn(c, archive);
    EXPECT_NE(errorOf(c.syncAll()), QString()) << "the renewed keys are not C's";
    EXPECT_EQ(noteOn(c, after), QString());
    actAlone(c, QStringLiteral("Planted by C"));
    expectAUntouched(devices);
    c.signOut();

    // Paired from A: the account's password of today opens C, which reads
    // what A wrote and writes for A. What C wrote alone is sealed with keys
    // of C's own, which the account never had: kept aside, and said so.
    ASSERT_EQ(a->call(51, [&](WireWriter &w) { w.writeText(kPassword); }).action,
              CORELIB_ACTION_SUCCESS);
    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(c, &keptAside);
    ASSERT_TRUE(keptAside);
    EXPECT_EQ(keptAside->count, 1u);
    EXPECT_TRUE(QFileInfo(keptAside->folder + QStringLiteral("/account.db")).isFile());
    const std::vector<QString> trusted = deviceIdsOn(*a);
    ASSERT_EQ(trusted.size(), 2u);
    EXPECT_EQ(deviceIdsOn(c), trusted);
    EXPECT_EQ(noteOn(c, after), QStringLiteral("written after the renewal"));
    EXPECT_EQ(noteOn(c, planted), QString()) << "what C wrote alone stays untaken";
    // Asked for, it still cannot be opened with the account's keys: said so.
    EXPECT_EQ(broughtIn(c, keptAside->folder), (KeptAsideIntake{.unopened = 1}));
    const QUuid fromC =
        c.create(c.folderFlagged(1), QStringLiteral("Written on C"), QStringLiteral("paired text"));
    EXPECT_EQ(errorOf(c.syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(noteOn(*a, fromC), QStringLiteral("paired text"));
    EXPECT_EQ(noteOn(*a, planted), QString());
}

// An archive made while archives held the exporting device's key imports
// as any other: the key is not used, and A takes nothing of the device.
TEST_P(ArchivePairing, AnOlderArchiveWithADeviceKeyGivesNoTrust) {
    const QString archive = withDeviceKeyOf(*a, exportFrom(*a));
    const std::vector<QString> devices = deviceIdsOn(*a);
    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    importOn(c, archive);
    EXPECT_EQ(errorOf(c.syncAll()), QString());
    const std::vector<QString> onC = deviceIdsOn(c);
    ASSERT_EQ(onC.size(), 2u);
    EXPECT_EQ(onC.front(), devices.front());
    EXPECT_NE(onC.back(), devices.front()) << "a key of C's own";
    actAlone(c, QStringLiteral("Planted by C"));
    expectAUntouched(devices);
}

// The lost laptop: every device the archive knew is gone. The device made
// from it syncs on its own, reads what the lost one wrote after the
// archive, revokes it, and pairs the next device itself.
TEST_P(ArchivePairing, AfterTheLostLaptopTheRestoredDeviceSyncsAndRevokesOnItsOwn) {
    const QString archive = exportFrom(*a);
    const QUuid last = a->create(a->folderFlagged(1), QStringLiteral("Last from the laptop"),
                                 QStringLiteral("written after the archive"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QString lost = deviceIdsOn(*a).front();
    const std::vector<Summary> folders = a->folders();
    a->signOut();

    auto restored = std::make_unique<Device>(QStringLiteral(R"({"computerName":"new laptop"})"));
    importOn(*restored, archive, folders);
    EXPECT_EQ(errorOf(restored->syncAll()), QString());
    EXPECT_EQ(noteOn(*restored, last), QStringLiteral("written after the archive"));
    const std::vector<TrustedDevice> known = restored->answer<std::vector<TrustedDevice>>(86);
    ASSERT_EQ(known.size(), 2u);
    ASSERT_EQ(known.front().publicId, lost);
    EXPECT_EQ(
        restored->call(112, [&](WireWriter &w) { tvm::wire::write(w, known.front()); }).action,
        CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(restored->call(137).action, CORELIB_ACTION_SUCCESS);
    const QUuid own = restored->create(restored->folderFlagged(1), QStringLiteral("Restored"),
                                       QStringLiteral("after the loss"));
    EXPECT_EQ(errorOf(restored->syncAll()), QString());
    EXPECT_EQ(deviceIdsOn(*restored).size(), 1u);
    EXPECT_TRUE(unpairedOn(*restored));

    // The restored device offers the account to the next one, which takes
    // it as one of the account's devices from then on.
    std::swap(a, restored);
    Device next(QStringLiteral(R"({"computerName":"next phone"})"));
    joinAsThird(next);
    EXPECT_FALSE(unpairedOn(*a));
    EXPECT_EQ(noteOn(next, own), QStringLiteral("after the loss"));
    EXPECT_EQ(noteOn(next, last), QStringLiteral("written after the archive"));
    EXPECT_EQ(deviceIdsOn(*a).size(), 2u);
    std::swap(a, restored);
}

// What the person added and changed on the archive-made device before its
// pairing goes on in the account as that device's own changes and reaches
// A; the copy stays whole aside, and nothing is said to be kept aside.
TEST_P(ArchivePairing, WhatTheCopyGainedBeforeItsPairingReachesTheOtherDevice) {
    const QString archive = exportFrom(*a);
    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    importOn(c, archive);
    const QUuid added = c.create(c.folderFlagged(1), QStringLiteral("Added on C"),
                                 QStringLiteral("made before the pairing"));
    c.update(c.folderFlagged(1), secretBefore, QStringLiteral("Before pairing"),
             QStringLiteral("edited on C"));
    c.syncAll();
    EXPECT_TRUE(unpairedOn(c));
    EXPECT_FALSE(unpairedOn(*a));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(noteOn(*a, added), QString()) << "not before the pairing";
    c.signOut();

    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(c, &keptAside);
    EXPECT_FALSE(keptAside);
    EXPECT_EQ(noteOn(c, added), QStringLiteral("made before the pairing"));
    EXPECT_EQ(noteOn(c, secretBefore), QStringLiteral("edited on C"));
    EXPECT_FALSE(unpairedOn(c));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(noteOn(*a, added), QStringLiteral("made before the pairing"));
    EXPECT_EQ(noteOn(*a, secretBefore), QStringLiteral("edited on C"));
    const QDir kept(c.application->root() + QStringLiteral("/replaced"));
    EXPECT_EQ(kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// A folder A deleted after the archive: what C put in it there cannot go
// anywhere in the account. It is counted and kept aside with the copy;
// the rest is carried over all the same.
TEST_P(ArchivePairing, WhatCannotBeCarriedOverIsCountedAndKeptAside) {
    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    const auto [travel, travelOnC] = travelInAnArchiveOn(c);
    ASSERT_EQ(travelOnC.id, travel.id);
    const QUuid homeless =
        c.create(travelOnC, QStringLiteral("Hotel"), QStringLiteral("booked on C"));
    const QUuid added = c.create(c.folderFlagged(1), QStringLiteral("Added on C"),
                                 QStringLiteral("made before the pairing"));
    ASSERT_FALSE(homeless.isNull());
    c.signOut();
    // Deleted once C is signed out, so that C cannot take the deletion itself.
    a->answer<SyncResult>(59, [&](WireWriter &w) { tvm::wire::write(w, travel); });
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(c, &keptAside);
    ASSERT_TRUE(keptAside);
    EXPECT_EQ(keptAside->count, 1u);
    const QDir kept(c.application->root() + QStringLiteral("/replaced"));
    const QStringList folders = kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(QFileInfo(keptAside->folder).canonicalFilePath(),
              QFileInfo(kept.filePath(folders.front())).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(keptAside->folder + QStringLiteral("/account.db")).isFile());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(noteOn(*a, added), QStringLiteral("made before the pairing"));
    EXPECT_TRUE(
        std::ranges::none_of(a->folders(), [&](const Summary &f) { return f.id == travel.id; }));
}

// What was kept aside comes in when asked, each as a new secret: one of a
// folder the account no longer has into the default folder, one naming a
// stored file with its file; one whose file the copy lost stays. Asked
// again, nothing comes twice. Only a folder a pairing kept for this account
// is read.
TEST_P(ArchivePairing, WhatWasKeptAsideComesInWhenAskedAndOnlyOnce) {
    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    const auto [travel, travelOnC] = travelInAnArchiveOn(c);
    ASSERT_FALSE(
        c.create(travelOnC, QStringLiteral("Hotel"), QStringLiteral("booked on C")).isNull());
    const QByteArray scan(150000, 's');
    ASSERT_FALSE(fileOn(c, QStringLiteral("Scan"), scan).isNull());
    const QUuid lost = fileOn(c, QStringLiteral("Lost"), QByteArrayLiteral("lost content"));
    c.signOut();
    a->answer<SyncResult>(59, [&](WireWriter &w) { tvm::wire::write(w, travel); });
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(c, &keptAside);
    ASSERT_TRUE(keptAside);
    EXPECT_EQ(keptAside->count, 3u);
    const Summary home = c.folderFlagged(1);
    QDir(tvmcore::FileStore(keptAside->folder).directoryOf(home.id, lost)).removeRecursively();

    for (const QString &elsewhere :
         {c.accountDirectory(), keptAside->folder + QStringLiteral("/.."), c.documentsPath()})
        EXPECT_NE(bringIn(c, elsewhere).action, CORELIB_ACTION_SUCCESS) << elsewhere.toStdString();
    EXPECT_EQ(broughtIn(c, keptAside->folder),
              (KeptAsideIntake{.broughtIn = 2, .intoFolder = home.name, .withoutFiles = 1}));
    EXPECT_EQ(broughtIn(c, keptAside->folder), (KeptAsideIntake{.withoutFiles = 1}));

    const std::optional<SecretData> hotel = onlyOne(c, QStringLiteral("Hotel"));
    ASSERT_TRUE(hotel);
    EXPECT_EQ(hotel->secret.as<Secret_Note>()->text, QStringLiteral("booked on C"));
    const std::optional<SecretData> stored = onlyOne(c, QStringLiteral("Scan"));
    ASSERT_TRUE(stored && stored->secret.is<Secret_File>());
    const Message download = c.call(64, [&](WireWriter &w) {
        tvm::wire::write(w, home.id);
        tvm::wire::write(w, stored->id.value_or(QUuid()));
        w.writeText(QString::fromLatin1(stored->secret.as<Secret_File>()->checksum.toHex()));
    });
    ASSERT_EQ(download.action, CORELIB_ACTION_SUCCESS) << download.text().toStdString();
    WireReader reader(download.payload);
    EXPECT_EQ(reader.readBytes(), scan);
    EXPECT_FALSE(onlyOne(c, QStringLiteral("Lost")));
    EXPECT_EQ(errorOf(c.syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_TRUE(onlyOne(*a, QStringLiteral("Hotel")));
}

// The list of what was kept aside is read only as this device wrote it: a
// link in its place, a line that is no secret's id, a secret named twice or
// a list past its bound is refused whole, saying so, and brings nothing in;
// the list as written then brings the secret in.
TEST_P(ArchivePairing, AKeptAsideListNotAsThisDeviceWroteItBringsNothingIn) {
    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    const auto [travel, travelOnC] = travelInAnArchiveOn(c);
    ASSERT_FALSE(
        c.create(travelOnC, QStringLiteral("Hotel"), QStringLiteral("booked on C")).isNull());
    c.signOut();
    a->answer<SyncResult>(59, [&](WireWriter &w) { tvm::wire::write(w, travel); });
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(c, &keptAside);
    ASSERT_TRUE(keptAside);
    ASSERT_EQ(keptAside->count, 1u);
    const QString path = keptAside->folder + QStringLiteral("/kept-aside");
    QFile list(path);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray written = list.readAll();
    list.close();
    ASSERT_EQ(written.size(), 37);

    const QString elsewhere = c.documentsPath() + QStringLiteral("/elsewhere");
    const std::vector<std::pair<const char *, QByteArray>> cases{
        {"a link", {}},
        {"a line that is no id", QByteArrayLiteral("not a secret's id\n") + written},
        {"an id in capitals", written.toUpper()},
        {"a secret named twice", written + written},
        {"past the bound", written.repeated(400'000)},
    };
    for (const auto &[name, content] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(path);
        if (content.isEmpty()) {
            QFile target(elsewhere);
            ASSERT_TRUE(target.open(QIODevice::WriteOnly));
            target.write(written);
            target.close();
            ASSERT_TRUE(QFile::link(elsewhere, path));
        } else {
            QFile bad(path);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write(content);
        }
        const Message refused = bringIn(c, keptAside->folder);
        EXPECT_NE(refused.action, CORELIB_ACTION_SUCCESS);
        EXPECT_TRUE(refused.text().contains(QStringLiteral("not written by this device")))
            << refused.text().toStdString();
        EXPECT_FALSE(onlyOne(c, QStringLiteral("Hotel")));
        QFile after(content.isEmpty() ? elsewhere : path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), content.isEmpty() ? written : content) << "left as it was";
    }
    QFile::remove(path);
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(written);
    good.close();
    EXPECT_EQ(broughtIn(c, keptAside->folder),
              (KeptAsideIntake{.broughtIn = 1, .intoFolder = c.folderFlagged(1).name}));
    EXPECT_TRUE(onlyOne(c, QStringLiteral("Hotel")));
}

// A secret edited both on the copy and, since the archive, in the account:
// the later edit wins, as a sync would have it, and the other stays in the
// secret's history.
TEST_P(ArchivePairing, AnEditMadeOnBothSidesKeepsTheLaterAndTheOtherInHistory) {
    const QUuid other = a->create(a->folderFlagged(1), QStringLiteral("Other"),
                                  QStringLiteral("made before the archive"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    const QString archive = exportFrom(*a);
    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    importOn(c, archive);
    // secretBefore: C first, A later (once C is signed out, so that C
    // cannot take A's edit itself). other: A first, C later.
    c.update(c.folderFlagged(1), secretBefore, QStringLiteral("Edited on C"),
             QStringLiteral("earlier on C"));
    a->update(a->folderFlagged(1), other, QStringLiteral("Other on A"),
              QStringLiteral("earlier on A"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    c.update(c.folderFlagged(1), other, QStringLiteral("Other on C"), QStringLiteral("later on C"));
    c.signOut();
    a->update(a->folderFlagged(1), secretBefore, QStringLiteral("Edited on A"),
              QStringLiteral("later on A"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());

    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(c, &keptAside);
    EXPECT_FALSE(keptAside);
    EXPECT_EQ(errorOf(c.syncAll()), QString());
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    for (Device *device : {a.get(), &c}) {
        EXPECT_EQ(noteOn(*device, secretBefore), QStringLiteral("later on A"));
        EXPECT_EQ(noteOn(*device, other), QStringLiteral("later on C"));
    }
    EXPECT_TRUE(inHistory(c, QStringLiteral("Edited on C")));
}

// A secret edited on the copy, then edited again on B while B was away
// from the server, so that its edit reaches the server only after C was
// paired: the edit carried over at the pairing is the older one, and B's
// stays the secret's wherever the two meet, with C's in the history.
TEST_P(ArchivePairing, ACarriedEditGivesWayToALaterOneSentAfterThePairing) {
    joinAsThird(*b);
    const auto away = [&](WireWriter &w) {
        tvm::wire::write(w, Origin{serverUrl(), serverUrl()});
        w.writeBool(false);
    };
    const QString archive = exportFrom(*a);
    Device c(QStringLiteral(R"({"computerName":"old laptop C"})"));
    importOn(c, archive);
    c.update(c.folderFlagged(1), secretBefore, QStringLiteral("Edited on C"),
             QStringLiteral("earlier on C"));
    c.signOut();
    // Not within the millisecond of C's edit, which the clocks would tell
    // apart by the devices' ids alone.
    const qint64 edited = QDateTime::currentMSecsSinceEpoch();
    while (QDateTime::currentMSecsSinceEpoch() <= edited)
        QThread::usleep(100);
    ASSERT_EQ(b->call(107, away).action, CORELIB_ACTION_SUCCESS);
    b->update(b->folderFlagged(1), secretBefore, QStringLiteral("Edited on B"),
              QStringLiteral("later on B"));

    std::optional<AcceptEvent_KeptAside> keptAside;
    joinAsThird(c, &keptAside);
    EXPECT_FALSE(keptAside);
    EXPECT_EQ(noteOn(c, secretBefore), QStringLiteral("earlier on C"));
    b->addServer(serverUrl());
    for (Device *device : {b.get(), &c, a.get(), b.get()})
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    for (Device *device : {a.get(), b.get(), &c})
        EXPECT_EQ(noteOn(*device, secretBefore), QStringLiteral("later on B"));
    EXPECT_TRUE(inHistory(c, QStringLiteral("Edited on C")));
    EXPECT_TRUE(inHistory(*a, QStringLiteral("Edited on C")));
}

INSTANTIATE_TEST_SUITE_P(Transports, ArchivePairing, everyTransport, TransportName());

INSTANTIATE_TEST_SUITE_P(Transports, Pairing, everyTransport, TransportName());

INSTANTIATE_TEST_SUITE_P(Transports, PairedDevices, everyTransport, TransportName());

// Everything a pairing leaves behind, read back: no password, secret,
// pairing id, link or server credential in a log line, an error or a file
// on the server.
class PairingLeavesNoSecret : public Pairing {
protected:
    void SetUp() override {
        credentials = QStringLiteral("ada:s3cr3t-Pass@");
        Pairing::SetUp();
    }
};

TEST_P(PairingLeavesNoSecret, InAnyLogErrorOrServerFile) {
    QStringList errors;
    const int64_t offerSink = offerOnServer();
    const QString link = offeredLink(offerSink);
    const std::optional<PairingLink> parsed = PairingLink::parse(link);
    ASSERT_TRUE(parsed);
    errors << acceptError(*b, accept(*b, PairUrl_ShareUrl{.field0 = QStringLiteral("data:,")}));
    expectFetchedOnB(accept(*b, PairUrl_ShareUrl{.field0 = link}), offerSink);
    expectFinishedOnA(offerSink);
    expectBothInStep();
    // A failure after the end: the used link.
    Device c(QStringLiteral(R"({"computerName":"tablet C"})"));
    errors << acceptError(c, accept(c, PairUrl_ShareUrl{.field0 = link}));

    const QByteArray logs = everythingUnder(a->application->logDirectory()) +
                            everythingUnder(b->application->logDirectory()) +
                            everythingUnder(c.application->logDirectory());
    const QByteArray onServer = everythingUnder(server.path());
    const QByteArray shown = errors.join(u'\n').toUtf8();
    ASSERT_FALSE(logs.isEmpty());
    ASSERT_FALSE(onServer.isEmpty());
    const QList<QByteArray> secrets{
        kPassword.toUtf8(),
        "alpha secret text",
        "beta secret text",
        "s3cr3t-Pass",
        parsed->pairingId.toString(QUuid::WithoutBraces).toLatin1(),
        parsed->pairingId.toRfc4122(),
        parsed->publicKey.toHex(),
        link.toLatin1(),
        link.mid(link.indexOf(u',') + 1, 40).toLatin1(),
    };
    for (const QByteArray &secret : secrets) {
        SCOPED_TRACE(secret.toHex().toStdString());
        EXPECT_FALSE(logs.contains(secret));
        EXPECT_FALSE(onServer.contains(secret));
        EXPECT_FALSE(shown.contains(secret));
    }
}

INSTANTIATE_TEST_SUITE_P(OverWebDav, PairingLeavesNoSecret, ::testing::Values(Transport::WebDav),
                         [](const auto &) { return "WebDav"; });

// A server that wants a login: the account's device holds it, the link
// does not carry it, and the new device is asked for it.
class PairingBehindALogin : public Pairing {
protected:
    void SetUp() override {
        credentials = QStringLiteral("ada:s3cr3t-Pass@");
        loginRequired = true;
        Pairing::SetUp();
    }
    // The accept's one event, a request for the login naming the server.
    void expectAskedForLogin(int64_t sink) {
        const std::optional<AcceptEvent> asked = nextEvent<AcceptEvent>(b->box, sink);
        ASSERT_TRUE(asked && asked->is<AcceptEvent_CredentialsNeeded>())
            << (asked && asked->is<AcceptEvent_Error>()
                    ? asked->as<AcceptEvent_Error>()->field0.toStdString()
                    : "");
        EXPECT_EQ(asked->as<AcceptEvent_CredentialsNeeded>()->field0, webDav->url());
        expectEnd(b->box, sink);
    }
};

TEST_P(PairingBehindALogin, TheLinkCarriesNoLoginAndTheNewDeviceIsAskedForIt) {
    const int64_t offerSink = offerOnServer();
    const QString link = offeredLink(offerSink);
    const std::optional<PairingLink> parsed = PairingLink::parse(link);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->server, webDav->url());
    // The server as written, not as read: reading drops a login an older
    // link's server held. (The key and the id are hexadecimal, so the bytes
    // of the payload may well hold "ada" by chance.)
    const QByteArray payload = QByteArray::fromBase64(link.mid(link.indexOf(u',') + 1).toLatin1());
    const QJsonObject written = QJsonDocument::fromJson(payload).object();
    EXPECT_EQ(written.keys(), (QStringList{QStringLiteral("pairingId"), QStringLiteral("publicKey"),
                                           QStringLiteral("server")}));
    EXPECT_EQ(written.value(QStringLiteral("server")).toString(), webDav->url());
    EXPECT_FALSE(payload.contains("s3cr3t-Pass"));

    // Without a login, and with a wrong one: asked (again), nothing joined.
    expectAskedForLogin(accept(*b, PairUrl_ShareUrl{.field0 = link}));
    expectAskedForLogin(accept(*b, PairUrl_WithLogin{.url = link,
                                                     .userName = QStringLiteral("ada"),
                                                     .password = QStringLiteral("wrong")}));
    // A login next to one the address already holds is refused.
    const QString withLogin = QString(webDav->url()).insert(7, credentials);
    EXPECT_FALSE(acceptError(*b, accept(*b, PairUrl_WithLogin{.url = withLogin,
                                                              .userName = QStringLiteral("ada"),
                                                              .password = QStringLiteral("x")}))
                     .isEmpty());

    expectFetchedOnB(accept(*b, PairUrl_WithLogin{.url = link,
                                                  .userName = QStringLiteral("ada"),
                                                  .password = QStringLiteral("s3cr3t-Pass")}),
                     offerSink);
    expectFinishedOnA(offerSink);
    expectBothInStep();
    // What the person typed is kept nowhere in the clear on the new device.
    EXPECT_FALSE(everythingUnder(b->documentsPath()).contains("s3cr3t-Pass"));
}

// A link made before links stopped carrying the login still works once
// the login is dropped on reading; the server then asks for it.
TEST_P(PairingBehindALogin, AnOlderLinkWithALoginHasItDroppedOnReading) {
    const int64_t offerSink = offerOnServer();
    const std::optional<PairingLink> parsed = PairingLink::parse(offeredLink(offerSink));
    ASSERT_TRUE(parsed);
    const QString withLogin = QString(webDav->url()).insert(7, credentials);
    const QJsonObject older{
        {QStringLiteral("server"), withLogin},
        {QStringLiteral("pairingId"), parsed->pairingId.toString(QUuid::WithoutBraces)},
        {QStringLiteral("publicKey"), QString::fromLatin1(parsed->publicKey.toHex())},
    };
    const QString olderLink =
        QStringLiteral("data:application/vnd.tolvenmarrisca.pairing+json;base64,") +
        QString::fromLatin1(QJsonDocument(older).toJson(QJsonDocument::Compact).toBase64());
    const std::optional<PairingLink> read = PairingLink::parse(olderLink);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->server, webDav->url());
    expectAskedForLogin(accept(*b, PairUrl_ShareUrl{.field0 = olderLink}));
}

// The server's login is kept for syncing, sealed: the person sees the
// address without it, no file under either device's data folder holds it
// in any form, and both still sync with it once signed in again.
TEST_P(PairingBehindALogin, NoDataFolderHoldsTheLoginAndBothSyncWithIt) {
    const int64_t offerSink = offerOnServer();
    expectFetchedOnB(accept(*b, PairUrl_WithLogin{.url = offeredLink(offerSink),
                                                  .userName = QStringLiteral("ada"),
                                                  .password = QStringLiteral("s3cr3t-Pass")}),
                     offerSink);
    expectFinishedOnA(offerSink);
    expectBothInStep();

    const QString address = webDav->url();
    for (Device *device : {a.get(), b.get()}) {
        SCOPED_TRACE(device == a.get() ? "A" : "B");
        const SyncResult synced = device->syncAll();
        EXPECT_EQ(errorOf(synced), QString());
        ASSERT_EQ(synced.remotes.size(), 1u);
        EXPECT_EQ(synced.remotes.front().origin.url, address);
        const std::vector<Origin> listed = device->answer<std::vector<Origin>>(85);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed.front().url, address);
        EXPECT_FALSE(listed.front().name.contains(QLatin1String("s3cr3t-Pass")));
        // Found, synced alone and looked at by the address the person sees.
        EXPECT_TRUE(device->answer<std::optional<Origin>>(73, [&](WireWriter &w) {
            tvm::wire::write(w, Origin{address, address});
        }));
        EXPECT_EQ(errorOf(device
                              ->answer<std::pair<SyncResult, std::optional<SyncResult>>>(
                                  130,
                                  [&](WireWriter &w) {
                                      w.writeText(address);
                                      w.writeBool(true);
                                  })
                              .first),
                  QString());
        EXPECT_EQ(device->call(114, [&](WireWriter &w) { w.writeText(address); }).action,
                  CORELIB_ACTION_SUCCESS);

        device->signOut();
        const SignInResponse again = device->signIn(a->address);
        ASSERT_EQ(again.servers.size(), 1u);
        EXPECT_EQ(again.servers.front().url, address);
        device->create(device->folderFlagged(1), QStringLiteral("After signing in again"),
                       QStringLiteral("gamma"));
        EXPECT_EQ(errorOf(device->syncAll()), QString());
    }
    for (const char *form : {"s3cr3t-Pass", "ada:s3cr3t-Pass"}) {
        SCOPED_TRACE(form);
        EXPECT_FALSE(everythingUnder(a->documentsPath()).contains(form));
        EXPECT_FALSE(everythingUnder(b->documentsPath()).contains(form));
    }
}

INSTANTIATE_TEST_SUITE_P(OverWebDav, PairingBehindALogin, ::testing::Values(Transport::WebDav),
                         [](const auto &) { return "WebDav"; });

} // namespace
} // namespace synctest::test_pairing
