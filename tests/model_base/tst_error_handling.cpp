// Uncaught errors: the text shown for a failure, the report and its member
// order, sending it to a loopback service, and what the handler does before
// and after the first screen.
#include "corelib_abi.h"
#include "ffi/CoreLibError.h"
#include "ffi/CoreLibInternalFault.h"
#include "ffi/CoreLibPanic.h"
#include "helpers/HttpStatusCode.h"
#include "helpers/NotRegularFile.h"
#include "model/Detached.h"
#include "model/build/BuildSettings.h"
#include "model/build/PackageData.h"
#include "model/device/DeviceData.h"
#include "model/errors/ErrorHandler.h"
#include "model/errors/ExceptionMessage.h"
#include "model/errors/NoDefaultSummary.h"

#include "LoopbackHttpServer.h"
#include "TaskProbe.h"
#include "fakes/FakeAppNavigator.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QTest>

#include <stdexcept>

#include "TestEntries.h"

Q_DECLARE_METATYPE(std::exception_ptr)

namespace tst_error_handling {

namespace {

const PackageInfo testPackage{QStringLiteral("Tolven Marrisca"), QStringLiteral("tolven-marrisca"),
                              QStringLiteral("0.1.0"), QStringLiteral("7")};

DeviceInfo testDevice() {
    return DeviceInfo({{QStringLiteral("name"), QStringLiteral("Debian GNU/Linux")},
                       {QStringLiteral("id"), QStringLiteral("debian")},
                       {QStringLiteral("idLike"), QStringList{QStringLiteral("debian")}},
                       {QStringLiteral("computerName"), QStringLiteral("desk-42")}});
}

QByteArray expectedApp() {
    return QByteArray(R"({"appName":"Tolven Marrisca","packageName":"tolven-marrisca",)"
                      R"("version":"0.1.0","buildNumber":"7","isReleaseBuild":)") +
           (BuildSettings::isReleaseBuild() ? "true" : "false") +
           ",\"isTestBuild\":" + (BuildSettings::isTestBuild() ? "true" : "false") + '}';
}

const QString kInternalSentence =
    QStringLiteral("Something went wrong inside the application. The details have been written to "
                   "the application log.");

// One handler with everything around it replaced.
struct Fixture {
    PackageData package;
    DeviceData device;
    FakeAppNavigator navigator;
    tvmtest::LoopbackHttpServer server;
    ErrorHandler handler;
    QStringList standardError;
    QList<int> exitCodes;
    QList<UncaughtException> kept;

