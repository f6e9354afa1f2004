// Update check from a local feed, and the Ed25519 check of installers.
#include "CoreAlgorithmError.h"
#include "SignatureCheck.h"
#include "UpdateFeed.h"
#include "UpdateSigningKey.h"

#include "AlgorithmTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sodium.h>

namespace {

// Runs the update check against feeds written to a temporary directory, then the installer check
// that depends on it. One fixture writes JSON feeds and clears the feed's environment variable.
// The other builds on it with a new Ed25519 key pair, an installer file and a feed entry whose
// signature covers a text manifest. A release object goes into the feed file, UpdateFeed::check
// picks the release to offer, and SignatureCheck::verifyInstaller then judges the installer
// against that offer. The order matters: a download that the last check did not offer is refused.
QJsonObject release(const QString &channel, int build, const QString &version) {
    // The digest is written as upper case letters although the first test expects lower case back,
    // so the check has to convert it. No signature is set here; the signing helpers add one.
    return QJsonObject{
        {QStringLiteral("channel"), channel},
        {QStringLiteral("platform"), QStringLiteral("windows")},
        {QStringLiteral("version"), version},
        {QStringLiteral("buildNumber"), build},
        {QStringLiteral("downloadLabel"), QStringLiteral("Installer")},
        {QStringLiteral("downloadUrl"),
         QStringLiteral("https://downloads.example.org/tolvenmarrisca-%1.msix").arg(version)},
        {QStringLiteral("sha256"), QString(64, QLatin1Char('A'))},
        {QStringLiteral("size"), 48213412},
        {QStringLiteral("releaseNotes"),
         QStringLiteral("https://example.org/notes/%1").arg(version)},
    };
}

// Keeps the feed files in a directory of its own and shields the tests from a feed configured on
// the machine they run on.
class UpdateFeedTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        // Read before it is unset, because TearDown can put back only what was saved here.
        _savedEnvironment = qgetenv(UpdateFeed::kEnvironmentVariable);
        qunsetenv(UpdateFeed::kEnvironmentVariable);
    }
    void TearDown() override {
        // qgetenv gives an empty array for a missing variable as well as for an empty one, so both
        // are restored by unsetting. Without this a feed path set by one test would still be there
        // for the next.
        if (_savedEnvironment.isEmpty())
            qunsetenv(UpdateFeed::kEnvironmentVariable);
        else
            qputenv(UpdateFeed::kEnvironmentVariable, _savedEnvironment);
    }

    // Writing a name again replaces its content, which is how the tampering test swaps setup.msix
    // in place. The file is closed, and so flushed, when `file` goes out of scope, before the
    // caller can use the path.
    QString write(const QByteArray &content, const QString &name = QStringLiteral("feed.json")) {
        const QString path = _dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    // The list sits under the key `releases`. An object without that key is refused, as the test
    // of malformed feeds shows.
    QString writeFeed(const QJsonArray &releases) {
        return write(QJsonDocument(QJsonObject{{QStringLiteral("releases"), releases}}).toJson());
    }

    // Deleted with its content together with the fixture. googletest makes a new fixture for each
    // test, so no feed or installer carries over.
    QTemporaryDir _dir;
    QByteArray _savedEnvironment;
};

