#pragma once

#include <QString>
#include <QStringList>

#include <memory>

struct TrustedDevice;

namespace tvmcore {

class AccountSession;
class AccountStore;
class SigningKey;
struct AccountHandover;

// Stores an account handed over by a pairing on this device: its header as
// the other device keeps it (so the same password signs in), and a new
// database holding the account's signing key, this device's own key and
// record, the server the pairing ran through, its never-synced folders
// (empty) and a log that begins with this device's record. Its folders and
// secrets come with the first sync. The other servers the hand-over names
// are only the other device's word, and a server may be a folder anywhere
// on this computer: none of them is added without the person
// (otherServers).
class PairedAccount {
public:
    // The account, signed in with the handed-over key for the first sync.
    // Throws PairingError or AccountError; on failure nothing of it stays.
    static std::unique_ptr<AccountSession>
    store(const AccountStore &store, const AccountHandover &handover, const SigningKey &deviceKey,
          const TrustedDevice &device, const QString &pairingServer);
    // The addresses (without a login) of the servers the hand-over names
    // besides the pairing's own, for the person to add if they want them.
    static QStringList otherServers(const AccountHandover &handover, const QString &pairingServer);
    // The address the hand-over names, checked against its signing key;
    // throws PairingError when they disagree or the header is damaged.
    static QString addressOf(const AccountHandover &handover);
    // Removes a stored account again (its first sync failed).
    static void discard(std::unique_ptr<AccountSession> session);
    // Removes this device's log from the pairing's server again, should its
    // first sync have written there before the pairing failed: no device is
    // to meet a device that never joined. The log is this device's alone
    // (its key was made for this pairing). A server that fails now keeps it.
    static void withdraw(const QString &pairingServer, const QString &address,
                         const QString &deviceId);
};

} // namespace tvmcore
