// The calls that the core's algorithms serve, made through the library's
// exports as the application makes them: arguments written and results read
// by the shared call description, failures answered as the caller reads them.
#include "CoreHost.h"
#include "ffi/calls/CallCodec.h"
#include "ffi/calls/CallTable.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace {

using Message = CoreHost::Message;
using tvm::calls::Call;

QString dataPath(const QString &relative) {
    return qEnvironmentVariable("TVM_TEST_DATA") + QLatin1Char('/') + relative;
}

QString sha1Hex(const QString &password) {
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString breachList(const QString &relative) {
    return QStringLiteral("file://") + dataPath(relative);
}

const QString kInstallerUrl =
    QStringLiteral("https://downloads.example.org/tolvenmarrisca-1.5.0.deb");
const QString kUnsignedUrl =
    QStringLiteral("https://downloads.example.org/tolvenmarrisca-1.4.0.deb");
const QString kTotpUri = QStringLiteral(
    "otpauth://totp/Example:alice@example.org?secret=JBSWY3DPEHPK3PXP&issuer=Example");

QString genuineInstaller() {
    return dataPath(QStringLiteral("update/tolvenmarrisca-1.5.0.deb"));
}

// The genuine installer with one byte changed, once per process.
QString tamperedInstaller() {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tolvenmarrisca-1.5.0.deb"));
    if (!QFile::exists(path)) {
        QFile genuine(genuineInstaller());
        EXPECT_TRUE(genuine.open(QIODevice::ReadOnly));
        QByteArray bytes = genuine.readAll();
        bytes[0] = char(bytes[0] ^ 0x01);
        QFile copy(path);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
    }
    return path;
}

// A pairing link around a JSON payload, as an offer writes it.
const QString kPairingPrefix =
    QStringLiteral("data:application/vnd.tolvenmarrisca.pairing+json;base64,");
const QString kPairingId = QStringLiteral("5c7bd0a4-2d4e-4c1e-9d7a-0b6f3e2a9c11");
const QString kPublicKey = QString(64, QLatin1Char('a'));

QJsonObject pairingPayload() {
    return {{QStringLiteral("server"), QStringLiteral("https://sync.example.org")},
            {QStringLiteral("pairingId"), kPairingId},
            {QStringLiteral("publicKey"), kPublicKey}};
}

QString pairingLink(const QByteArray &json) {
    return kPairingPrefix + QString::fromLatin1(json.toBase64());
}

QString pairingLink(const QJsonObject &payload) {
    return pairingLink(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

QString pairingLinkWith(const char *key, const QJsonValue &value) {
    QJsonObject payload = pairingPayload();
    if (value.isUndefined())
        payload.remove(QLatin1String(key));
    else
        payload.insert(QLatin1String(key), value);
    return pairingLink(payload);
}

// A valid link in the URL-safe Base64 alphabet. Three '~' in a row put one
// where the standard encoding writes it as '+'.
QString urlSafePairingLink() {
    const QString link = pairingLinkWith("server", QStringLiteral("https://sync.example.org/~~~"));
    QString payload = link.mid(kPairingPrefix.size());
    EXPECT_TRUE(payload.contains(QLatin1Char('+')));
    return kPairingPrefix + payload.replace(QLatin1Char('+'), QLatin1Char('-'))
                                .replace(QLatin1Char('/'), QLatin1Char('_'));
}

// The valid link with its Base64 padding left off.
QString unpaddedPairingLink() {
    QByteArray json = QJsonDocument(pairingPayload()).toJson(QJsonDocument::Compact);
    while (json.size() % 3 != 1)
        json.append(' '); // still the same JSON; its Base64 now ends in "=="
    QString link = pairingLink(json);
    link.chop(2);
    return link;
}

// A value for the call's arguments, or a function that makes it when the
// call is made (files that the test prepares).
template <typename V> auto resolve(const V &value) {
    if constexpr (std::is_invocable_v<const V &>)
        return value();
    else
        return value;
}

// Fixture: the feed of tests/data/update; Offered: that feed, and an update
// check of build 140 on the beta channel has offered its release 1.5.0.
enum class Feed { Absent, Fixture, Offered };

struct Fails {
    uint8_t action;
    QString text; // a part of the reply's text
};

struct WiredCall {
    const char *name;
    int32_t id;
    std::function<void(WireWriter &)> args;
    std::function<void(const Message &)> check;
    Feed feed = Feed::Absent;
};

std::function<void(const Message &)> failure(const Fails &expect) {
    return [expect](const Message &reply) {
        EXPECT_EQ(reply.action, expect.action);
        EXPECT_TRUE(reply.text().contains(expect.text)) << reply.text().toStdString();
    };
}

// One row: the call, what its answer must be, and its arguments in wire order.
// `expect` is a function of the decoded result, or Fails.
template <int32_t Id, typename Expect, typename... Values>
WiredCall wired(const char *name, Expect expect, Values... values) {
    using C = Call<Id>;
    WiredCall row{.name = name,
                  .id = Id,
                  .args =
                      [=](WireWriter &w) {
                          tvm::calls::encodeArgs<C>(w, tvm::calls::NoMarkers{}, resolve(values)...);
                      },
                  .check = {}};
    if constexpr (std::is_same_v<Expect, Fails>) {
        row.check = failure(expect);
    } else {
        row.check = [expect](const Message &reply) {
            ASSERT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
            WireReader reader(reply.payload);
            if constexpr (std::is_void_v<typename C::Result>) {
                expect();
            } else {
                const auto result = tvm::calls::decodeResult<C>(reader);
                expect(result);
            }
            EXPECT_TRUE(reader.atEnd()) << "bytes after the result";
        };
    }
    return row;
}

// A row whose call is sent without its arguments.
template <int32_t Id> WiredCall withoutArguments(const char *name, Fails expect) {
    return WiredCall{.name = name, .id = Id, .args = [](WireWriter &) {}, .check = failure(expect)};
}

WiredCall withFeed(WiredCall row) {
    row.feed = Feed::Fixture;
    return row;
}

WiredCall offered(WiredCall row) {
    row.feed = Feed::Offered;
    return row;
}

template <int32_t Id> WiredCall answersBool(const char *name, bool expected, const QString &text) {
    return wired<Id>(
        name, [expected](bool valid) { EXPECT_EQ(valid, expected); }, text);
}

bool isPassphraseOf(const QString &password, int words) {
    const QStringList parts = password.split(QLatin1Char('-'));
    return parts.size() == words &&
           std::all_of(parts.begin(), parts.end(), [](const QString &w) { return !w.isEmpty(); });
}

bool allMatch(const std::vector<GeneratedPassword> &list, const QString &pattern) {
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return std::all_of(list.begin(), list.end(), [&](const GeneratedPassword &p) {
        return re.match(p.password).hasMatch() && p.score <= 4;
    });
}

class WiredCalls : public ::testing::TestWithParam<WiredCall> {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(CoreHost::instance().call(6).action, CORELIB_ACTION_SUCCESS);
    }
};

TEST_P(WiredCalls, AnswerAsTheDescriptionSays) {
    const WiredCall &row = GetParam();
    if (row.feed != Feed::Absent)
        qputenv("TVM_UPDATE_FEED", dataPath(QStringLiteral("update/feed.json")).toLocal8Bit());
    else
        qunsetenv("TVM_UPDATE_FEED");
    const tvm::calls::CallInfo *call = tvm::calls::findCall(row.id);
    ASSERT_TRUE(call);
    CoreHost &core = CoreHost::instance();
    if (row.feed == Feed::Offered) {
        const Message offer = core.call(37, [](WireWriter &w) {
            tvm::calls::encodeArgs<Call<37>>(w, tvm::calls::NoMarkers{}, QStringLiteral("140"),
                                             QStringLiteral("beta"), QStringLiteral("linux"));
        });
        ASSERT_EQ(offer.action, CORELIB_ACTION_SUCCESS) << offer.text().toStdString();
    }
    row.check(call->kind == tvm::calls::CallKind::sync ? core.callSync(row.id, row.args)
                                                       : core.call(row.id, row.args));
}

const std::vector<WiredCall> kWiredCalls = {
    // Passwords.
    wired<21>(
        "PassphraseOfSixWordsScoresFour",
        [](const GeneratedPassword &p) {
            EXPECT_TRUE(isPassphraseOf(p.password, 6)) << p.password.toStdString();
            EXPECT_EQ(p.score, 4);
        },
        uint8_t(6)),
    wired<21>("PassphraseOfNoWordsIsAnError", Fails{CORELIB_ACTION_ERROR, "length must be between"},
              uint8_t(0)),
    wired<22>(
        "SuggestionsOfLettersAndNumbers",
        [](const std::vector<GeneratedPassword> &list) {
            EXPECT_EQ(list.size(), 5u);
            EXPECT_TRUE(allMatch(list, QStringLiteral("[A-Za-z0-9]{16}")));
        },
        PasswordGenerator{.count = 5, .length = 16, .kind = GeneratorType::lettersNumbers}),
    wired<22>(
        "SuggestionsOfNumbers",
        [](const std::vector<GeneratedPassword> &list) {
            EXPECT_EQ(list.size(), 1u);
            EXPECT_TRUE(allMatch(list, QStringLiteral("[0-9]{8}")));
        },
        PasswordGenerator{.count = 1, .length = 8, .kind = GeneratorType::numbers}),
    wired<22>(
        "SuggestionsOfWords",
        [](const std::vector<GeneratedPassword> &list) {
            ASSERT_EQ(list.size(), 3u);
            for (const GeneratedPassword &p : list)
                EXPECT_TRUE(isPassphraseOf(p.password, 4)) << p.password.toStdString();
        },
        PasswordGenerator{.count = 3, .length = 4, .kind = GeneratorType::diceware}),
    wired<22>("NoSuggestionsIsAnError",
              Fails{CORELIB_ACTION_ERROR, "number of suggestions must be between"},
              PasswordGenerator{.count = 0, .length = 16, .kind = GeneratorType::random}),
    wired<23>(
        "CommonPasswordScoresLow",
        [](const GeneratedPassword &p) {
            EXPECT_EQ(p.password, QStringLiteral("password1"));
            EXPECT_LE(p.score, 1);
        },
        QStringLiteral("password1"), std::vector<QString>{}),
    wired<23>(
        "UnusualPasswordScoresHigh", [](const GeneratedPassword &p) { EXPECT_GE(p.score, 3); },
        QStringLiteral("Marrisca2024"), std::vector<QString>{}),
    wired<23>(
        "TheUsersOwnWordsCountAgainstIt", [](const GeneratedPassword &p) { EXPECT_LE(p.score, 1); },
        QStringLiteral("Marrisca2024"), std::vector<QString>{QStringLiteral("Marrisca")}),
    wired<24>(
        "BreachedHashIsFound", [](bool found) { EXPECT_TRUE(found); }, sha1Hex("password"),
        std::optional<QString>(breachList(QStringLiteral("breach/sorted-counts.txt")))),
    wired<24>(
        "BreachedHashIsFoundInRanges", [](bool found) { EXPECT_TRUE(found); }, sha1Hex("password"),
        std::optional<QString>(breachList(QStringLiteral("breach/ranges")))),
    wired<24>(
        "UnknownHashIsNotFound", [](bool found) { EXPECT_FALSE(found); },
        sha1Hex("not in any breach list, we hope"),
        std::optional<QString>(breachList(QStringLiteral("breach/sorted-counts.txt")))),
    wired<24>("BreachCheckWithoutAListIsAnError",
              Fails{CORELIB_ACTION_ERROR, "breach check service unavailable"}, sha1Hex("password"),
              std::optional<QString>()),
    wired<24>("MalformedHashIsAnError", Fails{CORELIB_ACTION_ERROR, "SHA-1"},
              QStringLiteral("not-a-hash"),
              std::optional<QString>(breachList(QStringLiteral("breach/sorted-counts.txt")))),

    // QR codes.
    wired<32>(
        "QrImageIsAPng",
        [](const QByteArray &png) {
            EXPECT_TRUE(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n")));
            EXPECT_GT(png.size(), 100);
        },
        kTotpUri),
    wired<32>("QrImageOfNothingIsAnError", Fails{CORELIB_ACTION_ERROR, "no text to show"},
              QString()),

    // Software update.
    wired<36>("RestartSucceeds", [] {}),
    withFeed(wired<37>(
        "UpdateAvailableOnTheChannelAndPlatform",
        [](const UpdateStatus &s) {
            EXPECT_EQ(s, (UpdateStatus{
                             .platform = QStringLiteral("linux"),
                             .secondNumber = 150,
                             .updateAvailable = true,
                             .version = QStringLiteral("1.5.0"),
                             .fifthNumber = 140,
                             .downloadLabel = QStringLiteral("Debian package"),
                             .downloadUrl = kInstallerUrl,
                             .digest = QStringLiteral("78a0391c09722cf1e050d79b756d079f0ed534d9bf6"
                                                      "1748e2d0ca174dd4fa2b6"),
                             .size = 58,
                             .signature = QStringLiteral(
                                 "uFhiaiEQApmJyVXrLTK/fe6PXsVjgZIhcxUtAt+fNTxi08SpdRfUxwNkYJAS7I5u"
                                 "Q5P0WHurXIzhe6XgQJqxBg=="),
                             .releaseNotes = QStringLiteral("https://example.org/notes/1.5.0"),
                         }));
        },
        QStringLiteral("140"), QStringLiteral("beta"), QStringLiteral("linux"))),
    withFeed(wired<37>(
        "UpToDate",
        [](const UpdateStatus &s) {
            EXPECT_FALSE(s.updateAvailable);
            EXPECT_EQ(s.version, QStringLiteral("1.5.0"));
        },
        QStringLiteral("150"), QStringLiteral("beta"), QStringLiteral("linux"))),
    withFeed(wired<37>(
        "OtherChannel",
        [](const UpdateStatus &s) { EXPECT_EQ(s.version, QStringLiteral("1.3.0")); },
        QStringLiteral("100"), QStringLiteral("stable"), QStringLiteral("linux"))),
    withFeed(wired<37>("PlatformWithoutReleaseIsAnError",
                       Fails{CORELIB_ACTION_ERROR, "no release for the beta channel on windows"},
                       QStringLiteral("100"), QStringLiteral("beta"), QStringLiteral("windows"))),
    withFeed(wired<37>("BuildNumberThatIsNoNumberIsAnError",
                       Fails{CORELIB_ACTION_ERROR, "build number"}, QStringLiteral("1.4"),
                       QStringLiteral("beta"), QStringLiteral("linux"))),
    wired<37>("UpdateCheckWithoutAFeedIsAnError",
              Fails{CORELIB_ACTION_ERROR, "software update service not configured"},
              QStringLiteral("140"), QStringLiteral("beta"), QStringLiteral("linux")),
    offered(wired<38>(
        "GenuineInstallerIsSigned", [](bool valid) { EXPECT_TRUE(valid); }, genuineInstaller,
        kInstallerUrl)),
    offered(wired<38>(
        "TamperedInstallerIsNot", [](bool valid) { EXPECT_FALSE(valid); }, tamperedInstaller,
        kInstallerUrl)),
    offered(wired<38>(
        "ReleaseWithoutSignatureIsNot", [](bool valid) { EXPECT_FALSE(valid); }, genuineInstaller,
        kUnsignedUrl)),
    offered(wired<38>(
        "DownloadUrlOutsideTheFeedIsNot", [](bool valid) { EXPECT_FALSE(valid); }, genuineInstaller,
        QStringLiteral("https://elsewhere.example.org/tolvenmarrisca-1.5.0.deb"))),
    offered(wired<38>("MissingInstallerIsAnError",
                       Fails{CORELIB_ACTION_ERROR, "installer cannot be read"},
                       QStringLiteral("/nonexistent/tolvenmarrisca-1.5.0.deb"), kInstallerUrl)),
    wired<38>("SignatureCheckWithoutAFeedIsAnError",
              Fails{CORELIB_ACTION_ERROR, "software update service not configured"},
              genuineInstaller, kInstallerUrl),

    // One-time passwords.
    wired<39>(
        "OtpauthUriBecomesATotpSecret",
        [](const Secret &secret) {
            EXPECT_EQ(secret, Secret(Secret_Totp{
                                  .digits = 8,
                                  .step = 60,
                                  .issuer = QStringLiteral("Example"),
                                  .accountName = QStringLiteral("alice@example.org"),
                                  .url = kTotpUri + QStringLiteral("&digits=8&period=60"),
                                  .secretBase32 = QStringLiteral("JBSWY3DPEHPK3PXP"),
                              }));
        },
        kTotpUri + QStringLiteral("&digits=8&period=60")),
    wired<39>("CounterBasedUriIsAnError", Fails{CORELIB_ACTION_ERROR, "HOTP"},
              QStringLiteral("otpauth://hotp/Example:alice?secret=JBSWY3DPEHPK3PXP&counter=1")),
    wired<40>(
        "TotpStateOfTheMoment",
        [](const TotpState &state) {
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(state.code).hasMatch())
                << state.code.toStdString();
            EXPECT_GE(state.expiresIn, 1u);
            EXPECT_LE(state.expiresIn, 30u);
        },
        kTotpUri),
    wired<40>("TotpStateOfAUriWithoutSecretIsAnError", Fails{CORELIB_ACTION_ERROR, "no secret"},
              QStringLiteral("otpauth://totp/Example:alice?issuer=Example")),

    // Keyring.
    wired<16>(
        "KeyringUpdateSucceeds", [] {}, QStringLiteral("0x0123456789abcdef"),
        QStringLiteral("new password")),

    // Web URLs, exactly as typed.
    answersBool<135>("HttpsUrl", true, QStringLiteral("https://example.org")),
    answersBool<135>("HttpUrlWithPathAndQuery", true,
                     QStringLiteral("http://example.org:8080/a/b?c=d#e")),
    answersBool<135>("UrlWithSurroundingSpace", false, QStringLiteral(" https://example.org")),
    answersBool<135>("UrlWithOtherScheme", false, QStringLiteral("ftp://example.org")),
    answersBool<135>("UrlWithoutScheme", false, QStringLiteral("example.org")),
    answersBool<135>("UrlWithoutHost", false, QStringLiteral("https://")),
    answersBool<135>("EmptyUrl", false, QString()),
    withoutArguments<135>("UrlCheckWithoutArgumentsPanics",
                          Fails{CORELIB_ACTION_PANIC, "arguments of call 135"}),

    // Pairing links, exactly as an offer writes them.
    answersBool<12>("PairingLink", true, pairingLink(pairingPayload())),
    answersBool<12>("PairingLinkOverAServerWithPortAndPath", true,
                    pairingLinkWith("server", QStringLiteral("https://10.0.0.2:5053/sync"))),
    // Plain http: only on loopback, as for every server.
    answersBool<12>("PairingLinkOverPlainHttp", false,
                    pairingLinkWith("server", QStringLiteral("http://10.0.0.2:5053/sync"))),
    answersBool<12>("PairingLinkOverLoopbackHttp", true,
                    pairingLinkWith("server", QStringLiteral("http://127.0.0.1:5053/sync"))),
    // An older link's server login is dropped on reading, not refused.
    answersBool<12>("PairingLinkWithAServerLogin", true,
                    pairingLinkWith("server", QStringLiteral("https://ada:pw@10.0.0.2/sync"))),
    answersBool<12>("PairingLinkOverAServerFolder", true,
                    pairingLinkWith("server", QStringLiteral("file:///srv/shared/sync"))),
    answersBool<12>("PairingLinkOverARelativeFolder", false,
                    pairingLinkWith("server", QStringLiteral("file:shared/sync"))),
    answersBool<12>("PairingLinkOfAnotherMediaType", false,
                    QString(pairingLink(pairingPayload()))
                        .replace(QStringLiteral("pairing+json"), QStringLiteral("json"))),
    answersBool<12>("PairingLinkInUpperCase", false, pairingLink(pairingPayload()).toUpper()),
    answersBool<12>("PairingLinkWithSurroundingSpace", false,
                    pairingLink(pairingPayload()) + QLatin1Char('\n')),
    answersBool<12>("PairingLinkWithoutPadding", false, unpaddedPairingLink()),
    answersBool<12>("PairingLinkInUrlSafeBase64", false, urlSafePairingLink()),
    answersBool<12>("PairingLinkThatIsNoJson", false, pairingLink(QByteArray("server=x"))),
    answersBool<12>("PairingLinkWithAnExtraMember", false,
                    pairingLinkWith("expires", QStringLiteral("never"))),
    answersBool<12>("PairingLinkWithoutServer", false, pairingLinkWith("server", {})),
    answersBool<12>("PairingLinkWithAnFtpServer", false,
                    pairingLinkWith("server", QStringLiteral("ftp://sync.example.org"))),
    answersBool<12>("PairingLinkWithAnUpperCaseId", false,
                    pairingLinkWith("pairingId", kPairingId.toUpper())),
    answersBool<12>("PairingLinkWithABracedId", false,
                    pairingLinkWith("pairingId", QLatin1Char('{') + kPairingId + QLatin1Char('}'))),
    answersBool<12>("PairingLinkWithTheNullId", false,
                    pairingLinkWith("pairingId", QUuid().toString(QUuid::WithoutBraces))),
    answersBool<12>("PairingLinkWithAShortKey", false,
                    pairingLinkWith("publicKey", kPublicKey.left(62))),
    answersBool<12>("PairingLinkWithAnUpperCaseKey", false,
                    pairingLinkWith("publicKey", kPublicKey.toUpper())),
    answersBool<12>("PairingLinkWithANumericKey", false, pairingLinkWith("publicKey", 42)),
    answersBool<12>("PairingLinkThatIsTooLong", false,
                    pairingLinkWith("server", QStringLiteral("https://sync.example.org/") +
                                                  QString(2000, QLatin1Char('a')))),
    answersBool<12>("ServerUrlIsNoPairingLink", false, QStringLiteral("https://sync.example.org")),
    answersBool<12>("EmptyTextIsNoPairingLink", false, QString()),
};

INSTANTIATE_TEST_SUITE_P(Table, WiredCalls, ::testing::ValuesIn(kWiredCalls),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
