#pragma once

#include <QByteArray>
#include <QString>

// Checks a downloaded installer against the Ed25519 signature that the update
// feed publishes for its download URL, with the public key of the build: the
// release must be the one the latest update check offered (same channel,
// platform, version, build, size and digest, newer than the build it was
// offered to), the signature over its manifest (UpdateFeed::signedManifest),
// and the installer's size and SHA-256 those the manifest names.
class SignatureCheck {
public:
    struct Verdict {
        bool valid = false;
        QString reason; // why it is not valid; empty when it is
    };

    // Throws CoreAlgorithmError when the feed is not configured or broken
    // (two releases sharing a download URL among the ways), or the installer
    // cannot be read; every other way of failing the check is a Verdict that
    // is not valid, with its reason.
    static Verdict verifyInstaller(const QString &installerPath, const QString &downloadUrl,
                                   const QString &publicKeyHex, const QString &configuredFeed = {});

    // The check itself: a detached signature, Base64, over the message.
    static Verdict verifyDetached(const QByteArray &message, const QString &signatureBase64,
                                  const QString &publicKeyHex);

private:
    static Verdict keyProblem(const QString &publicKeyHex);
};
