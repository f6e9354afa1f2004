#pragma once

#include "TotpCode.h"

#include <QString>

// "otpauth://totp/Issuer:account?secret=...&issuer=...&algorithm=SHA1&digits=6&period=30"
// URIs, as authenticator set-up codes carry them. Only time-based codes are
// supported.
class OtpAuthUri {
public:
    struct Parameters {
        quint32 digits = 6;
        quint64 period = 30;
        TotpCode::Algorithm algorithm = TotpCode::Algorithm::Sha1;
        QString issuer;
        QString accountName;
        QString secretBase32; // upper case, no padding
        QString uri;          // the URI as given
    };

    // Throws CoreAlgorithmError naming what is wrong with the URI.
    static Parameters parse(const QString &uri);

    // The URI an authenticator app reads for a key kept without one, with
    // SHA1 as every such key assumes; `parse` reads it back to the same
    // settings.
    static QString build(const QString &issuer, const QString &accountName,
                         const QString &secretBase32, quint64 digits, quint64 period);
};
