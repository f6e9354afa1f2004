// A WebDAV server that answers badly: each answer is that server's error
// with a sentence, never a crash, and the address's password shows nowhere.

#include "SyncTest.h"

#include "CannedHttpServer.h"
#include "LimitedChild.h"
#include "TimeScale.h"
#include "TricklingServer.h"

#include "net/TransferGuard.h"
#include "sync/BoundedRun.h"
#include "sync/RemoteFetch.h"
#include "sync/RemoteLayout.h"
#include "sync/ServerUrl.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"
#include "sync/SyncTransport.h"
#include "sync/WebDavTransport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>

namespace synctest::test_sync_webdav {
namespace {

using tvmtest::CannedHttpServer;

// One broken HTTP answer and the sentence it must turn into. The table below feeds these to a
// single test body, so a new failure needs only a new row.
struct BadAnswer {
    // Becomes the last part of the test's name, so it has to be unique in its table and made only
    // of letters, digits and underscores, as GoogleTest requires.
    const char *name;
    // The raw bytes the server sends, status line and headers included, so a row can also break
    // the framing, for instance by announcing more than it delivers.
    QByteArray answer;
    QString error;
};

class BadWebDavAnswers : public ::testing::TestWithParam<BadAnswer> {};

// Sends the same answer to a listing and to a file read, since both must report it in the same
// words. The transport is opened outside the helper, so a failure to open would fail the test
// rather than pass for the expected sentence.
TEST_P(BadWebDavAnswers, AreThatServersErrorWithASentence) {
    CannedHttpServer server(GetParam().answer);
    const auto transport = tvmcore::SyncTransport::open(server.url());
    // Turns a step's outcome into text that can be compared. Only a SyncError is caught; an
    // exception of another type escapes and fails the test.
    auto errorOf = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const tvmcore::SyncError &e) {
            return e.message();
        }
        // Empty means the step succeeded. Every row expects a sentence, so a bad answer that is
        // accepted shows up as a mismatch.
        return QString();
    };
    EXPECT_EQ(errorOf([&] { transport->list(QStringLiteral("0xabc/log")); }), GetParam().error);
    EXPECT_EQ(errorOf([&] { transport->read(QStringLiteral("0xabc/header.json"), 1 << 20); }),
              GetParam().error);
}

// The rows cover a failed status, a refused login, a redirect and a broken transfer. In the last,
// 5000 bytes are announced and 5 arrive, so the error must come from the missing bytes and not
// from parsing the fragment.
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

// Separates two outcomes that callers must not confuse: a listing that cannot be parsed throws,
// while a 404 is an ordinary answer meaning nothing is there.
TEST(WebDav, AGarbledListingIsAnErrorAndAMissingFileIsNone) {
    // The announced length, 9, is exactly the length of the body. The transfer is therefore
    // complete, and the error has to come from the XML reader rather than from the check for short
    // answers.
    CannedHttpServer garbage("HTTP/1.1 207 Multi-Status\r\nContent-Length: 9\r\n\r\n<a><b></a");
    try {
        tvmcore::SyncTransport::open(garbage.url())->list(QStringLiteral("0xabc/log"));
        ADD_FAILURE() << "no error";
    } catch (const tvmcore::SyncError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The server's listing could not be read."));
    }
    // A missing file reads as an empty optional and a missing folder lists as empty, both without
    // a throw.
    CannedHttpServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(tvmcore::SyncTransport::open(missing.url())
                     ->read(QStringLiteral("0xabc/header.json"), 1 << 20));
    EXPECT_TRUE(tvmcore::SyncTransport::open(missing.url())->list(QStringLiteral("x")).isEmpty());
}