TEST_F(UpdateFeedTest, AnswersTheNewestReleaseOfTheChannel) {
    // The stable release has the highest build, 160, so the answer 1.5.0 shows that the channel
    // counts and not the build alone. From build 139 both beta releases are newer, and 150 wins
    // over 140.
    const QString feed =
        writeFeed({release(QStringLiteral("beta"), 140, QStringLiteral("1.4.0")),
                   release(QStringLiteral("beta"), 150, QStringLiteral("1.5.0")),
                   release(QStringLiteral("stable"), 160, QStringLiteral("1.6.0"))});
    const auto older = UpdateFeed::check(QStringLiteral("139"), QStringLiteral("beta"),
                                         QStringLiteral("windows"), feed);
    EXPECT_TRUE(older.updateAvailable);
    EXPECT_EQ(older.version, QStringLiteral("1.5.0"));
    EXPECT_EQ(older.platform, QStringLiteral("windows"));
    EXPECT_EQ(older.downloadUrl,
              QStringLiteral("https://downloads.example.org/tolvenmarrisca-1.5.0.msix"));
    EXPECT_EQ(older.digest, QString(64, QLatin1Char('a'))) << "digests travel in lower case";
    EXPECT_EQ(older.size, 48213412u);
    EXPECT_EQ(older.releaseNotes, QStringLiteral("https://example.org/notes/1.5.0"));
    // A release without a signature is still offered. The refusal comes later, from the installer
    // check.
    EXPECT_FALSE(older.signature.has_value());

    // The running build or a newer one: nothing is offered.
    for (const char *running : {"150", "151"})
        EXPECT_FALSE(UpdateFeed::check(QLatin1String(running), QStringLiteral("beta"),
                                       QStringLiteral("windows"), feed)
                         .updateAvailable)
            << running;
    EXPECT_EQ(UpdateFeed::check(QStringLiteral("1"), QStringLiteral("stable"),
                                QStringLiteral("windows"), feed)
                  .version,
              QStringLiteral("1.6.0"));
    // No release for the channel is an error, never "up to date".
    EXPECT_FALSE(algotest::errorOf<CoreAlgorithmError>([&] {
                     UpdateFeed::check(QStringLiteral("1"), QStringLiteral("canary"),
                                       QStringLiteral("windows"), feed);
                 }).isEmpty());
}

