// The streamed download against a loopback server: digest and file of a
// body, the answers that must fail (and leave no file), cancel and time-out.
#include "LoopbackHttpServer.h"

#include "helpers/DownloadCancelled.h"
#include "helpers/DownloadFile.h"
#include "helpers/HttpStatusCode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_file_download {

namespace {

// What a finished download left behind. The digest is set on success and failure otherwise, and
// both count only once done is true.
struct Outcome {
    bool done = false;
    QByteArray digest;
    std::exception_ptr failure;
};

// Both parameters are taken by value: the coroutine outlives the call that starts it, so its frame
// has to own the inner task and a share of the outcome.
QCoro::Task<void> collect(QCoro::Task<FileDownload> download, std::shared_ptr<Outcome> outcome) {
    try {
        const FileDownload result = co_await download;
        outcome->digest = result.digest;
    } catch (...) {
        // Kept as a pointer to the exception, so that failureText() and failedWith() can each
        // throw it again and look at its text or its type.
        outcome->failure = std::current_exception();
    }
    // Set last, after the digest or the failure, because the tests poll this flag and then read
    // the others.
    outcome->done = true;
}

// An empty text stands for no failure, so comparing with QString() checks for success and prints
// the message when there was one.
QString failureText(const Outcome &outcome) {
    if (!outcome.failure)
        return {};
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Matches as a catch clause does, so an exception of a class derived from E counts too. A test
// that must tell a class from its subclass has to ask about both.
template <typename E> bool failedWith(const Outcome &outcome) {
    if (!outcome.failure)
        return false;
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

class FileDownloadTest : public QObject {
    Q_OBJECT

    LoopbackHttpServer *_server = nullptr;
    QNetworkAccessManager *_network = nullptr;
    QTemporaryDir *_dir = nullptr;

    QString destination() const { return _dir->filePath(QStringLiteral("installer.bin")); }

    // Runs the download up to its first suspension and returns. The caller then waits on done with
    // a QTRY macro, which keeps the event loop turning for the client and the server alike.
    std::shared_ptr<Outcome> start(const QString &path, DownloadOptions options = {}) {
        auto outcome = std::make_shared<Outcome>();
        collect(downloadFile(*_network, _server->url(path), destination(), std::move(options)),
                outcome);
        return outcome;
    }

    // Nothing of a failed download may stay: neither the file nor a temporary one.
    void verifyNothingLeft() {
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

private Q_SLOTS:
    // Each test gets its own server and folder, so requests() and the folder listing show nothing
    // of an earlier test.
    void init() {
        _server = new LoopbackHttpServer;
        _network = new QNetworkAccessManager;
        _dir = new QTemporaryDir;
        QVERIFY(_dir->isValid());
    }
    // The network manager goes first, taking its replies with it while the server and the folder
    // still exist.
    void cleanup() {
        delete _network;
        delete _server;
        delete _dir;
    }

    void knownBodyGivesItsDigest() {
        _server->serve(QStringLiteral("/abc"), {LoopbackHttpServer::ok("abc")});
        auto outcome = start(QStringLiteral("/abc"));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(failureText(*outcome), QString());
        QCOMPARE(outcome->digest.toHex(),
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // Exactly one request: a second attempt or a probe before the download would show here.
        QCOMPARE(_server->requests(), QStringList{QStringLiteral("GET /abc HTTP/1.1")});
    }

    void bodyInChunksIsStreamedToDisk() {
        // The second half is sent only once the first has been taken, so the
        // body surely arrives in two chunks.
        QByteArray body;
        // Running numbers make the text differ from place to place, so a chunk that is lost,
        // repeated or written out of order changes the comparison. The cut to 200000 bytes makes
        // the first 100000 exactly half.
        for (int i = 0; body.size() < 200000; ++i)
            body += QByteArray::number(i) + ',';
        body.truncate(200000);
        const QByteArray first = body.left(100000);
        _server->serve(QStringLiteral("/chunks"),
                       {LoopbackHttpServer::partial(body.size(), first), true});
        QList<double> fractions;
        DownloadOptions options;
        options.progress = [&fractions](double fraction) { fractions << fraction; };
        auto outcome = start(QStringLiteral("/chunks"), std::move(options));
        // Before the first report the index is -1, for which value() gives 0.0 instead of failing,
        // so the polling can start on an empty list. The wait ends at 100000 / 200000 = 0.5.
        QTRY_COMPARE(fractions.value(fractions.size() - 1), 0.5);
        // The rest starts at byte 100000, which completes the announced length, and the connection
        // closes after it.
        _server->finishOpenAnswers(body.mid(first.size()));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(failureText(*outcome), QString());
        QCOMPARE(outcome->digest, QCryptographicHash::hash(body, QCryptographicHash::Sha256));
        QFile written(destination());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll() == body);
        // At least the 0.5 awaited above and the final 1.0; how many reports come between them
        // depends on how the network splits the bytes.
        QVERIFY(fractions.size() >= 2);
        QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));
        QCOMPARE(fractions.last(), 1.0);
    }

    void refusedAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("isStatus");

        QTest::newRow("404") << QByteArray(
                                    "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found")
                             << QStringLiteral("unexpected status code 404") << true;
        QTest::newRow("404 without body")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            << QStringLiteral("unexpected status code 404") << true;
        QTest::newRow("500") << QByteArray("HTTP/1.1 500 Internal Server Error\r\n"
                                           "Content-Length: 4\r\n\r\noops")
                             << QStringLiteral("unexpected status code 500") << true;
        // A partial answer is a success by its status class, yet its three bytes would be taken
        // for the whole file, so just a 200 will do.
        QTest::newRow("206 is not the whole file")
            << QByteArray("HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\nabc")
            << QStringLiteral("unexpected status code 206") << true;
        // The status is fine here and the missing header is the failure, hence false in the last
        // column: the exception must not be an HttpStatusCode.
        QTest::newRow("missing content length")
            << LoopbackHttpServer::ok("a body of unknown length", false)
            << QStringLiteral("download does not have a content length") << false;
    }
    void refusedAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        QFETCH(bool, isStatus);
        _server->serve(QStringLiteral("/file"), {answer});
        auto outcome = start(QStringLiteral("/file"));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(failureText(*outcome), error);
        QCOMPARE(failedWith<HttpStatusCode>(*outcome), isStatus);
        verifyNothingLeft();
    }