// Checks both directions: the login must be absent from the error text, yet present in the
// request. Without the second half, a transport that simply dropped the login would pass.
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
    // Basic authentication sends the user name and password joined by a colon in Base64, so the
    // expected header is built from the same text that was put into the address.
    EXPECT_TRUE(refusing.lastRequest().contains("Authorization: Basic " +
                                                QByteArray("ada:s3cr3t-Pass").toBase64()));
    // The request line holds the path alone; the login from the address must not be repeated in
    // it. The path is the address's own /dav/ followed by the name asked for.
    EXPECT_TRUE(refusing.lastRequest().startsWith("GET /dav/0xabc/header.json HTTP/1.1"));

    // Nothing listens here.
    CannedHttpServer *gone = new CannedHttpServer({});
    // The address is taken while the server exists and used after it is deleted. That yields a
    // port that was valid a moment ago and now has no listener, without having to guess a free
    // number.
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
    // A function rather than the bytes themselves, so that a body of many megabytes is built when
    // its test runs and not held for every row from the moment the tests are registered.
    std::function<QByteArray()> body;
    QString error;
};

class HostileListings : public ::testing::TestWithParam<HostileListing> {};

// Wraps a body as a complete 207 answer with its true length. The transfer is then in order, and
// whatever error follows is about the listing's content or size.
QByteArray multiStatus(const QByteArray &body) {
    return "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Builds elements nested inside the root, which counts as a level itself: a depth of 64 gives 65
// levels.
QByteArray nested(int depth) {
    return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">" +
           QByteArray("<D:a>").repeated(depth) + QByteArray("</D:a>").repeated(depth) +
           "</D:multistatus>";
}

// The server and the hostile body stay in the parent process, while only the client's request and
// parse run in the child. The memory limit thus measures the reader, and a reader that exhausts it
// ends the child instead of the whole test program.
TEST_P(HostileListings, FailAsThatServersErrorWithinTheirRoom) {
    CannedHttpServer server(multiStatus(GetParam().body()));
    const QString url = server.url();
    QElapsedTimer clock;
    clock.start();
    // The child may use 512 MiB. Its result comes back as text: the error's sentence, or a marker
    // when the listing was accepted.
    const tvmtest::ChildOutcome outcome =
        tvmtest::runLimited(qint64(512) << 20, [&] {
            try {
                tvmcore::SyncTransport::open(url)->list(QStringLiteral("0xabc/log"));
            } catch (const tvmcore::SyncError &e) {
                return e.message().toUtf8();
            }
            // Matches none of the expected sentences, so a listing that gets through fails the
            // comparison below.
            return QByteArray("listed");
        });
    // Recorded before the assertions, so that the peak memory and time are in the report even when
    // the child did not finish.
    RecordProperty("peakKiB", int(outcome.peakKiB));
    RecordProperty("ms", int(clock.elapsed()));
    ASSERT_TRUE(outcome.finished) << outcome.failure();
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
        // 304 KB declaring an entity of 4,000 characters and naming it
        // 100,000 times: once 2.39 GB and 42 s.
        HostileListing{"ExpandingEntity",
                       [] {
                           // Small on the wire and huge once expanded: 100,000 references of 3
                           // bytes are 300 KB, but at 4,000 characters each they stand for 400
                           // million. A limit on the bytes received cannot catch this, so the
                           // refusal has to come before expansion.
                           return "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY e \"" +
                                  QByteArray(4000, 'e') +
                                  "\">]><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>" +
                                  QByteArray("&e;").repeated(100'000) +
                                  "</D:href></D:response></D:multistatus>";
                       },
                       QStringLiteral("The server's listing could not be read.")},
        // No listing needs a document type, however harmless.
        HostileListing{"AnyDocumentType",
                       [] {
                           // Apart from the document type this is a well-formed listing with one
                           // entry, so the document type alone must be what gets it refused.
                           return QByteArray("<?xml version=\"1.0\"?><!DOCTYPE m>"
                                             "<D:multistatus xmlns:D=\"DAV:\"><D:response>"
                                             "<D:href>/dav/0xabc/log/r1</D:href></D:response>"
                                             "</D:multistatus>");
                       },
                       QStringLiteral("The server's listing could not be read.")},
        // One element of 350,000 distinct attributes in 4 MB: once minutes
        // of a whole core, long after the sync had given up.
        HostileListing{"ThreeHundredFiftyThousandAttributes",
                       [] {
                           // Base 36 keeps the names distinct yet short, at most four digits for
                           // 350,000 of them. The body stays below 4 MiB, so the size limit does
                           // not apply and the reader itself has to refuse the element.
                           QByteArray attributes;
                           for (int i = 0; i < 350'000; ++i)
                               attributes += " a" + QByteArray::number(i, 36) + "=\"\"";
                           return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">"
                                  "<D:response" +
                                  attributes + "/></D:multistatus>";
                       },
                       QStringLiteral("The server's listing could not be read.")},
        HostileListing{"AStartTagOfAMegabyte",
                       [] {
                           // One attribute value of 1 MiB, well below the listing's size limit.
                           // The different sentence shows that a single tag is bounded separately
                           // from the whole.
                           return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">"
                                  "<D:response a=\"" +
                                  QByteArray(1 << 20, 'a') + "\"/></D:multistatus>";
                       },
                       QStringLiteral("The server's listing could not be read.")},
        HostileListing{"JustAbove4MiB",
                       [] {
                           // Each entry is 58 bytes, and 4,194,304 / 50 gives 83,886 of them:
                           // 4,865,388 bytes, over the limit of 4,194,304. The entries are valid,
                           // so only the size can be the reason for the refusal.
                           return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">" +
                                  QByteArray("<D:response><D:href>/dav/0xabc/log/x</D:href>"
                                             "</D:response>")
                                      .repeated((4 << 20) / 50) +
                                  "</D:multistatus>";
                       },
                       QStringLiteral("The server's listing is larger than 4 MiB.")}),
    [](const auto &info) { return std::string(info.param.name); });

// The accepting side of the depth limit, next to the refused 65 levels: the root, the response, 61
// wrappers and the href make 64. The name is expected without the folder's path, and it is found
// although the href is not a direct child of its response.
TEST(WebDav, SixtyFourLevelsAreStillAListing) {
    CannedHttpServer server(multiStatus(
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>" +
        QByteArray("<D:a>").repeated(61) + "<D:href>/dav/0xabc/log/r1</D:href>" +
        QByteArray("</D:a>").repeated(61) + "</D:response></D:multistatus>"));
    EXPECT_EQ(tvmcore::SyncTransport::open(server.url())->list(QStringLiteral("0xabc/log")),
              QStringList{QStringLiteral("r1")});
}

// Parsing can take long after the transfer is over, so the reader has to notice by itself that its
// caller is gone. The listing is handed to the parser directly, which keeps the network's own
// deadline out of the result.
TEST(WebDav, AListingWhoseSyncGaveUpIsNotReadOn) {
    const QString prefix = QStringLiteral("/dav/0xabc/log/");
    // Long and short: the parse stops at once, whatever the listing's shape.
    for (const int entries : {20'000, 10}) {
        const QByteArray listing =
            "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">" +
            QByteArray("<D:response><D:href>/dav/0xabc/log/x</D:href></D:response>")
                .repeated(entries) +
            "</D:multistatus>";
        // Parsed first without a caller that gave up, to prove that the listing is good and that
        // the error below is due to the flag alone. Equal names are counted one by one, not
        // merged.
        EXPECT_EQ(tvmcore::WebDavTransport::namesInListing(listing, prefix).size(), entries);
        // On the thread of a sync that has given up, as after its deadline.
        const tvmcore::TransferGuard::CallerScope caller(std::make_shared<std::atomic<bool>>(true));
        // The flag is already true when parsing starts. The listing of 10 entries matters here: a
        // reader that looked at the flag only every so many elements could reach its end without
        // noticing.
        try {
            tvmcore::WebDavTransport::namesInListing(listing, prefix);
            ADD_FAILURE() << "read to its end: " << entries;
        } catch (const tvmcore::SyncError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("The server did not answer in time."));
        }
    }
}

using tvmtest::TricklingServer;

// The transfer rule is shared by the whole program, so a test that shortens it must put it back or
// later tests would run under its deadline.
class Deadlines : public ::testing::Test {
protected:
    void TearDown() override { tvmcore::TransferGuard::setRule(_saved); }
    // Read when the fixture is constructed, before the test body can change the rule. GoogleTest
    // builds a new fixture for each test, so the value is fresh every time.
    tvmcore::TransferGuard::Rule _saved = tvmcore::TransferGuard::rule();
};

// A server that keeps sending a little defeats a timeout on silence; only a deadline for the whole
// transfer ends it. That deadline grows with the announced size: 1 s plus 1024 bytes at 1024 bytes
// a second makes 2 s.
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
    // Just below the 2 s deadline. A cut after the base second alone would fail here, which proves
    // that the announced size counts. This bound is not scaled, because a slow machine can only
    // make the wait longer.
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, tvmtest::scaled(std::chrono::milliseconds(4000)));
}