TEST_F(UpdateFeedTest, ComesFromTheSettingOrTheEnvironmentElseIsNotConfigured) {
    // The feed argument is left out, so the check falls back to the environment variable. It has
    // to look at the variable on each call: the same lambda fails before the variable is set and
    // succeeds after.
    const auto check = [] {
        return UpdateFeed::check(QStringLiteral("1"), QStringLiteral("beta"),
                                 QStringLiteral("windows"));
    };
    EXPECT_EQ(algotest::errorOf<CoreAlgorithmError>([&] { check(); }),
              QStringLiteral("software update service not configured"));
    const QString feed = writeFeed({release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"))});
    // qputenv takes bytes, so the path is converted to the encoding used for file names. TearDown
    // undoes the setting.
    qputenv(UpdateFeed::kEnvironmentVariable, QFile::encodeName(feed));
    EXPECT_TRUE(check().updateAvailable);
}

TEST_F(UpdateFeedTest, BrokenFeedsAreClearErrors) {
    QJsonObject httpDownload = release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"));
    httpDownload[QStringLiteral("downloadUrl")] = QStringLiteral("http://example.org/x.msix");
    QJsonObject noVersion = release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"));
    noVersion.remove(QStringLiteral("version"));
    QJsonObject badDigest = release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"));
    badDigest[QStringLiteral("sha256")] = QStringLiteral("abc");
    QJsonObject fractionalBuild = release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"));
    fractionalBuild[QStringLiteral("buildNumber")] = 2.5;
    // One line each in the signed manifest: no field may forge another.
    QJsonObject twoLines = release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"));
    // The JSON writer escapes the line break, so the feed stays valid JSON and the break appears
    // only once the value is parsed. Put into the manifest as it is, it would add a second
    // buildNumber line.
    twoLines[QStringLiteral("version")] = QStringLiteral("0.2.0\nbuildNumber=9");

    const QList<QString> feeds{
        write("{ not json"),
        write("[]"),
        writeFeed({httpDownload}),
        writeFeed({noVersion}),
        writeFeed({badDigest}),
        writeFeed({fractionalBuild}),
        writeFeed({twoLines}),
        _dir.path(), // a directory
        _dir.filePath(QStringLiteral("missing.json")),
    };
    for (const QString &feed : feeds) {
        const QString message = algotest::errorOf<CoreAlgorithmError>([&] {
            UpdateFeed::check(QStringLiteral("1"), QStringLiteral("beta"),
                              QStringLiteral("windows"), feed);
        });
        EXPECT_TRUE(message.startsWith(QStringLiteral("The software update feed")))
            << message.toStdString();
    }
    // This feed is well formed, so the error has to come from the running build: 1.2.3 is a
    // version and not a whole number.
    const QString good = writeFeed({release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"))});
    EXPECT_FALSE(algotest::errorOf<CoreAlgorithmError>([&] {
                     UpdateFeed::check(QStringLiteral("1.2.3"), QStringLiteral("beta"),
                                       QStringLiteral("windows"), good);
                 }).isEmpty());
}

TEST_F(UpdateFeedTest, MalformedFeedsAreRefusedInASentence) {
    const QJsonObject first = release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"));
    QJsonObject sameUrl = release(QStringLiteral("beta"), 3, QStringLiteral("0.3.0"));
    // release() builds the URL from the version, so 0.2.0 and 0.3.0 would get different ones.
    // Copying the URL makes the clash the one thing wrong with this feed.
    sameUrl[QStringLiteral("downloadUrl")] = first[QStringLiteral("downloadUrl")];
    QJsonObject httpDownload = first;
    httpDownload[QStringLiteral("downloadUrl")] = QStringLiteral("http://example.org/x.msix");
    const auto feedOf = [](const QJsonArray &releases) {
        return QJsonDocument(QJsonObject{{QStringLiteral("releases"), releases}}).toJson();
    };
    // The whole sentence is compared and not just its start, so a reworded message has to be
    // changed here too.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {feedOf({first, sameUrl}),
         QStringLiteral("The software update feed is malformed: two releases share a download "
                        "URL.")},
        {feedOf({httpDownload}),
         QStringLiteral("The software update feed is malformed: a release's download URL is "
                        "not an https URL.")},
        {"{}", QStringLiteral("The software update feed is malformed: it has no \"releases\" "
                              "list.")},
    };
    for (const auto &[content, expected] : cases) {
        // The case is written and checked before the next one replaces the file under the same
        // name.
        const QString feed = write(content);
        EXPECT_EQ(algotest::errorOf<CoreAlgorithmError>([&] {
                      UpdateFeed::check(QStringLiteral("1"), QStringLiteral("beta"),
                                        QStringLiteral("windows"), feed);
                  }),
                  expected);
    }
}

// A signed installer, its feed and the key pair.
class SignatureTest : public UpdateFeedTest {
protected:
    void SetUp() override {
        // Has to come first: write() below needs the directory checked there, and the environment
        // must be clear.
        UpdateFeedTest::SetUp();
        // sodium_init returns 0 the first time, 1 when the library is already set up and -1 on
        // failure, so later tests in the same process pass as well.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(_publicKey, _secretKey);
        // 100000 bytes of 'i' and 14 bytes of text, 100014 in all. The tampering test changes a
        // byte inside the long run.
        _installer =
            write(QByteArray(100000, 'i') + "installer body", QStringLiteral("setup.msix"));
        // manifest() reads the installer back from disk, so the file has to exist before the feed
        // is signed.
        _feed = feedSigning(manifest());
    }

    // What the maker signs: the release as it is, the installer's size and
    // digest included.
    QByteArray manifest(const QString &version = QStringLiteral("0.2.0"), int build = 2) const {
        const QByteArray installer = content();
        // The signature covers exactly these bytes: a different order of lines, an upper case
        // digest or a missing last line break would make it fail. For the installer written in
        // SetUp the size line reads size=100014.
        return "tolven-marrisca-release 1\nchannel=beta\nplatform=windows\nversion=" +
               version.toUtf8() + "\nbuildNumber=" + QByteArray::number(build) +
               "\nsize=" + QByteArray::number(installer.size()) + "\nsha256=" +
               QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() + "\n";
    }

    // Read from disk each time, so size and digest follow a rewritten setup.msix, while a
    // signature made earlier still covers the old bytes.
    QByteArray content() const {
        QFile f(_installer);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString signatureOf(const QByteArray &message) const {
        // A detached Ed25519 signature has 64 bytes, which become 88 characters of Base64.
        // libsodium accepts a null pointer for the length, as it is fixed.
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()),
                             quint64(message.size()), _secretKey);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(sig), sizeof sig).toBase64());
    }
    // The feed's release 0.2.0 (build 2) of the installer, its signature
    // over `message` (or `signature` as given).
    QString feedSigning(const QByteArray &message, const QString &signature = {}) {
        QJsonObject r = forInstaller(release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0")));
        // A given signature wins over `message`, so callers that pass one leave the message empty.
        // The rest of the entry stays correct, which leaves the signature as the cause of a
        // refusal.
        r[QStringLiteral("signature")] = signature.isEmpty() ? signatureOf(message) : signature;
        return writeFeed({r});
    }
    // `r` naming this installer's size and digest.
    QJsonObject forInstaller(QJsonObject r) const {
        const QByteArray installer = content();
        // release() fills in a fixed size and digest that do not fit setup.msix, so both are
        // replaced by those of the file's present bytes.
        r[QStringLiteral("size")] = installer.size();
        r[QStringLiteral("sha256")] = QString::fromLatin1(
            QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
        return r;
    }
    // The maker's signed release of this installer as `version` and `build`.
    QJsonObject signedRelease(const QString &version, int build, const QString &url) const {
        QJsonObject r = forInstaller(release(QStringLiteral("beta"), build, version));
        r[QStringLiteral("downloadUrl")] = url;
        // Version and build go into the entry and into the signed manifest alike, so the two
        // agree. The URL is not part of the manifest, so a caller can choose it without breaking
        // the signature.
        r[QStringLiteral("signature")] = signatureOf(manifest(version, build));
        return r;
    }
    // What the update check of `running` offers from the feed.
    UpdateFeed::Status offer(const char *running = "1") const {
        // The offer is remembered outside this fixture: verify() drops the status returned here
        // and still relies on the call having been made.
        return UpdateFeed::check(QLatin1String(running), QStringLiteral("beta"),
                                 QStringLiteral("windows"), _feed);
    }
    QString publicKeyHex() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(_publicKey), sizeof _publicKey).toHex());
    }
    // The installer of kUrl, downloaded after an update check offered it.
    SignatureCheck::Verdict verify(const QString &key) const {
        // Run first so that the offer belongs to the feed as it is now. Tests that need a stale or
        // missing offer call verifyInstaller themselves.
        offer();
        return SignatureCheck::verifyInstaller(_installer, kUrl, key, _feed);
    }

    // The URL that release() builds for version 0.2.0, and so the one in the entry that
    // feedSigning() writes. The two have to change together.
    inline static const QString kUrl =
        QStringLiteral("https://downloads.example.org/tolvenmarrisca-0.2.0.msix");
    unsigned char _publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char _secretKey[crypto_sign_SECRETKEYBYTES];
    QString _installer;
    QString _feed;
};

