// A WebDAV server that answers badly: each answer is that server's error
// with a sentence, never a crash, and the address's password shows nowhere.

#include "SyncTest.h"

#include "CannedHttpServer.h"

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

} // namespace
} // namespace synctest::test_sync_webdav