// The caller waits 300 ms, while the rule would allow the transfer 60 s plus 1024 s for its 1 MiB.
// Only the caller's giving up can therefore explain an early end of the request.
TEST_F(Deadlines, ARequestWhoseCallerGaveUpStopsWithinASecond) {
    tvmcore::TransferGuard::setRule({.base = std::chrono::seconds(60), .bytesPerSecond = 1024});
    TricklingServer server(1 << 20);
    const QString url = server.url();
    const auto gaveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    {
        // The address is captured by value, so the task does not depend on this function's
        // variables while it runs. The block ends the run object before the hang-up is awaited, as
        // when a real caller leaves.
        tvmcore::BoundedRun<std::optional<QByteArray>> run(
            [url] { return tvmcore::SyncTransport::open(url)->read(QStringLiteral("f"), 1 << 20); });
        EXPECT_THROW(run.wait(gaveUp), tvmcore::SyncError);
    }
    // The end is observed from the server's side, as the moment its connection closes. The wait is
    // longer than the bound checked below, so a late hang-up is reported with its time and not
    // just as missing.
    const auto deadline =
        std::chrono::steady_clock::now() + tvmtest::scaled(std::chrono::seconds(3));
    while (!server.hungUp() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(server.hungUp()) << "the request outlived its caller";
    // Measured from the moment the caller's patience ended, not from when this thread noticed, so
    // delays in the polling loop do not count against the request.
    EXPECT_LT(*server.hungUp() - gaveUp, tvmtest::scaled(std::chrono::milliseconds(1500)));
}

// A server that offers record after record of the largest size: one sync
// holds a bounded part of them and leaves the rest to the next.
TEST(RecordFetch, EndlessLargeRecordsAreReadInSteps) {
    QTemporaryDir root;
    const QString address = QStringLiteral("ada@example.org");
    const QString writer = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Each shaped as an account-wide record, its rest a hole in the file.
    QByteArray head = "TVMS" + QByteArray(1, char(tvmcore::SyncRecord::kFormatVersion)) +
                      QByteArray(1, '\0') + QByteArray(16, '\0');
    // Sequences start at 1 and have no gap, so nothing but the amount already held gives the fetch
    // a reason to stop early.
    for (uint64_t sequence = 1; sequence <= 24; ++sequence) {
        const QString path =
            root.filePath(tvmcore::RemoteLayout::record(address, writer, sequence));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The head is 4 + 1 + 1 + 16 = 22 bytes. It makes the file pass for a record; without it
        // the reading would end after the first one, as the next test shows.
        file.write(head);
        ASSERT_TRUE(file.resize(tvmcore::SyncRecord::kMaxBytes));
    }
    // The device asking is not the writer, and it has applied nothing yet, so the writer's log is
    // new to it from the first record on.
    const tvmcore::RemoteFetch fetch{.url = QUrl::fromLocalFile(root.path()).toString(),
                                     .address = address,
                                     .deviceId = QStringLiteral("fedcba9876543210fedcba9876543210"),
                                     .publicKey = QString(64, QLatin1Char('a')),
                                     .push = {},
                                     .applied = {},
                                     .tidyBefore = std::nullopt};
    // The expected 128 MiB in two records means 64 MiB each, so all 24 would need 1.5 GiB, twice
    // the 768 MiB allowed here. A fetch that held everything could not finish.
    const tvmtest::ChildOutcome outcome = tvmtest::runLimited(qint64(768) << 20, [&] {
        const tvmcore::RemoteFetch::Result result = fetch.run();
        qint64 held = 0;
        for (const tvmcore::RemoteFetch::Record &record : result.records)
            held += record.bytes.size();
        // The shift rounds down to whole MiB. The child reports a summary rather than the records,
        // which would otherwise have to be copied back to the parent.
        return QByteArray::number(qint64(result.records.size())) + " records, " +
               QByteArray::number(held >> 20) + " MiB";
    });
    RecordProperty("peakKiB", int(outcome.peakKiB));
    ASSERT_TRUE(outcome.finished) << outcome.failure();
    EXPECT_EQ(outcome.text.toStdString(), "2 records, 128 MiB");
}

// The files hold only the letter z, without the head of a record. The first is still handed over,
// and the two behind it are left unread, so one bad record costs one read and not the whole log.
TEST(RecordFetch, ALogIsReadNoFurtherThanARecordThatIsNone) {
    QTemporaryDir root;
    const QString address = QStringLiteral("ada@example.org");
    const QString writer = QStringLiteral("0123456789abcdef0123456789abcdef");
    for (uint64_t sequence = 1; sequence <= 3; ++sequence) {
        const QString path =
            root.filePath(tvmcore::RemoteLayout::record(address, writer, sequence));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1 << 20, 'z'));
    }
    const tvmcore::RemoteFetch fetch{.url = QUrl::fromLocalFile(root.path()).toString(),
                                     .address = address,
                                     .deviceId = QStringLiteral("fedcba9876543210fedcba9876543210"),
                                     .publicKey = QString(64, QLatin1Char('a')),
                                     .push = {},
                                     .applied = {},
                                     .tidyBefore = std::nullopt};
    const tvmcore::RemoteFetch::Result result = fetch.run();
    // An assertion that stops the test, because the next line takes the front element and that is
    // undefined for an empty list.
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_EQ(result.records.front().sequence, 1u);
}

