#include "UpdateFeed.h"

#include "CoreAlgorithmError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr qint64 kMaxFeedSize = 1024 * 1024;
// Numbers in JSON are doubles: integers are exact up to 2^53.
constexpr double kMaxExactInteger = 9007199254740992.0;

CoreAlgorithmError malformedFeed(const QString &why) {
    return CoreAlgorithmError(QStringLiteral("The software update feed is malformed: ") + why);
}

QString requiredText(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString() || v.toString().isEmpty())
        throw malformedFeed(
            QStringLiteral("a release has no \"%1\" text.").arg(QLatin1String(key)));
    // One line each in the signed manifest.
    if (v.toString().contains(QLatin1Char('\n')) || v.toString().contains(QLatin1Char('\r')))
        throw malformedFeed(
            QStringLiteral("a release's \"%1\" holds a line break.").arg(QLatin1String(key)));
    return v.toString();
}

quint64 requiredNumber(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > kMaxExactInteger || std::floor(d) != d)
        throw malformedFeed(
            QStringLiteral("a release's \"%1\" is not a whole number.").arg(QLatin1String(key)));
    return quint64(d);
}

bool isLowerHex(const QString &text) {
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

bool isWebUrl(const QString &text, bool httpsOnly) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") ||
            (!httpsOnly && url.scheme() == QLatin1String("http")));
}

UpdateFeed::Release releaseOf(const QJsonObject &o) {
    UpdateFeed::Release r;
    r.channel = requiredText(o, "channel");
    r.platform = requiredText(o, "platform");
    r.version = requiredText(o, "version");
    r.buildNumber = requiredNumber(o, "buildNumber");
    r.downloadLabel = requiredText(o, "downloadLabel");
    r.downloadUrl = requiredText(o, "downloadUrl");
    // Installers are code the person will run: only over HTTPS.
    if (!isWebUrl(r.downloadUrl, true))
        throw malformedFeed(QStringLiteral("a release's download URL is not an https URL."));
    r.sha256 = requiredText(o, "sha256").toLower();
    if (r.sha256.size() != 64 || !isLowerHex(r.sha256))
        throw malformedFeed(QStringLiteral("a release's \"sha256\" is not a SHA-256 digest."));
    r.size = requiredNumber(o, "size");
    const QJsonValue signature = o.value(QLatin1String("signature"));
    if (signature.isString())
        r.signature = signature.toString();
    else if (!signature.isUndefined() && !signature.isNull())
        throw malformedFeed(QStringLiteral("a release's \"signature\" is not a text."));
    r.releaseNotes = requiredText(o, "releaseNotes");
    if (!isWebUrl(r.releaseNotes, false))
        throw malformedFeed(QStringLiteral("a release's release notes URL is not a web URL."));
    return r;
}

// One key per download address, whatever way of writing it.
QString urlKey(const QString &text) {
    return QUrl(text, QUrl::StrictMode)
        .adjusted(QUrl::NormalizePathSegments)
        .toString(QUrl::FullyEncoded);
}

std::mutex g_offerMutex;
std::optional<UpdateFeed::Offer> g_offer;

} // namespace

QString UpdateFeed::feedPath(const QString &configured) {
    if (!configured.isEmpty())
        return configured;
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    throw CoreAlgorithmError(QStringLiteral("software update service not configured"));
}

QList<UpdateFeed::Release> UpdateFeed::load(const QString &path) {
    std::error_code error;
    const auto status = std::filesystem::status(
        std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (!std::filesystem::is_regular_file(status))
        throw CoreAlgorithmError(
            QStringLiteral("The software update feed is not a readable file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CoreAlgorithmError(
            QStringLiteral("The software update feed is not a readable file."));
    if (file.size() > kMaxFeedSize)
        throw malformedFeed(QStringLiteral("it is too large."));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw malformedFeed(parseError.errorString() + QLatin1Char('.'));
    const QJsonValue releases = document.object().value(QLatin1String("releases"));
    if (!document.isObject() || !releases.isArray())
        throw malformedFeed(QStringLiteral("it has no \"releases\" list."));

    QList<Release> out;
    QSet<QString> urls;
    for (const QJsonValue &entry : releases.toArray()) {
        if (!entry.isObject())
            throw malformedFeed(QStringLiteral("a release is not an object."));
        out.append(releaseOf(entry.toObject()));
        // An installer is checked against the release of its address: two
        // releases there would let one stand in for the other.
        const QString url = urlKey(out.back().downloadUrl);
        if (urls.contains(url))
            throw malformedFeed(QStringLiteral("two releases share a download URL."));
        urls.insert(url);
    }
    return out;
}

UpdateFeed::Status UpdateFeed::check(const QString &buildNumber, const QString &channel,
                                     const QString &platform, const QString &configuredFeed) {
    const QString path = feedPath(configuredFeed);
    bool ok = false;
    const quint64 running = buildNumber.trimmed().toULongLong(&ok);
    if (!ok)
        throw CoreAlgorithmError(QStringLiteral("The build number is not a whole number."));

    const Release *newest = nullptr;
    const QList<Release> releases = load(path);
    for (const Release &r : releases)
        if (r.channel == channel && r.platform == platform &&
            (!newest || r.buildNumber > newest->buildNumber))
            newest = &r;
    if (!newest)
        throw CoreAlgorithmError(
            QStringLiteral("The software update feed lists no release for the %1 channel on %2.")
                .arg(channel, platform));

    Status s;
    s.platform = newest->platform;
    s.secondNumber = newest->buildNumber;
    s.updateAvailable = newest->buildNumber > running;
    s.version = newest->version;
    s.fifthNumber = running;
    s.downloadLabel = newest->downloadLabel;
    s.downloadUrl = newest->downloadUrl;
    s.digest = newest->sha256;
    s.size = newest->size;
    s.signature = newest->signature;
    s.releaseNotes = newest->releaseNotes;
    {
        const std::lock_guard lock(g_offerMutex);
        if (s.updateAvailable)
            g_offer = Offer{.release = *newest, .runningBuild = running};
        else
            g_offer.reset();
    }
    return s;
}

std::optional<UpdateFeed::Offer> UpdateFeed::offered() {
    const std::lock_guard lock(g_offerMutex);
    return g_offer;
}

QByteArray UpdateFeed::signedManifest(const Release &release) {
    const QString text = QStringLiteral("tolven-marrisca-release 1\n"
                                        "channel=%1\nplatform=%2\nversion=%3\n"
                                        "buildNumber=%4\nsize=%5\nsha256=%6\n")
                             .arg(release.channel, release.platform, release.version,
                                  QString::number(release.buildNumber),
                                  QString::number(release.size), release.sha256);
    return text.toUtf8();
}
