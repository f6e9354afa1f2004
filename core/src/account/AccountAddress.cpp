/*
 * Derives an account's address from its public key by hashing, and checks whether a text has
 * exactly that shape. Both sides rely on toHex() writing lower-case digits, so isValid refuses
 * upper case.
 */
#include "account/AccountAddress.h"

#include <QByteArray>

#include <sodium.h>

namespace tvmcore {
namespace {

constexpr int kAddressBytes = 20;
constexpr int kHashBytes = 32;

} // namespace

QString AccountAddress::fromPublicKey(QByteArrayView publicKey) {
    unsigned char hash[kHashBytes];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(publicKey.data()),
                       size_t(publicKey.size()), nullptr, 0);
    return QStringLiteral("0x") +
           QString::fromLatin1(
               QByteArray(reinterpret_cast<const char *>(hash), kAddressBytes).toHex());
}

bool AccountAddress::isValid(const QString &address) {
    // With 20 address bytes the length must be 2 + 2 * 20 = 42 characters, prefix included.
    if (address.size() != 2 + 2 * kAddressBytes || !address.startsWith(QLatin1String("0x")))
        return false;
    for (qsizetype i = 2; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace tvmcore