// Plain http: would hand the server's login and everything stored to anyone
// on the way: refused with a sentence except on this computer's loopback.
struct Address {
    const char *name;
    QString url;
    bool allowed;
};

class ServerAddresses : public ::testing::TestWithParam<Address> {};

// The check reports a refusal by throwing and acceptance by returning, so an empty text stands for
// an accepted address. Comparing the text also catches an address that is refused for some other
// reason.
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

// The refused rows below the loopback ones mark the border: a host counts only when it is itself a
// loopback address, not when it is a name, a near miss, or an IPv6 form that wraps the IPv4 one. A
// login in the address changes nothing either way.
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
        Address{"plainHttpLocalhostName", QStringLiteral("http://localhost:8080/"), false},
        Address{"loopbackRange", QStringLiteral("http://ada:pw@127.8.9.10/dav/"), true},
        // Text shaped like a loopback address that is none goes to DNS.
        Address{"plainHttpNotAnAddress", QStringLiteral("http://u:pw@127.0.0.999/"), false},
        Address{"plainHttpTrailingDot", QStringLiteral("http://127.0.0.1./dav/"), false},
        Address{"plainHttpLookalikeName", QStringLiteral("http://127.0.0.1.nip.io/"), false},
        Address{"plainHttpMappedIpv4", QStringLiteral("http://[::ffff:127.0.0.1]/"), false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace synctest::test_sync_webdav