    explicit Fixture(bool packageRead = true) {
        if (packageRead)
            package.initialize(testPackage);
        device.initialize(testDevice());
        handler.setSources(&package, &device);
        handler.setNavigator(&navigator);
        handler.setReportEndpoint(server.url());
        handler.setExit([this](int code) { exitCodes.append(code); });
        handler.setStandardError([this](const QString &text) { standardError.append(text); });
        handler.setKeeper([this](const UncaughtException &error) { kept.append(error); });
    }
};

QCoro::Task<int> failLater(QFuture<int> future) {
    const int value = co_await future;
    co_return value;
}

QCoro::Task<void> failLaterWithoutValue(QFuture<void> future) {
    co_await future;
}

} // namespace

class ErrorHandlingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exceptionMessages_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("core error")
            << std::make_exception_ptr(CoreLibError(QStringLiteral("Folder not found")))
            << QStringLiteral("Folder not found");
        QTest::newRow("core panic")
            << std::make_exception_ptr(CoreLibPanic(QStringLiteral("internal abort")))
            << QStringLiteral("internal abort");
        QTest::newRow("status") << std::make_exception_ptr(HttpStatusCode(201))
                                << QStringLiteral("unexpected status code 201");
        QTest::newRow("not a file")
            << std::make_exception_ptr(NotRegularFile()) << QStringLiteral("not a regular file");
        QTest::newRow("no default folder")
            << std::make_exception_ptr(NoDefaultSummary())
            << QStringLiteral("could not locate a default vault summary");
        QTest::newRow("any exception") << std::make_exception_ptr(std::runtime_error("disk full"))
                                       << QStringLiteral("disk full");
        QTest::newRow("not an exception class")
            << std::make_exception_ptr(42) << QStringLiteral("Unknown error");
        // Internal faults: one general sentence, never the diagnostics.
        QTest::newRow("fault inside the core")
            << std::make_exception_ptr(CoreLibPanic(QStringLiteral(CORELIB_INTERNAL_FAULT)))
            << kInternalSentence;
        QTest::newRow("synchronous dispatch abort")
            << std::make_exception_ptr(CoreLibInternalFault("EXECUTE_SYNC_ABORT bad #0 f()"))
            << kInternalSentence;
        QTest::newRow("reply without an error decoder")
            << std::make_exception_ptr(CoreLibInternalFault(
                   "An error reply arrived for a call that has no error decoder: [1, 0]"))
            << kInternalSentence;
    }

    void anInternalFaultsReportKeepsItsDetails() {
        Fixture fixture;
        const auto fault = std::make_exception_ptr(
            CoreLibInternalFault("EXECUTE_SYNC_ABORT bad value #0 CoreLibExecutor"));
        QCOMPARE(getExceptionDetails(fault),
                 QStringLiteral("EXECUTE_SYNC_ABORT bad value #0 CoreLibExecutor"));
        auto handled = tvmtest::probe(fixture.handler.onError(fault, std::nullopt));
        QTRY_VERIFY(handled->done);
        QCOMPARE(fixture.kept.size(), 1);
        QCOMPARE(fixture.kept[0].report.value(QStringLiteral("message")).toString(),
                 QStringLiteral("EXECUTE_SYNC_ABORT bad value #0 CoreLibExecutor"));
    }

    void exceptionMessages() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, message);
        QCOMPARE(getExceptionMessage(error), message);
    }

    void packageInformationIsReadOnce() {
        PackageData package;
        QVERIFY_THROWS_EXCEPTION(SetOnceError, package.packageInfo());
        package.initialize();
        QCOMPARE(package.packageInfo().version, BuildSettings::version());
        QCOMPARE(package.packageInfo().buildNumber, BuildSettings::buildNumber());
        QVERIFY_THROWS_EXCEPTION(SetOnceError, package.initialize());

        // The report needs it: without it there is no report.
        Fixture unread(false);
        QVERIFY_THROWS_EXCEPTION(SetOnceError, unread.handler.generateReport({}));
    }

    void reportMembersInOrder_data() {
        QTest::addColumn<std::optional<QString>>("stack");
        QTest::addColumn<bool>("logTailFails");
        QTest::addColumn<QByteArray>("stackAndLogs");
        QTest::newRow("no stack, mixed log lines")
            << std::optional<QString>() << false
            << QByteArray(R"("stack":null,"logs":[{"level":"info"},null,42,null,null])");
        QTest::newRow("stack, log tail unavailable")
            << std::optional<QString>(QStringLiteral("#0 main")) << true
            << QByteArray("\"stack\":\"#0 main\",\"logs\":[]");
    }

    void reportMembersInOrder() {
        QFETCH(std::optional<QString>, stack);
        QFETCH(bool, logTailFails);
        QFETCH(QByteArray, stackAndLogs);
        Fixture fixture;
        fixture.handler.setLogTail([logTailFails]() -> QStringList {
            if (logTailFails)
                throw CoreLibError(QStringLiteral("no application object"));
            return {QStringLiteral(R"({"level":"info"})"), QStringLiteral("not json"),
                    QStringLiteral("42"), QString(), QStringLiteral("1,2")};
        });

        const OrderedJson report = fixture.handler.generateReport(
            {ErrorInfo::frameworkKind, QStringLiteral("boom"), stack});

        // The device description without the computer's name nor identifying keys.
        QCOMPARE(
            report.toJson(),
            QByteArray(R"({"kind":"Framework","message":"boom","app":)") + expectedApp() +
                R"(,"device":{"platform":"linux","name":"Debian GNU/Linux","idLike":["debian"]},)" +
                stackAndLogs + '}');
    }

    void sendReport_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("ok") << 200 << QString();
        QTest::newRow("created") << 201 << QStringLiteral("unexpected status code 201");
        QTest::newRow("server error") << 500 << QStringLiteral("unexpected status code 500");
    }

    void sendReport() {
        QFETCH(int, status);
        QFETCH(QString, error);
        Fixture fixture;
        fixture.server.status = status;
        OrderedJson report =
            fixture.handler.generateReport({ErrorInfo::applicationKind, QStringLiteral("x"), {}});
        report.remove(QStringLiteral("logs")); // what the screen sends without log lines

        auto sent = tvmtest::probe(fixture.handler.sendReport(report));
        QTRY_VERIFY(sent->done);
        QCOMPARE(sent->error, error);

        QCOMPARE(fixture.server.requests.size(), 1);
        const auto &request = fixture.server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/error/report"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(request.body, report.toJson());
        QVERIFY(!request.body.contains("\"logs\""));
    }

    void sendReportGivesUpWhenNoAnswerComes() {
        Fixture fixture;
        fixture.server.answer = false;
        fixture.handler.setTransferTimeout(std::chrono::milliseconds(100));
        auto sent = tvmtest::probe(fixture.handler.sendReport(OrderedJson::object()));
        QTRY_VERIFY(sent->done);
        QCOMPARE(sent->error, QStringLiteral("The error report service did not answer in time."));
    }

    void sendReportOnlyToAConfiguredSecureEndpoint_data() {
        QTest::addColumn<QUrl>("endpoint");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QUrl()
                              << QStringLiteral("Error reports cannot be sent from this build.");
        QTest::newRow("plain http")
            << QUrl(QStringLiteral("http://reports.example.com"))
            << QStringLiteral("The error report address of this build is not a secure address.");
        QTest::newRow("other scheme")
            << QUrl(QStringLiteral("ftp://127.0.0.1"))
            << QStringLiteral("The error report address of this build is not a secure address.");
    }

    void sendReportOnlyToAConfiguredSecureEndpoint() {
        QFETCH(QUrl, endpoint);
        QFETCH(QString, error);
        Fixture fixture;
        fixture.handler.setReportEndpoint(endpoint);
        auto sent = tvmtest::probe(fixture.handler.sendReport(OrderedJson::object()));
        QTRY_VERIFY(sent->done);
        QCOMPARE(sent->error, error);
    }

    void fatalBeforeTheFirstScreen_data() {
        QTest::addColumn<bool>("navigatorSet");
        QTest::addColumn<bool>("packageRead");
        QTest::addColumn<bool>("endpointSet");
        QTest::addColumn<int>("reportsSent");
        QTest::newRow("report sent") << true << true << true << 1;
        QTest::newRow("no navigator yet") << false << true << true << 1;
        QTest::newRow("package not read") << true << false << true << 0;
        QTest::newRow("no endpoint") << true << true << false << 0;
    }

    void fatalBeforeTheFirstScreen() {
        QFETCH(bool, navigatorSet);
        QFETCH(bool, packageRead);
        QFETCH(bool, endpointSet);
        QFETCH(int, reportsSent);
        Fixture fixture(packageRead);
        fixture.navigator.isReady = false;
        if (!navigatorSet)
            fixture.handler.setNavigator(nullptr);
        if (!endpointSet)
            fixture.handler.setReportEndpoint(QUrl());

        auto handled = tvmtest::probe(
            fixture.handler.onErrorDetails(QStringLiteral("layout failed"), std::nullopt));
        QTRY_VERIFY(handled->done);

        QCOMPARE(fixture.exitCodes, QList<int>{1});
        QCOMPARE(fixture.standardError.value(0), QStringLiteral("Framework error: layout failed"));
        QCOMPARE(fixture.server.requests.size(), reportsSent);
        if (reportsSent)
            QVERIFY(fixture.server.requests.first().body.startsWith(
                R"({"kind":"Framework","message":"layout failed","app":)"));
        QVERIFY(fixture.kept.isEmpty());
        QVERIFY(fixture.navigator.visited.isEmpty());
    }

    void afterTheFirstScreenTheErrorScreenShowsTheLastError() {
        Fixture fixture;
        auto first = tvmtest::probe(fixture.handler.onError(
            std::make_exception_ptr(CoreLibError(QStringLiteral("The account is locked"))),
            std::nullopt));
        auto second = tvmtest::probe(fixture.handler.onError(
            std::make_exception_ptr(std::runtime_error("second")), QStringLiteral("#1 f")));
        QTRY_VERIFY(first->done && second->done);

        QCOMPARE(fixture.navigator.visited,
                 (QStringList{ErrorHandler::errorRoute, ErrorHandler::errorRoute}));
        QCOMPARE(fixture.kept.size(), 2);
        QCOMPARE(fixture.kept[0].info.message, QStringLiteral("The account is locked"));
        QCOMPARE(fixture.kept[1].info.kind, ErrorInfo::applicationKind);
        QCOMPARE(fixture.kept[1].report.value(QStringLiteral("stack")).toString(),
                 QStringLiteral("#1 f"));
        QVERIFY(fixture.exitCodes.isEmpty());
        QVERIFY(fixture.server.requests.isEmpty());
    }

    void anErrorWhileShowingTheErrorScreenDoesNotLoop() {
        Fixture fixture;
        // Showing the error screen fails, and reports that failure again.
        fixture.navigator.onGo = [&fixture](const QString &) {
            fixture.handler.onError(std::make_exception_ptr(std::runtime_error("screen broke")),
                                    std::nullopt);
            throw std::runtime_error("navigation failed");
        };
        auto handled = tvmtest::probe(fixture.handler.onError(
            std::make_exception_ptr(std::runtime_error("first")), std::nullopt));
        QTRY_VERIFY(handled->done);

        QCOMPARE(fixture.navigator.visited.size(), 1);
        QCOMPARE(fixture.kept.size(), 1);
        QVERIFY(fixture.standardError.contains(QStringLiteral("Application error: screen broke")));
        QVERIFY(fixture.standardError.contains(
            QStringLiteral("The error screen could not be shown: navigation failed")));

        // Once handled, the next error is shown again.
        fixture.navigator.onGo = nullptr;
        auto next = tvmtest::probe(fixture.handler.onError(
            std::make_exception_ptr(std::runtime_error("next")), std::nullopt));
        QTRY_VERIFY(next->done);
        QCOMPARE(fixture.navigator.visited.size(), 2);
        QCOMPARE(fixture.kept.last().info.message, QStringLiteral("next"));
    }

    void detachedTaskFailuresReachTheHandler() {
        Fixture fixture;
        ErrorHandler &global = ErrorHandler::instance();
        global.setSources(&fixture.package, &fixture.device);
        global.setNavigator(&fixture.navigator);
        global.setKeeper(
            [&fixture](const UncaughtException &error) { fixture.kept.append(error); });

        QPromise<int> failing, succeeding;
        QPromise<void> failingWithoutValue;
        failing.start();
        succeeding.start();
        failingWithoutValue.start();
        detached(failLater(failing.future()), QStringLiteral("test task"));
        detached(failLater(succeeding.future()), QStringLiteral("test task"));
        detached(failLaterWithoutValue(failingWithoutValue.future()), QStringLiteral("test task"));
        succeeding.addResult(1);
        succeeding.finish();
        failing.setException(std::make_exception_ptr(CoreLibError(QStringLiteral("sync failed"))));
        failing.finish();
        failingWithoutValue.setException(
            std::make_exception_ptr(std::runtime_error("listen failed")));
        failingWithoutValue.finish();

        QTRY_COMPARE(fixture.kept.size(), 2);
        QCOMPARE(fixture.kept[0].info.message, QStringLiteral("sync failed"));
        QCOMPARE(fixture.kept[1].info.message, QStringLiteral("listen failed"));

        global.setNavigator(nullptr);
        global.setKeeper(nullptr);
        global.setSources(&PackageData::instance(), &DeviceData::instance());
    }
};

TVM_TEST_GUILESS_MAIN(ErrorHandlingTest)

} // namespace tst_error_handling
#include "tst_error_handling.moc"
