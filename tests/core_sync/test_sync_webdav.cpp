// A WebDAV server that answers badly: each answer is that server's error
// with a sentence, never a crash, and the address's password shows nowhere.

#include "SyncTest.h"

#include "CannedHttpServer.h"
#include "LimitedChild.h"

#include "net/TransferGuard.h"
#include "sync/BoundedRun.h"
#include "sync/ServerUrl.h"
#include "sync/SyncError.h"
#include "sync/SyncTransport.h"

#include <chrono>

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

// --- hostile listings, each read in a child process with little room

struct HostileListing {
    const char *name;
    std::function<QByteArray()> body;
    QString error;
};

class HostileListings : public ::testing::TestWithParam<HostileListing> {};

QByteArray multiStatus(const QByteArray &body) {
    return "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray nested(int depth) {
    return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">" +
           QByteArray("<D:a>").repeated(depth) + QByteArray("</D:a>").repeated(depth) +
           "</D:multistatus>";
}

TEST_P(HostileListings, FailAsThatServersErrorWithinTheirRoom) {
    CannedHttpServer server(multiStatus(GetParam().body()));
    const QString url = server.url();
    const tvmtest::ChildOutcome outcome =
        tvmtest::runLimited(qint64(512) << 20, [&] {
            try {
                tvmcore::SyncTransport::open(url)->list(QStringLiteral("0xabc/log"));
            } catch (const tvmcore::SyncError &e) {
                return e.message().toUtf8();
            }
            return QByteArray("listed");
        });
    RecordProperty("peakKiB", int(outcome.peakKiB));
    ASSERT_TRUE(outcome.finished) << "the child died (status " << outcome.status
                                  << "): it used more than its room";
    EXPECT_EQ(QString::fromUtf8(outcome.text), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    WebDav, HostileListings,
    ::testing::Values(
        // 9,000,000 nested elements in 63 MB: once 1.7 GB and 16 s.
        HostileListing{"NineMillionNestedElements", [] { return nested(4'500'000); },
                       QStringLiteral("The server's listing is larger than 4 MiB.")},
        HostileListing{"SixtyFiveLevels", [] { return nested(64); },
                       QStringLiteral("The server's listing could not be read.")},
        HostileListing{"JustAbove4MiB",
                       [] {
                           return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">" +
                                  QByteArray("<D:response><D:href>/dav/0xabc/log/x</D:href>"
                                             "</D:response>")
                                      .repeated((4 << 20) / 50) +
                                  "</D:multistatus>";
                       },
                       QStringLiteral("The server's listing is larger than 4 MiB.")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WebDav, SixtyFourLevelsAreStillAListing) {
    CannedHttpServer server(multiStatus(
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>" +
        QByteArray("<D:a>").repeated(61) + "<D:href>/dav/0xabc/log/r1</D:href>" +
        QByteArray("</D:a>").repeated(61) + "</D:response></D:multistatus>"));
    EXPECT_EQ(tvmcore::SyncTransport::open(server.url())->list(QStringLiteral("0xabc/log")),
              QStringList{QStringLiteral("r1")});
}

// A server that sends a head announcing `announced` bytes and then one byte
// every 100 ms, for at most ten seconds; it notes when its client hung up.
class TricklingServer {
public:
    explicit TricklingServer(int announced) : _announced(announced) {
        _socket = tvmtest::listenOnLoopback(_port);
        _thread = std::thread([this] { serve(); });
    }
    ~TricklingServer() {
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        _thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/dav/").arg(_port); }
    // When the client went away; empty while it has not.
    std::optional<std::chrono::steady_clock::time_point> hungUp() const {
        const std::lock_guard lock(_mutex);
        return _hungUp;
    }

private:
    void serve() {
        const int client = ::accept(_socket, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        QByteArray request;
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: " +
                                QByteArray::number(_announced) + "\r\n\r\n";
        ::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            char probe;
            // A closed connection reads as its end, or fails to take a byte.
            if (::recv(client, &probe, 1, MSG_DONTWAIT) == 0 ||
                ::send(client, "x", 1, MSG_NOSIGNAL) != 1) {
                const std::lock_guard lock(_mutex);
                _hungUp = std::chrono::steady_clock::now();
                break;
            }
        }
        ::close(client);
    }

    int _announced;
    int _socket = -1;
    quint16 _port = 0;
    mutable std::mutex _mutex;
    std::optional<std::chrono::steady_clock::time_point> _hungUp;
    std::thread _thread;
};

class Deadlines : public ::testing::Test {
protected:
    void TearDown() override { tvmcore::TransferGuard::setRule(_saved); }
    tvmcore::TransferGuard::Rule _saved = tvmcore::TransferGuard::rule();
};

TEST_F(Deadlines, ATricklingServerIsCutAtItsDeadline) {
    // One second, and the announced kilobyte at a kilobyte a second.
    tvmcore::TransferGuard::setRule({.base = std::chrono::seconds(1), .bytesPerSecond = 1024});
    TricklingServer server(1024);
    const auto start = std::chrono::steady_clock::now();
    try {
        tvmcore::SyncTransport::open(server.url())->read(QStringLiteral("0xabc/file"), 1 << 20);
        ADD_FAILURE() << "no error";
    } catch (const tvmcore::SyncError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The server did not answer in time."));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(4000));
}

TEST_F(Deadlines, ARequestWhoseCallerGaveUpStopsWithinASecond) {
    tvmcore::TransferGuard::setRule({.base = std::chrono::seconds(60), .bytesPerSecond = 1024});
    TricklingServer server(1 << 20);
    const QString url = server.url();
    const auto gaveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    {
        tvmcore::BoundedRun<std::optional<QByteArray>> run(
            [url] { return tvmcore::SyncTransport::open(url)->read(QStringLiteral("f"), 1 << 20); });
        EXPECT_THROW(run.wait(gaveUp), tvmcore::SyncError);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!server.hungUp() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(server.hungUp()) << "the request outlived its caller";
    EXPECT_LT(*server.hungUp() - gaveUp, std::chrono::milliseconds(1500));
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
