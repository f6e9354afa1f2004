#pragma once

#include <QByteArray>
#include <QString>

// Time-based one-time codes (RFC 6238 over the HOTP of RFC 4226).
class TotpCode {
public:
    enum class Algorithm { Sha1, Sha256, Sha512 };

    // The code of the moment and the whole seconds it stays valid.
    struct Current {
        quint64 expiresIn = 0;
        QString code;
    };

    // The code for a counter value, `digits` long with leading zeros.
    static QString hotp(const QByteArray &key, quint64 counter, int digits, Algorithm algorithm);

    // The code at a time, in seconds since 1970, counted in steps of `period`.
    static QString at(const QByteArray &key, qint64 unixTime, quint64 period, int digits,
                      Algorithm algorithm);

    // The code of an otpauth URI at a time, or at the system clock's time.
    // Throws CoreAlgorithmError for a URI that OtpAuthUri refuses.
    static Current current(const QString &otpauthUri, qint64 unixTime);
    static Current current(const QString &otpauthUri);
};
