// A WebDAV server that answers badly: each answer is that server's error
// with a sentence, never a crash, and the address's password shows nowhere.

#include "SyncTest.h"

#include "CannedHttpServer.h"

#include "sync/ServerUrl.h"
#include "sync/SyncError.h"
#include "sync/SyncTransport.h"

namespace synctest::test_sync_webdav {
namespace {

using tvmtest::CannedHttpServer;

struct BadAnswer {
    const char *name;
    QByteArray answer;
    QString error;
};

class BadWebDavAnswers : public ::testing::TestWithParam<BadAnswer> {};

TEST_P(BadWebDavAnswers, AreThatServersErrorWithASentence) {
    CannedHttpServer server(GetParam().answer);
    const auto transport = tvmcore::SyncTransport::open(server.url());
    auto errorOf = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const tvmcore::SyncError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(errorOf([&] { transport->list(QStringLiteral("0xabc/log")); }), GetParam().error);
    EXPECT_EQ(errorOf([&] { transport->read(QStringLiteral("0xabc/header.json"), 1 << 20); }),
              GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    WebDav, BadWebDavAnswers,
    ::testing::Values(
        BadAnswer{"serverError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
                  QStringLiteral("The server answered with an error (status 500).")},
        BadAnswer{"unauthorised", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n",
                  QStringLiteral("The server refused the user name or password.")},
        BadAnswer{"redirectElsewhere",
                  "HTTP/1.1 302 Found\r\nLocation: http://elsewhere.example/\r\n"
                  "Content-Length: 0\r\n\r\n",
                  QStringLiteral("The server sent the request elsewhere; redirects are not "
                                 "followed.")},
        BadAnswer{"cutShort", "HTTP/1.1 207 Multi-Status\r\nContent-Length: 5000\r\n\r\n<?xml",
                  QStringLiteral("The server's answer was cut short.")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WebDav, AGarbledListingIsAnErrorAndAMissingFileIsNone) {
    CannedHttpServer garbage("HTTP/1.1 207 Multi-Status\r\nContent-Length: 9\r\n\r\n<a><b></a");
    try {
        tvmcore::SyncTransport::open(garbage.url())->list(QStringLiteral("0xabc/log"));
        ADD_FAILURE() << "no error";
    } catch (const tvmcore::SyncError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The server's listing could not be read."));
    }
    CannedHttpServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(tvmcore::SyncTransport::open(missing.url())
                     ->read(QStringLiteral("0xabc/header.json"), 1 << 20));
    EXPECT_TRUE(tvmcore::SyncTransport::open(missing.url())->list(QStringLiteral("x")).isEmpty());
}

TEST(WebDav, CredentialsGoOnlyIntoTheRequestAndNeverIntoAnError) {
    CannedHttpServer refusing("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
    const QString url = refusing.url(QStringLiteral("ada:s3cr3t-Pass@"));
    try {
        tvmcore::SyncTransport::open(url)->read(QStringLiteral("0xabc/header.json"), 1 << 20);
        ADD_FAILURE() << "no error";
    } catch (const tvmcore::SyncError &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("s3cr3t")));
        EXPECT_FALSE(e.message().contains(QStringLiteral("ada")));
    }
    EXPECT_TRUE(refusing.lastRequest().contains("Authorization: Basic " +
                                                QByteArray("ada:s3cr3t-Pass").toBase64()));
    EXPECT_TRUE(refusing.lastRequest().startsWith("GET /dav/0xabc/header.json HTTP/1.1"));

    // Nothing listens here.
    CannedHttpServer *gone = new CannedHttpServer({});
    const QString closed = gone->url();
    delete gone;
    try {
        tvmcore::SyncTransport::open(closed)->read(QStringLiteral("x"), 10);
        ADD_FAILURE() << "no error";
    } catch (const tvmcore::SyncError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The server could not be reached."));
    }
}

// Plain http: would hand the server's login and everything stored to anyone
// on the way: refused with a sentence except on this computer's loopback.
struct Address {
    const char *name;
    QString url;
    bool allowed;
};

class ServerAddresses : public ::testing::TestWithParam<Address> {};

TEST_P(ServerAddresses, PlainHttpOnlyOnLoopback) {
    QString error;
    try {
        tvmcore::ServerUrl::check(GetParam().url);
    } catch (const tvmcore::SyncError &e) {
        error = e.message();
    }
    if (GetParam().allowed)
        EXPECT_EQ(error, QString());
    else
        EXPECT_EQ(error, QStringLiteral("A server address must start with https:; plain http: is "
                                        "refused (except for 127.0.0.1 or ::1 on this computer) "
                                        "because anyone on the network could read the user name "
                                        "and password and change what is stored."));
}

INSTANTIATE_TEST_SUITE_P(
    WebDav, ServerAddresses,
    ::testing::Values(
        Address{"https", QStringLiteral("https://dav.example.org/sync/"), true},
        Address{"httpsWithLogin", QStringLiteral("https://ada:pw@dav.example.org/sync/"), true},
        Address{"loopbackHttp", QStringLiteral("http://127.0.0.1:8080/dav/"), true},
        Address{"loopbackHttpWithLogin", QStringLiteral("http://ada:pw@127.0.0.1:8080/"), true},
        Address{"loopbackHttpIpv6", QStringLiteral("http://[::1]:8080/"), true},
        Address{"plainHttp", QStringLiteral("http://dav.example.org/sync/"), false},
        Address{"plainHttpWithLogin", QStringLiteral("http://ada:pw@dav.example.org/"), false},
        Address{"plainHttpOnTheLan", QStringLiteral("http://192.168.1.20/dav/"), false},
        // A name can resolve anywhere; only the addresses themselves count.
        Address{"plainHttpLocalhostName", QStringLiteral("http://localhost:8080/"), false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace synctest::test_sync_webdav
