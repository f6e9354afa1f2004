#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tvmcore {

// Where the two sides of a pairing meet on a sync server:
// "pairing/<name>/", the name a keyed hash of the pairing id, so that a
// listing of the server does not give the id away. Its files:
//   open     the opening side's {"format": 2, "expires": ISO-8601 time}
//   join     the joining side's commitment (kCommitment, then 32 bytes),
//            written once
//   nonce    the opening side's random value (32 bytes), written once the
//            commitment is there
//   reveal   the joining side's public key and random value (32 + 32
//            bytes), written once the opening side's random value is there
//   device   the new device's record, sealed
//   account  the account's key material, sealed
//   done     the new device's receipt, sealed
//   failed   why a side could not go on once the code was shown, sealed
// Rendezvous of format 1 came from devices that paired without the
// commitment (their "join" was the bare key); they are refused. Nothing
// sealed in it opens without the link. Every step is bounded in time like
// a sync and throws SyncError with the server's sentence.
class PairingRendezvous {
public:
    static constexpr auto kOpen = "open";
    static constexpr auto kJoin = "join";
    static constexpr auto kNonce = "nonce";
    static constexpr auto kReveal = "reveal";
    static constexpr auto kDevice = "device";
    static constexpr auto kAccount = "account";
    static constexpr auto kDone = "done";
    static constexpr auto kFailed = "failed";
    // The first byte of a "join" that holds a commitment.
    static constexpr char kCommitment = 2;

    PairingRendezvous(QString url, const QUuid &pairingId);

    static QString root() { return QStringLiteral("pairing"); }
    static QString nameOf(const QUuid &pairingId);
    QString path() const { return _path; }

    void open(const QDateTime &expires) const;
    struct Opened {
        QDateTime expires;
        // Opened by a device that pairs without the commitment.
        bool older = false;
    };
    // What the opening side wrote; nothing once the rendezvous is gone.
    // Throws SyncError when it is not a rendezvous of ours.
    std::optional<Opened> opened() const;
    std::optional<QDateTime> expiry() const;
    // The expiry in the bytes of an "open" file; nothing when they are not one.
    static std::optional<QDateTime> expiryIn(const QByteArray &bytes);
    // The names of the files present; empty once it is gone.
    QStringList present() const;
    std::optional<QByteArray> read(const char *name, qint64 limit) const;
    void write(const char *name, const QByteArray &bytes) const;
    // Removes the rendezvous, and the folder of all rendezvous once empty.
    void remove() const;
    // Removes rendezvous that expired an hour before `now`: left by a side
    // that went away without removing its own.
    void sweep(const QDateTime &now) const;

private:
    QString _url;
    QString _path;
};

} // namespace tvmcore
