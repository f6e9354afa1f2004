// Breach check against local lists: sorted hash files and range directories,
// and the sources that cannot be checked.
#include "BreachCheck.h"
#include "CoreAlgorithmError.h"

#include "AlgorithmTestSupport.h"
#include "CannedHttpServer.h"
#include "TimeScale.h"
#include "TricklingServer.h"
#include "net/TransferGuard.h"

#include <chrono>

#include <QUrl>

#include <sys/stat.h>

#include <QTemporaryDir>

namespace {

// Runs the breach lookup against local lists, range directories, a named pipe and HTTP servers
// with prepared answers. A lookup ends in true, false or a CoreAlgorithmError, and the tests keep
// the last two strictly apart, because false tells the caller that the password was not found.
// Fixture paths become file URLs here and reach the lookup through exists(), while the error tests
// catch the exception with errorOf() and compare its text. The deadline test also changes the
// process-wide transfer rule and has to put it back.
QString fileUrl(const QString &relative) {
    return QUrl::fromLocalFile(algotest::dataPath(relative)).toString();
}

bool exists(const QString &hash, const QString &relativeSource) {
    return BreachCheck::passwordHashExists(hash, fileUrl(relativeSource));
}

struct LookupCase {
    const char *hash; // or a password, hashed here when it is not 40 digits
    bool breached;
};

// Only the length decides: "password" has 8 characters and is hashed to lower-case digits, while a
// text of 40 characters is taken as a finished hash. A password of exactly 40 characters therefore
// cannot be used in these tables.
QString hashOf(const char *text) {
    const QString s = QString::fromLatin1(text);
    return s.size() == 40 ? s : algotest::sha1Hex(s);
}

class SortedLists : public testing::TestWithParam<LookupCase> {};

TEST_P(SortedLists, FindListedHashesWithAPositiveCount) {
    const QString hash = hashOf(GetParam().hash);
    // Both line formats, and the caller's lower-case hexadecimal as well as upper case.
    EXPECT_EQ(exists(hash, QStringLiteral("breach/sorted-counts.txt")), GetParam().breached);
    // One row holds the expected answer for both files, so a fixture entry changed in one list
    // usually needs the matching change in the other.
    EXPECT_EQ(exists(hash.toUpper(), QStringLiteral("breach/sorted-plain.txt")),
              GetParam().breached);
}

// The last row differs from the first listed hash only in its final digit, 8E instead of 8D, so a
// comparison that stops short of all 40 digits fails here.
INSTANTIATE_TEST_SUITE_P(
    Table, SortedLists,
    testing::Values(LookupCase{"password", true}, LookupCase{"letmein", true},
                    LookupCase{"breach-fixture-17", true}, LookupCase{"correct horse", false},
                    LookupCase{"hunter2", false}, // listed with a count of 0
                    // first and last lines, and just outside either end
                    LookupCase{"02427838A2FBBB43F9B7DEF3222C4207C026B08D", true},
                    LookupCase{"FFBEAC47A3BF731B6BC888368E617F7C37570483", true},
                    LookupCase{"0000000000000000000000000000000000000000", false},
                    LookupCase{"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", false},
                    LookupCase{"02427838A2FBBB43F9B7DEF3222C4207C026B08E", false}));

// A bisection with a wrong bound can miss a few positions and still find the others, so 300 known
// entries are looked up rather than a sample.
TEST(SortedLists, EveryFixtureEntryIsFoundByBisection) {
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(exists(algotest::sha1Hex(QStringLiteral("breach-fixture-%1").arg(n)),
                           QStringLiteral("breach/sorted-plain.txt")))
            << n;
}

class RangeDirectory : public testing::TestWithParam<LookupCase> {};

TEST_P(RangeDirectory, LooksUpTheSuffixInThePrefixFile) {
    EXPECT_EQ(exists(hashOf(GetParam().hash), QStringLiteral("breach/ranges")),
              GetParam().breached);
}

// The hash of "password" starts with 5BAA6, so the two negative rows open a range file that
// exists. The first has no matching suffix there; the second matches a line whose count says it
// was never seen.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeDirectory,
    testing::Values(LookupCase{"password", true}, LookupCase{"breach-fixture-0", true},
                    LookupCase{"5BAA600000000000000000000000000000000000", false},
                    // a padding line, count 0
                    LookupCase{"5BAA6468E75A5575BD6D90F1175B73E4F04724DC", false}));

