/*
 * Reads otpauth URIs into checked settings and writes such URIs from separate values. Parsing goes
 * from the outside in: scheme, type, secret, the optional settings and at last the label, and the
 * first thing that fails ends it with an exception, so a caller never receives half-filled
 * parameters. Settings absent from the URI keep the defaults of `Parameters`. Building does no
 * checks of its own.
 */
#include "OtpAuthUri.h"

#include "Base32.h"
#include "CoreAlgorithmError.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr quint32 kMinDigits = 6;
constexpr quint32 kMaxDigits = 8;
constexpr quint64 kMaxPeriod = 24 * 60 * 60;

CoreAlgorithmError invalidUri(const QString &why) {
    return CoreAlgorithmError(why);
}

} // namespace

OtpAuthUri::Parameters OtpAuthUri::parse(const QString &text) {
    const QString trimmed = text.trimmed();
    // Tolerant: set-up codes from scanners often carry unencoded spaces.
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("otpauth"))
        throw invalidUri(QStringLiteral("This is not an otpauth URI."));
    const QString type = url.host().toLower();
    if (type == QLatin1String("hotp"))
        throw invalidUri(QStringLiteral(
            "Counter-based (HOTP) one-time passwords are not supported, only time-based ones."));
    if (type != QLatin1String("totp"))
        throw invalidUri(
            QStringLiteral("The otpauth URI names an unknown one-time password type."));

    Parameters p;
    p.uri = trimmed;
    const QUrlQuery query(url);

    const QString secret = query.queryItemValue(QStringLiteral("secret"), QUrl::FullyDecoded);
    if (secret.isEmpty())
        throw invalidUri(QStringLiteral("The otpauth URI has no secret."));
    // The decoded key serves only as a check here; what is stored is the normalised text.
    const auto key = Base32::decode(secret);
    if (!key || key->isEmpty())
        throw invalidUri(QStringLiteral("The otpauth URI's secret is not valid Base32."));
    p.secretBase32 = Base32::normalised(secret);

    if (query.hasQueryItem(QStringLiteral("algorithm"))) {
        const QString algorithm = query.queryItemValue(QStringLiteral("algorithm")).toUpper();
        if (algorithm == QLatin1String("SHA1"))
            p.algorithm = TotpCode::Algorithm::Sha1;
        else if (algorithm == QLatin1String("SHA256"))
            p.algorithm = TotpCode::Algorithm::Sha256;
        else if (algorithm == QLatin1String("SHA512"))
            p.algorithm = TotpCode::Algorithm::Sha512;
        else
            throw invalidUri(QStringLiteral("The one-time password algorithm is not supported; "
                                            "SHA1, SHA256 and SHA512 are."));
    }
    if (query.hasQueryItem(QStringLiteral("digits"))) {
        bool ok = false;
        p.digits = query.queryItemValue(QStringLiteral("digits")).toUInt(&ok);
        // Text that is not a number makes `toUInt` return 0 and clear `ok`.
        if (!ok || p.digits < kMinDigits || p.digits > kMaxDigits)
            throw invalidUri(QStringLiteral("A one-time code must have 6 to 8 digits."));
    }
    if (query.hasQueryItem(QStringLiteral("period"))) {
        bool ok = false;
        p.period = query.queryItemValue(QStringLiteral("period")).toULongLong(&ok);
        // A period of 0 must not get through, since time-based codes divide the clock by it.
        // Exactly 86400 seconds is still accepted.
        if (!ok || p.period == 0 || p.period > kMaxPeriod)
            throw invalidUri(
                QStringLiteral("The one-time code's period must be between 1 second and one day."));
    }

    // The label is "account" or "Issuer:account"; an issuer parameter wins
    // over the label's prefix.
    QString label = url.path(QUrl::FullyDecoded);
    // The path after the host begins with a slash that is not part of the label.
    if (label.startsWith(QLatin1Char('/')))
        label.remove(0, 1);
    // The first colon splits the label: "Bank:alice" gives the issuer "Bank" and the account
    // "alice", while a plain "alice" leaves the label's issuer empty.
    const qsizetype colon = label.indexOf(QLatin1Char(':'));
    QString labelIssuer;
    if (colon >= 0) {
        labelIssuer = label.left(colon).trimmed();
        label = label.mid(colon + 1);
    }
    p.accountName = label.trimmed();
    const QString issuer = query.queryItemValue(QStringLiteral("issuer"), QUrl::FullyDecoded);
    p.issuer = issuer.isEmpty() ? labelIssuer : issuer.trimmed();
    return p;
}

QString OtpAuthUri::build(const QString &issuer, const QString &accountName,
                          const QString &secretBase32, quint64 digits, quint64 period) {
    const QString name = issuer.isEmpty() ? accountName : issuer + u':' + accountName;
    // Encoding keeps a "&", "=" or "#" inside a name from ending its parameter. The label's colon
    // becomes "%3A", which `parse` decodes before it looks for the colon.
    const auto encoded = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    QString uri = QStringLiteral("otpauth://totp/") + encoded(name) + QStringLiteral("?secret=") +
                  encoded(secretBase32);
    if (!issuer.isEmpty())
        uri += QStringLiteral("&issuer=") + encoded(issuer);
    // `arg` applies to this last literal alone. Run over the whole string, it would take escapes
    // such as "%20" in the encoded names for placeholders.
    return uri + QStringLiteral("&digits=%1&period=%2").arg(digits).arg(period);
}
