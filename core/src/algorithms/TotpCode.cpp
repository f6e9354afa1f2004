#include "TotpCode.h"

#include "Base32.h"
#include "CoreAlgorithmError.h"
#include "OtpAuthUri.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <sodium.h>

namespace {

QCryptographicHash::Algorithm hashOf(TotpCode::Algorithm algorithm) {
    switch (algorithm) {
    case TotpCode::Algorithm::Sha256:
        return QCryptographicHash::Sha256;
    case TotpCode::Algorithm::Sha512:
        return QCryptographicHash::Sha512;
    case TotpCode::Algorithm::Sha1:
        break;
    }
    return QCryptographicHash::Sha1;
}

} // namespace

QString TotpCode::hotp(const QByteArray &key, quint64 counter, int digits, Algorithm algorithm) {
    char message[8];
    qToBigEndian(counter, message);
    QByteArray mac =
        QMessageAuthenticationCode::hash(QByteArray(message, 8), key, hashOf(algorithm));
    // Dynamic truncation: four bytes at the offset named by the last nibble.
    const int offset = mac.back() & 0x0F;
    const quint32 binary = (quint32(quint8(mac[offset])) & 0x7F) << 24 |
                           quint32(quint8(mac[offset + 1])) << 16 |
                           quint32(quint8(mac[offset + 2])) << 8 | quint32(quint8(mac[offset + 3]));
    sodium_memzero(mac.data(), std::size_t(mac.size()));
    quint64 modulus = 1;
    for (int i = 0; i < digits; ++i)
        modulus *= 10;
    return QStringLiteral("%1").arg(quint64(binary) % modulus, digits, 10, QLatin1Char('0'));
}

QString TotpCode::at(const QByteArray &key, qint64 unixTime, quint64 period, int digits,
                     Algorithm algorithm) {
    if (unixTime < 0 || period == 0)
        throw CoreAlgorithmError(QStringLiteral("The one-time code's time is out of range."));
    return hotp(key, quint64(unixTime) / period, digits, algorithm);
}

TotpCode::Current TotpCode::current(const QString &otpauthUri, qint64 unixTime) {
    const OtpAuthUri::Parameters p = OtpAuthUri::parse(otpauthUri);
    QByteArray key = Base32::decode(p.secretBase32).value_or(QByteArray());
    Current out;
    out.code = at(key, unixTime, p.period, p.digits, p.algorithm);
    out.expiresIn = p.period - quint64(unixTime) % p.period;
    sodium_memzero(key.data(), std::size_t(key.size()));
    return out;
}

TotpCode::Current TotpCode::current(const QString &otpauthUri) {
    return current(otpauthUri, QDateTime::currentSecsSinceEpoch());
}