TEST_F(SignatureTest, AcceptsTheSignedInstaller) {
    const auto verdict = verify(publicKeyHex());
    EXPECT_TRUE(verdict.valid) << verdict.reason.toStdString();
    EXPECT_TRUE(verdict.reason.isEmpty());
}

TEST_F(SignatureTest, RefusesTamperedInstallersSignaturesAndKeys) {
    // One changed byte of the installer.
    QByteArray tampered = content();
    // Byte 500 lies in the run of 'i', so one byte changes and the size stays. The feed still
    // holds the digest and signature of the untouched file.
    tampered[500] = 'X';
    write(tampered, QStringLiteral("setup.msix"));
    EXPECT_FALSE(verify(publicKeyHex()).valid);
    // Puts the byte back. The assertion that follows proves that the setup passes again, so the
    // refusals further down come from the feed or the key.
    write(content().replace(500, 1, "i"), QStringLiteral("setup.msix"));
    ASSERT_TRUE(verify(publicKeyHex()).valid);

    // One flipped bit of the signature.
    QByteArray signature = QByteArray::fromBase64(signatureOf(manifest()).toLatin1());
    // Flipped after decoding, so the text is valid Base64 again and the length stays at 64 bytes.
    // The refusal then comes from verifying and not from reading the signature.
    signature[10] = char(signature[10] ^ 0x01);
    _feed = feedSigning({}, QString::fromLatin1(signature.toBase64()));
    EXPECT_FALSE(verify(publicKeyHex()).valid);

    // A signature of other bytes, of the installer's bytes alone (which
    // binds no version), a malformed one, and another key.
    _feed = feedSigning("other bytes");
    EXPECT_FALSE(verify(publicKeyHex()).valid);
    _feed = feedSigning(content());
    EXPECT_FALSE(verify(publicKeyHex()).valid);
    _feed = feedSigning({}, QStringLiteral("not base64 !!"));
    EXPECT_FALSE(verify(publicKeyHex()).valid);
    // The feed is signed correctly again, which leaves the other key as the one difference. The
    // last line confirms it with the right key.
    _feed = feedSigning(manifest());
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPublic, otherSecret);
    EXPECT_FALSE(verify(QString::fromLatin1(
                            QByteArray(reinterpret_cast<const char *>(otherPublic), 32).toHex()))
                     .valid);
    EXPECT_TRUE(verify(publicKeyHex()).valid);
}

