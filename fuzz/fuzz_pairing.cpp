// libFuzzer target for what one side of a pairing reads from the other:
// the pasted link, and the files of the rendezvous on the server. The first
// byte picks which:
//   0  a link's text             parses or is refused; a link that parses
//                                writes back to one that parses the same
//   1  the "open" file           its expiry, or nothing
//   2  the "join" file           the joining side's key, as the channel takes it
//   3  a sealed message as found  opened and decoded when it is one
//   4  the new device's record   sealed by one side, opened by the other and
//                                decoded; a record that decodes encodes back
//                                to the same bytes
//   5  the account hand-over     likewise, then its header and keys are
//                                checked as the accepting side checks them
// The sides' keys are fixed, so that the seed corpus stays valid.

#include "FuzzAccount.h"

#include "pairing/PairedAccount.h"
#include "pairing/PairingChannel.h"
#include "pairing/PairingError.h"
#include "pairing/PairingMessages.h"
#include "pairing/PairingRendezvous.h"
#include "tools/PairingLink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace tvmcore;

namespace {

using tvm::fuzz::FuzzPairing;

bool equal(const SecureBuffer &a, const SecureBuffer &b) {
    return a.size() == b.size() && (a.size() == 0 || memcmp(a.data(), b.data(), a.size()) == 0);
}

void readLink(const QByteArray &bytes) {
    const std::optional<PairingLink> link = PairingLink::parse(QString::fromUtf8(bytes));
    if (!link)
        return;
    const std::optional<PairingLink> again = PairingLink::parse(link->toText());
    if (!again || again->server != link->server || again->pairingId != link->pairingId ||
        again->publicKey != link->publicKey || link->publicKey.size() != PairingLink::kKeyBytes)
        abort();
}

// What the other side sealed under `name`, as this side opens it.
SecureBuffer delivered(const char *name, QByteArrayView plaintext) {
    const QByteArray sealed = FuzzPairing::get().joiner->seal(name, plaintext);
    std::optional<SecureBuffer> plain = FuzzPairing::get().opener->unseal(name, sealed);
    if (!plain || plain->view() != plaintext)
        abort();
    return std::move(*plain);
}

void readDevice(QByteArrayView bytes) {
    const SecureBuffer plain = delivered(PairingRendezvous::kDevice, bytes);
    const std::optional<PairingDevice> message = PairingDevice::decode(plain);
    if (message && !equal(message->encode(), plain))
        abort();
}

void readHandover(QByteArrayView bytes) {
    const SecureBuffer plain = delivered(PairingRendezvous::kAccount, bytes);
    const std::optional<AccountHandover> handover = AccountHandover::decode(plain);
    if (!handover)
        return;
    // An older format is read and written again as today's, so what must
    // hold is that today's encoding reads back to itself.
    const SecureBuffer encoded = handover->encode();
    const std::optional<AccountHandover> again = AccountHandover::decode(encoded);
    if (!again || !equal(again->encode(), encoded))
        abort();
    try {
        (void)PairedAccount::addressOf(*handover);
    } catch (const PairingError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 6) {
    case 0:
        readLink(rest);
        break;
    case 1:
        (void)PairingRendezvous::expiryIn(rest);
        break;
    case 2:
        (void)PairingChannel::open(FuzzPairing::get().openerKeys, rest, true,
                                   FuzzPairing::get().pairingId);
        break;
    case 3:
        // Opens only what the joining side sealed under that name.
        if (const auto plain = FuzzPairing::get().opener->unseal(PairingRendezvous::kDevice, rest))
            (void)PairingDevice::decode(*plain);
        if (const auto plain = FuzzPairing::get().opener->unseal(PairingRendezvous::kAccount, rest))
            (void)AccountHandover::decode(*plain);
        break;
    case 4:
        readDevice(rest);
        break;
    case 5:
        readHandover(rest);
        break;
    }
    return 0;
}
