// Finding, checking and initialising the core library.
#include "BridgeTestSupport.h"
#include "ScriptedCore.h"

#include "corelib_abi.h"
#include "ffi/CoreLib.h"
#include "ffi/CoreLibApiImpl.h"
#include "ffi/CoreLibHandle.h"
#include "ffi/CoreLibLibrary.h"
#include "ffi/CoreLibStateError.h"
#include "ffi/codec/WireReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_corelib_loading {

using namespace bridgetest;

namespace {

const QString kFile = QStringLiteral("libtvm_bindings.so");

// The partial library is enough for the lookup, which only has to open a file. A failing QVERIFY
// leaves this helper but not its caller; the test is marked as failed and runs on.
void placeLibrary(const QString &dir) {
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::copy(QStringLiteral(TVM_PARTIAL_CORELIB), QDir(dir).filePath(kFile)));
}

template <typename T> std::shared_ptr<Outcome<T>> settled(QFuture<T> future) {
    auto outcome = settle(std::move(future));
    return outcome;
}

} // namespace

class CoreLibLoadingTest : public QObject {
    Q_OBJECT

private:
    // The value the variable had when the run began. cleanup() puts it back, and the test of the
    // real library loads from it.
    QByteArray _libDir;
    QString _workingDir;

    void useLibraryIn(const QString &dir) { qputenv("CORELIB_NATIVE_LIB_DIR", dir.toLocal8Bit()); }

private Q_SLOTS:
    void initTestCase() {
        // The variable must be set before the run, or the suite stops here.
        _libDir = qgetenv("CORELIB_NATIVE_LIB_DIR");
        _workingDir = QDir::currentPath();
        QVERIFY(!_libDir.isEmpty());
    }

    void init() {
        // The bridge refuses a second init(), so each test starts from an uninitialised one. The
        // tag is set again because reset() keeps it, and tagMismatchIsRejectedBeforeAnyCall()
        // leaves it at 42.
        CoreLib::resetForTesting();
        ScriptedCore::instance().reset();
        ScriptedCore::instance().setContentHash(CORELIB_CONTENT_HASH);
        useLibraryIn(ScriptedCore::directory());
    }

    // Runs after a failed test too. The environment and the working directory belong to the
    // process, so without this one test would change where the next one looks.
    void cleanup() {
        qputenv("CORELIB_NATIVE_LIB_DIR", _libDir);
        QDir::setCurrent(_workingDir);
        CoreLib::resetForTesting();
    }

    void lookupOrder_data() {
        QTest::addColumn<bool>("variableSet");
        QTest::addColumn<bool>("variableDirHasFile");
        QTest::addColumn<bool>("devDirHasFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variable wins over the development folder") << true << true << true << "var";
        // A variable that is set rules out the development folder even when its own folder has no
        // file, so the search goes straight to the bare name.
        QTest::newRow("variable set: development folder not tried")
            << true << false << true << "bare after var";
        QTest::newRow("no variable: development folder") << false << false << true << "dev";
        QTest::newRow("no variable, no file: bare name")
            << false << false << false << "bare after dev";
    }

    void lookupOrder() {
        QFETCH(bool, variableSet);
        QFETCH(bool, variableDirHasFile);
        QFETCH(bool, devDirHasFile);
        QFETCH(QString, expected);

        // Each row gets its own empty tree, so a library placed by one row cannot be found by
        // another. The work folder becomes the current directory because the development path is
        // relative to it.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString varDir = root.filePath(QStringLiteral("lib"));
        const QString workDir = root.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(varDir));
        QVERIFY(QDir().mkpath(workDir));
        if (variableDirHasFile)
            placeLibrary(varDir);
        if (devDirHasFile)
            placeLibrary(workDir + QStringLiteral("/core/target/release"));
        QVERIFY(QDir::setCurrent(workDir));
        if (variableSet)
            useLibraryIn(varDir);
        else
            qunsetenv("CORELIB_NATIVE_LIB_DIR");