    // The server announces 1000 bytes, sends 100 and hangs up, because keepOpen is left false.
    void bodyCutShortFails() {
        _server->serve(QStringLiteral("/short"),
                       {LoopbackHttpServer::partial(1000, QByteArray(100, 'x'))});
        auto outcome = start(QStringLiteral("/short"));
        QTRY_VERIFY(outcome->done);
        QVERIFY(failedWith<DownloadError>(*outcome));
        // A lost connection must not pass for the user's own cancel.
        QVERIFY(!failedWith<DownloadCancelled>(*outcome));
        verifyNothingLeft();
    }

    void cancelStopsAtOnceAndKeepsNothing() {
        // The server stalls after a tenth of the body: the cancel must not
        // wait for a next chunk that never comes.
        _server->serve(QStringLiteral("/stall"),
                       {LoopbackHttpServer::partial(1000, QByteArray(100, 'x')), true});
        std::stop_source cancel;
        QList<double> fractions;
        DownloadOptions options;
        options.cancel = cancel.get_token();
        options.progress = [&fractions](double fraction) { fractions << fraction; };
        auto outcome = start(QStringLiteral("/stall"), std::move(options));
        // 100 of 1000 bytes give 0.1, which proves that the transfer is under way before the
        // cancel is requested.
        QTRY_COMPARE(fractions.value(fractions.size() - 1), 0.1);
        QVERIFY(!outcome->done);
        cancel.request_stop();
        QTRY_VERIFY(outcome->done);
        QVERIFY(failedWith<DownloadCancelled>(*outcome));
        verifyNothingLeft();
    }

    // The stop is requested before start(), so the task has to fail without suspending.
    void cancelledBeforeStartSendsNothing() {
        std::stop_source cancel;
        cancel.request_stop();
        DownloadOptions options;
        options.cancel = cancel.get_token();
        auto outcome = start(QStringLiteral("/never"), std::move(options));
        // A plain check with no waiting: the event loop has not run since start().
        QVERIFY(outcome->done);
        QVERIFY(failedWith<DownloadCancelled>(*outcome));
        // Gives a request that was sent by mistake the chance to reach the server and be listed.
        QCoreApplication::processEvents();
        QCOMPARE(_server->requests(), QStringList());
    }

    // The same stall as in the cancel test, but nobody cancels: 200 ms without a byte have to end
    // it.
    void stalledTransferTimesOut() {
        _server->serve(QStringLiteral("/stall"),
                       {LoopbackHttpServer::partial(1000, QByteArray(100, 'x')), true});
        DownloadOptions options;
        options.transferTimeout = std::chrono::milliseconds(200);
        auto outcome = start(QStringLiteral("/stall"), std::move(options));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(failureText(*outcome), QStringLiteral("the download timed out"));
        // Both ways of stopping a stalled transfer abort it, so the time-out is checked not to be
        // reported as a cancel.
        QVERIFY(!failedWith<DownloadCancelled>(*outcome));
        verifyNothingLeft();
    }
};

TVM_TEST_MAIN(FileDownloadTest)

} // namespace tst_file_download
#include "tst_file_download.moc"
