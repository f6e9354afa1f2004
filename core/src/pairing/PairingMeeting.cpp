#include "pairing/PairingMeeting.h"

#include "corelib_abi.h"
#include "dispatch/StreamSink.h"
#include "pairing/PairingClock.h"
#include "pairing/PairingError.h"
#include "sync/SyncError.h"
#include "tools/PairingLink.h"

namespace tvmcore {
namespace {

constexpr qint64 kKeyLimit = 128;
// A server that fails this many looks in a row has failed the pairing.
constexpr int kFailuresInARow = 3;
// What one side says of why it could not go on: a sentence, kept short.
constexpr qsizetype kFailureChars = 600;
constexpr qint64 kFailureLimit = 4096;

QUuid freshId() {
    return QUuid::createUuid();
}

} // namespace

PairingMeeting::PairingMeeting(StreamSink &sink, const QString &url)
    : _sink(sink), _url(url), _pairingId(freshId()), _keys(PairingChannel::generate()),
      _rendezvous(url, _pairingId),
      _expires(PairingClock::now().addMSecs(
          std::chrono::milliseconds(PairingClock::kLifetime).count())) {}

PairingMeeting::PairingMeeting(StreamSink &sink, const PairingLink &link, const QString &server)
    : _sink(sink), _url(server), _pairingId(link.pairingId), _keys(PairingChannel::generate()),
      _peerKey(link.publicKey), _rendezvous(server, link.pairingId),
      _expires(PairingClock::now().addMSecs(
          std::chrono::milliseconds(PairingClock::kLifetime).count())) {}

PairingMeeting::~PairingMeeting() = default;

bool PairingMeeting::isCancelled() const {
    return _sink.cancelled();
}

void PairingMeeting::requireTime() const {
    if (_sink.cancelled())
        throw PairingStopped();
    if (PairingClock::now() >= _expires)
        throw PairingError::expired();
}

QString PairingMeeting::open() {
    // Left-overs of pairings whose devices went away go first; that is
    // tidying only, so it may fail.
    try {
        _rendezvous.sweep(PairingClock::now());
    } catch (const SyncError &) {
    }
    _rendezvous.open(_expires);
    _owned = true;
    PairingLink link;
    link.server = _url;
    link.pairingId = _pairingId;
    link.publicKey = _keys.publicKey;
    return link.toText();
}

void PairingMeeting::awaitJoin() {
    const QByteArray join = awaitFile(PairingRendezvous::kJoin, kKeyLimit);
    // A device from before the commitment writes its bare key.
    if (join.size() == PairingChannel::kPublicKeyBytes)
        throw PairingError::older();
    if (join.size() != 1 + PairingChannel::kCommitmentBytes ||
        join.front() != PairingRendezvous::kCommitment)
        throw PairingError::tampered();
    const QByteArray commitment = join.mid(1);

    // The joining side is bound to its key and random value now; only then
    // does it learn this side's.
    const QByteArray nonce = PairingChannel::nonce();
    requireTime();
    _rendezvous.write(PairingRendezvous::kNonce, nonce);
    const QByteArray reveal = awaitFile(PairingRendezvous::kReveal, kKeyLimit);
    if (reveal.size() != PairingChannel::kPublicKeyBytes + PairingChannel::kNonceBytes)
        throw PairingError::tampered();
    const QByteArray key = reveal.first(PairingChannel::kPublicKeyBytes);
    const QByteArray theirNonce = reveal.sliced(PairingChannel::kPublicKeyBytes);
    if (!PairingChannel::keeps(commitment, _pairingId, key, theirNonce))
        throw PairingError::tampered();
    _channel = PairingChannel::open(_keys, key, true, _pairingId);
    if (!_channel)
        throw PairingError::tampered();
    _code = PairingChannel::code(_pairingId, _keys.publicKey, key, nonce, theirNonce);
}

void PairingMeeting::join() {
    requireTime();
    const std::optional<PairingRendezvous::Opened> opened = _rendezvous.opened();
    if (!opened)
        throw PairingError::gone();
    if (opened->expires <= PairingClock::now())
        throw PairingError::expired();
    if (opened->older)
        throw PairingError::older();
    _expires = std::min(_expires, opened->expires);
    if (_rendezvous.present().contains(QLatin1String(PairingRendezvous::kJoin)))
        throw PairingError(QStringLiteral(CORELIB_PAIRING_LINK_USED));
    _channel = PairingChannel::open(_keys, *_peerKey, false, _pairingId);
    if (!_channel)
        throw PairingError(QStringLiteral(CORELIB_PAIRING_LINK_INVALID));
    const QByteArray nonce = PairingChannel::nonce();
    try {
        _rendezvous.write(PairingRendezvous::kJoin,
                          PairingRendezvous::kCommitment +
                              PairingChannel::commitment(_pairingId, _keys.publicKey, nonce));
        _owned = true;
    } catch (const SyncError &) {
        // Another device joined first, or the server failed.
        if (_rendezvous.present().contains(QLatin1String(PairingRendezvous::kJoin)))
            throw PairingError(QStringLiteral(CORELIB_PAIRING_LINK_USED));
        throw;
    }
    const QByteArray theirNonce = awaitFile(PairingRendezvous::kNonce, kKeyLimit);
    if (theirNonce.size() != PairingChannel::kNonceBytes)
        throw PairingError::tampered();
    requireTime();
    _rendezvous.write(PairingRendezvous::kReveal, _keys.publicKey + nonce);
    _code = PairingChannel::code(_pairingId, *_peerKey, _keys.publicKey, theirNonce, nonce);
}

void PairingMeeting::awaitWhileOpen(const std::function<bool()> &ready) {
    poll([&](const QStringList &present) {
        if (!present.contains(QLatin1String(PairingRendezvous::kOpen)))
            throw PairingError(QStringLiteral(CORELIB_PAIRING_ENDED_BY_OTHER));
        return ready();
    });
}

void PairingMeeting::send(const char *name, const SecureBuffer &plaintext) {
    requireTime();
    _rendezvous.write(name, _channel->seal(name, plaintext.view()));
}

SecureBuffer PairingMeeting::receive(const char *name, qint64 limit) {
    const QByteArray sealed = awaitFile(name, limit);
    std::optional<SecureBuffer> plain = _channel->unseal(name, sealed);
    if (!plain)
        throw PairingError::tampered();
    return std::move(*plain);
}

SecureBuffer PairingMeeting::receiveUnlessFailed(const char *name, qint64 limit) {
    QByteArray sealed;
    bool failed = false;
    poll([&](const QStringList &present) {
        if (!present.contains(QLatin1String(PairingRendezvous::kOpen)))
            throw PairingError::gone();
        failed = present.contains(QLatin1String(PairingRendezvous::kFailed));
        const char *wanted = failed ? PairingRendezvous::kFailed : name;
        if (!failed && !present.contains(QLatin1String(name)))
            return false;
        std::optional<QByteArray> read = _rendezvous.read(wanted, failed ? kFailureLimit : limit);
        if (!read)
            throw PairingError::gone();
        sealed = std::move(*read);
        return true;
    });
    std::optional<SecureBuffer> plain =
        _channel->unseal(failed ? PairingRendezvous::kFailed : name, sealed);
    if (!plain)
        throw PairingError::tampered();
    if (!failed)
        return std::move(*plain);
    const QString why = QString::fromUtf8(plain->view()).left(kFailureChars);
    throw PairingError(
        QStringLiteral("The other device could not take the account, and is not trusted: %1")
            .arg(why));
}

void PairingMeeting::tellFailed(const QString &why) {
    if (_closed || !_channel)
        return;
    try {
        // The other side gone already (it stopped): nothing is written to
        // bring the rendezvous back.
        if (!_rendezvous.present().contains(QLatin1String(PairingRendezvous::kOpen)))
            return;
        send(PairingRendezvous::kFailed, SecureBuffer::copyOf(why.left(kFailureChars).toUtf8()));
        // Unless it went meanwhile, it is the other side's to remove now.
        _closed = _rendezvous.present().contains(QLatin1String(PairingRendezvous::kOpen));
    } catch (const SyncError &) {
    } catch (const PairingError &) {
    } catch (const PairingStopped &) {
    }
}

QByteArray PairingMeeting::awaitFile(const char *name, qint64 limit) {
    QByteArray bytes;
    poll([&](const QStringList &present) {
        if (!present.contains(QLatin1String(PairingRendezvous::kOpen)))
            throw PairingError::gone();
        if (!present.contains(QLatin1String(name)))
            return false;
        std::optional<QByteArray> read = _rendezvous.read(name, limit);
        if (!read)
            throw PairingError::gone();
        bytes = std::move(*read);
        return true;
    });
    return bytes;
}

void PairingMeeting::poll(const std::function<bool(const QStringList &)> &step) {
    int failures = 0;
    for (;;) {
        requireTime();
        try {
            if (step(_rendezvous.present()))
                return;
            failures = 0;
        } catch (const SyncError &) {
            if (++failures >= kFailuresInARow)
                throw;
        }
        if (_sink.waitCancelled(PairingClock::pollInterval()))
            throw PairingStopped();
    }
}

void PairingMeeting::close() {
    // A device that never got in (the link was used already) leaves the
    // rendezvous to the two that met there.
    if (_closed || !_owned)
        return;
    _closed = true;
    try {
        _rendezvous.remove();
    } catch (const SyncError &) {
    }
}

} // namespace tvmcore