// Whoever can edit the feed cannot pass an older signed installer off as a
// newer release: the signature is over the version and build it was made
// for.
TEST_F(SignatureTest, AnOlderSignedInstallerRelabelledAsNewerIsRefused) {
    // The entry still says 0.2.0 and build 2 with the installer's real size and digest, while the
    // signed manifest says 0.1.0 and build 1. A manifest made from the entry therefore differs in
    // two lines from the signed one.
    _feed = feedSigning(manifest(QStringLiteral("0.1.0"), 1));
    const auto relabelled = verify(publicKeyHex());
    EXPECT_FALSE(relabelled.valid);
    EXPECT_EQ(relabelled.reason, QStringLiteral("The signature does not match."));
    _feed = feedSigning(manifest(QStringLiteral("0.2.0"), 2));
    EXPECT_TRUE(verify(publicKeyHex()).valid);
}

TEST_F(SignatureTest, WithoutAKeyOrAPublishedSignatureNothingIsValid) {
    // This test build configures no key, like any build that sets none.
    EXPECT_TRUE(UpdateSigningKey::configured().isEmpty());
    // A missing key gives a verdict with a reason and not a thrown error, unlike the missing
    // installer at the end of this test.
    const auto unconfigured = verify(UpdateSigningKey::configured());
    EXPECT_FALSE(unconfigured.valid);
    EXPECT_TRUE(unconfigured.reason.contains(QStringLiteral("No update signing key")));
    // Four hex digits make two bytes, while an Ed25519 public key has 32.
    EXPECT_FALSE(verify(QStringLiteral("abcd")).valid);

    // Key, feed and installer are good and a check has just run, so the unknown URL is what gets
    // this refused.
    EXPECT_FALSE(SignatureCheck::verifyInstaller(
                     _installer, QStringLiteral("https://elsewhere.example.org/x.msix"),
                     publicKeyHex(), _feed)
                     .valid);
    // This entry's size and digest do not fit the installer either, yet the reason given is the
    // missing signature.
    _feed = writeFeed({release(QStringLiteral("beta"), 2, QStringLiteral("0.2.0"))});
    const auto unsigned_ = verify(publicKeyHex());
    EXPECT_FALSE(unsigned_.valid);
    EXPECT_TRUE(unsigned_.reason.contains(QStringLiteral("no signature")));

    _feed = feedSigning(manifest());
    // Offered first, so that the URL is accepted and the missing file is what goes wrong.
    offer();
    EXPECT_FALSE(algotest::errorOf<CoreAlgorithmError>([&] {
                     SignatureCheck::verifyInstaller(_dir.filePath(QStringLiteral("gone.msix")),
                                                     kUrl, publicKeyHex(), _feed);
                 }).isEmpty());
}

