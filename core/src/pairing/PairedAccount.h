#pragma once

#include <QString>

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
// record, the account's servers, its never-synced folders (empty) and a log
// that begins with this device's record. Its folders and secrets come with
// the first sync.
class PairedAccount {
public:
    // The account, signed in with the handed-over key for the first sync.
    // Throws PairingError or AccountError; on failure nothing of it stays.
    static std::unique_ptr<AccountSession> store(const AccountStore &store,
                                                 const AccountHandover &handover,
                                                 const SigningKey &deviceKey,
                                                 const TrustedDevice &device);
    // The address the hand-over names, checked against its signing key;
    // throws PairingError when they disagree or the header is damaged.
    static QString addressOf(const AccountHandover &handover);
    // Removes a stored account again (its first sync failed).
    static void discard(std::unique_ptr<AccountSession> session);
};

} // namespace tvmcore