struct UnavailableCase {
    const char *server; // nullptr: none configured
};

class UnavailableSources : public testing::TestWithParam<UnavailableCase> {};

TEST_P(UnavailableSources, FailInsteadOfAnsweringNotBreached) {
    // A null server leaves the optional without a value, which is a different input from an
    // optional that holds a text.
    std::optional<QString> server;
    if (GetParam().server)
        server = QString::fromUtf8(GetParam().server)
                     .replace(QStringLiteral("$DATA"), algotest::dataPath({}));
    // The result of the lookup is dropped on purpose: if it returned false instead of throwing,
    // errorOf() would give an empty message and the prefix check below would fail.
    const QString message = algotest::errorOf<CoreAlgorithmError>([&] {
        BreachCheck::passwordHashExists(algotest::sha1Hex(QStringLiteral("password")), server);
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("breach check service unavailable")))
        << GetParam().server << ": " << message.toStdString();
}

// Several rows are near misses of a working source: a file URL that names another host, a device
// instead of a regular file, and the good sorted list with a query added.
INSTANTIATE_TEST_SUITE_P(
    Table, UnavailableSources,
    testing::Values(UnavailableCase{nullptr}, UnavailableCase{""},
                    UnavailableCase{"https://127.0.0.1:1/range/"},
                    UnavailableCase{"http://localhost/list.txt"}, UnavailableCase{"list.txt"},
                    UnavailableCase{"file:///nonexistent/breach/list.txt"},
                    UnavailableCase{"file://fileserver/share/list.txt"},
                    UnavailableCase{"file:///dev/null"},
                    UnavailableCase{"file://$DATA/breach/sorted-plain.txt?x=1"},
                    // a directory without the range file of this prefix
                    UnavailableCase{"file://$DATA/breach"}));

// Opening a pipe for reading normally blocks until a writer appears, and none ever does here. A
// lookup that opened the path before checking its type would hang the test instead of failing it.
TEST(UnavailableSources, RefusesAPipeWithoutReadingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("list"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString message = algotest::errorOf<CoreAlgorithmError>([&] {
        BreachCheck::passwordHashExists(algotest::sha1Hex(QStringLiteral("x")),
                                        QUrl::fromLocalFile(fifo).toString());
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("breach check service unavailable")));
}

// The bad hashes are no digits, five digits, 40 characters that are not all hexadecimal, and 42
// digits. Both length and alphabet must be checked before the list is searched.
TEST(BreachErrors, MalformedHashOrListIsAClearError) {
    for (const char *bad : {"", "5BAA6", "ZZZZ61E4C9B93F3F0682250B6CF8331B7EE68FD8",
                            "5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8aa"}) {
        const QString message = algotest::errorOf<CoreAlgorithmError>([&] {
            BreachCheck::passwordHashExists(QString::fromLatin1(bad),
                                            fileUrl(QStringLiteral("breach/sorted-plain.txt")));
        });
        EXPECT_TRUE(message.contains(QStringLiteral("40 hexadecimal digits"))) << bad;
    }
    // The hash is well formed this time, so the error has to come from the content of the list.
    const QString message = algotest::errorOf<CoreAlgorithmError>([&] {
        exists(algotest::sha1Hex(QStringLiteral("password")),
               QStringLiteral("breach/malformed.txt"));
    });
    EXPECT_TRUE(message.contains(QStringLiteral("not a sorted list"))) << message.toStdString();
}

} // namespace