// A forged newer entry beside the maker's older signed release: nothing but
// the release the check offered passes, and only while the feed still lists
// it as offered and it is newer than the running build.
TEST_F(SignatureTest, OnlyTheOfferedNewerReleasePasses) {
    // It names the installer's true size and digest but has no signature. Build 200 makes it the
    // newest entry for a running build 1.
    QJsonObject forged = forInstaller(release(QStringLiteral("beta"), 200, QStringLiteral("2.0")));
    const QJsonObject genuine = signedRelease(QStringLiteral("0.2.0"), 2, kUrl);

    // Under one address (written alike or not), the feed itself is refused.
    for (const QString &url :
         {kUrl, QStringLiteral("https://DOWNLOADS.example.org/./tolvenmarrisca-0.2.0.msix")}) {
        // The second spelling differs in the case of the host and in a "/./" step. Both lead to
        // the same address, so comparing the plain text would miss the duplicate.
        forged[QStringLiteral("downloadUrl")] = url;
        _feed = writeFeed({forged, genuine});
        EXPECT_TRUE(algotest::errorOf<CoreAlgorithmError>([&] { offer("1"); })
                        .contains(QStringLiteral("share a download URL")))
            << url.toStdString();
        // The installer check reads the feed again itself, so it reports the same error and does
        // not depend on the failed offer before it.
        EXPECT_TRUE(algotest::errorOf<CoreAlgorithmError>([&] {
                        SignatureCheck::verifyInstaller(_installer, kUrl, publicKeyHex(), _feed);
                    }).contains(QStringLiteral("share a download URL")));
    }

    // Under its own address the forged entry is offered: the older genuine
    // installer does not pass in its place, nor does the unsigned one.
    const QString forgedUrl = QStringLiteral("https://downloads.example.org/forged.msix");
    forged[QStringLiteral("downloadUrl")] = forgedUrl;
    _feed = writeFeed({forged, genuine});
    const UpdateFeed::Status offered = offer("1");
    ASSERT_EQ(offered.version, QStringLiteral("2.0"));
    // The genuine entry is in the feed and correctly signed, but build 200 was offered in its
    // place. Being listed is not enough.
    EXPECT_EQ(SignatureCheck::verifyInstaller(_installer, kUrl, publicKeyHex(), _feed).reason,
              QStringLiteral("No update check offered this download."));
    EXPECT_FALSE(
        SignatureCheck::verifyInstaller(_installer, forgedUrl, publicKeyHex(), _feed).valid);

    // The feed changed after the check: the maker's older signed release
    // now stands where the offered one stood.
    _feed = writeFeed({genuine});
    ASSERT_TRUE(offer("1").updateAvailable);
    // Proves that the genuine release passes once it is offered, so the refusal after the swap is
    // due to the changed feed.
    ASSERT_TRUE(SignatureCheck::verifyInstaller(_installer, kUrl, publicKeyHex(), _feed).valid);
    const QString offeredFeed = _feed;
    // Same URL and a valid signature, but version 0.1.0 and build 1 where 0.2.0 and 2 were
    // offered. A comparison by URL alone would let it pass.
    _feed = writeFeed({signedRelease(QStringLiteral("0.1.0"), 1, kUrl)});
    EXPECT_EQ(SignatureCheck::verifyInstaller(_installer, kUrl, publicKeyHex(), _feed).reason,
              QStringLiteral("The update feed no longer lists the release that was offered."));

    // A check that offers nothing newer withdraws the offer.
    _feed = offeredFeed;
    ASSERT_FALSE(offer("2").updateAvailable);
    EXPECT_FALSE(SignatureCheck::verifyInstaller(_installer, kUrl, publicKeyHex(), _feed).valid);
}

} // namespace
