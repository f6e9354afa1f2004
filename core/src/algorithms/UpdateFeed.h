#pragma once

#include <QList>
#include <QString>

#include <optional>

// The software-update feed: a local JSON document that the maker's release
// process writes, named by a setting or by the environment variable
// TVM_UPDATE_FEED:
//
//   {
//     "releases": [
//       {
//         "channel": "beta",              "platform": "windows",
//         "version": "1.4.0",             "buildNumber": 140,
//         "downloadLabel": "Installer",   "downloadUrl": "https://...",
//         "sha256": "<64 hexadecimal digits of the installer>",
//         "size": 48213412,
//         "signature": "<Base64 Ed25519 signature of the release manifest>",
//         "releaseNotes": "https://..."
//       }
//     ]
//   }
//
// "signature" may be left out (the signature check then fails); every other
// field is required, and no two releases may share a download URL (the
// installer check finds its release by that URL). The newest release is the one with the highest
// "buildNumber" for a channel and platform, and it is offered only when that
// is higher than the running build's.
//
// The signature is over the release manifest (signedManifest), not over the
// installer alone: it binds channel, platform, version, build number, size
// and the installer's SHA-256 together, so whoever can edit the feed cannot
// offer an older signed installer as a newer release.
class UpdateFeed {
public:
    struct Release {
        QString channel;
        QString platform;
        QString version;
        quint64 buildNumber = 0;
        QString downloadLabel;
        QString downloadUrl;
        QString sha256; // lower case
        quint64 size = 0;
        std::optional<QString> signature;
        QString releaseNotes;
    };

    // The answer of an update check, field for field as the bridge sends it.
    struct Status {
        QString platform;
        quint64 secondNumber = 0; // the newest release's build number
        bool updateAvailable = false;
        QString version;
        quint64 fifthNumber = 0; // the running build's number
        QString downloadLabel;
        QString downloadUrl;
        QString digest;
        quint64 size = 0;
        std::optional<QString> signature;
        QString releaseNotes;
    };

    // What an update check offered: the newer release and the build it was
    // offered to.
    struct Offer {
        Release release;
        quint64 runningBuild = 0;
    };

    static constexpr const char *kEnvironmentVariable = "TVM_UPDATE_FEED";

    // The feed's path: `configured` when set, otherwise TVM_UPDATE_FEED.
    // Throws "software update service not configured" when neither is.
    static QString feedPath(const QString &configured = {});

    // Reads every release of the feed; throws CoreAlgorithmError when the
    // file cannot be read or is not a well-formed feed.
    static QList<Release> load(const QString &path);

    // Whether a newer build than `buildNumber` is published for the channel
    // and platform. Throws CoreAlgorithmError when the service is not
    // configured, the feed is broken, or it lists no release for them.
    // The answer becomes this process's offer (none when it offers no newer
    // build): the installer check accepts only the offered release.
    static Status check(const QString &buildNumber, const QString &channel, const QString &platform,
                        const QString &configuredFeed = {});

    // The release that the latest update check offered, if any.
    static std::optional<Offer> offered();

    // The bytes the release's signature is over, UTF-8 lines ending in "\n":
    //   tolven-marrisca-release 1
    //   channel=<channel>
    //   platform=<platform>
    //   version=<version>
    //   buildNumber=<decimal>
    //   size=<decimal>
    //   sha256=<64 lower-case hexadecimal digits>
    static QByteArray signedManifest(const Release &release);
};