        const QString varPath = QDir(varDir).filePath(kFile);
        // Worked out after the switch of directory, because it starts from the current one. Going
        // through QDir::current() also gives the folder as the system spells it, should the
        // temporary path contain a symbolic link.
        const QString devPath =
            QDir::current().filePath(QStringLiteral("core/target/release/") + kFile);
        const QString bare = QStringLiteral("by open(%1)(after trying %2 but it does not exist)");
        // The two-argument arg() fills both places in one pass, so a percent sign in a path is not
        // taken for another placeholder.
        const QString want =
            expected == QLatin1String("var")   ? QStringLiteral("by open(%1)").arg(varPath)
            : expected == QLatin1String("dev") ? QStringLiteral("by open(%1)").arg(devPath)
            : expected == QLatin1String("bare after var") ? bare.arg(kFile, varPath)
                                                          : bare.arg(kFile, devPath);
        // The bare name is found through the executable's run path.
        const auto library = CoreLibLibrary::open();
        // The description tells which candidate was opened, so comparing it checks the order
        // without calling into the library.
        QCOMPARE(library->description(), want);
    }

    void useBeforeInitFailsBeforeAnythingIsSent() {
        QVERIFY(!CoreLib::isInitialised());
        QVERIFY_THROWS_EXCEPTION(CoreLibStateError, CoreLib::api());
        try {
            CoreLib::api();
        } catch (const CoreLibStateError &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QLatin1String("CoreLib::init()")));
        }
        // The first handle of a type needs the bridge as well.
        const QByteArray bytes(12, '\1');
        // Twelve bytes are one encoded handle, eight for the pointer and four for the size hint.
        // With enough to read, the exception can only come from the missing bridge.
        WireReader reader(bytes);
        QVERIFY_THROWS_EXCEPTION(CoreLibStateError,
                                 CoreLibHandle(reader, QStringLiteral("AccountUser")));
        // No argument buffer was even asked for, so the failure came before the library was
        // touched.
        QCOMPARE(ScriptedCore::instance().counter("buffer_new"), 0);
        QCOMPARE(ScriptedCore::instance().dispatches().size(), 0);
    }

    void initPublishesThenRunsTheInitialiserOnce() {
        ScriptedCore &core = ScriptedCore::instance();
        auto first = settled(CoreLib::init());
        // Published before call 6 has answered.
        QVERIFY(CoreLib::isInitialised());
        QCOMPARE(core.counter("store_post_message"), 1);
        QCOMPARE(core.counter("init_host_api"), 1);
        // The reply to call 6 is taken in on the event loop, which this wait keeps running.
        QTRY_VERIFY(first->done);
        QVERIFY(!first->error);
        CoreLibApiImpl *api = &CoreLib::api();

        // The second init() fails through its future and leaves the first bridge in place, which
        // the comparison of the two addresses shows.
        auto second = settled(CoreLib::init());
        QTRY_VERIFY(second->done);
        QVERIFY_THROWS_EXCEPTION(CoreLibStateError, std::rethrow_exception(second->error));
        QVERIFY(describe(second->error).message.contains(QLatin1String("twice")));
        QCOMPARE(&CoreLib::api(), api);

        // Call 6, no arguments: a 256-byte buffer handed over with length 0, once.
        const auto sent = core.dispatches();
        // One dispatch after two init() calls: the refused one did not run the initialiser again.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].callId, 6);
        QVERIFY(sent[0].port > 0);
        QCOMPARE(sent[0].capacity, 256);
        QCOMPARE(sent[0].length, 0);
        QCOMPARE(core.counter("store_post_message"), 1);
    }

    void initialiserFailureKeepsTheBridge_data() {
        // The expected text of the error row lists the whole reply: action 1, the length 9 in four
        // bytes with the lowest first, then the nine characters of "no crypto".
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Call 6 has no error decoder: an error reply is not a CoreLibError.
        QTest::newRow("error") << textReply(1, QStringLiteral("no crypto")) << "exception"
                               << "An error reply arrived for a call that has no error decoder: "
                                  "[1, 9, 0, 0, 0, 110, 111, 32, 99, 114, 121, 112, 116, 111]";
        QTest::newRow("panic") << textReply(3, QStringLiteral("no crypto")) << "CoreLibPanic"
                               << "no crypto";
    }

    void initialiserFailureKeepsTheBridge() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // Without this entry the scripted library would answer call 6 with success.
        ScriptedCore::instance().queueReply(6, answer);
        auto outcome = settled(CoreLib::init());
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->error);
        const Failure failure = describe(outcome->error);
        QCOMPARE(failure.kind, kind);
        QCOMPARE(failure.message, message);
        // The bridge is published before the initialiser answers, and a failing answer does not
        // take it back.
        QVERIFY(CoreLib::isInitialised());
    }

    void tagMismatchIsRejectedBeforeAnyCall() {
        ScriptedCore &core = ScriptedCore::instance();
        core.setContentHash(42);
        auto outcome = settled(CoreLib::init());
        QTRY_VERIFY(outcome->done);
        QVERIFY_THROWS_EXCEPTION(CoreLibStateError, std::rethrow_exception(outcome->error));
        const QString message = describe(outcome->error).message;
        // The message must name 1760118569 first and the library's 42 after it. If " 42" is
        // missing, indexOf() gives -1 and the comparison fails as well. The space stops a 42
        // inside a longer number from matching.
        QVERIFY2(message.indexOf(QLatin1String("1760118569")) >= 0 &&
                     message.indexOf(QLatin1String("1760118569")) <
                         message.indexOf(QLatin1String(" 42")),
                 qPrintable(message));
        QVERIFY(!CoreLib::isInitialised());
        // The check comes before anything is handed over, so a library with another tag gets
        // neither the post function nor the host interface.
        QCOMPARE(core.counter("store_post_message"), 0);
        QCOMPARE(core.counter("init_host_api"), 0);
        QCOMPARE(core.dispatches().size(), 0);
    }

    void missingExportNamesTheOpenedFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The partial library answers the right tag, so loading gets past that check and fails on
        // the first export it lacks.
        placeLibrary(dir.path());
        useLibraryIn(dir.path());
        auto outcome = settled(CoreLib::init());
        QTRY_VERIFY(outcome->done);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, std::rethrow_exception(outcome->error));
        const QString message = describe(outcome->error).message;
        QVERIFY2(message.contains(QLatin1String("corelib_store_post_message")),
                 qPrintable(message));
        QVERIFY2(message.contains(
                     QStringLiteral("Debug information of the external library: by open(%1)")
                         .arg(QDir(dir.path()).filePath(kFile))),
                 qPrintable(message));
        QVERIFY(!CoreLib::isInitialised());
    }

    void realCoreLibraryInitialises() {
        // Leaves the scripted library that init() chose and loads from the folder the run was
        // started with. Call 6 gets a real answer here, so the test passes only if the library's
        // tag and exports fit the bridge.
        useLibraryIn(QString::fromLocal8Bit(_libDir));
        auto outcome = settled(CoreLib::init());
        QTRY_VERIFY(outcome->done);
        if (outcome->error)
            QFAIL(qPrintable(describe(outcome->error).message));
        QVERIFY(CoreLib::isInitialised());
    }
};

TVM_TEST_GUILESS_MAIN(CoreLibLoadingTest)

} // namespace tst_corelib_loading
#include "tst_corelib_loading.moc"
