#pragma once

#include "crypto/SecureBuffer.h"
#include "pairing/PairingChannel.h"
#include "pairing/PairingRendezvous.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

struct PairingLink;

namespace tvmcore {

class StreamSink;

// One side's part of meeting the other on a server: opening a rendezvous
// and showing a link, or joining the one a link names; then sealed
// messages each way. Waiting looks at the server now and then and gives up
// when the stream is stopped (PairingStopped), when the rendezvous expires
// or disappears, or when the server keeps failing (PairingError).
class PairingMeeting {
public:
    // The opening side, on a server of its choice, under a fresh id.
    PairingMeeting(StreamSink &sink, const QString &url);
    // The joining side, as the link says, reaching its server at `server`
    // (the link's address, with the login this side has for it if any).
    PairingMeeting(StreamSink &sink, const PairingLink &link, const QString &server);
    ~PairingMeeting();
    PairingMeeting(const PairingMeeting &) = delete;
    PairingMeeting &operator=(const PairingMeeting &) = delete;

    const QString &server() const { return _url; }

    // Opening side: opens the rendezvous; the link to show the other side.
    QString open();
    // Opening side: waits until someone joins, answers the joining side's
    // commitment with this side's random value and checks the reveal.
    void awaitJoin();
    // Joining side: joins an open, unused rendezvous with a commitment and
    // reveals its key once the opening side's random value is there.
    void join();

    // Once met: the code both sides show (PairingChannel::code).
    QString code() const { return _code; }
    // Waits until `ready` answers true, looking at the server now and then;
    // PairingError when the other side has gone meanwhile.
    void awaitWhileOpen(const std::function<bool()> &ready);

    void send(const char *name, const SecureBuffer &plaintext);
    // The other side's message; PairingError when it does not open.
    SecureBuffer receive(const char *name, qint64 limit);
    // As receive(), unless the other side wrote why it could not go on
    // (kFailed) first: PairingError then, saying so.
    SecureBuffer receiveUnlessFailed(const char *name, qint64 limit);
    // Tells the other side why this side cannot go on, and leaves the
    // rendezvous to it so that it reads that before the rendezvous goes;
    // a server that fails now leaves the other side to find it gone.
    void tellFailed(const QString &why);

    // Removes the rendezvous this side opened or joined; a failure to is
    // left to its expiry.
    void close();
    bool isCancelled() const;

private:
    QByteArray awaitFile(const char *name, qint64 limit);
    // Runs `step` on the rendezvous' listing until it answers true: the
    // time is checked before each look, a server failing kFailuresInARow
    // looks in a row fails the wait, and between looks the wait ends early
    // when the stream is stopped (PairingStopped).
    void poll(const std::function<bool(const QStringList &present)> &step);
    void requireTime() const;

    StreamSink &_sink;
    QString _url;
    QUuid _pairingId;
    PairingChannel::KeyPair _keys;
    std::optional<QByteArray> _peerKey;
    std::optional<PairingChannel> _channel;
    QString _code;
    PairingRendezvous _rendezvous;
    QDateTime _expires;
    bool _closed = false;
    bool _owned = false; // opened here, or joined
};

} // namespace tvmcore
