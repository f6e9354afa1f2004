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
};
