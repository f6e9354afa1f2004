#include "SignatureCheck.h"

#include "CoreAlgorithmError.h"
#include "RandomSource.h"
#include "UpdateFeed.h"

#include <QFile>

#include <sodium.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

SignatureCheck::Verdict invalidSignature(const QString &reason) {
    return {false, reason};
}

QByteArray keyBytes(const QString &hex) {
    if (hex.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return {};
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // fromHex skips what is not hexadecimal: the length shows whether all was.
    return bytes.size() == crypto_sign_PUBLICKEYBYTES ? bytes : QByteArray();
}

bool verify(const uchar *message, qint64 size, const QByteArray &signature, const QByteArray &key) {
    return crypto_sign_verify_detached(reinterpret_cast<const uchar *>(signature.constData()),
                                       message, static_cast<unsigned long long>(size),
                                       reinterpret_cast<const uchar *>(key.constData())) == 0;
}

} // namespace

SignatureCheck::Verdict SignatureCheck::keyProblem(const QString &publicKeyHex) {
    if (publicKeyHex.isEmpty())
        return invalidSignature(
            QStringLiteral("No update signing key is configured in this build."));
    if (keyBytes(publicKeyHex).isEmpty())
        return invalidSignature(QStringLiteral("The configured update signing key is malformed."));
    return {true, {}};
}

SignatureCheck::Verdict SignatureCheck::verifyDetached(const QByteArray &message,
                                                       const QString &signatureBase64,
                                                       const QString &publicKeyHex) {
    if (const Verdict problem = keyProblem(publicKeyHex); !problem.valid)
        return problem;
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_BYTES)
        return invalidSignature(QStringLiteral("The published signature is malformed."));
    RandomSource::ensureInitialised();
    if (!verify(reinterpret_cast<const uchar *>(message.constData()), message.size(),
                decoded.decoded, keyBytes(publicKeyHex)))
        return invalidSignature(QStringLiteral("The signature does not match."));
    return {true, {}};
}

SignatureCheck::Verdict SignatureCheck::verifyInstaller(const QString &installerPath,
                                                        const QString &downloadUrl,
                                                        const QString &publicKeyHex,
                                                        const QString &configuredFeed) {
    if (const Verdict problem = keyProblem(publicKeyHex); !problem.valid)
        return problem;

    const QList<UpdateFeed::Release> releases =
        UpdateFeed::load(UpdateFeed::feedPath(configuredFeed));
    // Only the release the update check offered, exactly as offered: an
    // entry the feed gained or changed since, or one for an older build,
    // does not pass under its address.
    const std::optional<UpdateFeed::Offer> offer = UpdateFeed::offered();
    if (!offer || offer->release.downloadUrl != downloadUrl)
        return invalidSignature(QStringLiteral("No update check offered this download."));
    const UpdateFeed::Release *release = nullptr;
    for (const auto &r : releases)
        if (r.downloadUrl == downloadUrl)
            release = &r;
    if (!release)
        return invalidSignature(
            QStringLiteral("The update feed lists no release with this download URL."));
    if (UpdateFeed::signedManifest(*release) != UpdateFeed::signedManifest(offer->release))
        return invalidSignature(
            QStringLiteral("The update feed no longer lists the release that was offered."));
    if (release->buildNumber <= offer->runningBuild)
        return invalidSignature(QStringLiteral("The release is not newer than this build."));
    if (!release->signature)
        return invalidSignature(
            QStringLiteral("The update feed publishes no signature for this download."));

    std::error_code error;
    const auto status = std::filesystem::status(
        std::filesystem::path(QFile::encodeName(installerPath).toStdString()), error);
    QFile file(installerPath);
    if (!std::filesystem::is_regular_file(status) || !file.open(QIODevice::ReadOnly))
        throw CoreAlgorithmError(QStringLiteral("The downloaded installer cannot be read."));
    // The signature is over the release's manifest; the installer must be
    // the one it names, byte for byte.
    const Verdict signedRelease =
        verifyDetached(UpdateFeed::signedManifest(*release), *release->signature, publicKeyHex);
    if (!signedRelease.valid)
        return signedRelease;
    if (quint64(file.size()) != release->size)
        return invalidSignature(
            QStringLiteral("The installer is not the one the signed release describes."));
    crypto_hash_sha256_state hash;
    crypto_hash_sha256_init(&hash);
    if (file.size() > 0) {
        // Mapped rather than read: installers run to hundreds of megabytes.
        uchar *mapped = file.map(0, file.size());
        if (!mapped)
            throw CoreAlgorithmError(QStringLiteral("The downloaded installer cannot be read."));
        crypto_hash_sha256_update(&hash, mapped, static_cast<unsigned long long>(file.size()));
        file.unmap(mapped);
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&hash, digest);
    if (QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex()) !=
        release->sha256)
        return invalidSignature(
            QStringLiteral("The installer is not the one the signed release describes."));
    return {true, {}};
}
