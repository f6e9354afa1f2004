// Uncaught errors: the text shown for a failure, the report and its member
// order, sending it to a loopback service, and what the handler does before
// and after the first screen.
#include "corelib_abi.h"
#include "ffi/CoreLibError.h"
#include "ffi/CoreLibInternalFault.h"
#include "ffi/CoreLibPanic.h"
#include "helpers/FileStorageError.h"
#include "helpers/HttpStatusCode.h"
#include "helpers/NotRegularFile.h"
#include "l10n/ActiveCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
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
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <stdexcept>

#include "TestEntries.h"

// Lets a test table hold exception pointers. The macro specialises a Qt template, so it has to
// stand outside the test's namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace tst_error_handling {

namespace {

// Fixed values, so that the text of a report can be compared byte for byte.
const PackageInfo testPackage{QStringLiteral("Tolven Marrisca"), QStringLiteral("tolven-marrisca"),
                              QStringLiteral("0.1.0"), QStringLiteral("7")};

// Includes an id and a computer name on purpose: both must be missing from the reports built from
// it.
DeviceInfo testDevice() {
    return DeviceInfo({{QStringLiteral("name"), QStringLiteral("Debian GNU/Linux")},
                       {QStringLiteral("id"), QStringLiteral("debian")},
                       {QStringLiteral("idLike"), QStringList{QStringLiteral("debian")}},
                       {QStringLiteral("computerName"), QStringLiteral("desk-42")}});
}

// The app member as a report should contain it. The two flags come from the build settings, since
// the same test runs in builds of different kinds.
QByteArray expectedApp() {
    return QByteArray(R"({"appName":"Tolven Marrisca","packageName":"tolven-marrisca",)"
                      R"("version":"0.1.0","buildNumber":"7","isReleaseBuild":)") +
           (BuildSettings::isReleaseBuild() ? "true" : "false") +
           ",\"isTestBuild\":" + (BuildSettings::isTestBuild() ? "true" : "false") + '}';
}

// Spelled out here, so a change of the wording shown for internal faults makes the tests fail.
const QString kInternalSentence =
    QStringLiteral("Something went wrong inside the application. The details have been written to "
                   "the application log.");

// One handler with everything around it replaced.
struct Fixture {
    // package, device and navigator come before handler, which is given pointers to them, so they
    // are destroyed after it.
    PackageData package;
    DeviceData device;
    FakeAppNavigator navigator;
    tvmtest::LoopbackHttpServer server;
    ErrorHandler handler;
    QStringList standardError;
    QList<int> exitCodes;
    QList<UncaughtException> kept;