namespace {

// The length is computed from the body, so an answer built here is always complete; the truncated
// case below has to write its header by hand.
QByteArray rangeAnswer(const QByteArray &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

// The hash is cut into 5 digits that are sent and 35 that are compared locally. Both are upper
// case here, so the request can be checked byte for byte.
TEST(RangeService, OnlyThePrefixLeavesAndTheSuffixIsLookedUp) {
    const QString hash = algotest::sha1Hex(QStringLiteral("password")).toUpper();
    const QByteArray suffix = hash.mid(5).toLatin1();
    tvmtest::CannedHttpServer breached(
        rangeAnswer("0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n" + suffix + ":3861493\r\n"));
    // This base has no slash at its end, yet the request must read /range/ and then the prefix.
    // The padded case below uses a base that ends in one, so both forms have to work.
    const QString base = breached.url().replace(QStringLiteral("/dav/"), QStringLiteral("/range"));
    EXPECT_TRUE(BreachCheck::passwordHashExists(hash, base));
    EXPECT_TRUE(
        breached.lastRequest().startsWith("GET /range/" + hash.left(5).toLatin1() + " HTTP/1.1"));
    EXPECT_FALSE(breached.lastRequest().contains(suffix));

    // The suffix matches, but a count of 0 marks padding and must not be reported as a breach.
    tvmtest::CannedHttpServer padded(rangeAnswer(suffix + ":0\r\n"));
    const QString paddedBase = padded.url().replace(QStringLiteral("/dav/"), QStringLiteral("/"));
    EXPECT_FALSE(BreachCheck::passwordHashExists(hash, paddedBase));
}

struct BadRange {
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    QByteArray answer;
};

class BadRangeAnswers : public testing::TestWithParam<BadRange> {};

TEST_P(BadRangeAnswers, AreAnErrorNeverNotBreached) {
    tvmtest::CannedHttpServer server(GetParam().answer);
    const QString base = server.url().replace(QStringLiteral("/dav/"), QStringLiteral("/"));
    const QString message = algotest::errorOf<CoreAlgorithmError>([&] {
        BreachCheck::passwordHashExists(algotest::sha1Hex(QStringLiteral("password")), base);
    });
    // These answers fail at different stages, so only the presence of an error is required, not
    // its wording.
    EXPECT_FALSE(message.isEmpty());
}

// The cutShort row announces 900 bytes and delivers 2. Taking what arrived as the whole range
// would wrongly give "not found".
INSTANTIATE_TEST_SUITE_P(
    Table, BadRangeAnswers,
    testing::Values(BadRange{"serverError", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"},
                    BadRange{"notFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
                    BadRange{"garbage", rangeAnswer("<html>not a range</html>")},
                    BadRange{"cutShort", "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\nAB"},
                    BadRange{"redirect", "HTTP/1.1 302 Found\r\nLocation: http://x.example/\r\n"
                                         "Content-Length: 0\r\n\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

class RangeServiceDeadline : public testing::Test {
protected:
    // The rule is shared by the whole process. TearDown() runs even after a failed assertion, so
    // the short deadline does not leak into later tests.
    void TearDown() override { tvmcore::TransferGuard::setRule(_saved); }
    // Read while the fixture is constructed, which is before the test body replaces the rule.
    tvmcore::TransferGuard::Rule _saved = tvmcore::TransferGuard::rule();
};

// A server announcing the largest range file allowed and trickling it: the
// check ends at its fixed deadline, not after the minutes such a length
// would take at the rate allowed for large files.
TEST_F(RangeServiceDeadline, DoesNotGrowWithTheAnnouncedLength) {
    // 16 MiB at 32 KiB per second is 512 seconds. A deadline that grew with the announced length
    // would far exceed the bound checked below, while the one-second base stays well inside it.
    tvmcore::TransferGuard::setRule({.base = std::chrono::seconds(1), .bytesPerSecond = 32 * 1024});
    tvmtest::TricklingServer server(16 * 1024 * 1024);
    const auto start = std::chrono::steady_clock::now();
    const QString message = algotest::errorOf<CoreAlgorithmError>([&] {
        BreachCheck::passwordHashExists(algotest::sha1Hex(QStringLiteral("password")),
                                        server.url());
    });
    EXPECT_EQ(message, QStringLiteral("breach check service unavailable: the service did not "
                                      "answer in time"));
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              tvmtest::scaled(std::chrono::milliseconds(4000)));
}

} // namespace