    // With packageRead false the package information stays unset, as in a failure very early in
    // the start; asking for it then throws. The device is described either way.
    explicit Fixture(bool packageRead = true) {
        if (packageRead)
            package.initialize(testPackage);
        device.initialize(testDevice());
        handler.setSources(&package, &device);
        handler.setNavigator(&navigator);
        handler.setReportEndpoint(server.url());
        // Records the exit code and returns, since a real exit would end the test program.
        handler.setExit([this](int code) { exitCodes.append(code); });
        handler.setStandardError([this](const QString &text) { standardError.append(text); });
        // The keeper receives an error together with its finished report, which lets a case look
        // at both after the handler is done.
        handler.setKeeper([this](const UncaughtException &error) { kept.append(error); });
    }
};

// Suspends until the test settles the promise. An exception set on the future is rethrown at
// co_await and so becomes the failure of the task.
QCoro::Task<int> failLater(QFuture<int> future) {
    const int value = co_await future;
    co_return value;
}

// The variant without a value, because detached() has to report failures of both kinds of task.
QCoro::Task<void> failLaterWithoutValue(QFuture<void> future) {
    co_await future;
}

// Something a task reads from on both sides of a suspension.
class Source : public QObject {
public:
    // Counts how far a reader got: 1 before the suspension, 2 once it has resumed and read again.
    int reads = 0;
};

// Holds a plain reference across a suspension, during which the source may be destroyed. The guard
// is created while the source is certainly alive and is asked before the reference is used again.
QCoro::Task<int> readAround(Source &source, QFuture<int> reply) {
    const TaskGuard guard{&source};
    ++source.reads;
    const int value = co_await reply;
    // Has to stand between the resumption and the next read: it ends the task if the source is
    // gone, and without it the increment would write to freed memory.
    guard.check();
    ++source.reads;
    co_return value;
}

// Sets its flag when the frame that holds it ends, however it ends.
struct SetOnExit {
    // Shared with the test, which goes on reading the flag after the coroutine frame that held
    // this object is gone.
    std::shared_ptr<bool> flag;
    ~SetOnExit() { *flag = true; }
};

// The outer frame of a task that works for an owner.
QCoro::Task<void> workFor(QPointer<QObject> owner, Source &source, QFuture<int> reply,
                          std::shared_ptr<bool> finished, std::shared_ptr<bool> ended) {
    // The first local of the frame, so it is destroyed last and the flag is raised only when the
    // other locals are gone.
    const SetOnExit end{std::move(ended)};
    const int value = co_await readAround(source, reply);
    // The guard in the inner frame watches the source alone, so the outer one checks its owner
    // itself. The QPointer turns null when the owner is destroyed.
    if (!owner)
        co_return;
    *finished = value == 1;
}

// The process-wide handler for one test, pointed at its fixture.
class GlobalHandler {
public:
    // detached() reports to the process-wide handler, not to the fixture's own, so that one is
    // redirected here. Exit and standard error are not replaced, so the fixture's navigator has to
    // stay ready.
    explicit GlobalHandler(Fixture &fixture) {
        ErrorHandler &global = ErrorHandler::instance();
        global.setSources(&fixture.package, &fixture.device);
        global.setNavigator(&fixture.navigator);
        global.setKeeper(
            [&fixture](const UncaughtException &error) { fixture.kept.append(error); });
    }
    // Undoes the redirection. The object has to be declared after its fixture so that this runs
    // first; otherwise the process-wide handler would hold pointers into a destroyed fixture.
    ~GlobalHandler() {
        ErrorHandler &global = ErrorHandler::instance();
        global.setNavigator(nullptr);
        global.setKeeper(nullptr);
        global.setSources(&PackageData::instance(), &DeviceData::instance());
    }
};

} // namespace

class ErrorHandlingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The errors travel as exception pointers, so one table can hold unrelated types, even a
    // thrown integer.
    void exceptionMessages_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("core error")
            << std::make_exception_ptr(CoreLibError(QStringLiteral("Folder not found")))
            << QStringLiteral("Folder not found");
        // A panic with ordinary text shows that text. The same type carrying
        // CORELIB_INTERNAL_FAULT, further down, gets the general sentence, so for panics the text
        // decides and not the type.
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
        // Any standard exception without special treatment shows what its what() returns.
        QTest::newRow("any exception") << std::make_exception_ptr(std::runtime_error("disk full"))
                                       << QStringLiteral("disk full");
        // A thrown value that is no exception has no text to offer, so a fixed one is shown.
        QTest::newRow("not an exception class")
            << std::make_exception_ptr(42) << QStringLiteral("Unknown error");
        // Internal faults: one general sentence, never the diagnostics.
        QTest::newRow("fault inside the core")
            << std::make_exception_ptr(CoreLibPanic(QStringLiteral(CORELIB_INTERNAL_FAULT)))
            << kInternalSentence;
        // For this type the text does not matter: this row and the next differ in their
        // diagnostics and give the same sentence.
        QTest::newRow("synchronous dispatch abort")
            << std::make_exception_ptr(CoreLibInternalFault("EXECUTE_SYNC_ABORT bad #0 f()"))
            << kInternalSentence;
        QTest::newRow("reply without an error decoder")
            << std::make_exception_ptr(CoreLibInternalFault(
                   "An error reply arrived for a call that has no error decoder: [1, 0]"))
            << kInternalSentence;
    }

    // The counterpart to the general sentence: what the person does not see must still be in the
    // report, or the fault could not be traced.
    void anInternalFaultsReportKeepsItsDetails() {
        Fixture fixture;
        const auto fault = std::make_exception_ptr(
            CoreLibInternalFault("EXECUTE_SYNC_ABORT bad value #0 CoreLibExecutor"));
        QCOMPARE(getExceptionDetails(fault),
                 QStringLiteral("EXECUTE_SYNC_ABORT bad value #0 CoreLibExecutor"));
        auto handled = tvmtest::probe(fixture.handler.onError(fault, std::nullopt));
        QTRY_VERIFY(handled->done);
        QCOMPARE(fixture.kept.size(), 1);
        // The message member of a report is taken from the details and not from the sentence shown
        // on the screen.
        QCOMPARE(fixture.kept[0].report.value(QStringLiteral("message")).toString(),
                 QStringLiteral("EXECUTE_SYNC_ABORT bad value #0 CoreLibExecutor"));
    }

    void exceptionMessages() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, message);
        QCOMPARE(getExceptionMessage(error), message);
    }

    // The failures a person meets with servers and files read in the
    // window's language: the core library's fixed sentences and the
    // application's own file failures, the system's reason kept.
    void failuresReadInTheWindowsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        // Makes the error as it arrives from the core library: an English sentence in a
        // CoreLibError, with nothing but its text to recognise it by.
        const auto core = [](const char *sentence) {
            return std::make_exception_ptr(CoreLibError(QString::fromUtf8(sentence)));
        };
        // "No space" plays the part of the system's reason and has to reappear unchanged inside
        // the translated sentence.
        const auto file = [](FileStorageError::Kind kind) {
            return std::make_exception_ptr(FileStorageError(kind, QStringLiteral("No space")));
        };
        using Kind = FileStorageError::Kind;
        // The expected texts come from the catalogues themselves, so a corrected translation does
        // not break the table; what is tested is which message is picked and with what arguments.
        for (const char *code : {"fr", "ja", "ar"}) {
            const QString language = QString::fromLatin1(code);
            const std::unique_ptr<AppLocalizations> t = lookupAppLocalizations(language);
            // Adds the language to the row's name, as in "unreachable, fr", which keeps names
            // distinct across the three passes.
            const auto row = [&](const char *name, std::exception_ptr error, QString expected) {
                QTest::addRow("%s, %s", name, code) << language << error << expected;
            };
            row("unreachable", core(CORELIB_SERVER_UNREACHABLE), t->serverUnreachable());
            row("login refused", core(CORELIB_SERVER_LOGIN_REFUSED), t->serverLoginRefused());
            row("no space", core(CORELIB_SERVER_NO_SPACE), t->serverNoSpace());
            row("timed out", core(CORELIB_SERVER_TIMED_OUT), t->serverTimedOut());
            row("certificate", core(CORELIB_SERVER_CERTIFICATE), t->serverCertificateNotVerified());
            row("answer cut", core(CORELIB_SERVER_ANSWER_CUT), t->serverAnswerCut());
            // Not a fixed sentence: the number has to be taken out of the core's text, here 502,
            // and placed in the translated one.
            row("status", core("The server answered with an error (status 502)."),
                t->serverAnsweredStatus(QStringLiteral("502")));
            row("folder missing", core(CORELIB_SERVER_FOLDER_MISSING), t->serverFolderMissing());
            row("folder not created", core(CORELIB_SERVER_FOLDER_NOT_CREATED),
                t->serverFolderNotCreated());
            row("folder not writable", core(CORELIB_SERVER_FOLDER_NOT_WRITABLE),
                t->serverFolderNotWritable());
            row("nothing of the account", core(CORELIB_SERVER_HOLDS_NO_ACCOUNT),
                t->serverHoldsNothingYet());
            row("blank address", core(CORELIB_SERVER_ADDRESS_BLANK), t->serverAddressBlank());
            // The schemes are passed in as arguments, so they read the same in all three
            // languages.
            row("scheme", core(CORELIB_SERVER_ADDRESS_SCHEME),
                t->serverAddressScheme(QStringLiteral("file:"), QStringLiteral("https:"),
                                       QStringLiteral("http:")));
            row("no host", core(CORELIB_SERVER_ADDRESS_NO_HOST), t->serverAddressNoHost());
            row("already added", core(CORELIB_SERVER_ALREADY_ADDED), t->serverAlreadyAdded());
            row("wrong password", core(CORELIB_PASSWORD_NOT_CORRECT), t->passwordIsNotCorrect());
            row("clock ahead", core(CORELIB_SYNC_CLOCK_AHEAD), t->syncClockAhead());
            // The three kinds of file failure carry the same reason, so a mix-up between them
            // shows in the sentence.
            row("file not saved", file(Kind::NotSaved),
                t->fileNotSaved(QStringLiteral("No space")));
            row("file not read", file(Kind::NotRead), t->fileNotRead(QStringLiteral("No space")));
            row("download not saved", file(Kind::DownloadNotSaved),
                t->downloadNotSaved(QStringLiteral("No space")));
        }
        // A sentence the application does not word stays as the core wrote it.
        QTest::newRow("other sentence, fr") << QStringLiteral("fr") << core("The server said no.")
                                            << QStringLiteral("The server said no.");
    }
    void failuresReadInTheWindowsLanguage() {
        QFETCH(QString, language);
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        // Only the address of this variable matters: it identifies who claimed the catalogue, and
        // the release has to name the same address.
        const int owner = 0;
        ActiveCatalogue::claim(&owner, lookupAppLocalizations(language));
        // Runs on a failed comparison too, which returns early. Without it the language would stay
        // claimed for the rows and cases that follow.
        const auto release = qScopeGuard([&owner] { ActiveCatalogue::release(&owner); });
        QCOMPARE(getExceptionMessage(error), expected);
    }

    // Package information has two rules: reading it before it is set throws, and so does setting
    // it twice.
    void packageInformationIsReadOnce() {
        PackageData package;
        QVERIFY_THROWS_EXCEPTION(SetOnceError, package.packageInfo());
        package.initialize();
        // Initialising without an argument takes the values from the build settings.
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
        // Log lines are parsed one by one, and a line that is not exactly one JSON value becomes
        // null. So "not json", the empty line and "1,2" give null while 42 stays a number; five
        // lines in, five elements out, in the same places.
        QTest::newRow("no stack, mixed log lines")
            << std::optional<QString>() << false
            << QByteArray(R"("stack":null,"logs":[{"level":"info"},null,42,null,null])");
        // If reading the log throws, the report is still made, with an empty list in place of the
        // lines.
        QTest::newRow("stack, log tail unavailable")
            << std::optional<QString>(QStringLiteral("#0 main")) << true
            << QByteArray("\"stack\":\"#0 main\",\"logs\":[]");
    }

    // Compares the whole report as text, which fixes the member order: kind, message, app, device,
    // stack, logs. A missing stack is written as null and not left out.
    void reportMembersInOrder() {
        QFETCH(std::optional<QString>, stack);
        QFETCH(bool, logTailFails);
        QFETCH(QByteArray, stackAndLogs);
        Fixture fixture;
        // The return type is spelled out because a braced list alone gives the compiler nothing to
        // deduce it from.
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
        // Success means status 200 and nothing else; even 201 is treated as a failure.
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
        // The probe's error is empty when the task succeeded, so one comparison covers both
        // outcomes.
        QCOMPARE(sent->error, error);

        // One request in all rows, so an error answer does not lead to a second attempt.
        QCOMPARE(fixture.server.requests.size(), 1);
        const auto &request = fixture.server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/error/report"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // The bytes received must equal the report's own JSON, so neither member order nor
        // formatting may change on the way.
        QCOMPARE(request.body, report.toJson());
        QVERIFY(!request.body.contains("\"logs\""));
    }

    void sendReportGivesUpWhenNoAnswerComes() {
        Fixture fixture;
        // The server takes the request and stays silent, so only the client's own limit can end
        // the wait. It is shortened to 100 ms to come well before QTRY_VERIFY gives up.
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
        // A loopback host does not make up for a scheme that is not allowed.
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

    // The rows vary what is available so early. A report goes out only if the package was read and
    // an endpoint is set; a missing navigator makes no difference.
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
        // A navigator that is not ready stands for the time before the first screen; the row
        // without a navigator has to take the same path.
        fixture.navigator.isReady = false;
        if (!navigatorSet)
            fixture.handler.setNavigator(nullptr);
        if (!endpointSet)
            fixture.handler.setReportEndpoint(QUrl());

        auto handled = tvmtest::probe(
            fixture.handler.onErrorDetails(QStringLiteral("layout failed"), std::nullopt));
        QTRY_VERIFY(handled->done);

        // Exactly one exit with code 1 in all rows, so a report that cannot be made or sent must
        // not keep the application from ending.
        QCOMPARE(fixture.exitCodes, QList<int>{1});
        // value(0) gives an empty string if nothing was written, so the comparison fails cleanly
        // instead of reading past the list.
        QCOMPARE(fixture.standardError.value(0), QStringLiteral("Framework error: layout failed"));
        QCOMPARE(fixture.server.requests.size(), reportsSent);
        if (reportsSent)
            QVERIFY(fixture.server.requests.first().body.startsWith(
                R"({"kind":"Framework","message":"layout failed","app":)"));
        // Nothing is kept and no route is visited, since there is no screen yet that could show
        // the error.
        QVERIFY(fixture.kept.isEmpty());
        QVERIFY(fixture.navigator.visited.isEmpty());
    }

    void afterTheFirstScreenTheErrorScreenShowsTheLastError() {
        Fixture fixture;
        // The second error is handed in without waiting for the first to finish. Both must be
        // kept, in this order, and each leads to the error screen.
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
        // Once a screen exists an error neither ends the application nor sends a report by itself;
        // the report is only kept.
        QVERIFY(fixture.exitCodes.isEmpty());
        QVERIFY(fixture.server.requests.isEmpty());
    }

    // The worst case for the handler: going to the error screen raises another error from inside
    // the navigation, and then the navigation itself throws.
    void anErrorWhileShowingTheErrorScreenDoesNotLoop() {
        Fixture fixture;
        // Showing the error screen fails, and reports that failure again.
        fixture.navigator.onGo = [&fixture](const QString &) {
            // The returned task is dropped, but QCoro tasks start running at once, so the nested
            // error is dealt with right here, while the first is still being shown.
            fixture.handler.onError(std::make_exception_ptr(std::runtime_error("screen broke")),
                                    std::nullopt);
            throw std::runtime_error("navigation failed");
        };
        auto handled = tvmtest::probe(fixture.handler.onError(
            std::make_exception_ptr(std::runtime_error("first")), std::nullopt));
        QTRY_VERIFY(handled->done);

        // One visit and one kept error: the nested one is only written to standard error, which is
        // what breaks the circle.
        QCOMPARE(fixture.navigator.visited.size(), 1);
        QCOMPARE(fixture.kept.size(), 1);
        QVERIFY(fixture.standardError.contains(QStringLiteral("Application error: screen broke")));
        QVERIFY(fixture.standardError.contains(
            QStringLiteral("The error screen could not be shown: navigation failed")));

        // Once handled, the next error is shown again.
        fixture.navigator.onGo = nullptr;
        // The state that marks an error as being shown has to be cleared although the navigation
        // threw. If it stayed set, this error would reach standard error but no screen.
        auto next = tvmtest::probe(fixture.handler.onError(
            std::make_exception_ptr(std::runtime_error("next")), std::nullopt));
        QTRY_VERIFY(next->done);
        QCOMPARE(fixture.navigator.visited.size(), 2);
        QCOMPARE(fixture.kept.last().info.message, QStringLiteral("next"));
    }

    void detachedTaskFailuresReachTheHandler() {
        Fixture fixture;
        // Declared after the fixture, so the process-wide handler is detached from it before the
        // fixture is destroyed.
        const GlobalHandler global(fixture);

        // The promises let the test decide when and how each task ends. They are started but
        // unsettled when the tasks begin, so the tasks suspend first.
        QPromise<int> failing, succeeding;
        QPromise<void> failingWithoutValue;
        failing.start();
        succeeding.start();
        failingWithoutValue.start();
        detached(failLater(failing.future()), QStringLiteral("test task"));
        detached(failLater(succeeding.future()), QStringLiteral("test task"));
        detached(failLaterWithoutValue(failingWithoutValue.future()), QStringLiteral("test task"));
        // Settled first and successfully; had it been reported as well, it would show up in the
        // count and shift the indices below.
        succeeding.addResult(1);
        succeeding.finish();
        failing.setException(std::make_exception_ptr(CoreLibError(QStringLiteral("sync failed"))));
        failing.finish();
        failingWithoutValue.setException(
            std::make_exception_ptr(std::runtime_error("listen failed")));
        failingWithoutValue.finish();

        // Waiting is needed because the tasks may resume only when the event loop runs. The order
        // of the kept errors follows the order in which the promises failed.
        QTRY_COMPARE(fixture.kept.size(), 2);
        QCOMPARE(fixture.kept[0].info.message, QStringLiteral("sync failed"));
        QCOMPARE(fixture.kept[1].info.message, QStringLiteral("listen failed"));
    }

    // A task that works for an owner stops at its next suspension once the
    // owner or what it reads from is gone, in every frame of the chain, and
    // that end is no failure; what fails while the owner lives is reported.
    void ownedTasksStopWhenWhatTheyWorkForGoes_data() {
        QTest::addColumn<bool>("ownerGoes");
        QTest::addColumn<bool>("sourceGoes");
        QTest::addColumn<bool>("replyFails");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("reported");
        // The only row in which the work is carried through to the end.
        QTest::newRow("both stay") << false << false << false << true << 0;
        QTest::newRow("the owner goes") << true << false << false << false << 0;
        QTest::newRow("the source goes") << false << true << false << false << 0;
        QTest::newRow("both go") << true << true << false << false << 0;
        // The owner is alive and the reply fails, so this is the one row with a report. The last
        // row has the same failure but no owner left to care about it, so nothing is reported.
        QTest::newRow("fails while the owner stays") << false << false << true << false << 1;
        QTest::newRow("fails after the owner went") << true << false << true << false << 0;
    }
    void ownedTasksStopWhenWhatTheyWorkForGoes() {
        QFETCH(bool, ownerGoes);
        QFETCH(bool, sourceGoes);
        QFETCH(bool, replyFails);
        QFETCH(bool, finished);
        QFETCH(int, reported);
        Fixture fixture;
        const GlobalHandler global(fixture);
        // Held by unique_ptr so that each can be destroyed while the task is suspended.
        auto owner = std::make_unique<QObject>();
        auto source = std::make_unique<Source>();
        QPromise<int> reply;
        reply.start();
        // Two flags, because ending and completing differ: ended is raised however the task stops,
        // done only if it got through with the value 1.
        auto done = std::make_shared<bool>(false);
        auto ended = std::make_shared<bool>(false);
        detached(owner.get(), workFor(owner.get(), *source, reply.future(), done, ended),
                 QStringLiteral("test task"));
        // The first read has already happened although no event loop has run, so both frames
        // started at once and are now suspended at the reply.
        QCOMPARE(source->reads, 1);
        // From here to the reply the task is suspended, so it can notice the loss only when it
        // resumes.
        if (ownerGoes)
            owner.reset();
        if (sourceGoes)
            source.reset();
        if (replyFails)
            reply.setException(std::make_exception_ptr(std::runtime_error("read failed")));
        else
            reply.addResult(1);
        // Lets the suspended chain resume, with the result or the exception set above.
        reply.finish();
        // A report is made as the task ends, before the event loop runs on.
        QTRY_VERIFY(*ended);
        QCOMPARE(*done, finished);
        QCOMPARE(fixture.kept.size(), reported);
        // A failed reply throws at the suspension, before the second read, so the count stays at
        // 1. If only the owner is gone, the inner frame still completes its second read and the
        // outer one stops, hence 2.
        if (source)
            QCOMPARE(source->reads, replyFails ? 1 : 2);
    }
};

TVM_TEST_GUILESS_MAIN(ErrorHandlingTest)

} // namespace tst_error_handling
#include "tst_error_handling.moc"
